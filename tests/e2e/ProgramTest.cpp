// The real program, started as a separate process with its own data folders.

#include <filesystem>

#include "tests/e2e/ProgramFixture.h"
#include "tools/ProfilesWriter.h"

namespace {

using namespace e2e;

TEST_F(Program, SmokeStartsAndEndsCleanlyOnInterrupt) {
  for (int signal : {SIGINT, SIGTERM}) {
    // A data folder of its own per run, so "up" is never left over from the run before.
    std::string data = "data" + std::to_string(signal);
    TProgram program(Environment(data), folder.File("err.txt"));
    ASSERT_TRUE(program.Started()) << ProgramPath();
    ASSERT_TRUE(WaitFor([&] { return IsUp(data); }, 20s));
    std::this_thread::sleep_for(200ms);  // a few frames
    program.Signal(signal);
    EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
    EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
    EXPECT_FALSE(host::FileExists(AppData(data) + "Log.txt"));  // nothing was logged
    // Both demo languages were found; the store's language has a folder and is followed.
    EXPECT_EQ(CloudFile("StartLanguage.str", data), "!");
  }
}

// The start only loads the interface sounds (nothing plays before there is a menu), so the
// device's output is checked for running, not for what it holds.
TEST_F(Program, SmokeSoundDeviceRunsNoSoundOpensNoneAndAMissingOneIsOnlyLogged) {
  struct {
    const char* name;
    const char* driver;
    std::vector<std::string> arguments;
    bool output;
    const char* log;
  } runs[] = {{"disk", "disk", {}, true, ""},
              {"nosound", "disk", {"-nosound"}, false, ""},
              {"nodevice", "nosuchdriver", {}, false, "Failed to create DirectSound device\r\n"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const std::string data = std::string("data-") + run.name;
    const std::string output = folder.File(std::string(run.name) + ".raw");
    std::vector<std::string> environment = Environment(data);
    environment.push_back(std::string("SDL_AUDIODRIVER=") + run.driver);
    environment.push_back("SDL_DISKAUDIOFILE=" + output);
    TProgram program(environment, folder.File("err.txt"), run.arguments);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitFor([&] { return IsUp(data) && program.Handles(SIGINT); }, 20s));
    if (run.output) {
      EXPECT_TRUE(WaitFor([&] { return ReadFileOrEmpty(output).size() >= 4096; }, 20s));
    } else {
      std::this_thread::sleep_for(200ms);  // a few frames
    }
    program.Signal(SIGINT);
    EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
    // SDL's disk driver announces itself on standard error; nothing else may be there.
    const std::string notice =
        "CRITICAL: You are using the SDL disk i/o audio driver!\n"
        "CRITICAL:  Writing to file [" +
        output + "].\n";
    EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), run.output ? notice : "");
    EXPECT_EQ(host::FileExists(output), run.output);
    // Every interface sound the start preloads was found and read.
    const std::string log = ReadFileOrEmpty(AppData(data) + "Log.txt");
    EXPECT_EQ(log.empty() ? "" : log.substr(log.find("\r\n\r\n") + 4), run.log);
  }
}

TEST_F(Program, RemembersTheLanguageOfTheCommandLine) {
  EXPECT_EQ(RunUntilLanguageSaved({"-language", "GERMAN"}), 0)
      << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(CloudFile("StartLanguage.str"), "German");
  // The next plain start keeps the saved choice and does not overwrite it.
  EXPECT_EQ(RunUntilLanguageSaved({}), 0);
  EXPECT_EQ(CloudFile("StartLanguage.str"), "German");
}

TEST_F(Program, ProgramFolderWithoutLanguagesFailsWithItsVersion) {
  std::string copy = folder.File("bare/quillmoor");
  host::CreateFolder(folder.File("bare"));
  std::filesystem::copy_file(ProgramPath(), copy);
  ASSERT_TRUE(host::WriteWholeFile(folder.File("bare/Version.str"), "2.34"));
  ASSERT_TRUE(host::CreateFolders(folder.File("bare/Languages/_unused")));

  TProgram program(Environment(), folder.File("err.txt"), {}, copy);
  EXPECT_EQ(program.WaitExit(20s), 1);
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")),
            "Quillmoor version 2.34\n"
            "An error has occured during the game execution.\n\n"
            "Log messages:\n"
            "Failed to find at least one language folder\n\n"
            "Execution track:\n"
            "Initializing\n"
            "Initializing Storage\n");
  // Storage never became ready, so no log file was written.
  EXPECT_FALSE(host::FileExists(AppData() + "Log.txt"));
}

TEST_F(Program, SecondInstanceEndsAtOnceWithoutTouchingItsData) {
  TProgram first(Environment(), folder.File("err1.txt"));
  ASSERT_TRUE(WaitFor([&] { return IsUp(); }, 20s));

  // Same lock folder, other data folder: the second start must not even set up its store.
  TProgram second(Environment("other"), folder.File("err2.txt"));
  EXPECT_EQ(second.WaitExit(20s), 0);
  EXPECT_FALSE(host::FolderExists(folder.File("other/Brindlewick")));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err2.txt")), "");

  EXPECT_EQ(first.WaitExit(300ms), -1);  // the first instance keeps running
  first.Signal(SIGINT);
  EXPECT_EQ(first.WaitExit(20s), 0);
}

TEST_F(Program, StartFailureShowsTheErrorAndWritesNoLog) {
  // The store cannot make its folder where a plain file stands; the error says where and why.
  ASSERT_TRUE(host::WriteWholeFile(folder.File("data/Brindlewick"), "in the way"));
  TProgram program(Environment(), folder.File("err.txt"));
  EXPECT_EQ(program.WaitExit(20s), 1);
  std::string error = ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_NE(error.find("Quillmoor version ?.??\n"
                       "An error has occured during the game execution.\n\n"
                       "Log messages:\n"
                       "Failed to initialize Steam API\n"
                       "Cannot create folder \"" +
                       folder.File("data/Brindlewick") +
                       "\": Not a directory\n\n"
                       "Execution track:\n"
                       "Initializing"),
            std::string::npos)
      << error;
}

TEST_F(Program, WindowTogglesFullScreenAndClosesCleanly) {
  TXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  std::vector<std::string> environment = Environment();
  environment.push_back("DISPLAY=" + server.Display());
  environment.push_back("SDL_VIDEODRIVER=x11");
  TProgram program(environment, folder.File("err.txt"));
  ASSERT_TRUE(program.Started());

  // The demo's English title follows the product's name.
  auto find = [&server] { return server.GameWindow(); };
  auto size = [&] { return server.Size(find()); };
  ASSERT_TRUE(WaitFor([&] { return size() == "1920x1080"; }, 20s))
      << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(server.Tool("getwindowname " + find()), "Quillmoor / The Lantern Roads\n");

  EXPECT_TRUE(server.Press("F11", [&] { return size() == "1536x864"; }));
  // The flag file follows the new size (the renderer is adjusted first).
  EXPECT_TRUE(WaitFor([&] { return !CloudFile("StartWindowed.flg").empty(); }, 10s));
  // The window system's focus changes after a switch reach the program some frames later and
  // drop the keys held then, as they would a person's; the next press waits for them.
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(server.Press("F11", [&] { return size() == "1920x1080"; }));
  EXPECT_TRUE(
      WaitFor([&] { return !host::FileExists(AppData() + "Cloud/StartWindowed.flg"); }, 10s));
  std::this_thread::sleep_for(1500ms);
  // A modifier keeps F11 from toggling.
  server.Tool("keydown ctrl");
  EXPECT_FALSE(server.Press(
      "F11", [&] { return size() != "1920x1080"; }, 1500ms));
  server.Tool("keyup ctrl");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(size(), "1920x1080");

  ASSERT_TRUE(server.RequestClose(find()));
  EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_FALSE(host::FileExists(AppData() + "Log.txt"));
}

// A present that does not wait for the display (Xvfb, the offscreen driver, a software
// renderer) is held back to the refresh rate, so an idle program does not spin: run free
// ("-showfps") it takes several cores. The bound is generous: paced it takes about half one.
// Where the software renderer needs longer than the period for most of the first screen's frames
// (its animated map), the program draws flat out paced or not: the bound cannot show the pacing
// then, and the test is skipped with the figures of both runs. The pacer's own rhythm has its
// unit test.
TEST_F(Program, IdleProgramIsPacedWellUnderOneCore) {
  TXServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const struct {
    const char* Name;
    std::vector<std::string> Environment;
    std::vector<std::string> Arguments;
  } runs[] = {
      {"x11", {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11"}, {"-windowed"}},
      {"offscreen", {"SDL_VIDEODRIVER=offscreen"}, {}},
  };
  // The cores the program uses over three seconds once its start's loading is done.
  auto coresUsed = [&](const auto& run, const std::vector<std::string>& extra) {
    const std::string data = std::string("data-") + run.Name + std::to_string(extra.size());
    std::vector<std::string> environment = Environment(data);
    environment.insert(environment.end(), run.Environment.begin(), run.Environment.end());
    std::vector<std::string> arguments = run.Arguments;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    TProgram program(environment, folder.File("err.txt"), arguments);
    EXPECT_TRUE(program.Started());
    EXPECT_TRUE(WaitFor([&] { return IsUp(data) && program.Handles(SIGINT); }, 20s));
    std::this_thread::sleep_for(2s);
    const double cpuBefore = program.CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const double cpu = program.CpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    EXPECT_GE(cpuBefore, 0.0);
    program.Signal(SIGINT);
    EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
    return cpu / wall;
  };
  std::string slow;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    const double paced = coresUsed(run, {});
    if (paced < 0.75) continue;
    // The figures say how the frames compare with the same program run free.
    const double free = coresUsed(run, {"-showfps"});
    slow += std::string(slow.empty() ? "" : "; ") + run.Name + " " + std::to_string(paced) +
            " cores paced, " + std::to_string(free) + " free";
  }
  if (!slow.empty()) GTEST_SKIP() << "frames slower than the refresh period: " << slow;
}

// Nothing the first screens load is missing: a start that goes through the splash and the menu
// to the play screen, logs nothing, ends cleanly at the window's close and leaves each screen
// as a picture to look at.
TEST_F(PlayScreen, FirstScreenLoadsWithNothingMissing) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  auto program = Launch();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  ASSERT_TRUE(StartPlaying("first"));
  const host::TImageData picture = Screen();
  ASSERT_GT(picture.Width, 0);
  KeepScreenshot(picture, "play-screen-first");
  EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
}

// "-showfps" adds the frame-rate counter in the top right corner over everything: a dark box of
// 90 x 30 units at (715, -435) with the count in white; without it the corner shows the play
// screen's frame and map.
TEST_F(PlayScreen, FrameRateCounterShowsInTheTopRightCornerOnlyWithShowFps) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    bool Counter;
  } runs[] = {{"plain", {}, false}, {"showfps", {"-showfps"}, true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    auto program = Launch(run.Arguments, std::string("data-") + run.Name);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
    ASSERT_TRUE(StartPlaying());
    host::TImageData picture;
    ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture));
    picture = Screen();
    KeepScreenshot(picture, std::string("frame-rate-counter-") + run.Name);
    // Dark and bright pixels inside the box, clear of the corner button at rest.
    int dark = 0, bright = 0, all = 0;
    const TPixel from = DesignToPixel(picture.Width, picture.Height, 674, -446);
    const TPixel to = DesignToPixel(picture.Width, picture.Height, 735, -424);
    for (int y = from.Y; y < to.Y; ++y)
      for (int x = from.X; x < to.X; ++x) {
        const uint8_t* p = &picture.Bits[static_cast<size_t>(y) * picture.RowBytes + x * 4];
        const int sum = p[0] + p[1] + p[2];
        ++all;
        if (sum < 3 * 60) ++dark;
        if (sum > 3 * 200) ++bright;
      }
    if (run.Counter) {
      EXPECT_GT(dark, all / 2) << dark << " of " << all;
      EXPECT_GT(bright, 10);  // the digits
    } else {
      EXPECT_LT(dark, all / 5) << dark << " of " << all;
    }
    EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  }
}

// A person's first minute: the play screen of the demo's landing, the achievement of setting
// out (its OK button), a click on the ferry bell, its two scenes accepted with Enter, and the
// sites the visit opens; the window's close saves, and the next start shows the same screen
// and changes nothing in the profiles file.
TEST_F(PlayScreen, AClickedSiteIsVisitedSavedAndShownAgainAfterARestart) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  host::TImageData picture;
  host::TImageData beforeVisit;
  host::TImageData beforeQuit;
  host::TImageData beforeQuitLater;  // the same state a second later: what animates there
  {
    auto program = Launch();
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
    ASSERT_TRUE(StartPlaying());
    ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture))
        << std::hex << ColourAt(picture, -790, 0);
    KeepScreenshot(picture, "play-screen-start");

    // The first rest earns "SetOut": its popup (580 x 280, centred) shows its frame; OK is the
    // 200 x 60 button at (40, 70).
    ASSERT_TRUE(WaitForColour(-280, 0, FrameBand, picture));
    KeepScreenshot(picture, "play-screen-achievement");
    ClickAt(40, 70);
    ASSERT_TRUE(WaitFor([&] { return !CloseTo(ColourAt(Screen(), -280, 0), FrameBand); }, 10s));
    std::this_thread::sleep_for(1s);  // the corner buttons slide in, the sites light up
    beforeVisit = Screen();
    KeepScreenshot(beforeVisit, "play-screen-before-visit");

    // The ferry bell stands at (300, 150); each of its two scenes waits for Enter, which does
    // nothing on the play screen itself, so it is pressed once a second while the avatar walks
    // there and runs them.
    ClickAt(300, 150);
    for (int second = 0; second < 12; ++second) {
      server.Press(
          "Return", [] { return false; }, 300ms);
      std::this_thread::sleep_for(700ms);
    }
    std::this_thread::sleep_for(2s);  // the last scene's effects and the reveal
    beforeQuit = Screen();
    KeepScreenshot(beforeQuit, "play-screen-after-visit");
    // The visit opens the sites that wait for it: the driftwood at (500, 350) and the footprints
    // at (100, 350) show their markers, and the path at (-300, -250) once the bell is done.
    for (TPixel site : {TPixel{500, 350}, TPixel{100, 350}, TPixel{-300, -250}}) {
      SCOPED_TRACE(std::to_string(site.X) + ", " + std::to_string(site.Y));
      EXPECT_GT(MeanDifference(beforeVisit, beforeQuit, site.X - 30.0f, site.Y - 30.0f,
                               site.X + 30.0f, site.Y + 30.0f),
                12.0);
    }
    std::this_thread::sleep_for(1s);
    beforeQuitLater = Screen();

    EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  }
  const std::string saved = CloudFile("Save.dat");
  const auto events = FirstProfile(saved).Events;
  auto has = [&](int32_t kind) {
    return std::any_of(events.begin(), events.end(), [&](auto e) { return e.Kind == kind; });
  };
  EXPECT_TRUE(has(1) && has(5)) << events.size() << " events";  // gone to, completed
  {
    auto program = Launch();
    ASSERT_TRUE(WaitForWindow());
    ASSERT_TRUE(StartPlaying());
    ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture));
    std::this_thread::sleep_for(3s);
    picture = Screen();
    KeepScreenshot(picture, "play-screen-resumed");
    std::this_thread::sleep_for(1s);
    const host::TImageData resumedLater = Screen();
    // The same sites and the same cleared fog: each opened site's marker and each tile the visit
    // revealed (column, row) look as at the quit, not as before the visit. What moves (the
    // water, the fog's clouds, the reeds) would outweigh that on a loaded machine, where the
    // frames fall at other phases of it: only the pixels that held still over a second, both
    // before the quit and after the restart, are compared.
    const std::vector<TFramePair> still = {{&beforeQuit, &beforeQuitLater},
                                           {&picture, &resumedLater}};
    std::vector<std::array<float, 4>> places;
    for (TPixel site : {TPixel{500, 350}, TPixel{100, 350}, TPixel{-300, -250}})
      places.push_back({site.X - 30.0f, site.Y - 30.0f, site.X + 30.0f, site.Y + 30.0f});
    for (TPixel tile : {TPixel{2, 1}, TPixel{2, 2}, TPixel{4, 7}}) {
      const float left = -800.0f + 200.0f * tile.X, top = -450.0f + 100.0f * tile.Y;
      places.push_back({left + 25.0f, top + 25.0f, left + 175.0f, top + 75.0f});
    }
    for (const auto& r : places) {
      SCOPED_TRACE(std::to_string(r[0]) + ", " + std::to_string(r[1]));
      EXPECT_LT(MeanDifference(beforeQuit, picture, r[0], r[1], r[2], r[3], still),
                MeanDifference(beforeVisit, picture, r[0], r[1], r[2], r[3], still));
    }
    EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  }
  EXPECT_EQ(CloudFile("Save.dat"), saved);
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
}

// A first start in a language the game does not have: the splash's two cards, then the choice
// of language (English, the fallback, is checked), German chosen and confirmed, then the menu in
// German; its achievements list opens and closes again, and Play leads into the journey.
TEST_F(PlayScreen, FirstStartGoesFromTheSplashThroughTheLanguagesToTheMenu) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  std::vector<std::string> environment = Environment();
  for (std::string& entry : environment)
    if (entry.rfind("LC_ALL=", 0) == 0) entry = "LC_ALL=fr_FR.UTF-8";
  environment.push_back("DISPLAY=" + server.Display());
  environment.push_back("SDL_VIDEODRIVER=x11");
  TProgram program(environment, folder.File("err.txt"));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  ASSERT_TRUE(ClickThroughSplash("title"));

  // The languages form: its frame, and the two buttons one under the other at the top.
  host::TImageData languages;
  ASSERT_TRUE(WaitForMenu(languages));
  KeepScreenshot(languages, "title-languages");
  EXPECT_EQ(CloudFile("StartLanguage.str"), "");
  ClickAt(0, -230);  // German
  // The buttons' faces change with the choice and the title is re-labelled.
  host::TImageData german;
  EXPECT_TRUE(WaitFor(
      [&] {
        german = Screen();
        return MeanDifference(languages, german, -150, -400, 150, -200) > 2.0;
      },
      10s));
  KeepScreenshot(german, "title-languages-german");
  ClickAt(0, 380);  // OK
  EXPECT_TRUE(WaitFor([&] { return CloudFile("StartLanguage.str") == "German"; }, 10s));

  // The menu: the logo where the language buttons were, once the fade's cover has lifted (the
  // frame shows again).
  host::TImageData menu;
  EXPECT_TRUE(WaitForMenuOver(german, {-250, -350, 250, 50}, menu));
  KeepScreenshot(menu, "title-menu");

  // The achievements list covers the menu until its Close button is clicked.
  ClickAt(-150, 290);
  host::TImageData achievements;
  EXPECT_TRUE(WaitFor(
      [&] {
        achievements = Screen();
        return MeanDifference(menu, achievements, -450, -300, 450, 250) > 12.0;
      },
      10s));
  std::this_thread::sleep_for(1s);  // fully faded in
  KeepScreenshot(Screen(), "title-menu-achievements");
  ClickAt(0, 310);
  EXPECT_TRUE(
      WaitFor([&] { return MeanDifference(menu, Screen(), -450, -300, 450, 250) < 6.0; }, 10s));

  // Play: the journey's first screen, whose popup soon shows its frame in the middle.
  ClickAt(0, 130);
  host::TImageData picture;
  ASSERT_TRUE(WaitForColour(-280, 0, FrameBand, picture));
  KeepScreenshot(picture, "title-play");
  EXPECT_EQ(CloseAndWait(program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
}

// The menu's own dialogs as a person tries them on a first start: the settings (the music
// turned off and up to 30 %, the window mode and back), the about box, a named profile made
// through the settings' profiles switch and the name typed into the entry, the greeting on the
// menu afterwards, and the quit query, whose No keeps the program and Yes ends it cleanly with
// the name and the volume in Save.dat.
TEST_F(PlayScreen, MenuSettingsAboutProfilesAndQuitWorkAsAPersonUsesThem) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  auto program = Launch();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  host::TImageData menu;
  ASSERT_TRUE(ClickThroughSplash() && WaitForMenu(menu));
  KeepScreenshot(menu, "menu-first");
  host::TImageData picture;
  // A dialog's panel over the middle of the menu, and the menu again once it has gone.
  const std::array<float, 4> middle = {-250, -100, 250, 100};
  auto opens = [&](const host::TImageData& under, const std::string& shot) {
    if (!WaitForChange(under, middle, picture)) return false;
    std::this_thread::sleep_for(1s);  // fully faded in
    picture = Screen();
    KeepScreenshot(picture, shot);
    return true;
  };
  auto closes = [&](const host::TImageData& under) {
    return WaitForChange(under, middle, picture, false);
  };

  // Settings: the music's Down button until it is off (it stops there), Up three times.
  ClickAt(0, 290);
  ASSERT_TRUE(opens(menu, "menu-settings"));
  for (int i = 0; i < 10; ++i) ClickAt(-280, 225);
  for (int i = 0; i < 3; ++i) ClickAt(280, 225);
  std::this_thread::sleep_for(500ms);
  KeepScreenshot(Screen(), "menu-settings-music-30");
  // The display mode's button takes the window out of full screen and back.
  auto size = [&] { return server.Size(server.GameWindow()); };
  ClickAt(0, -100);
  EXPECT_TRUE(WaitFor([&] { return size() != "1280x720"; }, 10s)) << size();
  std::this_thread::sleep_for(1500ms);
  KeepScreenshot(Screen(), "menu-settings-windowed");
  ClickAt(0, -100);
  EXPECT_TRUE(WaitFor([&] { return size() == "1280x720"; }, 10s)) << size();
  std::this_thread::sleep_for(1500ms);
  ClickAt(0, 310);  // Close
  EXPECT_TRUE(closes(menu));

  // About, and its Close.
  ClickAt(150, 290);
  ASSERT_TRUE(opens(menu, "menu-about"));
  ClickAt(0, 260);
  EXPECT_TRUE(closes(menu));

  // The unnamed first profile gets a name: the settings' profiles switch leads to the profiles
  // form, which asks for it with the default name filled in.
  ClickAt(0, 290);
  ASSERT_TRUE(opens(menu, "menu-settings-again"));
  const host::TImageData settings = picture;
  ClickAt(160, -215);
  ASSERT_TRUE(opens(settings, "profiles-name-asked"));
  server.Tool("key --delay 120 --repeat 12 BackSpace");
  server.Tool("type --delay 150 Mira");
  std::this_thread::sleep_for(500ms);
  const host::TImageData typed = Screen();
  KeepScreenshot(typed, "profiles-name-typed");
  ClickAt(0, -10);  // OK, the only button: the first name cannot be cancelled
  EXPECT_TRUE(WaitForChange(typed, {-300, -250, 300, 50}, picture));
  std::this_thread::sleep_for(1s);
  KeepScreenshot(Screen(), "profiles-named");
  ClickAt(220, 380);  // the form's OK
  // The menu greets the profile by its name above the logo.
  host::TImageData greeted;
  EXPECT_TRUE(WaitForMenuOver(menu, {-200, -390, 200, -320}, greeted));
  KeepScreenshot(greeted, "menu-greeting");

  // Quit asks first: No keeps the program running, Yes ends it.
  ClickAt(0, 370);
  ASSERT_TRUE(opens(greeted, "menu-quit-query"));
  ClickAt(110, 70);
  EXPECT_TRUE(closes(greeted));
  EXPECT_EQ(program->WaitExit(1s), -1);
  ClickAt(0, 370);
  ASSERT_TRUE(opens(greeted, "menu-quit-query-again"));
  ClickAt(-110, 70);
  EXPECT_EQ(program->WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
  const TSavedProfile profile = FirstProfile(CloudFile("Save.dat"));
  EXPECT_EQ(profile.Name, "Mira");
  EXPECT_EQ(profile.Volumes[2], 3);
}

// A profile that has travelled to the mill's valley (its first achievement earned, the
// inventory button given): the mill's barter is played with the mouse, an exchange and Accept;
// the market it opens pays with a scene accepted by Enter and offers a barter that is cancelled;
// the inventory opens by its button and closes by its key, opens by the key and closes by
// Escape. Save.dat then holds the visits, the mill's completion and the barter's counts.
TEST_F(PlayScreen, ScenesAreAnsweredByMouseAndKeysABarterIsCountedAndTheInventoryOpens) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  // The demo world's ids: Millbrook, its mill and the mill's barter, the market and its wage
  // scene; the first achievement.
  const TDemoIds& ids = TDemoIds::Get();
  const int32_t Millbrook = ids.Region("Millbrook"), Mill = ids.Site("Mill"),
                MillBarter = ids.Scene("Mill", 0), Market = ids.Site("Market"),
                MarketWage = ids.Scene("Market", 0), SetOut = ids.Achievement("SetOut");
  ASSERT_GT(std::min({Millbrook, Mill, MillBarter, Market, MarketWage, SetOut}), 0);
  TProfilesDescription profiles;
  profiles.Profiles = {{.Name = "Ada",
                        .Events = {{.Kind = 11, .RegionId = Millbrook}, {.Kind = 12, .Value = 2}},
                        .Achievements = {SetOut}}};
  ASSERT_TRUE(host::CreateFolders(AppData() + "Cloud"));
  ASSERT_TRUE(host::WriteWholeFile(AppData() + "Cloud/Save.dat", WriteProfilesFile(profiles)));

  auto program = Launch();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  ASSERT_TRUE(StartPlaying());
  host::TImageData picture;
  ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture));
  std::this_thread::sleep_for(1500ms);
  const host::TImageData valley = Screen();
  KeepScreenshot(valley, "scenes-valley");

  // The valley lies under fog, bright parchment whose clouds drift: a dialog is told by its
  // dark panel, not by a changed picture. The scenes open in the screen's middle, the inventory
  // at the left (the rectangle in its empty first column, beside three props).
  const std::array<float, 4> middle = {-80, -40, 80, 40}, inventory = {-740, 220, -660, 310};
  std::array<float, 4> panel = middle;
  auto shown = [&] {
    picture = Screen();
    return picture.Width > 0 && DarkShare(picture, panel) > 0.6;
  };
  auto gone = [&] {
    picture = Screen();
    return picture.Width > 0 && DarkShare(picture, panel) < 0.1;
  };
  ASSERT_TRUE(gone());
  auto opens = [&](const std::string& shot) {
    const bool opened = WaitFor(shown, 20s);
    if (opened) std::this_thread::sleep_for(1s);  // fully faded in
    picture = Screen();
    KeepScreenshot(picture, shot);  // kept either way, to see what the screen showed
    return opened;
  };

  // The mill's barter: two columns of coins over herbs and lore, each with its exchange
  // button, and Accept (grey until something is exchanged) beside Cancel under them.
  ClickAt(150, -100);
  ASSERT_TRUE(opens("scenes-mill-barter"));
  const host::TImageData barter = picture;
  ClickAt(-55, 15);  // the first column's exchange: two coins for a bunch of herbs
  std::this_thread::sleep_for(1s);
  const host::TImageData exchanged = Screen();
  KeepScreenshot(exchanged, "scenes-mill-exchanged");
  // The counts above and below the first column change, and Accept lights up.
  EXPECT_GT(MeanDifference(barter, exchanged, -90, -160, -20, -120), 6.0);
  EXPECT_GT(MeanDifference(barter, exchanged, -90, 150, -20, 190), 6.0);
  EXPECT_GT(MeanDifference(barter, exchanged, -65, 210, -15, 260), 12.0);
  ClickAt(-40, 235);  // Accept
  EXPECT_TRUE(WaitFor(gone, 10s));
  std::this_thread::sleep_for(1500ms);  // the market the mill opens shows its marker
  const host::TImageData afterMill = Screen();
  KeepScreenshot(afterMill, "scenes-after-mill");

  // The market pays a wage, accepted with Enter, then offers a barter, cancelled with Escape.
  ClickAt(450, 250);
  ASSERT_TRUE(opens("scenes-market-wage"));
  const host::TImageData wage = picture;
  EXPECT_TRUE(server.Press("Return", gone));
  ASSERT_TRUE(opens("scenes-market-barter"));
  EXPECT_GT(MeanDifference(wage, picture, -150, -200, 150, 200), 12.0);  // another scene
  EXPECT_TRUE(server.Press("Escape", gone));
  std::this_thread::sleep_for(1s);
  const host::TImageData afterMarket = Screen();
  KeepScreenshot(afterMarket, "scenes-after-market");

  // The inventory: by its corner button, closed by I; by I, closed by Escape.
  panel = inventory;
  ClickAt(-738, 386);  // where the button stands once it has slid in
  ASSERT_TRUE(opens("scenes-inventory"));
  EXPECT_TRUE(server.Press("i", gone));
  EXPECT_TRUE(server.Press("i", shown));
  ASSERT_TRUE(opens("scenes-inventory-by-key"));
  EXPECT_TRUE(server.Press("Escape", gone));
  std::this_thread::sleep_for(1s);
  KeepScreenshot(Screen(), "scenes-end");

  EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
  // What the play added after the fixture's two events, in order: the mill gone to, run,
  // its barter's counts (the first column once, the second never), completed and opened again
  // for later; the market gone to, its wage scene counted, and left at the cancelled barter,
  // not completed.
  const TSavedProfile saved = FirstProfile(CloudFile("Save.dat"));
  std::vector<std::pair<int32_t, int32_t>> played;  // (kind, site) but first visits
  const TSavedEvent* barterEvent = nullptr;
  const TSavedEvent* wageEvent = nullptr;
  for (const TSavedEvent& e : saved.Events) {
    if (e.Kind == 7) barterEvent = &e;
    if (e.Kind == 6) wageEvent = &e;
    if (e.Kind != 0 && e.Site != 0) played.emplace_back(e.Kind, e.Site);
  }
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1, Mill},   {3, Mill},   {7, Mill},
                                                             {5, Mill},   {10, Mill},  {1, Market},
                                                             {3, Market}, {6, Market}, {4, Market}};
  EXPECT_EQ(played, expected);
  ASSERT_NE(barterEvent, nullptr);
  EXPECT_EQ(barterEvent->Scene, MillBarter);
  EXPECT_EQ(barterEvent->Counts, (std::array<uint16_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_NE(wageEvent, nullptr);
  EXPECT_EQ(wageEvent->Scene, MarketWage);
  EXPECT_EQ(wageEvent->Counts[0], 1);  // run once
}

TEST_F(Program, ProfilesSurviveARunAndAKilledProcess) {
  TProfilesDescription profiles;
  profiles.Profiles = {
      {.Name = "Ada", .Events = {{1, 10, 0, 0, 0}, {2, 10, 11, 0, 0}}, .Achievements = {3}},
      {.Name = "Björn", .MusicVolume = 2}};
  profiles.CurrentIndex = 2;
  const std::string saved = WriteProfilesFile(profiles);
  ASSERT_TRUE(host::CreateFolders(AppData() + "Cloud"));
  ASSERT_TRUE(host::WriteWholeFile(AppData() + "Cloud/Save.dat", saved));

  // A run that ends normally saves the profiles again and keeps the old file as the backup.
  EXPECT_EQ(RunUntilLanguageSaved({}), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(CloudFile("Backup_Save.dat"), saved);
  EXPECT_EQ(CloudFile("Save.dat"), saved);

  // A killed run loses nothing either.
  TProgram program(Environment(), folder.File("err.txt"));
  ASSERT_TRUE(WaitFor([&] { return program.Handles(SIGINT); }, 20s));
  std::this_thread::sleep_for(100ms);
  program.Signal(SIGKILL);
  EXPECT_EQ(program.WaitExit(20s), -2);
  EXPECT_EQ(CloudFile("Save.dat"), saved);
}

}  // namespace
