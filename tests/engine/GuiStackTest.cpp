// The dialog stack and screen transitions against the test title.

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/GuiFixture.h"

using namespace testing_support;

namespace {

using CallList = std::vector<std::string>;

// Checks how dialogs share a fixed number of stacked levels, which form or dialog gets the input,
// and how a transition hides one form before the next opens. SetUp registers the forms, dialogs
// and one transition, then puts Menu on screen. The tests launch something, advance the engine
// with Frame, and compare the levels, the input owner or the recorded calls. Calls hands over the
// journal and empties it, so its place between frames decides which calls a check sees.
class GuiStack : public GuiTest {
 protected:
  TTestForm* menu = nullptr;
  TTestForm* play = nullptr;
  TTestTransition* fade = nullptr;

  void SetUp() override {
    GuiTest::SetUp();
    StartGui();
    menu = AddTestForm("Menu", "Arrow");
    play = AddTestForm("Play");
    AddTestForm("Other");
    fade = AddTestTransition("Fade");
    // These four take 0.2 s to fade in and out, so a 0.1 s frame leaves one halfway; Instant below
    // has no fade to wait for.
    for (const char* name : {"D1", "D2", "D3", "D4"}) AddTestDialog(name, 0.2f, 0.2f, name);
    AddTestDialog("Instant", 0.0f, 0.0f);
    ShowForm("Menu");
    Frame();
    Calls();
  }

  // The stack as "D1 D2 -": the dialog on each level, "-" when free.
  static std::string Levels() {
    std::string text;
    for (int32_t level = 1; level <= DialogLevelCount; ++level) {
      TGuiDialog* dialog = GetDialogLevel(level);
      text += (level > 1 ? " " : "") + (dialog ? dialog->Name : std::string("-"));
    }
    return text;
  }
  // "-" here means that nothing takes input, as while the top dialog fades.
  static std::string Input() { return GetInputForm() ? GetInputForm()->Name : "-"; }
};

// The steps run in order on one stack and each starts from what the one before left, so a step
// moved or dropped changes the expectations of those after it.
TEST_F(GuiStack, DialogsTakeTheLevelsFadeAndFreeThem) {
  int answers = 0;
  auto count = [&answers] { answers++; };
  auto dialog = [](const char* name) { return FindGuiDialog(name); };
  struct Step {
    const char* what;
    std::function<void()> act;
    float seconds;
    const char* levels;
    const char* input;
  };
  // clang-format off
  const Step steps[] = {
      {"first dialog on level 1, fading in: no input anywhere",
       [] { ShowDialog("D1", "one", "", 1, 0); }, 0.1f, "D1 - -", "-"},
      {"faded in", nullptr, 0.1f, "D1 - -", "D1"},
      {"two more", [] {
         // Both get 0.2 s in one frame, their full fade, so D3 as the top one has the input by the
         // end of it.
         ShowDialog("D2", "", "", 0, 0);
         ShowDialog("D3", "", "", 0, 0);
       }, 0.2f, "D1 D2 D3", "D3"},
      {"a fourth is dropped",
       [&] { ShowDialogEx("D4", "", "", 0, 0, count, nullptr, nullptr, nullptr); }, 0.1f,
       "D1 D2 D3", "D3"},
      {"closing the lower one: the upper keeps the input", [&] { CloseDialog(dialog("D1")); },
       0.1f, "D1 D2 D3", "D3"},
      {"the fade-out frees the level", nullptr, 0.1f, "- D2 D3", "D3"},
      {"closing the top one stops its input at once", [&] { CloseDialog(dialog("D3")); }, 0.0f,
       "- D2 D3", "-"},
      {"a dialog on the stack takes no second level",
       [] { ShowDialog("D2", "again", "", 0, 0); }, 0.1f, "- D2 D3", "-"},
      {"the fade ends: the next one down gets the input", nullptr, 0.1f, "- D2 -", "D2"},
      {"the free lowest level is taken first", [] { ShowDialog("Instant", "", "", 0, 0); }, 0.0f,
       "Instant D2 -", "D2"},
      {"a zero fade opens in the first frame", nullptr, 0.0f, "Instant D2 -", "D2"},
      {"everything closes at once", [] { CloseAllDialogs(); }, 0.0f, "- - -", "Menu"},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.act) step.act();
    Frame(step.seconds);
    EXPECT_EQ(Levels(), step.levels);
    EXPECT_EQ(Input(), step.input);
  }
  // Only D4 was given an answer method, and being dropped must not call it.
  EXPECT_EQ(answers, 0);
  CallList calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "D4.Open"), 0);
  // The second ShowDialog for D2 was ignored: there is no second Open, and its text did not become
  // "again".
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "D2.Open"), 1);
  EXPECT_EQ(dialog("D2")->FirstText, "");
  // D1 and D3 faded out, while D2 and Instant were cut off by CloseAllDialogs; both ways have to
  // end in the same state.
  for (const char* name : {"D1", "D2", "D3", "Instant"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(dialog(name)->Shown);
    EXPECT_EQ(dialog(name)->State, 3);
    EXPECT_EQ(dialog(name)->Alpha, 0.0f);
  }
}

TEST_F(GuiStack, DialogLayersAlphaAndCursorWhileFading) {
  ShowDialog("D1", "first", "second", 7, -8);
  ShowDialog("D2", "", "", 0, 0);
  TGuiDialog* d1 = FindGuiDialog("D1");
  TGuiDialog* d2 = FindGuiDialog("D2");
  // The layer is the level times 1000000 and is set by ShowDialog itself, before any frame.
  EXPECT_EQ(d1->Layer, 1000000);
  EXPECT_EQ(d2->Layer, 2000000);
  EXPECT_EQ(d1->FirstText, "first");
  EXPECT_EQ(d1->SecondText, "second");
  EXPECT_EQ(d1->FirstValue, 7);
  EXPECT_EQ(d1->SecondValue, -8);
  AddTestCursor("D2");
  Frame(0.05f);
  // 0.05 s of the 0.2 s fade-in gives 0.25; input is refused until the fade is complete.
  EXPECT_FLOAT_EQ(d2->Alpha, 0.25f);
  EXPECT_FALSE(d2->AcceptsInput);
  ASSERT_NE(GetCurrentCursor(), nullptr);
  EXPECT_EQ(GetCurrentCursor()->Name, "D2");  // the top dialog's, while it fades in
  d2->Popup(5);                               // still shown: no restart
  EXPECT_FLOAT_EQ(d2->Alpha, 0.25f);
  EXPECT_EQ(d2->Layer, 2000000);
}

TEST_F(GuiStack, DialogValuesCarryAnObject) {
  std::string scene = "a scene";
  void* answered = nullptr;
  // The address travels as an integer, so TGuiValue has to be wide enough for a pointer and scene
  // has to outlive the dialog's use of it.
  ShowDialogEx("Instant", "", "", reinterpret_cast<TGuiValue>(&scene), 0, nullptr, nullptr, nullptr,
               [&answered](void* data) { answered = data; });
  TGuiDialog* dialog = FindGuiDialog("Instant");
  EXPECT_EQ(*reinterpret_cast<std::string*>(dialog->FirstValue), "a scene");
  dialog->AnswerData(reinterpret_cast<void*>(dialog->FirstValue));
  EXPECT_EQ(answered, &scene);
}

// Transitions: each frame's calls from the frame after SwitchFormThen.
struct TransitionCase {
  const char* what;
  // Runs after the launch, with the frame number (1 = the first frame after it), before it.
  std::function<void(int)> during;
  // Runs when the screen is covered.
  std::function<void()> covered;
  // One list per frame, compared exactly and in order; an empty list demands a frame without any
  // call.
  std::vector<CallList> frames;
  const char* currentForm;
};

TEST_F(GuiStack, TransitionsRunTheirPhasesAndSwapWhenCovered) {
  // The first count is the number of StartCover frames, which is why Slow.StartCover shows up in
  // two frames below, where Fade has it in one.
  AddTestTransition("Slow")->Counts = {2, 1, 1, 1, 1, 1};
  // Records in the same journal as the engine's calls, so a row can require the covered method to
  // run after Menu.Close and before Play.Open.
  auto note = [](const char* what) { GuiJournal().Record("Title", what); };
  // clang-format off
  const TransitionCase cases[] = {
      {"the phases, the swap at covered", nullptr, [&] { note("Covered"); },
       {{"Menu.Deactivate", "Fade.StartCover"},
        {"Fade.Cover"},
        {"Fade.FinishCover", "Menu.Close", "Title.Covered", "Play.Open"},
        {},
        {"Fade.Hold"},
        {"Fade.Uncover"},
        {"Fade.FinishUncover", "Fade.Stop"},
        {"Play.Activate"}},
       "Play"},
      {"a switch to a missing transition stops the running one",
       [](int frame) {
         if (frame == 2) SwitchForm("Other", "Nope");
       },
       [&] { note("Covered"); },
       {{"Menu.Deactivate", "Fade.StartCover"}, {"Fade.Stop", "Menu.Activate"}, {}},
       "Menu"},
      {"a switch while one runs replaces it and its covered method",
       [&](int frame) {
         // Menu is still open when the switch comes, since Fade has not covered yet; it closes
         // once, under Slow, and the first covered method does not run.
         if (frame == 2) SwitchFormThen("Other", "Slow", [&] { note("Covered again"); });
       },
       [&] { note("Covered"); },
       {{"Menu.Deactivate", "Fade.StartCover"},
        {"Fade.Stop", "Slow.Start", "Slow.StartCover"},
        {"Slow.StartCover"},
        {"Slow.Cover"},
        {"Slow.FinishCover", "Menu.Close", "Title.Covered again", "Other.Open"},
        {},
        {"Slow.Hold"},
        {"Slow.Uncover"},
        {"Slow.FinishUncover", "Slow.Stop"},
        {"Other.Activate"}},
       "Other"},
      {"ShowForm stops it without the covered method",
       [](int frame) {
         if (frame == 2) ShowForm("Other");
       },
       [&] { note("Covered"); },
       {{"Menu.Deactivate", "Fade.StartCover"},
        {"Fade.Stop", "Menu.Close", "Other.Open", "Other.Activate"},
        {}},
       "Other"},
      {"a missing form: covered and uncovered onto nothing", nullptr, nullptr,
       {{"Menu.Deactivate", "Fade.StartCover"},
        {"Fade.Cover"},
        {"Fade.FinishCover", "Menu.Close"},
        {},
        {"Fade.Hold"},
        {"Fade.Uncover"},
        {"Fade.FinishUncover", "Fade.Stop"},
        {}},
       "-"},
      {"ShowForm in the covered method: that form stands, the transition ends",
       nullptr, [&] { ShowForm("Other"); },
       {{"Menu.Deactivate", "Fade.StartCover"},
        {"Fade.Cover"},
        {"Fade.FinishCover", "Menu.Close", "Fade.Stop", "Other.Open"},
        {"Other.Activate"}},
       "Other"},
      {"SwitchForm in the covered method: its transition runs on to its form", nullptr,
       [&] { SwitchForm("Other", "Fade"); },
       {{"Menu.Deactivate", "Fade.StartCover"},
        {"Fade.Cover"},
        {"Fade.FinishCover", "Menu.Close", "Fade.Stop", "Fade.Start"},
        {"Fade.StartCover"},
        {"Fade.Cover"},
        {"Fade.FinishCover", "Other.Open"},
        {},
        {"Fade.Hold"},
        {"Fade.Uncover"},
        {"Fade.FinishUncover", "Fade.Stop"},
        {"Other.Activate"}},
       "Other"},
  };
  // clang-format on
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows end on different forms or on none, so each starts again from an active Menu with an
    // emptied journal.
    ShowForm("Menu");
    Frame();
    Calls();
    // The target is chosen by the words "missing form" in the row's text: rewording that row would
    // send it to Play. The row about a missing transition does not contain them.
    const char* target =
        std::string(c.what).find("missing form") != std::string::npos ? "Nope" : "Play";
    SwitchFormThen(target, "Fade", c.covered);
    // Start is called inside SwitchFormThen; the phases begin with the next frame.
    EXPECT_EQ(Calls(), CallList{"Fade.Start"});
    EXPECT_EQ(GetCurrentTransition(), fade);
    EXPECT_EQ(fade->Layer, TransitionLayer);
    EXPECT_FALSE(fade->NoFormShown);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      if (c.during) c.during(static_cast<int>(i + 1));
      Frame();
      EXPECT_EQ(Calls(), c.frames[i]);
    }
    EXPECT_EQ(GetCurrentTransition(), nullptr);
    EXPECT_EQ(GetCurrentForm() ? GetCurrentForm()->Name : "-", c.currentForm);
    int shown = 0;
    for (const char* name : {"Menu", "Play", "Other"}) shown += FindGuiForm(name)->Shown ? 1 : 0;
    EXPECT_EQ(shown, GetCurrentForm() ? 1 : 0);  // no form is left on screen without being current
  }
}

TEST_F(GuiStack, MessagesReachRegisteredFormsShownOrNot) {
  int payload = 5;
  SendGuiMessage("Play", "PlaySceneExecutionEffects", &payload);
  // None of these three may leave a call: an empty message, an empty form name, and a dialog as
  // the receiver.
  SendGuiMessage("Play", "", &payload);
  SendGuiMessage("", "Lost", nullptr);
  SendGuiMessage("D1", "Dialogs get none", nullptr);
  EXPECT_EQ(Calls(), CallList{"Play.Message PlaySceneExecutionEffects"});
  EXPECT_EQ(play->MessageData, &payload);
}

}  // namespace
