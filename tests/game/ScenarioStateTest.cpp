// The scenario database once read: look-ups and their caches, the current region, the reset of
// a game, and the counts of props by kind.

#include <gtest/gtest.h>

#include "engine/media/EngineAudio.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "tests/game/GameFixture.h"

namespace {

using game_testing::FullWorld;
using game_testing::Named;

class ScenarioState : public game_testing::GameModel {
 protected:
  TScenarioWorld world = FullWorld();

  void SetUp() override {
    GameModel::SetUp();
    Read(WriteScenario(world));
  }
  TRegion* Region(const char* name) { return Named<TRegion>(GetRegions(), name); }
  TSite* Site(const char* region, const char* name) {
    return Named<TSite>(*Region(region)->Sites, name);
  }
  TProp* Prop(const char* name) { return Named<TProp>(GetProps(), name); }
};

TEST_F(ScenarioState, LookupsByIdKeepTheirLastHit) {
  TRegion* moor = Region("Moor");
  TSite* well = Site("Moor", "Well");
  TSite* tent = Site("Camp", "Tent");
  EXPECT_EQ(FindRegionById(moor->Id), moor);
  EXPECT_EQ(FindRegionById(-5), nullptr);
  // A miss leaves the cache alone; a renamed id is no longer found through it.
  int32_t id = moor->Id;
  moor->Id = 999999;
  EXPECT_EQ(FindRegionById(id), nullptr);
  EXPECT_EQ(FindRegionById(999999), moor);
  moor->Id = id;

  EXPECT_EQ(FindSiteById(moor->Id, well->Id), well);
  // The cached site is trusted on its id alone, whatever region the caller names.
  EXPECT_EQ(FindSiteById(Region("Camp")->Id, well->Id), well);
  EXPECT_EQ(FindSiteById(moor->Id, tent->Id), nullptr);  // Tent is not Moor's
  EXPECT_EQ(FindSiteById(Region("Camp")->Id, tent->Id), tent);
  EXPECT_EQ(FindSiteById(-1, tent->Id), tent);
  EXPECT_EQ(FindSiteById(-1, well->Id), nullptr);  // no region -1

  auto* barter = static_cast<TScene*>(well->Scenes->GetLast());
  EXPECT_EQ(FindSceneById(moor->Id, well->Id, barter->Id), barter);
  EXPECT_EQ(FindSceneById(moor->Id, well->Id, tent->Id), nullptr);
  EXPECT_EQ(FindSceneById(moor->Id, -3, barter->Id), nullptr);

  // A reset forgets both caches.
  ResetScenario();
  EXPECT_EQ(FindSiteById(Region("Start")->Id, well->Id), nullptr);
}

TEST_F(ScenarioState, PreviousRegionSkipsTheCampAndTheWorldMap) {
  ResetScenario();
  TRegion* start = GetStartRegion();
  TRegion* moor = Region("Moor");
  struct {
    TRegion* to;
    TRegion* previous;
  } steps[] = {
      {moor, start},            // from the start region
      {GetCampRegion(), moor},  // an ordinary region is recorded
      {GetMapRegion(), moor},   // from the camp: unchanged
      {GetCampRegion(), moor},  // from the world map: unchanged
      {start, moor},            // from the camp again
      {nullptr, start},         // into no region
      {moor, nullptr},          // from no region
  };
  for (const auto& step : steps) {
    SetCurrentRegion(step.to);
    EXPECT_EQ(GetCurrentRegion(), step.to);
    EXPECT_EQ(GetPreviousRegion(), step.previous) << NameOf(step.to);
  }
}

TEST_F(ScenarioState, CountsPropsThatHaveAnAmountAndEveryProperty) {
  ResetScenario();
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext())
    static_cast<TProp*>(item)->Amount = 0;
  int32_t counts[KindCount] = {10, 0, 0, 0, 0, 0, 0};
  CountPropsByKind(counts);
  EXPECT_EQ(counts[pkProperty], 11);  // added to, and counted at amount 0
  for (int kind = pkTalent; kind < KindCount; ++kind) EXPECT_EQ(counts[kind], 0) << kind;
  Prop("Rope")->Amount = 3;
  Prop("Fear")->Amount = -1;
  int32_t again[KindCount] = {};
  CountPropsByKind(again);
  EXPECT_EQ(again[pkProperty], 1);
  EXPECT_EQ(again[pkItem], 1);
  EXPECT_EQ(again[pkHiddenVariable], 1);
  EXPECT_EQ(again[pkCompanion], 0);
}

TEST_F(ScenarioState, ResetPutsEveryObjectBackAfterAGame) {
  TRegion* moor = Region("Moor");
  TSite* well = Site("Moor", "Well");
  auto* scene = static_cast<TScene*>(well->Scenes->GetFirst());
  auto* trees = Named<TGroup>(*GetPool(poolGroups), "G1Trees");
  auto* achievement = static_cast<TAchievement*>(GetAchievements().GetFirst());
  ResetScenario();
  EXPECT_EQ(trees->Plots.Count, 1);

  // A game changes everything the reset knows.
  SetMusicOverride(moor->InitialMusic);
  AddGameTime(40);
  GetAvatar()->State = 6;
  GetAvatar()->Site = well;
  GetAvatar()->Counts[0] = 3;
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext()) {
    auto* prop = static_cast<TProp*>(item);
    prop->Amount = 77;
    prop->Stash = 5;
    prop->ShownAmount = 9;
  }
  moor->Tint = ColorBlack;
  moor->Music = nullptr;
  TPlotData& plot = moor->Map->GetPlot(0);
  plot.X = plot.Y = 1.0f;
  plot.Hidden = !plot.InitialHidden;
  well->Visited = true;
  well->Runs = 2;
  well->Completions = 1;
  well->RespawnTime = 12;
  well->Respawned = well->Disabled = true;
  well->RandomValue = 42;
  scene->RunCount = 3;
  achievement->Revealed = !achievement->Revealed;
  SetCurrentRegion(moor);
  EnablePlayButton(2);
  SetRecommendedTarget(19);
  FindSiteById(moor->Id, well->Id);

  ResetScenario();
  EXPECT_EQ(GetMusicOverride(), nullptr);
  EXPECT_EQ(GetGameTime(), 0);
  EXPECT_EQ(GetAvatar()->State, 1);
  EXPECT_EQ(GetAvatar()->Site, nullptr);
  EXPECT_EQ(GetAvatar()->Counts[0], 3);  // the dialog's counts are not game state
  for (const TWorldProp& want : world.Props) {
    TProp* prop = Prop(want.Name.c_str());
    EXPECT_EQ(prop->Amount, want.InitialAmount) << want.Name;
    EXPECT_EQ(prop->Stash, 0);
    EXPECT_EQ(prop->ShownAmount, 0);
  }
  EXPECT_EQ(moor->Tint, moor->InitialTint);
  EXPECT_EQ(NameOf(moor->Music), "J9Song");
  EXPECT_EQ(plot.X, plot.InitialX);
  EXPECT_EQ(plot.Y, plot.InitialY);
  EXPECT_EQ(plot.Hidden, plot.InitialHidden);
  EXPECT_FALSE(well->Visited || well->Respawned || well->Disabled);
  EXPECT_EQ(well->Runs + well->Completions, 0);
  EXPECT_EQ(well->RespawnTime, -1);
  EXPECT_EQ(well->RandomValue, 42);  // drawn again before any scene uses it
  EXPECT_EQ(scene->RunCount, 0);
  EXPECT_TRUE(achievement->Revealed);  // not hidden
  EXPECT_EQ(GetCurrentRegion(), GetStartRegion());
  EXPECT_EQ(GetPreviousRegion(), GetStartRegion());
  for (int button = 0; button <= 4; ++button) EXPECT_FALSE(IsPlayButtonEnabled(button));
  EXPECT_EQ(GetRecommendedTarget(), 9);
  // The plots enter their groups once per run, not at every reset.
  EXPECT_EQ(trees->Plots.Count, 1);
  EXPECT_EQ(trees->Plots.Get(1), &plot);
}

TEST_F(ScenarioState, MusicOverrideThatIsPlayingGivesWayAtOnce) {
  auto* song = Named<TSound>(*GetPool(poolSounds), "J9Song");
  auto* wind = Named<TSound>(*GetPool(poolSounds), "K9Wind");
  PlayMusic("J9Song");
  struct {
    TSound* Override;
    float MusicTime;  // 15 s: the queued track may start at the next audio update
  } steps[] = {{wind, 0.0f}, {song, 0.0f}, {song, 0.0f}, {nullptr, 15.0f}};
  for (const auto& step : steps) {
    SetMusicOverride(step.Override);
    EXPECT_EQ(GetMusicOverride(), step.Override);
    EXPECT_EQ(GetMusicState().MusicTime, step.MusicTime) << NameOf(step.Override);
  }
  ResetAudioState();
}

TEST_F(ScenarioState, PlayButtonsAreOneToThree) {
  for (int button : {0, 4, -1}) {
    EnablePlayButton(button);
    EXPECT_FALSE(IsPlayButtonEnabled(button));
  }
  EnablePlayButton(3);
  EXPECT_TRUE(IsPlayButtonEnabled(3));
  EXPECT_FALSE(IsPlayButtonEnabled(1));
  DisablePlayButton(3);
  EXPECT_FALSE(IsPlayButtonEnabled(3));
}

TEST_F(ScenarioState, GameTimeStopsAtTheEndsOfItsRange) {
  AddGameTime(INT32_MAX);
  AddGameTime(5);
  EXPECT_EQ(GetGameTime(), INT32_MAX);
}

// The region's recommendation: a candidate that clears no tiles first, else the first one.
class RevealedNowhere : public TMapView {
 public:
  bool IsRevealed(TPoint) override { return false; }
};

TEST_F(ScenarioState, RecommendedSitePrefersOneThatClearsNoTiles) {
  ResetScenario();
  TRegion* moor = Region("Moor");
  TSite* well = Site("Moor", "Well");
  TSite* gate = Site("Moor", "Gate");
  // Make the well available: its conditions on the gate and the tent, and its ranges.
  Prop("Fear")->Amount = 0;
  Prop("Gold")->Amount = 5;
  gate->Completions = 1;
  EXPECT_TRUE(well->IsAvailable());
  EXPECT_EQ(moor->FindRecommendedSite(nullptr), gate);  // the gate reveals no tiles
  gate->Visited = true;
  EXPECT_EQ(moor->FindRecommendedSite(nullptr), well);
  // The well needs its position revealed: without a map view it is a candidate all the same.
  RevealedNowhere fog;
  EXPECT_EQ(moor->FindRecommendedSite(&fog), nullptr);
  Prop("Fear")->Amount = 2;  // out of its range
  EXPECT_EQ(moor->FindRecommendedSite(nullptr), nullptr);
}

// The condition tests on a site in three states, and what a failing condition hides: only one
// on a site of another region keeps a site's scenes from being preloaded.
TEST_F(ScenarioState, ConditionsTestTheirSiteAndOnlyOtherRegionsHideRequirements) {
  ResetScenario();
  TSite* gate = Site("Moor", "Gate");
  struct TState {
    const char* Name;
    bool Visited;
    int32_t Runs, Completions;
    bool Holds[8];  // types 0..5, then 7 and -1, which test as 5
  };
  const TState states[] = {
      {"fresh", false, 0, 0, {false, false, false, true, true, true, true, true}},
      {"running", true, 1, 0, {true, true, false, false, false, true, true, true}},
      {"completed", true, 1, 1, {true, true, true, false, false, false, false, false}},
  };
  const int32_t types[] = {0, 1, 2, 3, 4, 5, 7, -1};
  for (const TState& state : states) {
    gate->Visited = state.Visited;
    gate->Runs = state.Runs;
    gate->Completions = state.Completions;
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(gate->TestCondition(types[i]), state.Holds[i]) << state.Name << " " << types[i];
  }

  // The well asks the gate (its own region) to be completed and the tent (the camp) not to have
  // run: the gate fails, so the well is not available.
  ResetScenario();
  TSite* well = Site("Moor", "Well");
  TSite* tent = Site("Camp", "Tent");
  EXPECT_FALSE(well->IsAvailable());
  EXPECT_TRUE(well->RequirementsVisible());  // the gate may still be completed here
  tent->Runs = 1;
  EXPECT_FALSE(well->RequirementsVisible());
}

TEST_F(ScenarioState, NextObjectIdCountsOnFromTheFile) {
  int32_t next = *world.NextId;
  EXPECT_EQ(NextObjectId(), next + 1);
  EXPECT_EQ(NextObjectId(), next + 2);
}

}  // namespace
