// The stock dialogs: their answers, closing, text entry and the chooser's paged grid.

#include "engine/EngineGuiDialogs.h"

#include <algorithm>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EngineUtils.h"
#include "engine/platform/EngineWindow.h"

namespace {

// A dialog that has begun to close takes no further clicks: a click and a shortcut key of the
// same frame must not answer twice.
bool IsClosing(const TGuiDialog& dialog) {
  return !dialog.Shown || dialog.State >= 2;
}

bool CurrentNamed(const TGuiForm& form, const char* name) {
  return form.Current != nullptr && form.Current->Name == name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TGuiDialogMessage::Click() {
  if (IsClosing(*this)) return;
  Answer();
  CloseDialog(this);
}

void TGuiDialogQuery::Click() {
  if (IsClosing(*this)) return;
  if (CurrentNamed(*this, "Yes")) Answer();
  CloseDialog(this);
}

// ---------------------------------------------------------------------------------------------

void TGuiDialogInputLine::Activate() {
  EnableTextInput();
}

void TGuiDialogInputLine::Deactivate() {
  // Another dialog or form has the input now: what is typed is not for this field.
  DisableTextInput();
}

void TGuiDialogInputLine::Close() {
  ResetTextInput();
  DisableTextInput();
}

bool TGuiDialogInputLine::RefreshTextEmpty() {
  const bool empty = TrimText(GetInputText()).empty();
  if (empty == TextEmpty) return false;
  TextEmpty = empty;
  return true;
}

void TGuiDialogInputLine::Update() {
  if (RefreshTextEmpty()) UpdateButtons();
}

void TGuiDialogInputLine::UpdateButtons() {
  if ((SecondValue & TextRequired) == 0) return;
  if (TGuiControl* ok = FindControl("OK")) ok->SetEnabled(!TextEmpty);
}

void TGuiDialogInputLine::Click() {
  if (IsClosing(*this)) return;
  if (CurrentNamed(*this, "OK")) {
    // The editor may have been emptied in this very frame, after "OK" was last brought up to
    // date: a required text is checked again before it is accepted.
    if ((SecondValue & TextRequired) != 0 && RefreshTextEmpty()) UpdateButtons();
    if ((SecondValue & TextRequired) != 0 && TextEmpty) return;
    const std::string text = EndTextInput();
    Answer();
    AnswerText(text);
    CloseDialog(this);
  } else if (CurrentNamed(*this, "Cancel")) {
    EndTextInput();
    CloseDialog(this);
  }
}

// ---------------------------------------------------------------------------------------------

int32_t CountGridCells(float space, float itemSize, float gap, int32_t limit) {
  // Counting stops at the limit the caller clamps to anyway, so a size that never uses the
  // space up (zero, negative, minus infinity) still ends the count.
  limit = std::max(limit, 1);
  int32_t count = 0;
  float left = space;
  while (count < limit && itemSize <= left) {
    ++count;
    left -= itemSize + gap;
  }
  return std::max(count, 1);
}

void TGuiDialogChoose::AddItem(int32_t value, void* data) {
  if (!Items) Items = std::make_unique<TContainer>(false, true);
  auto* item = new TCustomItem();
  item->Value = value;
  item->Data = data;
  Items->Add(item, true);
}

void TGuiDialogChoose::Open() {
  Items.reset();
  Columns = 0;
  Rows = 0;
  FillItems();
  if (!Items) Items = std::make_unique<TContainer>(false, true);
  const int32_t count = Items->Count;
  const int32_t most = std::max(count, 1);

  ByRows = ItemWidth <= ItemHeight;
  const float columnGap = ByRows ? 5.0f : 10.0f;
  const float rowGap = ByRows ? 10.0f : 5.0f;
  if (Columns <= 0) Columns = CountGridCells(DesignSize.Width - 30.0f, ItemWidth, columnGap, most);
  if (Rows <= 0) Rows = CountGridCells(DesignSize.Height - 70.0f, ItemHeight, rowGap, most);
  if (ByRows) {
    Columns = std::clamp(Columns, 1, most);
    Rows = std::clamp(Rows, 1, std::max((count - 1) / Columns + 1, 1));
  } else {
    Rows = std::clamp(Rows, 1, most);
    Columns = std::clamp(Columns, 1, std::max((count - 1) / Rows + 1, 1));
  }
  PerPage = Columns * Rows;
  PageCount = std::max((count - 1) / PerPage + 1, 1);

  float width = PageCount > 1 ? 300.0f : 150.0f;
  width = std::max(width, Columns * ItemWidth + (Columns - 1) * columnGap + 30.0f);
  const float height = Rows * ItemHeight + (Rows - 1) * rowGap + 70.0f;

  Add<TGuiControlScreenCover>(-2000);
  Layout2({17, width}, {18, height});
  AddControl2(-1000, CreateControlOf<TGuiControlPlate>, {11, 1.0f}, {10, 6697779});
  Layout2({23, -30.0f}, {0, 0.0f});
  Layout2({19, 120.0f}, {21, 30.0f});
  Shortcuts[0] = AddControl2(0, CreateControlOf<TGuiControlButton>, {0, "Cancel"}, {22, "CANCEL"});
  if (PageCount > 1) {
    Layout2({8, -10.0f}, {19, 80.0f});
    AddControl3(0, CreateControlOf<TGuiControlLabelSuffix>, {0, "Page"}, {22, "Page"}, {21, 1});
    Layout2({8, -5.0f}, {19, 25.0f});
    AddControl2(0, CreateControlOf<TGuiControlButton>, {0, "NextPage"}, {22, ">"});
    Layout(8, -5.0f);
    AddControl2(0, CreateControlOf<TGuiControlButton>, {0, "PrevPage"}, {22, "<"});
  }
  Layout3({1, 0.0f}, {20, ItemWidth}, {22, ItemHeight});
  Layout(0, 0.0f);

  FirstItem = nullptr;
  const int32_t lines = ByRows ? Rows : Columns;
  const int32_t across = ByRows ? Columns : Rows;
  for (int32_t line = 0; line < lines; ++line) {
    if (line > 0) {
      // The next row lower, or the next column further right, from the line's saved start.
      Layout(1, 0.0f);
      if (ByRows)
        Layout(11, 10.0f);
      else
        Layout(9, 10.0f);
      Layout(0, 0.0f);
    }
    for (int32_t cell = 0; cell < across; ++cell) {
      if (cell > 0) {
        if (ByRows)
          Layout(9, 5.0f);
        else
          Layout(11, 5.0f);
      }
      TGuiControl* button = AddControl1(0, CreateControlOf<TGuiControlButtonChoose>, {1, "Item"});
      if (FirstItem == nullptr) FirstItem = button;
    }
  }
  ShowPage(std::clamp(Page, 1, PageCount), true);
}

void TGuiDialogChoose::Close() {
  Items.reset();
  FirstItem = nullptr;
}

void TGuiDialogChoose::Click() {
  if (IsClosing(*this) || Current == nullptr) return;
  TGuiControl* control = Current;
  if (control->Group == "Item") {
    // Taken before the first answer: an answer method that closes the dialogs frees the button.
    const int32_t value = control->Value;
    const std::string caption = control->Caption;
    void* const data = control->Data;
    Answer();
    AnswerInteger(value);
    AnswerText(caption);
    AnswerData(data);
    CloseDialog(this);
  } else if (control->Name == "Cancel") {
    CloseDialog(this);
  } else if (control->Name == "PrevPage") {
    ShowPage(Page - 1, false);
  } else if (control->Name == "NextPage") {
    ShowPage(Page + 1, false);
  }
}

void TGuiDialogChoose::ShowPage(int32_t page, bool force) {
  page = std::clamp(page, 1, std::max(PageCount, 1));
  if (page == Page && !force) return;
  Page = page;
  if (PageCount > 1) {
    if (auto* label = dynamic_cast<TGuiControlLabelSuffix*>(FindControl("Page")))
      label->SetSuffix(" " + std::to_string(Page));
    if (TGuiControl* previous = FindControl("PrevPage")) previous->SetEnabled(Page > 1);
    if (TGuiControl* next = FindControl("NextPage")) next->SetEnabled(Page < PageCount);
  }
  TItem* item = Items ? Items->GetItem((Page - 1) * PerPage + 1) : nullptr;
  TGuiControl* control = FirstItem;
  while (control != nullptr && control->Group == "Item") {
    Current = control;
    if (item != nullptr) {
      auto* custom = static_cast<TCustomItem*>(item);
      control->SetValue(custom->Value);
      control->SetData(custom->Data);
      DescribeItem();
      control->SetVisible(true);
      item = item->GetNext();
    } else {
      control->SetValue(0);
      control->SetData(nullptr);
      control->SetVisible(false);
    }
    control = static_cast<TGuiControl*>(control->GetNext());
  }
  Current = control;
}
