// The life cycle against a scripted host: start-up, frames, the loop's waiting, shutdown, the
// log file and the error box.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/EngineGui.h"
#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "tests/support/Fakes.h"
#include "tests/support/GuiTitle.h"
#include "tests/support/InterfaceData.h"
#include "tests/support/RecordingGpu.h"
#include "tools/EffectWriters.h"
#include "tools/TextWriters.h"

using namespace testing_support;

namespace {

// The tests run the application's start, loop and shutdown against fakes for the system, store,
// message queue, window and GPU, then compare what was left behind: the journal of starts and
// stops, the frame count, the error text, the log file and the error box. A test typically scripts
// the fakes, installs a frame hook through OnFrames and calls RunMessageLoop, which returns after
// the stop routines have run. Scripted answers and hooks must therefore be in place before that
// call. The application's state is global, so the fixture resets it before and after each test.
// The names below are in start order, and StopsInReverse reads them backwards.
const char* const ComponentNames[] = {"Storage", "Window",  "Timer", "Script",  "Audio", "Video",
                                      "Texts",   "Effects", "Game",  "Players", "Gui",   "GameGui"};

// The fakes are members, so they exist before SetUp runs and are destroyed after TearDown. The
// application's global state is thus reset while the objects its hooks refer to are still alive.
class Lifecycle : public ::testing::Test {
 protected:
  TTempFolder folder;
  TFakeSystem system;
  TStoreScope store;
  TScriptedQueue queue;
  TFakeWindow window;
  TRecordingGpu gpu;
  // One list shared by the store and the recording components, so a comparison also checks the
  // order between them: "Store.Init" comes before the first component and "Store.Shutdown" after
  // the last stop.
  std::vector<std::string> journal;
  // Incremented by the hook from OnFrames and never cleared by it; a test that runs the loop more
  // than once sets it back to zero itself.
  int frames = 0;

  void SetUp() override {
    ResetApplicationState();
    host::CreateFolders(folder.File("program/Languages/english"));
    host::WriteWholeFile(folder.File("program/Languages/english/LanguageSettings.xml"),
                         WriteLanguageSettings({}));
    system.ExecutablePath = folder.File("program/quillmoor");
    system.AppDataFolder = folder.File("data/");
    store.Store().Journal = &journal;
    // The bare program folder has no sounds: with a device, each interface sound the start
    // preloads would be logged as missing.
    SetCommandLineArguments({system.ExecutablePath, "-nosound"});
    // The interface textures the start preloads are there, and the shine of the menu's logo,
    // so a quiet run logs nothing.
    WriteInterfaceTextures(folder.File("program/"));
    host::WriteWholeFile(folder.File("program/Ordinary/G2LogoShine.emt"), WriteEffectFile({}));
  }

  void TearDown() override { ResetApplicationState(); }

  // Follows the AppDataFolder given in SetUp. A test that moves that folder has to build its own
  // path.
  std::string LogPath() const { return folder.File("data/Brindlewick/Quillmoor/Log.txt"); }

  // Components that only write down their start and stop; failAt names one whose start raises,
  // failStopAt one whose stop raises. With realStorage the storage is the engine's own, so the
  // log file is written.
  void UseRecordingComponents(const std::string& failAt = "", const std::string& failStopAt = "",
                              bool realStorage = false) {
    // Each lambda copies its name, because the table is used long after this loop has ended. A
    // realStorage run puts no "Storage" lines in the journal, so it holds eleven component stops
    // instead of twelve.
    std::vector<TComponentRoutines> table;
    for (const char* name : ComponentNames) {
      std::string n = name;
      if (realStorage && n == "Storage") {
        table.push_back({n, InitializeStorage, FinalizeStorage});
        continue;
      }
      table.push_back({n,
                       [this, n, failAt] {
                         // Written before the throw, so a routine that fails still shows up in the
                         // journal as having been called.
                         journal.push_back("Init " + n);
                         if (n == failAt) throw std::runtime_error("Cannot start " + n);
                       },
                       [this, n, failStopAt] {
                         journal.push_back("Stop " + n);
                         if (n == failStopAt)
                           throw std::runtime_error("Failed to save cloud file \"Save.dat\".");
                       }});
    }
    SetComponents(table);
  }

  // Counts frames and runs body in each; the loop ends after `count` frames.
  void OnFrames(int count, std::function<void(int)> body = nullptr) {
    // The counter goes up before body runs, so body sees frame numbers from 1. If body throws, the
    // count check below is not reached and the exception alone ends the run. Bodies that capture
    // locals by reference need those locals to live until the loop returns.
    SetFrameHook([this, count, body] {
      ++frames;
      if (body) body(frames);
      if (frames >= count) TerminateApplication();
    });
  }

  std::vector<std::string> StopsInReverse() const {
    std::vector<std::string> stops;
    // Index 11 is the last of the twelve names, so the list runs from "Stop GameGui" down to "Stop
    // Storage". Adding a component means changing this bound as well.
    for (int i = 11; i >= 0; --i) stops.push_back(std::string("Stop ") + ComponentNames[i]);
    return stops;
  }
};

// A store that refuses to start ends the run before the first component starts, yet the twelve
// stop routines are still called. A stop routine must therefore cope with a component that was
// never started.
TEST_F(Lifecycle, StoreThatFailsToStartRunsNoFrameAndStopsEverything) {
  UseRecordingComponents();
  store.Store().InitResult = false;
  OnFrames(1);
  RunMessageLoop();

  EXPECT_EQ(frames, 0);
  std::vector<std::string> expected = {"Store.Init"};
  for (const std::string& stop : StopsInReverse()) expected.push_back(stop);
  expected.push_back("Store.Shutdown");
  EXPECT_EQ(journal, expected);
  ASSERT_EQ(system.MessageBoxes.size(), 1u);
  EXPECT_EQ(system.MessageBoxes[0],
            "Quillmoor version ?.??\r\n"
            "An error has occured during the game execution.\r\n"
            "\r\n"
            "Log messages:\r\n"
            "Failed to initialize Steam API\r\n"
            "\r\n"
            "Execution track:\r\n"
            "Initializing");
  // The storage here is a recording stub, so the error reaches the box but neither the log file
  // nor its folder is created.
  EXPECT_FALSE(host::FileExists(LogPath()));
  EXPECT_FALSE(host::FolderExists(folder.File("data/Brindlewick")));
}

// One way for the start to fail. arrange scripts the fakes just before the run, failAt names the
// component whose start raises (empty for none), error is the complete error text and track lists
// the open stages, outermost first.
struct StartFailureCase {
  const char* name;
  std::function<void(TFakeSystem&, TMemoryStore&)> arrange;
  const char* failAt;
  const char* error;
  std::vector<std::string> track;
};

// Lifecycle already derives from the test base class, so the parameter comes in through
// WithParamInterface, which adds no second one.
class StartFailure : public Lifecycle, public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(StartFailure, EndsWithTheErrorAndTheTrackOfTheFailingStage) {
  const StartFailureCase& c = GetParam();
  UseRecordingComponents(c.failAt);
  c.arrange(system, store.Store());
  OnFrames(1);
  RunMessageLoop();

  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(IsErrorOccurred());
  EXPECT_EQ(GetErrorText(), c.error);
  ASSERT_EQ(system.MessageBoxes.size(), 1u);
  std::string box = system.MessageBoxes[0];
  // The expected end of the box, from the log heading to the last track text. Each track text
  // brings its own leading line break, so nothing trails after the last one.
  std::string expectedTail =
      std::string("Log messages:\r\n") + c.error + "\r\n\r\nExecution track:";
  for (const std::string& text : c.track) expectedTail += "\r\n" + text;
  EXPECT_NE(box.find(expectedTail), std::string::npos) << box;
  // Start of the match plus its length must equal the box's length, which proves that no further
  // track text or log line follows the expected ones.
  EXPECT_EQ(box.size(), box.find(expectedTail) + expectedTail.size()) << box;
  // The store is shut down exactly once whichever stage failed, including the cases where its own
  // start did.
  EXPECT_EQ(store.Store().ShutdownCalls, 1);
}

// The first case fails inside a nested stage and so has two track texts; the others fail directly
// under "Initializing". ComponentRaises stops at Video, after the five components before it have
// started. The last argument turns each case's name into part of the test's name, so names must be
// unique and contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailure,
    ::testing::Values(StartFailureCase{"OldSystem",
                                       [](TFakeSystem& s, TMemoryStore&) {
                                         s.OsMajor = 5;
                                         s.OsMinor = 0;
                                       },
                                       "",
                                       "Unsupported version of Windows",
                                       {"Initializing", "Checking System requirements"}},
                      StartFailureCase{"StoreTellsWhy",
                                       [](TFakeSystem&, TMemoryStore& m) {
                                         // A reason given by the store is added as a second line
                                         // below the general message. Without one, as in the test
                                         // above, the message stands alone.
                                         m.InitResult = false;
                                         m.InitFailure =
                                             "Cannot create folder \"/data\": Permission denied";
                                       },
                                       "",
                                       "Failed to initialize Steam API\r\n"
                                       "Cannot create folder \"/data\": Permission denied",
                                       {"Initializing"}},
                      StartFailureCase{"NoPipe",
                                       [](TFakeSystem&, TMemoryStore& m) { m.Pipe = 0; },
                                       "",
                                       "Failed to initialize Steam API Context",
                                       {"Initializing"}},
                      StartFailureCase{"NoClient",
                                       [](TFakeSystem&, TMemoryStore& m) {
                                         // The store itself starts here, but an interface it
                                         // should hand out is absent. This gives the same text as
                                         // a zero pipe or absent user statistics: the context
                                         // failed, not the store's start.
                                         m.MissingInterfaces.insert(host::StoreClientVersion);
                                       },
                                       "",
                                       "Failed to initialize Steam API Context",
                                       {"Initializing"}},
                      StartFailureCase{"NoUserStats",
                                       [](TFakeSystem&, TMemoryStore& m) {
                                         m.MissingInterfaces.insert(host::StoreUserStatsVersion);
                                       },
                                       "",
                                       "Failed to initialize Steam API Context",
                                       {"Initializing"}},
                      StartFailureCase{"ComponentRaises",
                                       [](TFakeSystem&, TMemoryStore&) {},
                                       "Video",
                                       "Cannot start Video",
                                       {"Initializing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, FrameStampStartsAtTwoAndCallbacksRunOnOddStamps) {
  std::vector<int32_t> stamps;
  OnFrames(4, [&](int) { stamps.push_back(GetFrameStamp()); });
  RunMessageLoop();

  EXPECT_EQ(stamps, (std::vector<int32_t>{2, 3, 4, 5}));
  // Of the stamps 2, 3, 4 and 5 the odd ones are 3 and 5, hence two runs in four frames.
  EXPECT_EQ(store.Store().CallbackRuns, 2);
  EXPECT_FALSE(IsErrorOccurred());
  EXPECT_TRUE(system.MessageBoxes.empty());
}

// The program's own table, each routine wrapped to write down its call: the GUI starts after
// the profiles and the title's GUI last, the GUI runs as each frame's GUI step and stops first.
TEST_F(Lifecycle, ProgramStartsTheGuiAfterThePlayersRunsItEachFrameAndStopsItFirst) {
  std::vector<TComponentRoutines> table = StandardComponents();
  for (TComponentRoutines& component : table) {
    // The original routines are copied out before the members are overwritten. A wrapper that read
    // component.Initialize when called would find itself there and recurse.
    auto start = component.Initialize;
    auto stop = component.Finalize;
    std::string name = component.Name;
    component.Initialize = [this, start, name] {
      journal.push_back("Init " + name);
      start();
    };
    // The title's GUI has no stop routine: the GUI's own frees what it registered.
    if (stop)
      component.Finalize = [this, stop, name] {
        journal.push_back("Stop " + name);
        stop();
      };
  }
  SetComponents(table);
  // The GUI journal is reached through a function and is not part of the fixture, so it is emptied
  // here and again at the end to keep entries from crossing between tests.
  GuiJournal().Clear();
  OnFrames(2, [](int frame) {
    // The form is added once, in the first frame; the second frame exists so that a GUI step runs
    // with the form already shown.
    if (frame != 1) return;
    EXPECT_TRUE(IsGuiInitialized());
    EXPECT_NE(FindGuiForm("Play"), nullptr);  // the title registered its forms
    AddTestForm("Menu");
    ShowForm("Menu");
  });
  RunMessageLoop();

  EXPECT_FALSE(IsErrorOccurred()) << GetErrorText();
  // GameGui is left out because it has a start but no stop. It is added by hand after the other
  // starts, and the reversed list then begins with "Stop Gui".
  const std::vector<std::string> order = {"Storage", "Window",  "Timer", "Script",  "Audio", "Video",
                                          "Texts",   "Effects", "Game",  "Players", "Gui"};
  std::vector<std::string> expected = {"Store.Init"};
  for (const std::string& name : order) expected.push_back("Init " + name);
  expected.push_back("Init GameGui");
  for (auto it = order.rbegin(); it != order.rend(); ++it) expected.push_back("Stop " + *it);
  expected.push_back("Store.Shutdown");
  EXPECT_EQ(journal, expected);
  // The second frame's GUI step activated the form; the GUI's stop hid and freed it.
  EXPECT_EQ(GuiJournal().Take(),
            (std::vector<std::string>{"Menu.Initialize", "Menu.Open", "Menu.Activate",
                                      "Menu.Deactivate", "Menu.Close", "Menu.Finalize"}));
  EXPECT_FALSE(IsGuiInitialized());
  GuiJournal().Clear();
}

TEST_F(Lifecycle, FrameStampSkipsMinusOneAndWraps) {
  // This test steps the application by hand instead of running the loop, so it must also end and
  // finalize it itself.
  ASSERT_TRUE(InitializeApplication());
  struct {
    // -2 would step to -1, which is skipped, giving 0. The largest value wraps to the smallest,
    // written as a subtraction because 2147483648 does not fit a 32-bit int literal. -3 and 0 show
    // the plain step of one.
    int32_t before, after;
  } cases[] = {{-2, 0}, {2147483647, -2147483647 - 1}, {-3, -2}, {0, 1}};
  for (auto c : cases) {
    SetFrameStamp(c.before);
    EXPECT_TRUE(UpdateApplication());
    EXPECT_EQ(GetFrameStamp(), c.after) << c.before;
  }
  TerminateApplication();
  FinalizeApplication();
}

TEST_F(Lifecycle, InactiveApplicationWaitsAndRunsNoFrame) {
  // Queued before the start, so the deactivation is handled before the first frame could run.
  queue.Pending = {{host::msgDeactivate, 0, 0}};
  int idle = 0;
  // Called when the loop waits on an empty queue. It has to queue a message, or nothing would ever
  // end the wait; here the close request does.
  queue.OnIdle = [&] {
    ++idle;
    EXPECT_TRUE(IsApplicationInactive());
    EXPECT_TRUE(IsApplicationPaused());
    EXPECT_EQ(GetExecutionTrackDepth(), 1);
    queue.Pending.push_back({host::msgClose, 0, 0});
  };
  // The count of 100 is only a ceiling: if frames did run by mistake, the test would fail instead
  // of hanging.
  OnFrames(100);
  RunMessageLoop();

  EXPECT_EQ(frames, 0);
  EXPECT_EQ(idle, 1);
  EXPECT_FALSE(IsErrorOccurred());
}

// The wait ends with the activation, and the frames then run up to their count with no second
// wait.
TEST_F(Lifecycle, ActivationAfterDeactivationResumesFrames) {
  queue.Pending = {{host::msgDeactivate, 0, 0}};
  queue.OnIdle = [&] { queue.Pending.push_back({host::msgActivate, 0, 0}); };
  OnFrames(2);
  RunMessageLoop();
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(queue.WaitCalls, 1);
}

TEST_F(Lifecycle, CloseRequestEndsWithoutFurtherFrameAndDropsLaterMessages) {
  OnFrames(100, [&](int frame) {
    if (frame == 2) {
      // Both messages are read after frame 2. The close ends the run, and the deactivation behind
      // it is still taken from the queue but has no effect, so no wait follows.
      queue.Pending.push_back({host::msgClose, 0, 0});
      queue.Pending.push_back({host::msgDeactivate, 0, 0});
    }
  });
  RunMessageLoop();
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(queue.Pending.size(), 0u);  // the deactivation was removed and dropped
  EXPECT_FALSE(IsErrorOccurred());
  EXPECT_TRUE(system.MessageBoxes.empty());
}

TEST_F(Lifecycle, MoveLoopPausesAndResumesWithoutCountingThePause) {
  std::vector<float> times;
  OnFrames(2, [&](int frame) {
    times.push_back(GetFrameTime());
    if (frame == 1) {
      queue.Pending.push_back({host::msgEnterSizeMove, 0, 0});
      system.Counter += 250;  // the frame itself took a quarter second
    }
  });
  queue.OnIdle = [&] {
    system.Counter += 5000;  // time spent in the move loop
    queue.Pending.push_back({host::msgExitSizeMove, 0, 0});
  };
  RunMessageLoop();
  ASSERT_EQ(times.size(), 2u);
  // The counter moved by 250 in the first frame and by 5000 during the pause, yet the second
  // frame's time is exactly zero. Resuming starts the measurement afresh, so neither part is
  // counted.
  EXPECT_EQ(times[1], 0.0f);
  EXPECT_EQ(queue.WaitCalls, 1);
}

TEST_F(Lifecycle, LostDeviceThatCannotBeResetPausesAtTheFrameStart) {
  int afterLoss = 0;
  OnFrames(3, [&](int frame) {
    if (frame == 1) {
      gpu.PresentAnswers = {host::gpuLost};  // this frame's present loses the device
      // Answers for two successive checks. At the next frame start the device is still lost, so
      // the loop pauses and waits. After the activation it reports that it can be reset, one reset
      // follows, and frames 2 and 3 run.
      gpu.TestAnswers = {host::gpuLost, host::gpuNotReset};
    }
    if (frame > 1) ++afterLoss;
  });
  queue.OnIdle = [&] {
    EXPECT_TRUE(IsApplicationPaused());
    EXPECT_EQ(gpu.Count("Reset"), 0);
    queue.Pending.push_back({host::msgActivate, 0, 0});
  };
  RunMessageLoop();
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(afterLoss, 2);
  EXPECT_EQ(queue.WaitCalls, 1);  // the paused loop waited for a message once
  // Three frames but two checks: the device is tested only once a present has reported it lost.
  // The frame start that paused did not reach the hook, so it is not in the frame count.
  EXPECT_EQ(gpu.Count("TestDevice"), 2);
  EXPECT_EQ(gpu.Count("Reset"), 1);
  EXPECT_EQ(gpu.PresentCount, 3);
  EXPECT_FALSE(IsErrorOccurred());
}

TEST_F(Lifecycle, FailedFrameWritesTheLogFileWithErrorAndTrack) {
  host::WriteWholeFile(folder.File("program/Version.str"), "1.05");
  // The throw in frame 3 ends the run, well before the count of 5. The two texts are never popped,
  // and the report lists what is on the track when the error is caught.
  OnFrames(5, [](int frame) {
    if (frame == 3) {
      PushExecutionTrack("Updating Gui");
      PushExecutionTrack("Clicking");
      throw std::runtime_error("Boom");
    }
  });
  RunMessageLoop();

  EXPECT_EQ(frames, 3);
  // The file and the box carry the same error and track, but the file has no introductory sentence
  // or "Log messages:" heading, and it ends with a line break where the box does not.
  EXPECT_EQ(ReadFileOrEmpty(LogPath()),
            "Quillmoor version 1.05\r\n"
            "\r\n"
            "Boom\r\n"
            "\r\n"
            "Execution track:\r\n"
            "Updating Gui\r\n"
            "Clicking\r\n");
  ASSERT_EQ(system.MessageBoxes.size(), 1u);
  EXPECT_EQ(system.MessageBoxes[0],
            "Quillmoor version 1.05\r\n"
            "An error has occured during the game execution.\r\n"
            "\r\n"
            "Log messages:\r\n"
            "Boom\r\n\r\nExecution track:\r\nUpdating Gui\r\nClicking");
}

TEST_F(Lifecycle, QuietRunDeletesTheLogOfAnEarlierRun) {
  host::CreateFolder(folder.File("data"));
  host::CreateFolder(folder.File("data/Brindlewick"));
  host::CreateFolder(folder.File("data/Brindlewick/Quillmoor"));
  // Asserted, because the check after the run would also pass if the old file had never been
  // written.
  ASSERT_TRUE(host::WriteWholeFile(LogPath(), "old"));
  OnFrames(1);
  RunMessageLoop();
  EXPECT_FALSE(host::FileExists(LogPath()));
  EXPECT_TRUE(system.MessageBoxes.empty());
}

TEST_F(Lifecycle, TrackLeftOpenIsTheWrongExecutionTrackError) {
  // Nothing throws here; a text still open when the frame is done is itself the error, and it is
  // listed so that the missing pop can be found.
  OnFrames(1, [](int) { PushExecutionTrack("Forgotten"); });
  RunMessageLoop();
  EXPECT_EQ(GetErrorText(), "Wrong execution track");
  EXPECT_NE(ReadFileOrEmpty(LogPath()).find(
                "Wrong execution track\r\n\r\nExecution track:\r\nForgotten\r\n"),
            std::string::npos);
}

TEST_F(Lifecycle, UnbalancedPopsListNoTrackTexts) {
  // The hook starts with an empty track, so both pops go below it. The imbalance is reported, but
  // there is no text to list and the track heading is left out too.
  OnFrames(1, [](int) {
    PopExecutionTrack();
    PopExecutionTrack();
  });
  RunMessageLoop();
  EXPECT_EQ(GetErrorText(), "Wrong execution track");
  EXPECT_EQ(ReadFileOrEmpty(LogPath()), "Quillmoor version ?.??\r\n\r\nWrong execution track\r\n");
}

// Texts beyond the thirty-second are counted but not kept: T1 to T32 are reported, T33 to T40 are
// not, and the depth still reads 40. Counting them keeps later pops matched to their pushes.
TEST_F(Lifecycle, DeepTrackReportsTheThirtyTwoOutermostTexts) {
  OnFrames(1, [](int) {
    for (int i = 1; i <= 40; ++i) PushExecutionTrack("T" + std::to_string(i));
    throw std::runtime_error("");
  });
  RunMessageLoop();
  // An empty message adds no error line; the track still follows, without a separator before
  // the first line of the log.
  std::string expected = "Quillmoor version ?.??\r\n\r\nExecution track:\r\n";
  for (int i = 1; i <= 32; ++i) expected += "T" + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadFileOrEmpty(LogPath()), expected);
  EXPECT_EQ(GetExecutionTrackDepth(), 40);
}

TEST_F(Lifecycle, LogLinesAndSeparators) {
  // The second argument asks for an empty line in front of the message. "second" follows directly
  // on "first", while "third" is set apart.
  OnFrames(1, [](int) {
    AddLogMessage("first", true);  // no empty line at the very start
    AddLogMessage("second", false);
    AddLogMessage("third", true);
    EXPECT_EQ(GetLogText(), "first\r\nsecond\r\n\r\nthird");
  });
  RunMessageLoop();
  EXPECT_EQ(ReadFileOrEmpty(LogPath()),
            "Quillmoor version ?.??\r\n\r\nfirst\r\nsecond\r\n\r\nthird\r\n");
  EXPECT_TRUE(system.MessageBoxes.empty());  // lines alone are no error
}

TEST_F(Lifecycle, FailingStopRoutineSkipsNothingAfterIt) {
  std::vector<TComponentRoutines> recorded;
  for (const char* name : ComponentNames) {
    std::string n = name;
    recorded.push_back({n, [this, n] { journal.push_back("Init " + n); },
                        [this, n] {
                          journal.push_back("Stop " + n);
                          if (n == "Players")
                            throw std::runtime_error("Failed to save cloud file \"Save.dat\".");
                          if (n == "Audio") throw std::runtime_error("Second failure");
                        }});
  }
  SetComponents(recorded);
  OnFrames(1);
  RunMessageLoop();

  // Thirteen entries from the end: twelve component stops and the store's shutdown. Reading from
  // the end leaves out the start entries.
  std::vector<std::string> stops(journal.end() - 13, journal.end());
  std::vector<std::string> expected = StopsInReverse();
  expected.push_back("Store.Shutdown");
  EXPECT_EQ(stops, expected);
  // Players stops before Audio, so its failure comes first and stays the error text. The later one
  // is only added to the log, after an empty line.
  EXPECT_EQ(GetErrorText(), "Failed to save cloud file \"Save.dat\".");
  ASSERT_EQ(system.MessageBoxes.size(), 1u);
  EXPECT_NE(system.MessageBoxes[0].find(
                "Log messages:\r\nFailed to save cloud file \"Save.dat\".\r\n\r\nSecond failure"),
            std::string::npos)
      << system.MessageBoxes[0];
}

// What the stop routines log (a save refused at shutdown) reaches the log file as well as the
// error box, whether or not the file held lines before.
TEST_F(Lifecycle, LinesOfTheStopRoutinesReachTheLogFile) {
  const std::string refused = "Failed to save cloud file \"Save.dat\".";
  // Log is the expected file content below the version heading. In the failed frame's case the
  // refused save follows the track, separated by an empty line.
  const struct {
    const char* Name;
    bool FrameFails;
    std::string Log;
  } cases[] = {
      {"quiet run", false, refused + "\r\n"},
      {"failed frame", true, "Boom\r\n\r\nExecution track:\r\nClicking\r\n\r\n" + refused + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case is a complete run of its own, so the state, the counter and the boxes start
    // afresh. The log file of the previous case stays on disk, and the exact comparison below
    // shows that it is replaced, not appended to.
    ResetApplicationState();
    frames = 0;
    system.MessageBoxes.clear();
    UseRecordingComponents("", "Players", true);
    OnFrames(2, [&c](int) {
      if (!c.FrameFails) return;
      PushExecutionTrack("Clicking");
      throw std::runtime_error("Boom");
    });
    RunMessageLoop();
    EXPECT_EQ(ReadFileOrEmpty(LogPath()), "Quillmoor version ?.??\r\n\r\n" + c.Log);
    ASSERT_EQ(system.MessageBoxes.size(), 1u);
    // The last two characters of Log are the file's closing line break, which the box does not
    // have.
    EXPECT_NE(system.MessageBoxes[0].find("Log messages:\r\n" + c.Log.substr(0, c.Log.size() - 2)),
              std::string::npos)
        << system.MessageBoxes[0];
  }
}

// A window message whose handling raises ends the program as a failed frame does: recorded,
// no further frame or message, every stop routine (the save among them), the log file and
// the error box.
TEST_F(Lifecycle, MessageThatRaisesEndsThroughTheNormalShutdown) {
  UseRecordingComponents("", "", true);
  // Runs while the activation request is being handled, so its track text lies inside the loop's
  // own "Processing Messages".
  window.OnRaise = [] {
    PushExecutionTrack("Raising");
    throw std::runtime_error("Cannot raise the window");
  };
  OnFrames(100, [&](int frame) {
    if (frame != 2) return;
    queue.Pending.push_back({host::msgActivateRequest, 0, 0});
    queue.Pending.push_back({host::msgClose, 0, 0});
  });
  RunMessageLoop();

  EXPECT_EQ(frames, 2);
  EXPECT_EQ(GetErrorText(), "Cannot raise the window");
  // Unlike a close request, which empties the queue, an error stops the reading of messages at
  // once and leaves the rest where they are.
  EXPECT_EQ(queue.Pending.size(), 1u);  // the close request was never handled
  // Twelve entries here, not thirteen: eleven recorded stops and the store's shutdown.
  std::vector<std::string> stops(journal.end() - 12, journal.end());
  std::vector<std::string> expected = StopsInReverse();
  expected.back() = "Store.Shutdown";  // storage is the real one and writes no journal
  EXPECT_EQ(stops, expected);
  const std::string log =
      "Cannot raise the window\r\n\r\nExecution track:\r\nProcessing Messages\r\nRaising";
  EXPECT_EQ(ReadFileOrEmpty(LogPath()), "Quillmoor version ?.??\r\n\r\n" + log + "\r\n");
  ASSERT_EQ(system.MessageBoxes.size(), 1u);
  EXPECT_NE(system.MessageBoxes[0].find("Log messages:\r\n" + log), std::string::npos)
      << system.MessageBoxes[0];
}

TEST_F(Lifecycle, SecondInstanceEndsAtOnceWithoutStore) {
  // The lock is held elsewhere, so RunApplication signals once and returns false before the store
  // or a frame is touched. This is tested through RunApplication because the check comes before
  // the message loop.
  system.LockResult = false;
  OnFrames(1);
  EXPECT_FALSE(RunApplication());
  EXPECT_EQ(system.SignalCalls, 1);
  EXPECT_EQ(store.Store().InitCalls, 0);
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(system.MessageBoxes.empty());
}

TEST_F(Lifecycle, WindowActivationIsIgnoredBeforeStartAndPausesAfter) {
  // The full argument list is given again with -windowed added, since a minimised activation is
  // expected to resume the frames only outside full screen.
  SetCommandLineArguments({system.ExecutablePath, "-windowed", "-nosound"});
  OnFrames(3, [&](int frame) {
    if (frame == 1) {
      EXPECT_TRUE(IsApplicationActive());
      EXPECT_TRUE(IsApplicationRunning());
      queue.Pending.push_back({host::msgDeactivate, 0, 0});
    }
  });
  queue.OnIdle = [&] {
    EXPECT_TRUE(IsApplicationInactive());
    queue.Pending.push_back({host::msgActivate, 1, 0});  // minimised, but not full screen
  };
  RunMessageLoop();
  EXPECT_EQ(frames, 3);
}

}  // namespace

namespace {

TEST_F(Lifecycle, LogFileReachesAnApplicationDataFolderThatIsMissingSeveralLevels) {
  // Neither "missing" nor "share" exists, so writing the log has to create four levels, the two
  // below them included. LogPath still points into the data folder, so the path is spelled out
  // below.
  system.AppDataFolder = folder.File("missing/share/");
  OnFrames(1, [](int) { AddLogMessage("note"); });
  RunMessageLoop();
  EXPECT_EQ(ReadFileOrEmpty(folder.File("missing/share/Brindlewick/Quillmoor/Log.txt")),
            "Quillmoor version ?.??\r\n\r\nnote\r\n");
  EXPECT_TRUE(system.MessageBoxes.empty());
}

}  // namespace
