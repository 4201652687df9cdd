// The GUI inside the program's own life cycle: started after the profiles, run as the frame's
// GUI step, stopped first; and the "-showfps" counter.

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "tests/support/Fakes.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/GuiTitle.h"
#include "tests/support/RecordingGpu.h"
#include "tools/TextWriters.h"

using namespace testing_support;

namespace {

using CallList = std::vector<std::string>;

class GuiLifecycle : public ::testing::Test {
 protected:
  TTempFolder folder;
  TFakeSystem system;
  TStoreScope store;
  TScriptedQueue queue;
  TFakeWindow window;
  TRecordingGpu gpu;

  void SetUp() override {
    ResetApplicationState();
    GuiJournal().Clear();
    host::CreateFolders(folder.File("program/Languages/english"));
    host::WriteWholeFile(folder.File("program/Languages/english/LanguageSettings.xml"),
                         WriteLanguageSettings({}));
    system.ExecutablePath = folder.File("program/quillmoor");
    system.AppDataFolder = folder.File("data/");
    SetCommandLineArguments({system.ExecutablePath, "-nosound"});
  }
  void TearDown() override {
    ResetApplicationState();
    GuiJournal().Clear();
  }
};

TEST_F(GuiLifecycle, ProgramStartsTheGuiAfterThePlayersRunsItEachFrameAndStopsItFirst) {
  // The program's own table, each routine wrapped to write down its call.
  CallList journal;
  std::vector<TComponentRoutines> table = StandardComponents();
  for (TComponentRoutines& component : table) {
    auto start = component.Initialize;
    auto stop = component.Finalize;
    std::string name = component.Name;
    component.Initialize = [&journal, start, name] {
      journal.push_back("Init " + name);
      start();
    };
    component.Finalize = [&journal, stop, name] {
      journal.push_back("Stop " + name);
      stop();
    };
  }
  SetComponents(table);
  int frames = 0;
  SetFrameHook([&] {
    ++frames;
    if (frames == 1) {
      EXPECT_TRUE(IsGuiInitialized());
      EXPECT_EQ(GetCurrentForm(), nullptr);  // no title forms yet: none is shown
      AddTestForm("Menu");
      ShowForm("Menu");
    }
    if (frames == 2) TerminateApplication();
  });
  RunMessageLoop();

  EXPECT_FALSE(IsErrorOccurred()) << GetErrorText();
  const CallList order = {"Storage", "Window", "Timer", "Script", "Audio", "Video",
                          "Texts",   "Effects", "Players", "Gui"};
  CallList expected;
  for (const std::string& name : order) expected.push_back("Init " + name);
  for (auto it = order.rbegin(); it != order.rend(); ++it) expected.push_back("Stop " + *it);
  EXPECT_EQ(journal, expected);
  // The second frame's GUI step activated the form; the GUI's stop hid and freed it.
  EXPECT_EQ(GuiJournal().Take(), (CallList{"Menu.Initialize", "Menu.Open", "Menu.Activate",
                                           "Menu.Deactivate", "Menu.Close", "Menu.Finalize"}));
  EXPECT_FALSE(IsGuiInitialized());
}

TEST_F(GuiLifecycle, StopWithoutStartAndRegistrationBeforeStartAreHarmless) {
  FinalizeGui();
  UpdateGui();
  RefreshGuiCaptions();
  RegisterCursor(new TGuiCursor("Lost"));
  AddTestForm("Lost");  // freed at once: nothing holds it yet
  ShowForm("Lost");
  ShowDialog("Lost", "", "", 0, 0);
  EXPECT_EQ(GetCurrentForm(), nullptr);
  EXPECT_EQ(GuiJournal().Take(), (CallList{"Lost.Initialize", "Lost.Finalize"}));
  FinalizeGui();
}

class GuiFps : public GuiTest {};

TEST_F(GuiFps, CounterShowsTheFramesOfEachSecond) {
  StartGui({"-showfps"});
  EXPECT_EQ(GetFpsText(), "");
  for (int i = 0; i < 3; ++i) Frame(0.25f);
  EXPECT_EQ(GetFpsText(), "");
  Frame(0.375f);
  EXPECT_EQ(GetFpsText(), "4 FPS");
  Frame(0.5f);
  Frame(0.25f);
  EXPECT_EQ(GetFpsText(), "4 FPS");  // 0.125 s were left over: 0.875 s so far
  Frame(0.125f);
  EXPECT_EQ(GetFpsText(), "3 FPS");
  TContainer& squares = GetSquares();
  ASSERT_EQ(squares.Count, 1);
  auto* box = static_cast<TSquare*>(squares.GetFirst());
  EXPECT_EQ(box->Layer, 2147483645);
  EXPECT_EQ(box->X, 715.0f);
  EXPECT_EQ(box->Y, -435.0f);
  EXPECT_EQ(box->Width, 90.0f);
  EXPECT_EQ(box->Color, ColorBlack);
  EXPECT_FLOAT_EQ(box->Alpha, 0.8f);
  FinalizeGui();
  EXPECT_EQ(GetSquares().Count, 0);
  EXPECT_EQ(GetFpsText(), "");
}

}  // namespace
