// A person's whole game of the demo world, from the first start to an ending, played on the real
// program with the mouse and the keys only.

#include <cstdio>
#include <cstdlib>

#include "tests/e2e/ProgramFixture.h"
#include "tools/ImageWriters.h"

namespace {

using namespace e2e;

// Each screen the play-through passes is kept, numbered in the order seen. With
// QM_README_SHOTS naming a folder, the menu, the play screen and a scene are also written there
// for the project's README.
class PlayThrough : public PlayScreen {
 protected:
  host::TImageData picture;
  host::TImageData menu;  // the menu as it was last seen
  host::TImageData firstInventory;
  int shots = 0;

  host::TImageData Keep(const std::string& name) {
    picture = Screen();
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++shots);
    KeepScreenshot(picture, std::string("play-through-") + number + "-" + name);
    return picture;
  }
  // The play screen at rest: the exit button has slid in, which it does only while the form has
  // input (no dialog, no transition) and the avatar stands still.
  bool AtRest(const host::TImageData& p) const {
    return p.Width > 0 && CloseTo(ColourAt(p, 720, -370), ExitFace, 16) &&
           CloseTo(ColourAt(p, 720, -400), ExitFaceTop, 16);
  }
  bool WaitForRest(std::chrono::milliseconds timeout = 30s) {
    return WaitFor(
        [&] {
          picture = Screen();
          return AtRest(picture);
        },
        timeout);
  }
  // The small framed popup in the middle (an achievement, a query), by three points of its frame.
  bool WaitForPopup(std::chrono::milliseconds timeout = 20s) {
    return WaitFor(
        [&] {
          picture = Screen();
          for (auto [x, y] : {std::pair{-280.0f, 0.0f}, {280.0f, 0.0f}, {0.0f, -130.0f}})
            if (!CloseTo(ColourAt(picture, x, y), FrameBand, 12)) return false;
          return true;
        },
        timeout);
  }
  // A site played as a person plays it: clicked, then every dialog it opens answered until the
  // avatar has been at rest for a while. False when the click led nowhere or the site did not
  // end. A corner button is played the same way.
  bool Visit(const std::string& name, float x, float y, const std::string& stuckKey = "") {
    if (!WaitForRest()) return false;
    ClickAt(x, y);
    if (!WaitFor([&] { return !AtRest(Screen()); }, 5s)) return false;
    return Answer(name, stuckKey);
  }
  // The same for a site of the demo world, found by its name.
  bool VisitSite(const std::string& site, const std::string& stuckKey = "") {
    const auto [x, y] = TDemoIds::Get().SiteAt(site);
    return Visit(site, x, y, stuckKey);
  }
  // A site whose dialog exchanges: the exchange button clicked once when the dialog has opened,
  // then answered as any other.
  bool VisitAndExchange(const std::string& name, float exchangeX, float exchangeY,
                        const std::string& readmeShot = "") {
    const auto [x, y] = TDemoIds::Get().SiteAt(name);
    if (!WaitForRest()) return false;
    ClickAt(x, y);
    if (!WaitFor([&] { return DarkShare(Screen(), Middle) > 0.6; }, 20s)) return false;
    std::this_thread::sleep_for(1s);  // fully faded in
    Keep(name);
    ClickAt(exchangeX, exchangeY);
    std::this_thread::sleep_for(1s);
    Keep(name + "-exchanged");
    if (!readmeShot.empty()) KeepForReadme(readmeShot);
    return Answer(name);
  }
  // Answers what opens with Enter, the key every scene's accept, an achievement's OK and a
  // message take (and which does nothing while the avatar walks), until the play screen has
  // rested for three seconds (the sites a visit opens are revealed one by one, and one that
  // starts by itself opens its dialog after its reveal), or until the screen is done; each
  // screen answered is kept first. A dialog without an accept (a text that only stops, a make
  // not made) takes the stuck key once Enter has not moved on for three tries.
  bool Answer(const std::string& name, const std::string& stuckKey = "",
              const std::function<bool(const host::TImageData&)>& done = nullptr,
              std::chrono::milliseconds timeout = 90s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto restSince = std::chrono::steady_clock::time_point::max();
    int answered = 0, tries = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      const host::TImageData now = Screen();
      const auto time = std::chrono::steady_clock::now();
      if (done ? done(now) : AtRest(now)) {
        tries = 0;
        if (restSince == std::chrono::steady_clock::time_point::max()) restSince = time;
        if (done || time - restSince > 3s) {
          picture = now;
          return true;
        }
        std::this_thread::sleep_for(100ms);
        continue;
      }
      restSince = std::chrono::steady_clock::time_point::max();
      if (done && AtRest(now)) {
        std::this_thread::sleep_for(100ms);
        continue;
      }
      // Let what opens fade in before it is kept and answered.
      std::this_thread::sleep_for(700ms);
      if (AtRest(Screen())) continue;
      Keep(name + "-" + std::to_string(++answered));
      const bool stuck = !stuckKey.empty() && ++tries > 3;
      if (stuck) tries = 0;
      server.Press(
          stuck ? stuckKey : "Return", [] { return false; }, 200ms);
    }
    return false;
  }

  // The bright yellow pixels of a site's marker (the fog's parchment is never as yellow).
  static int MarkerPixels(const host::TImageData& p, const std::string& site) {
    const auto [x, y] = TDemoIds::Get().SiteAt(site);
    const TPixel from = DesignToPixel(p.Width, p.Height, x - 35, y - 35);
    const TPixel to = DesignToPixel(p.Width, p.Height, x + 35, y + 35);
    int count = 0;
    for (int py = std::max(0, from.Y); py < std::min(p.Height, to.Y); ++py)
      for (int px = std::max(0, from.X); px < std::min(p.Width, to.X); ++px) {
        const uint8_t* c = &p.Bits[static_cast<size_t>(py) * p.RowBytes + px * 4];
        if (c[2] > 200 && c[1] > 170 && c[0] < 100) ++count;  // red, green, blue
      }
    return count;
  }

  // Two pictures a second apart of the map at rest and of the inventory over it.
  using TPicturePair = std::pair<host::TImageData, host::TImageData>;
  struct TStill {
    TPicturePair Map, Inventory;
  };
  TStill StillState(const std::string& name) {
    TStill state;
    if (!WaitForRest()) return state;
    state.Map.first = Keep("map-" + name);
    std::this_thread::sleep_for(1s);
    state.Map.second = Screen();
    if (!server.Press("i", [&] { return DarkShare(Screen(), InventoryColumn) > 0.6; })) return {};
    std::this_thread::sleep_for(1s);  // fully faded in
    state.Inventory.first = Keep("inventory-" + name);
    std::this_thread::sleep_for(1s);
    state.Inventory.second = Screen();
    if (!server.Press("Escape", [&] { return DarkShare(Screen(), InventoryColumn) < 0.1; }))
      return {};
    return state;
  }
  // Escape on the play screen and Yes: the menu, told by its logo.
  bool LeaveForTheMenu() {
    if (!WaitForRest()) return false;
    if (!server.Press("Escape", [&] { return WaitForPopup(0ms); })) return false;
    std::this_thread::sleep_for(1s);
    Keep("exit-query-yes");
    ClickAt(-110, 70);
    return WaitForMenuAgain();
  }
  // The menu, told by its frame and its logo as the menu showed them before.
  bool IsMenu(const host::TImageData& p) const {
    return CloseTo(ColourAt(p, -790, 0), FrameBand) &&
           MeanDifference(menu, p, -250, -350, 250, 50) < 12.0;
  }
  bool WaitForMenuAgain() {
    if (!WaitFor(
            [&] {
              picture = Screen();
              return IsMenu(picture);
            },
            30s))
      return false;
    std::this_thread::sleep_for(1s);
    return true;
  }
  // The menu's Quit and Yes: the program ends cleanly.
  bool QuitFromTheMenu(TProgram& program) {
    ClickAt(0, 370);
    if (!WaitForPopup()) return false;
    std::this_thread::sleep_for(1s);
    Keep("quit-query");
    ClickAt(-110, 70);
    const int code = program.WaitExit(20s);
    EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
    return code == 0;
  }

  // The shortest way through the sites before the quit, and from there to the ending.
  void PlayTheFirstPart();
  void PlayToTheEnding();
  static constexpr const char* EndingSite = "StoneCircle";

  // Where the campfire's make has its one exchange button.
  static constexpr std::array<float, 2> CampfireExchange = {0, 15};
  // The inventory's panel at the left.
  static constexpr std::array<float, 4> InventoryPanel = {-750, -340, -535, 395};
  static constexpr std::array<float, 4> Middle = {-80, -40, 80, 40};
  // The inventory's empty first column, dark once the inventory has opened.
  static constexpr std::array<float, 4> InventoryColumn = {-740, 220, -660, 310};

  // The exit button's face where it stands once slid in, at its lower left and its top.
  static constexpr uint32_t ExitFace = 0x442D19;
  static constexpr uint32_t ExitFaceTop = 0x68492C;

  void KeepForReadme(const std::string& name) {
    const char* folder = std::getenv("QM_README_SHOTS");
    if (!folder || !*folder) return;
    host::CreateFolders(folder);
    host::WriteWholeFile(std::string(folder) + "/" + name + ".png", WriteImagePng(Screen()));
  }
};

// The first start in a language the game lacks: the languages (German tried, English chosen),
// the menu, the settings (the music at 30 %, the window mode and back), a name for the profile,
// a new game and its first achievement, the exit query declined; the first part of the journey,
// then the exit query accepted and the menu's quit. A second start continues where the first
// ended and changes nothing; a third plays on to the ending, which leads back to the menu.
TEST_F(PlayThrough, APersonPlaysTheDemoWorldFromTheFirstStartToAnEnding) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const auto started = std::chrono::steady_clock::now();
  const std::array<float, 4> middle = {-250, -100, 250, 100};
  auto size = [&] { return server.Size(server.GameWindow()); };
  // A dialog's panel over the middle of the menu.
  auto opens = [&](const host::TImageData& under, const std::string& shot) {
    if (!WaitForChange(under, middle, picture)) return false;
    std::this_thread::sleep_for(1s);  // fully faded in
    Keep(shot);
    return true;
  };

  auto program = Launch({}, "data", "fr_FR.UTF-8");
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  ASSERT_TRUE(ClickThroughSplash());
  host::TImageData languages;
  ASSERT_TRUE(WaitForMenu(languages));
  languages = Keep("languages");
  const std::array<float, 4> buttons = {-150, -340, 150, -200};
  ClickAt(0, -230);  // German
  ASSERT_TRUE(WaitForChange(languages, buttons, picture));
  Keep("languages-german");
  ClickAt(0, -310);  // English again
  ASSERT_TRUE(WaitForChange(languages, buttons, picture, false));
  ClickAt(0, 380);  // OK
  ASSERT_TRUE(WaitFor([&] { return CloudFile("StartLanguage.str") == "English"; }, 10s));
  ASSERT_TRUE(WaitForMenuOver(languages, {-250, -350, 250, 50}, menu));
  menu = Keep("menu");

  // The settings: the music's Down button until it is off, Up three times; windowed and back.
  ClickAt(0, 290);
  ASSERT_TRUE(opens(menu, "settings"));
  for (int i = 0; i < 10; ++i) ClickAt(-280, 225);
  for (int i = 0; i < 3; ++i) ClickAt(280, 225);
  ClickAt(0, -100);
  EXPECT_TRUE(WaitFor([&] { return size() != "1280x720"; }, 10s)) << size();
  std::this_thread::sleep_for(1500ms);
  Keep("settings-windowed");
  EXPECT_TRUE(WaitFor([&] { return !CloudFile("StartWindowed.flg").empty(); }, 10s));
  ClickAt(0, -100);
  EXPECT_TRUE(WaitFor([&] { return size() == "1280x720"; }, 10s)) << size();
  std::this_thread::sleep_for(1500ms);
  // The profile's name, asked by the profiles form the settings lead to.
  const host::TImageData settings = Keep("settings-music-30");
  ClickAt(160, -215);
  ASSERT_TRUE(opens(settings, "profile-name-asked"));
  server.Tool("key --delay 120 --repeat 12 BackSpace");
  server.Tool("type --delay 150 Tamsin");
  std::this_thread::sleep_for(500ms);
  const host::TImageData typed = Keep("profile-name-typed");
  ClickAt(0, -10);  // OK
  EXPECT_TRUE(WaitForChange(typed, {-300, -250, 300, 50}, picture));
  std::this_thread::sleep_for(1s);
  Keep("profile-named");
  ClickAt(220, 380);  // the form's OK
  ASSERT_TRUE(WaitForMenuOver(menu, {-200, -390, 200, -320}, picture));
  menu = Keep("menu-greeting");
  KeepForReadme("menu");

  // A new game: the journey's first screen, whose first rest earns "SetOut".
  ClickAt(0, 210);
  ASSERT_TRUE(WaitForPopup());
  std::this_thread::sleep_for(1s);  // fully faded in
  Keep("achievement-set-out");
  ClickAt(40, 70);
  ASSERT_TRUE(WaitForRest());
  std::this_thread::sleep_for(1s);
  Keep("landing");

  // Escape asks whether to leave for the menu: No stays.
  EXPECT_TRUE(server.Press("Escape", [&] { return WaitForPopup(0ms); }));
  std::this_thread::sleep_for(1s);
  Keep("exit-query");
  ClickAt(110, 70);
  EXPECT_TRUE(WaitForRest());

  PlayTheFirstPart();
  if (HasFatalFailure()) return;

  // The state at the quit: the map at rest and the inventory, each twice a second apart.
  const TStill atQuit = StillState("at-quit");
  ASSERT_GT(atQuit.Map.first.Width, 0);
  ASSERT_TRUE(LeaveForTheMenu());
  ASSERT_TRUE(QuitFromTheMenu(*program));
  const std::string saved = CloudFile("Save.dat");
  const TSavedProfile profile = FirstProfile(saved);
  EXPECT_EQ(profile.Name, "Tamsin");
  EXPECT_EQ(profile.Volumes[2], 3);

  // A second start continues: Play shows the same map and the same inventory, and a quit at
  // once leaves the saved game as it was.
  {
    auto again = Launch();
    ASSERT_TRUE(WaitForWindow());
    ASSERT_TRUE(ClickThroughSplash() && WaitForMenu(menu));
    Keep("second-start-menu");
    ClickAt(0, 130);  // Play
    ASSERT_TRUE(WaitForRest());
    const TStill resumed = StillState("resumed");
    // The fog's clouds drift, too slowly to be told from what stands still, and stand at another
    // phase after the restart: the sites are compared by their yellow markers, the same sites
    // shown (the debt's repayment, never needed, shown on neither), and the inventory by its
    // panel, which covers the fog.
    for (const char* site : {"Mill", "Market", "MillerLoan", "RepayMiller"}) {
      SCOPED_TRACE(site);
      const int before = MarkerPixels(atQuit.Map.first, site);
      const int after = MarkerPixels(resumed.Map.first, site);
      EXPECT_EQ(before > 40, std::string(site) != "RepayMiller") << before;
      EXPECT_LE(std::abs(after - before), before / 4 + 5) << before << " then " << after;
    }
    const std::vector<TFramePair> inventoryStill = {
        {&atQuit.Inventory.first, &atQuit.Inventory.second},
        {&resumed.Inventory.first, &resumed.Inventory.second}};
    const double sameInventory =
        MeanDifference(atQuit.Inventory.first, resumed.Inventory.first, InventoryPanel[0],
                       InventoryPanel[1], InventoryPanel[2], InventoryPanel[3], inventoryStill);
    EXPECT_LT(sameInventory, 8.0);
    // The first look into it, in Mistvale, held other props.
    EXPECT_GT(MeanDifference(firstInventory, resumed.Inventory.first, InventoryPanel[0],
                             InventoryPanel[1], InventoryPanel[2], InventoryPanel[3]),
              sameInventory + 12.0);
    EXPECT_EQ(CloseAndWait(*again), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  }
  EXPECT_EQ(CloudFile("Save.dat"), saved);

  // A third start plays on to an ending, which leads back to the menu.
  {
    auto last = Launch();
    ASSERT_TRUE(WaitForWindow());
    ASSERT_TRUE(ClickThroughSplash() && WaitForMenu(menu));
    ClickAt(0, 130);  // Play
    ASSERT_TRUE(WaitForRest());
    PlayToTheEnding();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForMenuAgain());
    Keep("menu-after-the-ending");
    ASSERT_TRUE(QuitFromTheMenu(*last));
  }
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
  const auto events = FirstProfile(CloudFile("Save.dat")).Events;
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const TSavedEvent& e) {
    return e.Kind == 5 && e.Site == TDemoIds::Get().Site(EndingSite);
  })) << "the ending's completion";
  std::printf("the play-through took %.0f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Landing, the camp, Mistvale by the path, the world map and back, the reeds, the inventory,
// the ferryman, the camp's fire and bench, Millbrook by the map, and the mill's barter.
void PlayThrough::PlayTheFirstPart() {
  // The bell's scenes, then the gull's cry that starts by itself once the sites are revealed.
  ASSERT_TRUE(VisitSite("FerryBell", "Escape"));
  if (WaitFor([&] { return !AtRest(Screen()); }, 8s)) {
    ASSERT_TRUE(Answer("gull-cry", "Escape"));
  }
  KeepForReadme("play");
  // The camp (its button is recommended now) and its bush's herb; back by the same button.
  ASSERT_TRUE(Visit("camp", 737, 387));
  ASSERT_TRUE(VisitSite("BerryBush"));
  ASSERT_TRUE(Visit("back-to-landing", 737, 387));
  // The path to Mistvale, then the world map (recommended) and the way back to Mistvale on it.
  ASSERT_TRUE(VisitSite("LandingPath"));
  ASSERT_TRUE(Visit("world-map", -737, -387));
  ASSERT_TRUE(VisitSite("ToMistvale"));
  // The reeds' herb opens the inventory, recommended until it has been looked at.
  ASSERT_TRUE(VisitSite("ReedBeds"));
  ASSERT_TRUE(WaitForRest());
  ClickAt(-737, 387);
  ASSERT_TRUE(WaitFor([&] { return DarkShare(Screen(), InventoryColumn) > 0.6; }, 20s));
  std::this_thread::sleep_for(1s);
  firstInventory = Keep("inventory");
  ASSERT_TRUE(server.Press("Escape", [&] { return AtRest(Screen()); }));
  // The ferryman wants the lantern and gives his daughter's company: "Companion".
  ASSERT_TRUE(VisitSite("FerrymanHut"));
  // The camp: the bench shows its picture and its make is left undone; the fire makes courage
  // of two herbs.
  ASSERT_TRUE(Visit("camp-again", 737, 387));
  ASSERT_TRUE(VisitSite("Workbench", "Escape"));
  ASSERT_TRUE(VisitAndExchange("Campfire", CampfireExchange[0], CampfireExchange[1]));
  // Millbrook by the map; the mill's barter, two coins for a herb.
  ASSERT_TRUE(Visit("world-map-again", -737, -387));
  ASSERT_TRUE(VisitSite("ToMillbrook"));
  ASSERT_TRUE(VisitAndExchange("Mill", -55, 15, "scene"));
}

// Highmoor by the map: the cairn's losses, the bog that puts the companions and items aside,
// the lookout that gives them back, and the stone circle, whose end leads to the menu.
void PlayThrough::PlayToTheEnding() {
  ASSERT_TRUE(Visit("map-to-highmoor", -737, -387));
  ASSERT_TRUE(VisitSite("ToHighmoor"));
  ASSERT_TRUE(VisitSite("Cairn"));
  ASSERT_TRUE(VisitSite("BogPath"));
  ASSERT_TRUE(VisitSite("Lookout"));
  ASSERT_TRUE(WaitForRest());
  const auto [x, y] = TDemoIds::Get().SiteAt(EndingSite);
  ClickAt(x, y);
  ASSERT_TRUE(WaitFor([&] { return !AtRest(Screen()); }, 5s));
  ASSERT_TRUE(Answer("stone-circle", "", [&](const host::TImageData& p) { return IsMenu(p); }));
}

}  // namespace
