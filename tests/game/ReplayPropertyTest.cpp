// The game is its event log: a scripted player plays the demo world through the real avatar,
// and after every step the log, replayed onto a fresh scenario, must give the same game.
//
// Each step is one act of the player (a click on a site, an answer to a dialog, a trip to the
// camp or over the world map, back from the menu), then frames until the game settles: no
// transition runs and the avatar rests or waits for a dialog's answer (or the play screen is
// not shown). That settled game is compared with the log's replay, which is itself run to the
// same point, as a loaded profile would be: a run in progress opens its dialog again.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineRandom.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameMap.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "tests/game/PlayFixture.h"

using namespace testing_support;

namespace game_testing {
namespace {

std::string NameOrNone(const TNamedItem* item) {
  return item ? item->Name : "-";
}

// Everything a game is, one line per object, in the scenario's order; the replay's own marks
// (a site's runs at choice, a scene begun) are in it too, since live play never leaves them set.
// Left out: what only the screens hold for a moment (the avatar's timer and the dialog's counts),
// and what
// the log does not keep and no later step reads back into the game (the avatar's save after
// the next travel, the amounts the scene dialog shows while it counts, the random value of a
// site not yet visited: a new game keeps the last game's, and a first visit draws it again
// before any scene can test it).
std::string Snapshot() {
  std::ostringstream out;
  out.precision(9);
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext()) {
    auto* prop = static_cast<TProp*>(item);
    out << "prop " << prop->Name << " " << prop->Amount << " stash " << prop->Stash << "\n";
  }
  for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext()) {
    auto* region = static_cast<TRegion*>(r);
    out << "region " << region->Name << " tint " << region->Tint.R << " " << region->Tint.G << " "
        << region->Tint.B << " music " << NameOrNone(region->Music) << " plots";
    for (int32_t i = 0; i < region->Map->GetPlotCount(); ++i) {
      const TPlotData& plot = region->Map->GetPlot(i);
      out << " " << plot.Hidden << "@" << plot.X << "," << plot.Y;
    }
    out << "\n";
    for (TItem* s = region->Sites->GetFirst(); s; s = s->GetNext()) {
      auto* site = static_cast<TSite*>(s);
      out << " site " << site->Name << " visited " << site->Visited << " runs " << site->Runs
          << " done " << site->Completions << " respawn " << site->RespawnTime << " back "
          << site->Respawned << " off " << site->Disabled << " random "
          << (site->Visited ? site->RandomValue : 0) << " choice " << site->RunsAtChoice
          << " scenes";
      for (TItem* c = site->Scenes->GetFirst(); c; c = c->GetNext()) {
        auto* scene = static_cast<TScene*>(c);
        out << " " << scene->RunCount << (scene->Begun ? "+" : "");
      }
      out << "\n";
    }
  }
  TRegion* current = GetCurrentRegion();
  out << "region " << NameOrNone(current);
  out << " from " << NameOrNone(GetPreviousRegion());
  out << " clock " << GetGameTime() << " buttons " << IsPlayButtonEnabled(1)
      << IsPlayButtonEnabled(2) << IsPlayButtonEnabled(3) << " recommended "
      << GetRecommendedTarget() << " override " << NameOrNone(GetMusicOverride()) << "\n";
  for (TItem* item = GetAchievements().GetFirst(); item; item = item->GetNext()) {
    auto* achievement = static_cast<TAchievement*>(item);
    out << "achievement " << achievement->Id << " revealed " << achievement->Revealed << "\n";
  }
  TAvatar* avatar = GetAvatar();
  out << "screen " << NameOrNone(GetCurrentForm());
  // Off the play screen the avatar does not run: what it was left doing there is not kept.
  if (GetCurrentForm() == GetPlayStandIn()) {
    out << " avatar " << avatar->State << " site " << NameOrNone(avatar->Site) << " scene "
        << (avatar->Scene ? avatar->Scene->Id : 0) << " target "
        << NameOrNone(avatar->TargetRegion);
    if (TScene* scene = WaitingScene()) out << " dialog scene " << scene->Id;
    if (TAchievement* achievement = WaitingAchievement())
      out << " dialog achievement " << achievement->Id;
  }
  // The region a travel left is read only while that travel is the last event.
  TCustomPlayerState* log = GetCurrentGameState();
  TEvent* last = log->LastEvent();
  out << "\nevents " << log->Events->Count;
  if (last && last->Data.Kind == ekTravel) out << " travel from " << log->RegionBeforeTravelId;
  out << "\n";
  return out.str();
}

// The lines where the two differ, for the failure message.
std::string Differences(const std::string& live, const std::string& replayed) {
  std::istringstream a(live), b(replayed);
  std::string la, lb, out;
  while (true) {
    bool ha = static_cast<bool>(std::getline(a, la));
    bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return out;
    if (!ha || !hb || la != lb) out += "live:     " + la + "\nreplayed: " + lb + "\n";
  }
}

// The log, one event a line, for the failure message.
std::string LogText() {
  std::ostringstream out;
  for (TItem* item = GetCurrentGameState()->Events->GetFirst(); item; item = item->GetNext()) {
    const TData& d = static_cast<TEvent*>(item)->Data;
    out << " " << d.Kind << ":" << d.SiteId << ":" << d.SceneId << ":" << d.Value;
  }
  return out.str();
}

// A world of its own for every seed: regions (the night tints' "M13" and "M14" among them),
// sites and scenes with their fields drawn at random, dialog kinds of every sort, so the
// scripted player meets combinations the demo world does not hold.
class TWorldDice {
 public:
  explicit TWorldDice(uint32_t seed) : engine_(seed) {}
  int32_t Between(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(engine_);
  }
  bool Chance(int32_t percent) { return Between(0, 99) < percent; }
  template <class T>
  const T& One(const std::vector<T>& items) {
    return items[static_cast<size_t>(Between(0, static_cast<int32_t>(items.size()) - 1))];
  }

 private:
  std::mt19937 engine_;
};

TScenarioWorld RandomWorld(uint32_t seed) {
  TWorldDice dice(seed);
  TScenarioWorld w;
  w.Pools.Sounds = {"S1Chime", "S1Drum"};
  w.Pools.Figures = {"F1Stone"};
  w.Pools.Groups = {"G1Birds", "G2Fires"};
  const std::vector<std::string> props = {"Gold", "Wood", "Dog", "Map", "Fear", "Task"};
  const int32_t kinds[] = {worldProperty, worldItem,           worldCompanion,
                           worldItem,     worldHiddenVariable, worldTask};
  for (size_t i = 0; i < props.size(); ++i)
    w.Props.push_back({props[i], 0, kinds[i], false, "", 0, "", dice.Between(0, 5)});
  const std::vector<std::string> regions = {"Camp", "M13", "M14", "Map", "Menu", "R1", "R2"};
  const std::vector<std::string> groups = {"", "G1Birds", "G2Fires"};
  const std::vector<std::string> sounds = {"", "S1Chime", "S1Drum"};
  const std::vector<int32_t> tints = {0, 0, 0, 40, 150, 260, 900, 901, 1000, 1001};
  // Not 1 and 3: a recommended camp or world-map button would close every site for good.
  const std::vector<int32_t> actions = {0,  0,  0,  0,  2,  9,  10, 11,  12,
                                        13, 19, 21, 22, 23, 50, 51, 300, 600};
  std::vector<std::string> sites;
  int32_t siteCount = 0;
  for (const std::string& name : regions) {
    TWorldRegion region;
    region.Name = name;
    region.Tint = {0.5f + 0.1f * static_cast<float>(dice.Between(0, 5)), 0.7f, 0.9f};
    region.Music = dice.One(sounds);
    for (int32_t i = 0; i < 3; ++i) {
      TWorldPlot plot;
      plot.Figure = "F1Stone";
      plot.Group = dice.One(groups);
      plot.InitialHidden = dice.Chance(50);
      region.Plots.push_back(plot);
    }
    // Ways about: the start opens the camp and the world map by itself, the world map leads
    // to every region and moves the clock.
    auto way = [&](const std::string& siteName) {
      TWorldSite site;
      site.Name = siteName;
      site.X = -700.0f + 100.0f * static_cast<float>(region.Sites.size());
      site.Y = 400.0f;
      return site;
    };
    if (name == "R1")
      for (int32_t code : {11, 13}) {
        TWorldSite opening = way("Open" + std::to_string(code));
        opening.NoIcon = opening.StartsByItself = true;
        opening.ActionCode = code;
        region.Sites.push_back(opening);
      }
    if (name == "Map")
      for (const char* target : {"R1", "R2", "M13", "M14"}) {
        TWorldSite road = way(std::string("To") + target);
        road.RespawnMin = road.RespawnMax = 0;
        road.TimeValue = 1;
        road.ExitRegion = target;
        region.Sites.push_back(road);
      }
    int32_t count = name == "Menu" ? 0 : dice.Between(1, 4);
    for (int32_t i = 0; i < count; ++i) {
      TWorldSite site;
      site.Name = "Site" + std::to_string(++siteCount);
      int32_t tile = dice.Between(0, WorldMapTiles - 1);
      site.X = static_cast<float>(tile % WorldMapColumns) * 200.0f - 700.0f;
      site.Y = static_cast<float>(tile / WorldMapColumns) * 100.0f - 400.0f;
      site.NoIcon = dice.Chance(20);
      site.StartsByItself = dice.Chance(15);
      if (dice.Chance(60)) site.RevealTiles.set(static_cast<size_t>(tile));
      if (dice.Chance(20)) site.RevealTiles.set(static_cast<size_t>(dice.Between(0, 71)));
      int32_t respawn = dice.Between(0, 3);
      if (respawn == 1) site.RespawnMin = site.RespawnMax = 0;
      if (respawn >= 2) {
        site.RespawnMin = dice.Between(1, 2);
        site.RespawnMax = site.RespawnMin + dice.Between(0, 2);
      }
      site.TimeValue = dice.Between(0, 2);
      site.Ending = dice.Chance(5);
      site.ActionCode = dice.One(actions);
      if (dice.Chance(30)) site.ExitRegion = dice.One(regions);
      for (size_t c = 0; c < 2 && !sites.empty(); ++c)
        if (dice.Chance(30)) {
          site.ConditionSites[c] = dice.One(sites);
          site.ConditionTypes[c] = dice.Between(0, 6);
        }
      if (dice.Chance(20)) {
        site.RangeProps[0] = dice.One(props);
        site.Ranges[0] = {dice.Between(0, 3), dice.Between(3, 12)};
      }
      site.NeedsRevealedTile = dice.Chance(10);
      site.ObjectGroup = dice.One(groups);
      site.ToggleOnVisit = dice.Chance(50);
      site.ToggleOnRespawn = dice.Chance(50);
      if (dice.Chance(20)) {
        site.DisablingSites[0] = dice.Chance(30) || sites.empty() ? site.Name : dice.One(sites);
        site.DisablingTypes[0] = dice.Between(0, 5);
      }
      if (dice.Chance(10)) {
        site.DisablingProp = dice.One(props);
        site.DisablingRange = {dice.Between(4, 8), 1000};
      }
      int32_t scenes = dice.Between(0, 4);
      for (int32_t k = 0; k < scenes; ++k) {
        TWorldScene scene;
        scene.Dialog = dice.Between(0, DialogCount - 1);
        scene.Repeatable = dice.Chance(60);
        if (dice.Chance(20)) {
          scene.RandomMin = dice.Between(1, 60);
          scene.RandomMax = dice.Between(scene.RandomMin, 100);
        }
        if (dice.Chance(15)) {
          scene.ConditionSite = dice.Chance(30) || sites.empty() ? site.Name : dice.One(sites);
          scene.ConditionType = dice.Between(0, 5);
        }
        if (dice.Chance(15)) {
          scene.RangeProps[0] = dice.One(props);
          scene.Ranges[0] = {0, dice.Between(2, 10)};
        }
        scene.TintCode = dice.One(tints);
        scene.Cue = dice.Between(0, 5);
        scene.CueSound = dice.One(sounds);
        const TDialogProp& kind = DialogProps[scene.Dialog];
        for (int32_t slot = 0; slot < kind.Inputs; ++slot)
          scene.Inputs[static_cast<size_t>(slot)] = {dice.One(props), dice.Between(-1, 3)};
        for (int32_t slot = 0; slot < kind.Outputs; ++slot)
          scene.Outputs[static_cast<size_t>(slot)] = {dice.One(props), dice.Between(-1, 4)};
        if (dice.Chance(30)) {
          scene.ChangeProps[0] = dice.One(props);
          scene.ChangeAmounts[0] = dice.Between(-3, 3);
        }
        scene.Duration = 0.1f * static_cast<float>(dice.Between(0, 5));
        scene.ToggleSiteObjects = dice.Chance(20);
        scene.ObjectGroups[1] = dice.One(groups);
        scene.EndsRun = dice.Chance(15);
        site.Scenes.push_back(scene);
      }
      sites.push_back(site.Name);
      region.Sites.push_back(site);
    }
    w.Regions.push_back(region);
  }
  w.MenuRegion = "Menu";
  w.StartRegion = "R1";
  w.CampRegion = "Camp";
  w.MapRegion = "Map";
  w.Achievements = {{"Rich", 0, 0, "", false, "", dice.Between(3, 9), "Gold"},
                    {"Friend", 0, 1, "", true, "Rich", 2, "Dog"}};
  return w;
}

class ScriptedPlayer : public PlayTest {
 protected:
  std::mt19937 choices;
  std::string lastAct;

  int32_t Pick(int32_t count) {
    return std::uniform_int_distribution<int32_t>(0, count - 1)(choices);
  }
  bool Chance(int32_t percent) { return Pick(100) < percent; }

  // The sites the play screen lets the player click: revealed and still to do, or back again;
  // none while a play button is recommended.
  static std::vector<TSite*> ClickableSites() {
    std::vector<TSite*> sites;
    int32_t recommended = GetRecommendedTarget();
    if (recommended >= 1 && recommended <= 3) return sites;
    if (TRegion* region = GetCurrentRegion())
      for (TItem* item = region->Sites->GetFirst(); item; item = item->GetNext()) {
        auto* site = static_cast<TSite*>(item);
        if (site->Visited && !site->Disabled && (site->Completions == 0 || site->Respawned))
          sites.push_back(site);
      }
    return sites;
  }

  void AnswerScene(TScene* scene) {
    bool canAccept = scene->DialogLetsContinue() && scene->RequirementsMet();
    bool canCancel = scene->DialogHasChoice();
    if (canCancel && (!canAccept || Chance(25))) {
      lastAct = "cancel scene " + std::to_string(scene->Id);
      CancelScene();
      return;
    }
    // The dialog's rows: counts chosen freely, also beyond what the player owns.
    uint16_t counts[8] = {};
    if (scene->IsBarter())
      for (int32_t i = 0; i < scene->GetDialogProp().Inputs && i < 8; ++i)
        counts[i] = static_cast<uint16_t>(Pick(4));
    if (scene->IsMake()) counts[0] = static_cast<uint16_t>(Pick(4));
    lastAct = "accept scene " + std::to_string(scene->Id) + " counts " + std::to_string(counts[0]) +
              "," + std::to_string(counts[1]);
    AcceptScene(counts);
  }

  // The camp and world-map buttons as the play screen has them.
  void Travel(bool toCamp) {
    TRegion* current = GetCurrentRegion();
    TRegion* special = toCamp ? GetCampRegion() : GetMapRegion();
    TRegion* target = current == special ? GetPreviousRegion() : special;
    lastAct = std::string(toCamp ? "camp button to " : "map button to ") + NameOrNone(target);
    GetAvatar()->TravelTo(target);
  }

  // One act of the player at a settled point; false when there is nothing to do.
  bool Act() {
    if (GetCurrentForm() != GetPlayStandIn()) {
      lastAct = "back from the menu";
      SwitchForm("Play", "Fade");
      return true;
    }
    if (TScene* scene = WaitingScene()) {
      AnswerScene(scene);
      return true;
    }
    if (WaitingAchievement()) {
      lastAct = "confirm achievement";
      ConfirmAchievement();
      return true;
    }
    std::vector<TSite*> sites = ClickableSites();
    bool camp = IsPlayButtonEnabled(1);
    bool map = IsPlayButtonEnabled(3);
    int32_t roll = Pick(10);
    // The inventory, opened and closed again, takes its recommendation back as it records.
    if (IsPlayButtonEnabled(2) && (roll == 0 || GetRecommendedTarget() == 2)) {
      lastAct = "inventory";
      if (GetRecommendedTarget() == 2) {
        SetRecommendedTarget(19);
        RecordEvent(TEvent::Create(ekRecommendation, 19));
      }
      return true;
    }
    if (!sites.empty() && (roll < 6 || (!camp && !map))) {
      TSite* site = sites[Pick(static_cast<int32_t>(sites.size()))];
      lastAct = "click " + site->Name;
      GetAvatar()->GoTo(site, true);
      return true;
    }
    if (camp && (roll < 8 || !map)) {
      Travel(true);
      return true;
    }
    if (map) {
      Travel(false);
      return true;
    }
    return false;
  }

  // The log replayed onto a fresh scenario and run to its settled point, as a profile loaded
  // in the middle of play would be; now and then the log goes through the profiles file first.
  void Reload(bool throughFile) {
    CloseAllDialogs();
    if (throughFile) {
      SavePlayers();
      LoadPlayers(skStandard);
      SelectOrCreatePlayer("Tester");
    }
    GetCurrentGameState()->Restart();
  }

  // The game after one act of a player who never reloads: the screen, the snapshot, the log
  // and the achievements the profile holds (kept beside the log, not in it).
  struct TStep {
    std::string act;
    std::string form;
    std::string snapshot;
    std::vector<TData> log;
    std::vector<int32_t> achievements;
  };

  // The game played through without a reload, so what the avatar keeps between two acts lives
  // as long as it does for a player; every step's log is kept and replayed afterwards onto a
  // fresh scenario, on the screen that step ended on.
  void PlayThrough(uint32_t seed, int32_t steps, bool stuckIsFine = false) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " played through");
    const bool trace = std::getenv("QM_REPLAY_TRACE") != nullptr;
    choices.seed(seed);
    Randomize(seed);
    ASSERT_TRUE(Settle()) << "seed " << seed << ": a new game does not settle";
    std::vector<TStep> history;
    for (int32_t step = 1; step <= steps; ++step) {
      if (!Act()) {
        ASSERT_TRUE(stuckIsFine) << "seed " << seed << " step " << step << ": nothing to do";
        break;
      }
      if (trace) std::fprintf(stderr, "seed %u step %d: %s\n", seed, step, lastAct.c_str());
      ASSERT_TRUE(Settle()) << "seed " << seed << " step " << step << ": " << lastAct
                            << " does not settle";
      TStep taken{
          lastAct, NameOrNone(GetCurrentForm()), Snapshot(), {}, GetCurrentPlayer()->Achievements};
      for (TItem* item = GetCurrentGameState()->Events->GetFirst(); item; item = item->GetNext())
        taken.log.push_back(static_cast<TEvent*>(item)->Data);
      history.push_back(std::move(taken));
    }
    for (size_t i = 0; i < history.size(); ++i) {
      const TStep& taken = history[i];
      CloseAllDialogs();
      TCustomPlayerState* state = GetCurrentGameState();
      state->Clear();
      for (const TData& data : taken.log) state->AddEvent(TEvent::CreateFromData(data));
      GetCurrentPlayer()->Achievements = taken.achievements;
      if (NameOrNone(GetCurrentForm()) != taken.form) ShowForm(taken.form);
      state->Restart();
      ASSERT_TRUE(Settle()) << "seed " << seed << " step " << i + 1 << ": the replay after "
                            << taken.act << " does not settle";
      std::string replayed = Snapshot();
      ASSERT_TRUE(taken.snapshot == replayed)
          << "seed " << seed << " step " << i + 1 << " after " << taken.act << "\n"
          << Differences(taken.snapshot, replayed) << "log" << LogText();
    }
  }

  // stuckIsFine: a random world may leave the player nothing to do; the demo world never may.
  void Play(uint32_t seed, int32_t steps, bool stuckIsFine = false) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // QM_REPLAY_TRACE lists the player's acts.
    const bool trace = std::getenv("QM_REPLAY_TRACE") != nullptr;
    choices.seed(seed);
    Randomize(seed);
    ASSERT_TRUE(Settle()) << "seed " << seed << ": a new game does not settle";
    for (int32_t step = 1; step <= steps; ++step) {
      if (!Act()) {
        ASSERT_TRUE(stuckIsFine) << "seed " << seed << " step " << step << ": nothing to do";
        return;
      }
      if (trace) std::fprintf(stderr, "seed %u step %d: %s\n", seed, step, lastAct.c_str());
      ASSERT_TRUE(Settle()) << "seed " << seed << " step " << step << ": " << lastAct
                            << " does not settle";
      std::string live = Snapshot();
      Reload(step % 10 == 0);
      ASSERT_TRUE(Settle()) << "seed " << seed << " step " << step << ": the replay after "
                            << lastAct << " does not settle";
      std::string replayed = Snapshot();
      ASSERT_TRUE(live == replayed)
          << "seed " << seed << " step " << step << " after " << lastAct << "\n"
          << Differences(live, replayed) << "log" << LogText();
    }
  }
};

// The seeds to play: 1 to count, or QM_REPLAY_SEED alone (a failure names its seed), or
// QM_REPLAY_SEEDS of them from there.
std::vector<uint32_t> Seeds(uint32_t count) {
  uint32_t first = 1;
  uint32_t last = count;
  if (const char* one = std::getenv("QM_REPLAY_SEED")) first = last = std::stoul(one);
  if (const char* many = std::getenv("QM_REPLAY_SEEDS")) last = first + std::stoul(many) - 1;
  std::vector<uint32_t> seeds;
  for (uint32_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
  return seeds;
}

TEST_F(ScriptedPlayer, ReplayOfTheLogEqualsLivePlay) {
  for (uint32_t seed : Seeds(48)) {
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(StartDemoWorld());
    ASSERT_NO_FATAL_FAILURE(Play(seed, 400));
  }
}

TEST_F(ScriptedPlayer, ReplayOfTheLogEqualsLivePlayInRandomWorlds) {
  for (uint32_t seed : Seeds(48)) {
    SCOPED_TRACE("random world " + std::to_string(seed));
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWorld(RandomWorld(seed)));
    ASSERT_NO_FATAL_FAILURE(Play(seed, 200, true));
  }
}

// The two above reload after every act, so a live game never outlives one step there.
TEST_F(ScriptedPlayer, ReplayOfEveryStepEqualsLivePlayWithoutReloads) {
  for (uint32_t seed : Seeds(16)) {
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(StartDemoWorld());
    ASSERT_NO_FATAL_FAILURE(PlayThrough(seed, 400));
    SCOPED_TRACE("random world " + std::to_string(seed));
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWorld(RandomWorld(seed)));
    ASSERT_NO_FATAL_FAILURE(PlayThrough(seed, 200, true));
  }
}

}  // namespace
}  // namespace game_testing
