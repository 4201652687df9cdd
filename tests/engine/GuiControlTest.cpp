// Controls and forms on their own: the builders' defaults, hit testing, groups, the property
// table, the layout pen, captions across a language change and the hint balloon's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "tests/support/GuiFixture.h"

using namespace testing_support;

namespace {

// Exercises controls on a form that SetUp has already shown, so a test can place controls straight
// away and read their fields back. Placement goes through the form's pen, which holds a centre and
// a size: a test sets the pen, makes a control, and the control takes its place and layer from the
// form at that moment. Hiding the form drops its controls, so pointers a test keeps to them must
// not be used after Hide. The caption test stands apart: it runs on the demo data and fills its
// form and dialog through Build functions that run on showing.
class GuiControls : public GuiTest {
 protected:
  TTestForm* form = nullptr;

  void SetUp() override {
    GuiTest::SetUp();
    WriteLatinFont();
    StartGui();
    form = AddTestForm("Form");
    // Layer 7 is the base for the offsets given to Plain: an offset of 3 gives layer 10, and 9
    // gives 16.
    form->Show(7);
  }
  // Makes the control at the pen's present place, so set the pen first where the position matters.
  // Controls made with equal offsets share a layer, and then the order of the calls decides which
  // one is on top.
  TGuiControl* Plain(int32_t layerOffset = 0) {
    return form->AddControl(layerOffset, CreateControlOf<TGuiControl>);
  }
};

TEST_F(GuiControls, BuilderMakesAVisibleDirtyDisabledWhiteControlAtThePen) {
  form->Pen = {100, 50, 40, 30};
  TGuiControl* canvasOwner = Plain(3);
  EXPECT_EQ(canvasOwner->Layer, 10);
  EXPECT_EQ(canvasOwner->X, 100.0f);
  EXPECT_EQ(canvasOwner->Y, 50.0f);
  EXPECT_EQ(canvasOwner->Width, 40.0f);
  EXPECT_EQ(canvasOwner->Height, 30.0f);
  EXPECT_TRUE(canvasOwner->Dirty);
  EXPECT_TRUE(canvasOwner->Visible);
  EXPECT_FALSE(canvasOwner->Enabled);
  EXPECT_EQ(canvasOwner->Color, ColorWhite);
  EXPECT_EQ(canvasOwner->Alpha, 1.0f);
  EXPECT_EQ(canvasOwner->Scale, 1.0f);
  EXPECT_EQ(canvasOwner->Font, font25Engine);
  EXPECT_EQ(form->Current, canvasOwner);
  // The controls made next sit on the owner's canvas, relative to its centre.
  TCanvas* other = nullptr;
  CreateCanvas(other, 1, {200, 200});
  canvasOwner->SetFormCanvas(other);
  form->Pen = {110, 45, 10, 10};
  TGuiControl* inner = Plain();
  EXPECT_EQ(inner->Canvas, other);
  EXPECT_EQ(inner->Origin, (TPoint{100, 50}));
  // The pen stays in form coordinates while the control stores its place relative to the origin:
  // 110 - 100 = 10 and 45 - 50 = -5.
  EXPECT_EQ(inner->X, 10.0f);
  EXPECT_EQ(inner->Y, -5.0f);
  // Hide comes first because the form's controls still refer to the canvas that is released next.
  form->Hide();
  ReleaseCanvas(other);
}

TEST_F(GuiControls, ControlAtTakesTheTopmostEnabledControl) {
  // A 100 by 100 box around 0, 0 reaches from -50 to 50, so 50, 50 is its corner and 50.01 is just
  // outside.
  form->Pen = {0, 0, 100, 100};
  // The layers are 12, 12 and 11. The second control wins because it was made later on the shared
  // top layer; the third was made last of the three but lies lower.
  TGuiControl* low = Plain(5);
  TGuiControl* sameLayerLater = Plain(5);
  TGuiControl* lowerLayerLast = Plain(4);
  // The builder leaves controls disabled, and a disabled control is passed over by the hit test.
  for (TGuiControl* c : {low, sameLayerLater, lowerLayerLast}) c->Enabled = true;
  EXPECT_EQ(form->ControlAt({50, 50}), sameLayerLater);  // the edge belongs to the control
  EXPECT_EQ(form->ControlAt({50.01f, 0}), nullptr);
  form->Pen = {0, 0, 20, 20};
  // On layer 16 this one is above the others, yet while it is disabled, or enabled but hidden, the
  // hit falls through to the control below.
  TGuiControl* disabledOnTop = Plain(9);
  EXPECT_EQ(form->ControlAt({0, 0}), sameLayerLater);
  disabledOnTop->Enabled = true;
  disabledOnTop->Visible = false;
  EXPECT_EQ(form->ControlAt({0, 0}), sameLayerLater);
  disabledOnTop->Visible = true;
  EXPECT_EQ(form->ControlAt({0, 0}), disabledOnTop);
  // Scaled by ten the control would cover x = 15, but the hit test keeps to the unscaled half
  // width of 10.
  disabledOnTop->Scale = 10.0f;  // display only
  EXPECT_EQ(form->ControlAt({15, 0}), sameLayerLater);
}

TEST_F(GuiControls, GroupsRecommendationsAndLookUps) {
  TGuiControl* a = Plain();
  TGuiControl* b = Plain();
  TGuiControl* grouped = Plain();
  a->SetName("A");
  b->SetName("B");
  // Two controls may share a name. The group tells them apart for SelectRadio, while a look-up by
  // name alone gives the one made first.
  grouped->SetName("A");
  grouped->Group = "G";
  grouped->Checked = true;
  b->SetProperty(4, true);  // stored directly: A stays as it is
  a->SetChecked(true);      // empty groups are one group: B unchecks, the other group stays
  EXPECT_TRUE(a->Checked);
  EXPECT_FALSE(b->Checked);
  EXPECT_TRUE(grouped->Checked);
  form->SelectRadio("A", "G");
  EXPECT_TRUE(grouped->Checked);
  form->SelectRadio("B", "");
  EXPECT_TRUE(b->Checked);
  EXPECT_FALSE(a->Checked);

  form->SetRecommended(b, 7);
  // The side 7 passed in is stored as 3.
  EXPECT_EQ(form->RecommendedArrow, 3);
  form->SetRecommended(b, 1);  // the same control keeps its side
  EXPECT_EQ(form->RecommendedArrow, 3);
  form->SetRecommendedByName("A", 2);
  // The look-up by name also moves Current to the control it found, which is why both are checked.
  EXPECT_EQ(form->Recommended, a);
  EXPECT_EQ(form->Current, a);
  // An empty name clears the recommendation and leaves the arrow alone: it stays 2 although 0 is
  // passed.
  form->SetRecommendedByName("", 0);
  EXPECT_EQ(form->Recommended, nullptr);
  EXPECT_EQ(form->RecommendedArrow, 2);
  EXPECT_EQ(form->FindControl("Nope"), nullptr);
  // A look-up that fails does not keep the former Current but sets it to null.
  EXPECT_EQ(form->Current, nullptr);

  // Recommended and a shortcut slot are filled again so that Hide has pointers to clear; left in
  // place they would refer to controls the form no longer has.
  form->SetRecommended(a, 0);
  form->Shortcuts[0] = a;
  form->Hide();
  EXPECT_EQ(form->FindControl("A"), nullptr);
  EXPECT_EQ(form->Recommended, nullptr);
  EXPECT_EQ(form->Shortcuts[0], nullptr);
  EXPECT_EQ(form->Controls->Count, 0);
  form->Reopen();  // not shown: nothing
  EXPECT_FALSE(form->Shown);
}

TEST_F(GuiControls, PropertyTableSetsEveryField) {
  TGuiControl* c = Plain();
  // One property index, the value to store, a test of the field it should reach and whether
  // storing it must mark the control for redrawing. Only the two caption properties, 22 and 23, do
  // that here.
  struct Case {
    int32_t index;
    TGuiProperty value;
    // The cases share one control, so values pile up. That is why 13 and 14, or 16 and 17, which
    // write the same field, use different values, and why the empty caption after 23 shows that
    // "Literal" from 22 was replaced.
    std::function<bool(const TGuiControl&)> check;
    bool dirty;
  };
  // clang-format off
  const Case cases[] = {
      {0, "Named", [](const TGuiControl& k) { return k.Name == "Named"; }, false},
      {1, "Group", [](const TGuiControl& k) { return k.Group == "Group"; }, false},
      {2, false, [](const TGuiControl& k) { return !k.Visible; }, false},
      {3, true, [](const TGuiControl& k) { return k.Enabled; }, false},
      {4, true, [](const TGuiControl& k) { return k.Checked; }, false},
      {5, true, [](const TGuiControl& k) { return k.Checkable; }, false},
      {6, 1.5f, [](const TGuiControl& k) { return k.Scale == 1.5f; }, false},
      {7, 3, [](const TGuiControl& k) { return k.Facing == facingLeft; }, false},
      {8, 42, [](const TGuiControl& k) { return k.Number == 42; }, false},
      {9, 2, [](const TGuiControl& k) { return k.Shading == shadingGrayscale; }, false},
      {10, 6697779,
       [](const TGuiControl& k) {
         // 6697779 is 102 * 65536 + 51 * 256 + 51, so the highest of the three bytes gives the
         // first component, and each is divided by 255.
         return k.Color == TColor{102 / 255.0f, 51 / 255.0f, 51 / 255.0f};
       },
       false},
      {11, 0.25f, [](const TGuiControl& k) { return k.Alpha == 0.25f; }, false},
      {12, 0.5f, [](const TGuiControl& k) { return k.Factor == 0.5f; }, false},
      {13, "Main", [](const TGuiControl& k) { return k.TextureName == "Main"; }, false},
      {14, "Also", [](const TGuiControl& k) { return k.TextureName == "Also"; }, false},
      {15, "Over", [](const TGuiControl& k) { return k.OverlayName == "Over"; }, false},
      {16, 4, [](const TGuiControl& k) { return k.Segment == 4; }, false},
      {17, 5, [](const TGuiControl& k) { return k.Segment == 5; }, false},
      {18, 6, [](const TGuiControl& k) { return k.OverlaySegment == 6; }, false},
      {19, "Sparks", [](const TGuiControl& k) { return k.EffectName == "Sparks"; }, false},
      {20, 1, [](const TGuiControl& k) { return k.Font == font30Game; }, false},
      {21, 17, [](const TGuiControl& k) { return k.TextFlags == 17; }, false},
      {22, "Literal", [](const TGuiControl& k) { return k.Caption == "Literal"; }, true},
      {23, "NoSuchKey",
       [](const TGuiControl& k) { return k.CaptionKey == "NoSuchKey" && k.Caption.empty(); },
       true},
      {24, "A hint", [](const TGuiControl& k) { return k.Hint == "A hint"; }, false},
      {25, "NoSuchKey",
       [](const TGuiControl& k) { return k.HintKey == "NoSuchKey" && k.Hint.empty(); }, false},
      {26, "Hand", [](const TGuiControl& k) { return k.CursorName == "Hand"; }, false},
      {27, "Custom", [](const TGuiControl& k) { return k.HintName == "Custom"; }, false},
      {28, true, [](const TGuiControl& k) { return k.HintBeside; }, false},
      {29, "12", [](const TGuiControl& k) { return k.Value == 12; }, false},
      {30, 1, [](const TGuiControl&) { return true; }, false},  // unknown: ignored
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    // Cleared before each case, or the flag left by a caption case would show up in the next one.
    c->Dirty = false;
    c->SetProperty(k.index, k.value);
    EXPECT_TRUE(k.check(*c));
    EXPECT_EQ(c->Dirty, k.dirty);
  }
  // Text that is no number is refused for a numeric property, whereas property 29 accepts "12" and
  // stores 12.
  EXPECT_THROW(c->SetProperty(8, "eight"), std::runtime_error);
}

TEST_F(GuiControls, LayoutPenOperations) {
  // The start box spans -100 to 300 across and -50 to 150 down. The table is easiest to follow by
  // these edges: operation 13 with 60 puts a box from 300 to 360 against the right edge, and 19
  // one from 240 to 300 inside it.
  const TGuiRect start = {100, 50, 400, 200};
  struct Case {
    // Operations 30 to 33 keep one edge and set the opposite one at v from the centre. For 32 with
    // 40 the top stays at -50 and the bottom goes to 50 + 40 = 90, which gives height 140 and
    // centre 20.
    int32_t op;
    // A negative v counts by its magnitude where it is a new size, as in 12 and 16. Where it
    // changes a size, the result stops at zero: 400 - 500 gives width 0.
    float v;
    // Numbers outside the known operations, here 34 and -1, leave the pen as it was.
    TGuiRect expected;
  };
  // clang-format off
  const Case cases[] = {
      {2, 30, {30, 50, 400, 200}},     {3, 30, {100, 30, 400, 200}},
      {4, 30, {130, 50, 400, 200}},    {5, 30, {100, 80, 400, 200}},
      {6, 30, {-70, 50, 400, 200}},    {7, 30, {100, -20, 400, 200}},
      {8, 30, {-270, 50, 400, 200}},   {9, 30, {530, 50, 400, 200}},
      {10, 30, {100, -120, 400, 200}}, {11, 30, {100, 280, 400, 200}},
      {12, -60, {-130, 50, 60, 200}},  {13, 60, {330, 50, 60, 200}},
      {14, 60, {100, -80, 400, 60}},   {15, 60, {100, 180, 400, 60}},
      {16, -60, {100, 50, 60, 60}},    {17, 60, {100, 50, 60, 200}},
      {18, 60, {100, 50, 400, 60}},    {19, 60, {270, 50, 60, 200}},
      {20, 60, {-70, 50, 60, 200}},    {21, 60, {100, 120, 400, 60}},
      {22, 60, {100, -20, 400, 60}},   {23, -30, {100, 50, 370, 170}},
      {24, -500, {100, 50, 0, 200}},   {25, -30, {100, 50, 400, 170}},
      {26, -100, {150, 50, 300, 200}}, {27, -100, {50, 50, 300, 200}},
      {28, -100, {100, 100, 400, 100}}, {29, -100, {100, 0, 400, 100}},
      {30, 100, {50, 50, 300, 200}},   {31, 100, {150, 50, 300, 200}},
      {32, 40, {100, 20, 400, 140}},   {33, 40, {100, 80, 400, 140}},
      {30, -500, {-100, 50, 0, 200}},  {33, -500, {100, 150, 400, 0}},
      {34, 30, start},                 {-1, 30, start},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.op) + " with " + std::to_string(c.v));
    form->Pen = start;
    form->Layout(c.op, c.v);
    EXPECT_EQ(form->Pen, c.expected);
  }
  // Save and restore: the slot is the value to the nearest integer, kept in 0..2.
  const TGuiRect other = {1, 2, 3, 4};
  // Halves go to the even neighbour, so 0.5 gives slot 0 and 1.5 gives slot 2. Rounding comes
  // before the limit: 2.6 becomes 3 and is then held at 2.
  struct Slot {
    float v;
    int32_t slot;
  };
  for (const Slot& s : {Slot{2.6f, 2}, Slot{-1, 0}, Slot{0.5f, 0}, Slot{1.5f, 2}, Slot{1, 1}}) {
    SCOPED_TRACE(s.v);
    // Filling the slots with another value makes a save into the wrong slot visible.
    for (TGuiRect& saved : form->SavedPens) saved = other;
    form->Pen = start;
    form->Layout(0, s.v);
    EXPECT_EQ(form->SavedPens[s.slot], start);
    // The pen is changed before restoring, so the start value can only come back from the slot.
    form->Pen = other;
    form->Layout(1, s.v);
    EXPECT_EQ(form->Pen, start);
  }
  // Several steps apply in the order given.
  form->Pen = start;
  // Width becomes 60; height 20 under the fixed top of -50 puts the centre at -40; then -40 + 20 +
  // 5 = -15.
  form->Layout3({17, 60}, {22, 20}, {11, 5});
  // The top stays at -50, then the pen moves one height and 5 lower.
  EXPECT_EQ(form->Pen, (TGuiRect{100, -15, 60, 20}));
  // Show starts the pen at the design screen and saves it in slot 0.
  form->Hide();
  form->Show(0);
  EXPECT_EQ(form->Pen, (TGuiRect{0, 0, 1600, 900}));
  // The last round of the loop above left slot 0 holding the other rectangle, so equality here
  // means that Show wrote it.
  EXPECT_EQ(form->SavedPens[0], form->Pen);
}

TEST_F(GuiControls, HintBalloonKeepsBesideItsControlAndOnScreen) {
  TTestHint hint("H", 0, 0, 0);
  hint.Text = "Hint";
  const TPoint text = MeasureText("Hint", nullptr, font25Engine, -1);
  // The balloon's size is the text plus 20 across and 10 down, with 13 as the least; the same
  // figures are handed to Arrange below.
  const float w = std::max(text.X + 20, 13.0f);
  const float h = std::max(text.Y + 10, 13.0f);
  struct Case {
    const char* what;
    TPoint centre;
    TPoint half;
    bool beside;
    // In these cases 0 stands for above the control and 6 for its left.
    int32_t side;
    // The gap to the control is 10: above a half height of 20 the balloon's centre lies at -20 -
    // 10 - h / 2. When nothing fits, this place is kept even though it is off the screen.
    TPoint expectedCentre;
    // How far the balloon was pushed to stay 25 inside the screen. At x = -790 its left edge, for
    // a width of at least 36, must not pass -775, hence the shift of half that width plus 15.
    TPoint tail;
  };
  // clang-format off
  const Case cases[] = {
      {"above by default", {0, 0}, {50, 20}, false, 0, {0, -30 - h / 2}, {0, 0}},
      {"near the top: to the left", {0, -430}, {50, 20}, false, 6,
       {-60 - w / 2, -430 + std::max(h, 36.0f) / 2 + 5}, {0, std::max(h, 36.0f) / 2 + 5}},
      {"near the left edge: pushed right", {-790, 0}, {50, 20}, false, 0,
       {-790 + std::max(w, 36.0f) / 2 + 15, -30 - h / 2}, {std::max(w, 36.0f) / 2 + 15, 0}},
      {"beside: the left first", {0, 0}, {50, 20}, true, 6, {-60 - w / 2, 0}, {0, 0}},
      {"nothing fits: above", {0, 0}, {800, 450}, false, 0, {0, -460 - h / 2}, {0, 0}},
      {"nothing fits beside: left", {0, 0}, {800, 450}, true, 6, {-810 - w / 2, 0}, {0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Arrange reads the control's centre from Center and overwrites it with the balloon's, so it
    // must be set anew for each case.
    hint.Center = c.centre;
    hint.Reach = c.half;
    hint.PreferSides = c.beside;
    hint.Arrange(font25Engine, 10, 25, 20, 10, 13, 36, -1);
    EXPECT_EQ(hint.Side, c.side);
    EXPECT_FLOAT_EQ(hint.Center.X, c.expectedCentre.X);
    EXPECT_FLOAT_EQ(hint.Center.Y, c.expectedCentre.Y);
    EXPECT_FLOAT_EQ(hint.TailOffset.X, c.tail.X);
    EXPECT_FLOAT_EQ(hint.TailOffset.Y, c.tail.Y);
    EXPECT_EQ(hint.TextSize, text);
  }
}

// Captions of both demo languages: a language change re-translates every registered form and
// dialog, and a literal caption stays as it was set.
class GuiCaptions : public GuiTest {};

TEST_F(GuiCaptions, LanguageChangeRefreshesEveryCaption) {
  system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  store.Store().Language = "english";
  StartGui();
  PreloadResources();
  TTestForm* form = AddTestForm("Menu");
  TTestDialog* dialog = AddTestDialog("About", 0, 0);
  // These stay null until the Build functions run on showing, so nothing may read them before
  // ShowForm and ShowDialog.
  TGuiControl* title = nullptr;
  TGuiControl* literal = nullptr;
  TGuiControl* same = nullptr;
  TGuiControl* inDialog = nullptr;
  form->Build = [&](TGuiForm& f) {
    title = PlaceControl(f, "Title", {0, 0, 10, 10}, {{23, "GameTitle"}, {25, "GameTitle"}});
    literal = PlaceControl(f, "Literal", {0, 0, 10, 10}, {{23, "GameTitle"}, {25, "GameTitle"}});
    same = PlaceControl(f, "Same", {0, 0, 10, 10}, {{23, "ButtonOk"}});
  };
  dialog->Build = [&](TGuiForm& f) {
    inDialog = PlaceControl(f, "Title", {0, 0, 10, 10}, {{23, "GameTitle"}});
  };
  ShowForm("Menu");
  ShowDialog("About", "", "", 0, 0);
  Frame();
  EXPECT_EQ(title->Caption, "The Lantern Roads");
  EXPECT_EQ(title->Hint, "The Lantern Roads");
  // The same text as a literal caption or hint: the key goes, so no refresh translates it back.
  literal->SetCaption("The Lantern Roads");
  literal->SetHint("The Lantern Roads");
  EXPECT_TRUE(literal->CaptionKey.empty());
  EXPECT_TRUE(literal->HintKey.empty());
  // Cleared so that the check below sees only what the language change does.
  same->Dirty = false;
  ASSERT_TRUE(SetCurrentLanguage("German", false));
  // The captions are compared after both steps: first the language is set, then the scripts are
  // reloaded.
  ReloadScripts();
  EXPECT_EQ(title->Caption, "Die Laternenwege");
  EXPECT_EQ(title->Hint, "Die Laternenwege");
  EXPECT_TRUE(title->Dirty);
  EXPECT_EQ(inDialog->Caption, "Die Laternenwege");
  EXPECT_EQ(literal->Caption, "The Lantern Roads");
  EXPECT_EQ(literal->Hint, "The Lantern Roads");
  EXPECT_EQ(same->Caption, "OK");
  EXPECT_FALSE(same->Dirty);  // same key, same text: nothing to draw again
  ASSERT_TRUE(SetCurrentLanguage("English", false));
  ReloadScripts();
  // Changing back works because the title kept its key and not just the translated text.
  EXPECT_EQ(title->Caption, "The Lantern Roads");
}

}  // namespace
