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

// Everything a game is, one line per object, in the scenario's order. Left out: what only the
// screens hold for a moment (the avatar's timer and the dialog's counts), and the previous region
// while it cannot be seen (it is read only in the camp and on the world map, and a trip there and
// straight back leaves no trace of the region it was left from).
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
          << site->Respawned << " off " << site->Disabled << " random " << site->RandomValue
          << " scenes";
      for (TItem* c = site->Scenes->GetFirst(); c; c = c->GetNext())
        out << " " << static_cast<TScene*>(c)->RunCount;
      out << "\n";
    }
  }
  TRegion* current = GetCurrentRegion();
  out << "region " << NameOrNone(current);
  if (current == GetCampRegion() || current == GetMapRegion())
    out << " from " << NameOrNone(GetPreviousRegion());
  out << " clock " << GetGameTime() << " buttons " << IsPlayButtonEnabled(1)
      << IsPlayButtonEnabled(2) << IsPlayButtonEnabled(3) << " recommended "
      << GetRecommendedTarget() << " override " << NameOrNone(GetMusicOverride()) << "\n";
  TAvatar* avatar = GetAvatar();
  out << "screen " << NameOrNone(GetCurrentForm());
  // Off the play screen the avatar does not run: what it was left doing there is not kept.
  if (GetCurrentForm() == GetPlayStandIn()) {
    out << " avatar " << avatar->State << " site " << NameOrNone(avatar->Site) << " scene "
        << (avatar->Scene ? avatar->Scene->Id : 0);
    if (TScene* scene = WaitingScene()) out << " dialog scene " << scene->Id;
    if (TAchievement* achievement = WaitingAchievement())
      out << " dialog achievement " << achievement->Id;
  }
  out << "\nevents " << GetCurrentGameState()->Events->Count << "\n";
  return out.str();
}

// The first line where the two differ, for the failure message.
std::string FirstDifference(const std::string& live, const std::string& replayed) {
  std::istringstream a(live), b(replayed);
  std::string la, lb;
  while (true) {
    bool ha = static_cast<bool>(std::getline(a, la));
    bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "";
    if (!ha || !hb || la != lb) return "live:     " + la + "\nreplayed: " + lb;
  }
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
    lastAct = "accept scene " + std::to_string(scene->Id) + " counts " +
              std::to_string(counts[0]) + "," + std::to_string(counts[1]);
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

  void Play(uint32_t seed, int32_t steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // QM_REPLAY_TRACE lists the player's acts.
    const bool trace = std::getenv("QM_REPLAY_TRACE") != nullptr;
    choices.seed(seed);
    Randomize(seed);
    ASSERT_TRUE(Settle()) << "seed " << seed << ": a new game does not settle";
    for (int32_t step = 1; step <= steps; ++step) {
      ASSERT_TRUE(Act()) << "seed " << seed << " step " << step << ": nothing left to do";
      if (trace) std::fprintf(stderr, "seed %u step %d: %s\n", seed, step, lastAct.c_str());
      ASSERT_TRUE(Settle()) << "seed " << seed << " step " << step << ": " << lastAct
                            << " does not settle";
      std::string live = Snapshot();
      Reload(step % 10 == 0);
      ASSERT_TRUE(Settle()) << "seed " << seed << " step " << step << ": the replay after "
                            << lastAct << " does not settle";
      std::string replayed = Snapshot();
      ASSERT_TRUE(live == replayed) << "seed " << seed << " step " << step << " after " << lastAct
                                << "\n"
                                << FirstDifference(live, replayed);
    }
  }
};

constexpr uint32_t SeedCount = 48;
constexpr int32_t StepsPerSeed = 400;

// QM_REPLAY_SEED plays that one seed again (a failure names it); QM_REPLAY_SEEDS plays that many.
TEST_F(ScriptedPlayer, ReplayOfTheLogEqualsLivePlay) {
  uint32_t first = 1;
  uint32_t last = SeedCount;
  if (const char* one = std::getenv("QM_REPLAY_SEED")) first = last = std::stoul(one);
  if (const char* many = std::getenv("QM_REPLAY_SEEDS")) last = first + std::stoul(many) - 1;
  for (uint32_t seed = first; seed <= last; ++seed) {
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(StartDemoWorld());
    ASSERT_NO_FATAL_FAILURE(Play(seed, StepsPerSeed));
  }
}

}  // namespace
}  // namespace game_testing
