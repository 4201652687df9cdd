/*
 * Builds the test title's versions of the stock dialogs. Each message, query and input dialog's
 * Open first lets TStockPanel lay out the shared cover, plate and border, then places its labels
 * and buttons through the form's pen and ties buttons to the shortcut slots. The chooser instead
 * fills a list of items and describes each through Current.
 */
#include "tests/support/GuiStockTitle.h"

#include "engine/EngineUtils.h"
#include "engine/platform/EngineWindow.h"

namespace testing_support {

namespace {

constexpr int32_t PanelColor = 0x182012;
constexpr int32_t BorderColor = 0xC8A050;

// The builder takes its rectangle from the form's pen, so the pen is set before the control is
// added. An empty name leaves the button unnamed.
TGuiControl* Button(TGuiForm& form, TGuiRect rect, const std::string& name,
                    const std::string& caption) {
  form.Pen = rect;
  TGuiControl* button = form.AddControl2(0, CreateControlOf<TGuiControlButton>, {22, caption},
                                         {20, static_cast<int32_t>(font30Game)});
  if (!name.empty()) button->SetName(name);
  return button;
}

TGuiControl* Label(TGuiForm& form, TGuiRect rect, const std::string& caption, int32_t flags) {
  form.Pen = rect;
  return form.AddControl3(0, CreateControlOf<TGuiControlLabel>, {22, caption},
                          {20, static_cast<int32_t>(font30Game)}, {21, flags});
}

}  // namespace

// The layer offsets put the plate (-1000) and the border (1000) on either side of the dialogs' own
// controls at 0.
void TStockPanel::Build(TGuiForm& form, float width, float height) {
  Cover = form.Add<TGuiControlScreenCover>(-2000);
  form.Layout2({17, width}, {18, height});
  Panel = form.Add<TGuiControlCanvas>(0);
  form.AddControl2(-1000, CreateControlOf<TGuiControlPlate>, {10, PanelColor}, {11, 1.0f});
  form.AddControl1(1000, CreateControlOf<TGuiControlBorder>, {10, BorderColor});
}

// The cover reaches half the dialog's alpha, so the screen behind is dimmed and not hidden. Both
// pointers are null until Build has run.
void TStockPanel::Fade(float alpha) {
  if (Cover != nullptr) Cover->SetAlpha(0.5f * alpha);
  if (Panel != nullptr) Panel->SetAlpha(alpha);
}

void TStockMessage::Open() {
  Look.Build(*this, 580, 280);
  Label(*this, {0, -40, 500, 120}, FirstText, 16);
  TGuiControl* ok = Button(*this, {0, 70, 200, 60}, "", "OK");
  // Slot 0 is Esc and slot 1 is Enter; both lead to the one button.
  Shortcuts[0] = ok;
  Shortcuts[1] = ok;
}

void TStockQuery::Open() {
  Look.Build(*this, 580, 280);
  Label(*this, {0, -40, 500, 120}, FirstText, 16);
  Shortcuts[1] = Button(*this, {-110, 70, 200, 60}, "Yes", "YES");
  Shortcuts[0] = Button(*this, {110, 70, 200, 60}, "", "NO");
}

void TStockInputLine::Open() {
  Look.Build(*this, 580, 280);
  Label(*this, {0, -75, 500, 30}, FirstText, 8);
  Pen = {0, -20, 300, 60};
  AddControl2(0, CreateControlOf<TGuiControlInput>, {20, static_cast<int32_t>(font30Game)},
              {21, 1});
  Shortcuts[1] = Button(*this, {-110, 70, 200, 60}, "OK", "OK");
  Shortcuts[0] = Button(*this, {110, 70, 200, 60}, "Cancel", "CANCEL");
  // Text input must begin before GetInputText is read, and TextEmpty must be set before
  // UpdateButtons. A SecondValue of 10 (2 + 8) turns the filter on.
  BeginTextInput(font30Game, SecondText, static_cast<int32_t>(FirstValue), false, false,
                 (SecondValue & Filtered) != 0);
  TextEmpty = TrimText(GetInputText()).empty();
  UpdateButtons();
}

void TStockChooser::FillItems() {
  // Payload gets its full size before addresses of its entries are handed out, since growing it
  // later could move them.
  Payload.assign(static_cast<size_t>(Count), 0);
  for (int32_t i = 0; i < Count; ++i) {
    Payload[static_cast<size_t>(i)] = 100 + i;
    AddItem(i + 1, &Payload[static_cast<size_t>(i)]);
  }
  ItemWidth = Width;
  ItemHeight = Height;
  Columns = FixedColumns;
  Rows = FixedRows;
}

void TStockChooser::DescribeItem() {
  Current->SetCaption("Item " + std::to_string(Current->Value));
  Current->TextureName = Texture;
  Current->Segment = Current->Value % 8;
  Current->Invalidate();
}

}  // namespace testing_support
