// The frame's input dispatch against the test title: hover, press, hold, release and click,
// checkable groups, shortcut keys, cursors and hints, and handlers that hide, close or switch
// what they were called on.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/platform/EngineWindow.h"
#include "tests/support/GuiFixture.h"

using namespace testing_support;

namespace {

using CallList = std::vector<std::string>;

// Drives the GUI one frame at a time and compares the calls its objects receive, in order. A test
// moves the pointer, presses buttons or names the held keys, then runs Frame, and takes the calls
// written to the journal with Calls, which also empties it. The journal's Quiet set leaves out
// calls by the text after the object's name, and its Reactions run a function when a given call
// arrives, which is how handlers that hide or close things are played. SetUp shows a menu whose
// Build function refills the pointers a, b and c, so they are current again after the form is
// rebuilt.
class GuiDispatch : public GuiTest {
 protected:
  TTestForm* menu = nullptr;
  TGuiControl* a = nullptr;
  TGuiControl* b = nullptr;
  TGuiControl* c = nullptr;

  // A form of three controls in a row: a plain one, and two of one checkable group.
  void SetUp() override {
    GuiTest::SetUp();
    StartGui();
    AddTestCursor("Arrow");
    AddTestCursor("Hand");
    menu = AddTestForm("Menu", "Arrow", "Custom");
    menu->Build = [this](TGuiForm& form) {
      // A covers x from -500 to -300, B from -100 to 100 and C from 300 to 500, with y from -50 to
      // 50, so the pointer is over one of them at most.
      a = PlaceControl(form, "A", {-400, 0, 200, 100});
      // Property 5 makes the control checkable, 1 sets its group and 26 its cursor name. A has
      // none of these and falls back on the form's cursor.
      b = PlaceControl(form, "B", {0, 0, 200, 100}, {{5, true}, {1, "G"}, {26, "Hand"}});
      c = PlaceControl(form, "C", {400, 0, 200, 100}, {{5, true}, {1, "G"}});
      form.Shortcuts[0] = a;  // Esc
      form.Shortcuts[1] = b;  // Enter or Space
      form.Shortcuts[2] = b;  // H or F1
      form.Shortcuts[3] = c;  // C
      form.Shortcuts[6] = a;  // M
    };
    ShowForm("Menu");
    // The top left corner of the design screen lies off the three controls, so a test starts with
    // nothing hovered.
    MoveTo({-800, -450});
    Frame();
    EXPECT_EQ(GetInputForm(), menu);
    GuiJournal().Quiet.insert("Update 0");
    // Throws away what showing the form and the first frame wrote, so a test reads only its own
    // calls.
    Calls();
  }
};

TEST_F(GuiDispatch, ControlsAreDrawnOnTheDevice) {
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, 3);
  // Emptied so that the count below covers only the draws of the next frame.
  gpu.ClearCalls();
  a->SetVisible(false);
  Frame();
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, 2);
  EXPECT_EQ(std::count(gpu.Calls.begin(), gpu.Calls.end(), "Draw"), 2);
}

// A handler that hides or rebuilds its form ends the pass over the form's controls.
TEST_F(GuiDispatch, PassesStopWhenAHandlerHidesOrRebuildsTheForm) {
  // Replaces the quiet set to let the plain "Update" and "Render 1" calls through. An entry must
  // match the whole text after the name, so "Render" does not silence "Render 1".
  GuiJournal().Quiet = {"Render", "Update 1", "Update 0"};
  // Reopen replaces the controls while the update pass is still going over them, so the pass must
  // not go on to the old B.
  GuiJournal().Reactions.emplace("Menu.A.Update", [this] { menu->Reopen(); });
  Frame();
  CallList calls = Calls();
  auto reopened = std::find(calls.begin(), calls.end(), "Menu.A.Update");
  // Without this stop a missing call would leave an empty range, and the count of zero for B would
  // pass without proving anything.
  ASSERT_NE(reopened, calls.end());
  EXPECT_EQ(std::count(reopened, calls.end(), "Menu.B.Update"), 0);
  EXPECT_EQ(std::count(reopened, calls.end(), "Menu.Open"), 1);
  // The new controls are drawn by the frame's render pass.
  EXPECT_EQ(std::count(reopened, calls.end(), "Menu.A.Render 1"), 1);
  // The old reaction would otherwise reopen the form again in the next frame.
  GuiJournal().Reactions.clear();
  // The form's own Update comes before those of its controls, so closing here must leave A without
  // any update.
  GuiJournal().Reactions.emplace("Menu.Update", [] { CloseForm(); });
  Frame();
  calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Menu.Close"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Menu.A.Update"), 0);
  EXPECT_EQ(GetCurrentForm(), nullptr);
}

TEST_F(GuiDispatch, FramesOfPointerAndKeysGiveTheirCalls) {
  using namespace host;
  // A click is a press and a release before the same frame. The rows show it spread over two
  // frames: the press is handled in the first, the release and Click in the second.
  enum Button { none, press, release, click };
  // The rows are one continuous session: hover, pressed button, held keys and checks carry over,
  // so adding, moving or removing a row can change what later rows expect.
  struct Row {
    const char* what;
    // Handlers get the position relative to the control's centre: -390, 5 over A at -400, 0 is
    // reported as 10,5, and 380, -20 over C as -20,-20. Without a value the pointer stays where it
    // is.
    std::optional<TPoint> move;
    Button button;
    // The full set held during the frame, so a key missing from it is up. A shortcut fires only
    // when its key goes down, which is why rows without keys stand between presses.
    std::set<TKey> keys;
    // The two long presses differ only in their hold frames, 0.39 + 0.4 = 0.79 against 0.41 + 0.4
    // = 0.81 seconds, and only the shorter one ends in a Click.
    float seconds;
    std::function<void()> before;
    CallList expected;
    const char* cursor;
  };
  // clang-format off
  const Row rows[] = {
      {"hover", TPoint{-390, 5}, none, {}, 0.1f, nullptr, {"Menu.A.MouseEnter"}, "Arrow"},
      {"press", {}, press, {}, 0.1f, nullptr,
       {"Menu.A.MouseDown 10,5", "Menu.MouseDown 10,5", "Menu.A.MouseHold 10,5",
        "Menu.MouseHold 10,5"}, "Arrow"},
      {"hold", {}, none, {}, 0.39f, nullptr,
       {"Menu.A.MouseHold 10,5", "Menu.MouseHold 10,5"}, "Arrow"},
      {"hold to 0.79 s", {}, none, {}, 0.4f, nullptr,
       {"Menu.A.MouseHold 10,5", "Menu.MouseHold 10,5"}, "Arrow"},
      {"release inside the click time", {}, release, {}, 0.1f, nullptr,
       {"Menu.A.MouseUp 10,5", "Menu.MouseUp 10,5", "Menu.A.Click", "Menu.Click A"}, "Arrow"},
      {"press again", {}, press, {}, 0.1f, nullptr,
       {"Menu.A.MouseDown 10,5", "Menu.MouseDown 10,5", "Menu.A.MouseHold 10,5",
        "Menu.MouseHold 10,5"}, "Arrow"},
      {"hold", {}, none, {}, 0.41f, nullptr,
       {"Menu.A.MouseHold 10,5", "Menu.MouseHold 10,5"}, "Arrow"},
      {"hold to 0.81 s", {}, none, {}, 0.4f, nullptr,
       {"Menu.A.MouseHold 10,5", "Menu.MouseHold 10,5"}, "Arrow"},
      {"release past the click time", {}, release, {}, 0.1f, nullptr,
       {"Menu.A.MouseUp 10,5", "Menu.MouseUp 10,5"}, "Arrow"},
      {"press on A", {}, press, {}, 0.1f, nullptr,
       {"Menu.A.MouseDown 10,5", "Menu.MouseDown 10,5", "Menu.A.MouseHold 10,5",
        "Menu.MouseHold 10,5"}, "Arrow"},
      {"leave A while held", TPoint{0, 0}, none, {}, 0.1f, nullptr,
       {"Menu.A.MouseLeave", "Menu.B.MouseEnter"}, "Hand"},
      {"release over B: no press, no click", {}, release, {}, 0.1f, nullptr, {}, "Hand"},
      {"click B between two frames", {}, click, {}, 0.1f, nullptr,
       {"Menu.B.MouseDown 0,0", "Menu.MouseDown 0,0", "Menu.B.MouseHold 0,0",
        "Menu.MouseHold 0,0"}, "Hand"},
      {"B checks and clicks", {}, none, {}, 0.1f, nullptr,
       {"Menu.B.MouseUp 0,0", "Menu.MouseUp 0,0", "Menu.B.Click", "Menu.Click B"}, "Hand"},
      {"click C", TPoint{380, -20}, click, {}, 0.1f, nullptr,
       {"Menu.B.MouseLeave", "Menu.C.MouseEnter", "Menu.C.MouseDown -20,-20",
        "Menu.MouseDown -20,-20", "Menu.C.MouseHold -20,-20", "Menu.MouseHold -20,-20"}, "Arrow"},
      {"C checks, B unchecks", {}, none, {}, 0.1f, nullptr,
       {"Menu.C.MouseUp -20,-20", "Menu.MouseUp -20,-20", "Menu.C.Click", "Menu.Click C"}, "Arrow"},
      {"click the checked C", {}, click, {}, 0.1f, nullptr,
       {"Menu.C.MouseDown -20,-20", "Menu.MouseDown -20,-20", "Menu.C.MouseHold -20,-20",
        "Menu.MouseHold -20,-20"}, "Arrow"},
      {"a checked control gets no click", {}, none, {}, 0.1f, nullptr,
       {"Menu.C.MouseUp -20,-20", "Menu.MouseUp -20,-20"}, "Arrow"},
      {"Esc and Enter: the lowest slot only", {}, none, {keyEscape, keyReturn}, 0.1f, nullptr,
       {"Menu.A.Click", "Menu.Click A"}, "Arrow"},
      {"keys held: no new press", {}, none, {keyEscape, keyReturn}, 0.1f, nullptr, {}, "Arrow"},
      {"keys up", {}, none, {}, 0.1f, nullptr, {}, "Arrow"},
      {"Enter alone checks B", {}, none, {keyReturn}, 0.1f, nullptr,
       {"Menu.B.Click", "Menu.Click B"}, "Arrow"},
      {"disabled A skipped, checked B stops the scan", {}, none, {keyEscape, keyF1, keyC}, 0.1f,
       [this] { a->SetEnabled(false); }, {}, "Arrow"},
      {"hidden A skipped", {}, none, {}, 0.1f, nullptr, {}, "Arrow"},
      {"", {}, none, {keyEscape, keyC}, 0.1f,
       [this] {
         // A is now enabled but hidden, a second reason to skip its slot, so the scan goes on to
         // C. The checked B did stop the scan two rows earlier.
         a->SetEnabled(true);
         a->SetVisible(false);
       },
       {"Menu.C.Click", "Menu.Click C", "Menu.A.Render 0"}, "Arrow"},
      {"letters are text while a field takes characters", {}, none, {}, 0.1f, nullptr, {}, "Arrow"},
      {"", {}, none, {keyM}, 0.1f,
       [] {
         // With a field taking characters M is text and clicks nothing, while Esc still reaches
         // its shortcut.
         BeginTextInput(font25Engine, "", 10, false, false, false);
         EnableTextInput();
       },
       {}, "Arrow"},
      {"", {}, none, {}, 0.1f, nullptr, {}, "Arrow"},
      {"Esc still works while typing", {}, none, {keyEscape}, 0.1f,
       [this] { a->SetVisible(true); }, {"Menu.A.Click", "Menu.Click A"}, "Arrow"},
      {"", {}, none, {}, 0.1f, [] { EndTextInput(); }, {}, "Arrow"},
      {"M after typing", {}, none, {keyM}, 0.1f, nullptr,
       {"Menu.A.Click", "Menu.Click A"}, "Arrow"},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.before) row.before();
    if (row.move) MoveTo(*row.move);
    // Buttons come after the move because a press belongs to the place the pointer has reached,
    // and Press comes before Release so that a click keeps its order.
    if (row.button == press || row.button == click) Press();
    if (row.button == release || row.button == click) Release();
    Frame(row.seconds, row.keys);
    EXPECT_EQ(Calls(), row.expected);
    // Stops here if no cursor is in use, since the next line reads its name.
    ASSERT_NE(GetCurrentCursor(), nullptr);
    EXPECT_EQ(GetCurrentCursor()->Name, row.cursor);
  }
  // Enter had checked B; the later C key clicked C, which unchecked B as a member of the same
  // group.
  EXPECT_FALSE(b->Checked);
  EXPECT_TRUE(c->Checked);
}

TEST_F(GuiDispatch, HintsShowOnceAfterTheirDelay) {
  // The numbers are the delay, the fade in and the fade out in seconds. A names no hint of its own
  // and gets the form's "Custom", while B asks for "Quick".
  AddTestHint("Custom", 0.5f, 0.25f, 0.25f);
  AddTestHint("Quick", 0.0f, 0.0f, 0.0f);
  a->SetHint("About A");
  b->SetHint("About B");
  b->HintName = "Quick";
  // No cursor here: only the hints' updates are written down.
  menu->CursorName.clear();
  b->CursorName.clear();
  // "Update 1" and "Update 0" are not silenced here, since they show in which frames a hint is
  // updated and when it is let go.
  GuiJournal().Quiet = {"Update", "Render", "Render 1"};
  // This frame gives up the cursor in use, and the next line discards the calls it caused.
  Frame();
  Calls();
  struct Row {
    const char* what;
    std::optional<TPoint> move;
    // Frame times add up to the limits: 0.25 + 0.2 + 0.05 reaches the delay of 0.5, and 0.125
    // twice completes a fade of 0.25.
    float seconds;
    const char* hint;  // on screen after the frame, "" for none
    // 0 while fading in, 1 when fully shown and 2 while fading out. It is compared only when a
    // hint is on screen.
    int32_t state;
    CallList expected;
  };
  // clang-format off
  const Row rows[] = {
      {"hovering A: pending", TPoint{-400, 0}, 0.25f, "", 0, {"Menu.A.MouseEnter"}},
      {"still pending", {}, 0.2f, "", 0, {}},
      {"the delay has passed", {}, 0.05f, "Custom", 0, {"Custom.Update 1"}},
      {"fading in", {}, 0.125f, "Custom", 0, {"Custom.Update 1"}},
      {"shown", {}, 0.125f, "Custom", 1, {"Custom.Update 1"}},
      {"resting on: shown once", {}, 2.0f, "Custom", 1, {"Custom.Update 1"}},
      {"leaving fades it out", TPoint{-800, -450}, 0.125f, "Custom", 2,
       {"Menu.A.MouseLeave", "Custom.Update 1"}},
      {"faded out and released", {}, 0.125f, "", 3, {"Custom.Update 0"}},
      {"a zero delay shows in the hover frame", TPoint{0, 0}, 0.1f, "Quick", 0,
       {"Menu.B.MouseEnter", "Quick.Update 1"}},
      {"zero fades: full from the next frame", {}, 0.1f, "Quick", 1, {"Quick.Update 1"}},
      {"zero fades: gone in the leave frame", TPoint{-800, -450}, 0.1f, "", 3,
       {"Menu.B.MouseLeave", "Quick.Update 0"}},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.move) MoveTo(*row.move);
    Frame(row.seconds);
    EXPECT_EQ(Calls(), row.expected);
    TGuiHint* hint = GetCurrentHint();
    EXPECT_EQ(hint ? hint->Name : "", row.hint);
    if (hint != nullptr) {
      EXPECT_EQ(hint->State, row.state);
    }
  }
  // The hint of the control was filled in when shown.
  TGuiHint* quick = FindGuiHint("Quick");
  EXPECT_EQ(quick->Text, "About B");
  EXPECT_EQ(quick->Center.X, 0.0f);
  EXPECT_EQ(quick->Reach.X, 100.0f);
  EXPECT_EQ(quick->Reach.Y, 50.0f);
}

TEST_F(GuiDispatch, ChangedHintOnScreenIsHiddenAndShownAfterTheDelay) {
  AddTestHint("Custom", 0.5f, 0.0f, 0.0f);
  a->SetHint("First");
  MoveTo({-400, 0});
  // The 0.6 seconds exceed the delay of 0.5, and with zero fades the hint is fully on screen after
  // the next frame.
  Frame(0.6f);
  Frame(0.1f);
  ASSERT_NE(GetCurrentHint(), nullptr);
  a->SetHint("Second");
  // The change takes effect inside SetHint, with no frame in between: the hint leaves the screen
  // and is pending again.
  EXPECT_EQ(GetCurrentHint(), nullptr);
  EXPECT_EQ(GetPendingHint(), FindGuiHint("Custom"));
  // The delay starts from zero: 0.4 is still short of 0.5, and the further 0.1 completes it. Time
  // carried over from the first showing would bring the hint up too early.
  Frame(0.4f);
  EXPECT_EQ(GetCurrentHint(), nullptr);
  Frame(0.1f);
  ASSERT_NE(GetCurrentHint(), nullptr);
  EXPECT_EQ(GetCurrentHint()->Text, "Second");
}

// Handlers that hide their form, close their dialog or open something else: the dispatch stops
// at the handler and never calls the form or control it left.
TEST_F(GuiDispatch, HandlersThatLeaveEndTheFramesDispatch) {
  TTestDialog* query = AddTestDialog("Query", 0.0f, 0.0f);
  AddTestDialog("Other", 0.0f, 0.0f);
  AddTestForm("Play");
  AddTestTransition("Fade");
  int answers = 0;
  query->Build = [](TGuiForm& form) {
    // Yes lies where A does in the menu, so the same pointer position serves both kinds of case.
    // Slot 1 is Enter, which lets a key press compete with the click.
    TGuiControl* yes = PlaceControl(form, "Yes", {-400, 0, 200, 100});
    form.Shortcuts[1] = yes;
  };
  // Stands for a button that gives the answer and then closes its dialog from inside the Click
  // handler.
  auto answerAndClose = [query] {
    query->Answer();
    CloseDialog(query);
  };
  struct Case {
    const char* what;
    bool inDialog;  // the click goes to Yes of the query instead of A of the menu
    // The call that sets off the reaction. It is also the point in the journal after which the
    // calls are compared, so what comes before it is not checked.
    const char* at;
    std::function<void()> reaction;
    std::set<host::TKey> keys;  // held in the release frame
    // Compared as a whole and in order, so one call too many to a form or control that was left
    // fails the case.
    CallList follow;            // the calls after the reaction's call
    int answers;
  };
  // clang-format off
  const Case cases[] = {
      {"MouseDown hides its form", false, "Menu.A.MouseDown 0,0", [] { CloseForm(); }, {},
       {"Menu.A.MouseLeave", "Menu.Deactivate", "Menu.C.Render 0", "Menu.B.Render 0",
        "Menu.A.Render 0", "Menu.Close",
        "Menu.C.ReleaseVisuals", "Menu.B.ReleaseVisuals", "Menu.A.ReleaseVisuals"},
       0},
      {"a control's Click shows another form", false, "Menu.A.Click", [] { ShowForm("Play"); }, {},
       {"Menu.A.MouseLeave", "Menu.Deactivate", "Menu.C.Render 0", "Menu.B.Render 0",
        "Menu.A.Render 0", "Menu.Close",
        "Menu.C.ReleaseVisuals", "Menu.B.ReleaseVisuals", "Menu.A.ReleaseVisuals", "Play.Open",
        "Play.Activate"},
       0},
      {"MouseEnter hides its form: no press follows", false, "Menu.A.MouseEnter",
       [] { CloseForm(); }, {},
       {"Menu.A.MouseLeave", "Menu.Deactivate", "Menu.C.Render 0", "Menu.B.Render 0",
        "Menu.A.Render 0", "Menu.Close", "Menu.C.ReleaseVisuals", "Menu.B.ReleaseVisuals",
        "Menu.A.ReleaseVisuals"},
       0},
      {"the form's MouseDown opens a dialog", false, "Menu.MouseDown 0,0",
       [] { ShowDialog("Other", "", "", 0, 0); }, {},
       {"Other.Open", "Menu.A.MouseLeave", "Menu.Deactivate", "Other.Activate"}, 0},
      {"the control's Click starts a transition", false, "Menu.A.Click",
       [] { SwitchForm("Play", "Fade"); }, {},
       {"Fade.Start", "Fade.StartCover", "Menu.A.MouseLeave", "Menu.Deactivate", "Fade.Cover",
        "Fade.FinishCover", "Menu.C.Render 0", "Menu.B.Render 0", "Menu.A.Render 0", "Menu.Close",
        "Menu.C.ReleaseVisuals", "Menu.B.ReleaseVisuals", "Menu.A.ReleaseVisuals", "Play.Open"},
       0},
      {"Yes answers and closes; Enter in the same frame does not answer again", true,
       "Query.Click Yes", answerAndClose, {host::keyReturn},
       {"Query.Yes.MouseLeave", "Query.Deactivate", "Query.Yes.Render 0", "Query.Close",
        "Query.Yes.ReleaseVisuals", "Menu.Activate", "Menu.A.MouseEnter"},
       1},
      {"MouseUp closes the dialog: no click", true, "Query.Yes.MouseUp 0,0",
       [query] { CloseDialog(query); }, {},
       {"Query.Yes.MouseLeave", "Query.Deactivate", "Query.Yes.Render 0", "Query.Close",
        "Query.Yes.ReleaseVisuals", "Menu.Activate", "Menu.A.MouseEnter"},
       0},
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    answers = 0;
    // The case before may have left a dialog open or another form showing, so dialogs go first and
    // the menu is brought back.
    CloseAllDialogs();
    ShowForm("Menu");
    if (k.inDialog)
      ShowDialogEx(
          "Query", "", "", 0, 0, [&answers] { answers++; }, nullptr, nullptr, nullptr);
    // Emptied first because emplace does not replace an existing entry, and two cases use the same
    // "Menu.A.Click".
    GuiJournal().Reactions.clear();
    GuiJournal().Reactions.emplace(k.at, k.reaction);
    // The pointer still rests on A or Yes from the case before. Moving it away before any frame
    // runs keeps a MouseEnter reaction from firing too early.
    MoveTo({-800, -450});
    Frame();
    Frame();
    Calls();
    MoveTo({-400, 0});
    // Both button changes precede the frame, so the press is handled in the first frame and the
    // release and Click in the second, where the keys are held as well.
    Press();
    Release();
    Frame();
    Frame(0.016f, k.keys);
    // Further frames give a transition time to go on and let the menu under a closed dialog find
    // its hovered control again.
    Frame();
    Frame();
    CallList all = Calls();
    auto at = std::find(all.begin(), all.end(), k.at);
    // Must hold before the next line, which steps one past the found call.
    ASSERT_NE(at, all.end());
    CallList after(at + 1, all.end());
    EXPECT_EQ(after, k.follow);
    // One answer is expected although Enter is the shortcut of the same Yes: after the click has
    // closed the dialog, the key finds nothing to answer.
    EXPECT_EQ(answers, k.answers);
  }
}

// The hovered control's cursor name wins over the form's; a cursor given up gets Update (false).
TEST_F(GuiDispatch, CursorFollowsTheHoveredControlAndIsReleasedWithoutAName) {
  // "Update 0" is missing from the set on purpose, as it marks the cursor being given up.
  GuiJournal().Quiet = {"Update", "Render", "Render 1", "Render 0", "Update 1"};
  // The rows build on each other: a release is expected only when the row before left a cursor in
  // use. After the empty name nothing is held, so the unregistered name causes no call.
  struct Row {
    const char* what;
    TPoint at;
    const char* formCursor;
    const char* cursor;  // in use after the frame, "" for none
    CallList calls;      // of the cursors
  };
  // clang-format off
  const Row rows[] = {
      {"A names none: the form's", {-400, 0}, "Arrow", "Arrow", {}},
      {"B names its own", {0, 0}, "Arrow", "Hand", {"Arrow.Update 0"}},
      {"the same name keeps it", {0, 0}, "Arrow", "Hand", {}},
      {"back on A", {-400, 0}, "Arrow", "Arrow", {"Hand.Update 0"}},
      {"no name anywhere releases it", {-400, 0}, "", "", {"Arrow.Update 0"}},
      {"a name not registered: none", {-400, 0}, "Nope", "", {}},
      {"B's own name still wins", {0, 0}, "Nope", "Hand", {}},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The name is changed on the form while it is shown, and the next frame picks it up.
    menu->CursorName = row.formCursor;
    MoveTo(row.at);
    Frame();
    CallList calls = Calls();
    // Drops the calls of the form and its controls, such as MouseEnter, and leaves those of the
    // cursors.
    std::erase_if(calls, [](const std::string& call) { return call.starts_with("Menu."); });
    EXPECT_EQ(calls, row.calls);
    TGuiCursor* cursor = GetCurrentCursor();
    EXPECT_EQ(cursor ? cursor->Name : "", row.cursor);
  }
}

// A MouseLeave that hides its form frees the other controls with it: neither the control the
// pointer moved onto nor the form is called again.
TEST_F(GuiDispatch, MouseLeaveThatHidesItsFormEndsTheFrame) {
  AddTestDialog("Other", 0.0f, 0.0f);
  // Hiding takes the controls from the last made to the first, C, B, A, once for their final
  // render and once for releasing their visuals, with the form's Close in between.
  const CallList hidden = {"Menu.Deactivate",       "Menu.C.Render 0",      "Menu.B.Render 0",
                           "Menu.A.Render 0",       "Menu.Close",           "Menu.C.ReleaseVisuals",
                           "Menu.B.ReleaseVisuals", "Menu.A.ReleaseVisuals"};
  struct Case {
    const char* what;
    // What makes A lose the pointer: a move onto B, or a dialog opening above the menu.
    std::function<void()> leave;
    CallList last;  // after the form's hiding
  };
  // clang-format off
  const Case cases[] = {
      {"the pointer moves onto B", [this] { MoveTo({0, 0}); }, {}},
      {"a dialog takes the input", [] { ShowDialog("Other", "", "", 0, 0); }, {"Other.Activate"}},
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CloseAllDialogs();
    ShowForm("Menu");
    MoveTo({-400, 0});
    Frame();
    Frame();
    Calls();
    // Set only after the pointer has settled on A and the journal has been emptied, so the
    // reaction answers the leave that the case causes.
    GuiJournal().Reactions.emplace("Menu.A.MouseLeave", [] { CloseForm(); });
    k.leave();
    Frame();
    // Removed before the next case moves the pointer, where another MouseLeave could close the
    // form again.
    GuiJournal().Reactions.clear();
    CallList expected = {"Menu.A.MouseLeave"};
    expected.insert(expected.end(), hidden.begin(), hidden.end());
    expected.insert(expected.end(), k.last.begin(), k.last.end());
    CallList calls = Calls();
    // The dialog opens before the frame runs, so its Open would stand ahead of the MouseLeave, and
    // in one of the two cases only. Taking it out lets both share one comparison.
    calls.erase(std::remove(calls.begin(), calls.end(), "Other.Open"), calls.end());
    EXPECT_EQ(calls, expected);
    // The hovered control went with its form, so the dispatch must not keep a pointer to it.
    EXPECT_EQ(GetHoveredControl(), nullptr);
  }
}

}  // namespace
