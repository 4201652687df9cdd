// Sites: the disabling conditions, respawn times in every mode, the replayed completion, the
// scene a run goes on with, and the object group.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "engine/EngineRandom.h"
#include "game/GameMap.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "tests/game/GameFixture.h"

namespace {

using game_testing::Named;

// Scripts the generator so that the next Random(range) gives draw.
void NextDraw(uint32_t draw, int64_t range) {
  // Dividing rounds up, so that value * range / 2^32 comes back as exactly draw. With draw 2 and
  // range 3 the value is 2863311531, and three times that is just above 2 * 2^32; rounded down it
  // would be 2863311530 and give 1. The draw must lie in 0..range - 1 and the range above 0, or
  // the division or the cast to 32 bits fails.
  const uint64_t value = ((static_cast<uint64_t>(draw) << 32) + static_cast<uint64_t>(range) - 1) /
                         static_cast<uint64_t>(range);
  // The lambda holds its own copy of value and returns it on every call, so the draw stays fixed
  // until the source is set again.
  SetRandomSource([value] { return static_cast<uint32_t>(value); });
}

TWorldScene Scene(int32_t dialog) {
  TWorldScene scene;
  scene.Dialog = dialog;
  return scene;
}

// One region with the site under test ("Well", three scenes), two sites its conditions name and
// two plot groups.
TScenarioWorld SiteWorld() {
  TScenarioWorld w;
  w.Pools.Groups = {"G1Trees", "G2Birds"};
  w.Props = {{.Name = "Gold", .Kind = worldProperty, .InitialAmount = 5},
             {.Name = "Fear", .Kind = worldHiddenVariable}};
  TWorldRegion moor;
  moor.Name = "Moor";
  // Two plots of the same group start in opposite states, so that a toggle can be told from hiding
  // or showing the whole group.
  moor.Plots = {
      {.Group = "G1Trees"}, {.Group = "G1Trees", .InitialHidden = true}, {.Group = "G2Birds"}};
  TWorldSite well;
  well.Name = "Well";
  well.ObjectGroup = "G1Trees";
  TWorldScene reward = Scene(33);  // rewards 1
  reward.Outputs[0] = {"Gold", 2};
  TWorldScene change = Scene(2);  // text
  change.Repeatable = true;
  // Names and amounts pair up by index: Fear changes by -3, and the second slot names no property.
  change.ChangeProps = {"Fear", ""};
  change.ChangeAmounts = {-3, 0};
  // The scenes are copied in here, so their fields have to be filled in before this line.
  well.Scenes = {reward, change, Scene(2)};
  moor.Sites = {well, {.Name = "Gate"}, {.Name = "Tent"}};
  w.Regions = {moor};
  w.StartRegion = "Moor";
  // Runs last and on w itself, because moor and its sites were copied into it; a later change to
  // the locals would not reach the world.
  AssignScenarioIds(w);
  return w;
}

// Each test plays on a world that went through WriteScenario and Read, not on the description
// itself. The helpers look the objects up in the loaded game, and the tests then set their fields
// directly to reach the state they need.
class Sites : public game_testing::GameModel {
 protected:
  void SetUp() override {
    GameModel::SetUp();
    Read(WriteScenario(SiteWorld()));
    ResetScenario();
  }
  void TearDown() override {
    // Takes back the constant source that NextDraw may have left, so that it does not outlive the
    // test.
    SetRandomSource(nullptr);
    GameModel::TearDown();
  }
  TSite* Site(const char* name) { return Named<TSite>(*GetStartRegion()->Sites, name); }
  TProp* Prop(const char* name) { return Named<TProp>(GetProps(), name); }
  // The index counts from 1: the well's scenes are 1 to 3.
  TScene* SceneAt(TSite* site, int32_t index) {
    return static_cast<TScene*>(site->Scenes->GetItem(index));
  }
  // Moves the clock by the difference, which may be negative: between two rows of the respawn
  // table it goes from 10 back to 0, adding -10.
  void SetClock(int32_t clock) { AddGameTime(clock - GetGameTime()); }
};

// Types 0, 1 and 2 ask whether the named site was visited, run or completed, and 3, 4 and 5 ask
// the opposite. One condition that holds is enough: in the last row the site's fails and the
// property's still disables.
TEST_F(Sites, DisablingConditionsTestTheirSiteOrTheProp) {
  TSite* well = Site("Well");
  TSite* gate = Site("Gate");
  struct TCase {
    const char* What;
    bool SiteSet;
    int32_t Type;
    bool Visited;
    int32_t Runs, Completions;
    bool PropSet;
    int32_t Gold;
    bool Disabled;
  };
  const TCase cases[] = {
      {"nothing set", false, 0, true, 1, 1, false, 5, false},
      {"visited, holds", true, 0, true, 0, 0, false, 5, true},
      {"visited, fails", true, 0, false, 0, 0, false, 5, false},
      {"run, holds", true, 1, true, 1, 0, false, 5, true},
      {"run, fails", true, 1, true, 0, 0, false, 5, false},
      {"completed, holds", true, 2, true, 1, 1, false, 5, true},
      {"completed, fails", true, 2, true, 1, 0, false, 5, false},
      {"not visited, holds", true, 3, false, 0, 0, false, 5, true},
      {"not run, holds", true, 4, true, 0, 0, false, 5, true},
      {"not run, fails", true, 4, true, 2, 1, false, 5, false},
      {"not completed, holds", true, 5, true, 1, 0, false, 5, true},
      {"type 7 as 5, holds", true, 7, true, 1, 0, false, 5, true},
      {"type 7 as 5, fails", true, 7, true, 1, 1, false, 5, false},
      {"prop at the minimum", false, 0, false, 0, 0, true, 3, true},
      {"prop at the maximum", false, 0, false, 0, 0, true, 4, true},
      {"prop above", false, 0, false, 0, 0, true, 5, false},
      {"site fails, prop holds", true, 2, true, 0, 0, true, 4, true},
  };
  // Every case writes all the fields it depends on, so nothing carries over from the row before.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The second slot holds the condition: the first may stay empty.
    well->DisablingSites[1] = c.SiteSet ? gate : nullptr;
    well->DisablingTypes[1] = c.Type;
    gate->Visited = c.Visited;
    gate->Runs = c.Runs;
    gate->Completions = c.Completions;
    well->DisablingProp = c.PropSet ? Prop("Gold") : nullptr;
    // Both ends belong to the range: amounts 3 and 4 disable the site, 5 does not.
    well->DisablingRange = {3, 4};
    Prop("Gold")->Amount = c.Gold;
    EXPECT_EQ(well->IsDisabledByConditions(), c.Disabled);
  }
}

// A fixed delay is added to the clock as it is. The ranged rows fit delay * completions * 2.5 with
// halves rounded to the even number: 2.5 gives 2, 7.5 gives 8, 12.5 gives 12, and delay 1 at the
// second completion gives 5. Results beyond INT32_MAX stop there instead of wrapping.
TEST_F(Sites, RespawnTimesInEveryMode) {
  TSite* well = Site("Well");
  struct TCase {
    const char* What;
    int32_t Min, Max, Completions, Clock;
    uint32_t Draw;  // of 0..Max - Min
    int32_t RespawnTime;
  };
  const TCase cases[] = {
      {"never", -1, 5, 1, 10, 0, -1},
      {"below -1 counts as never", -7, 5, 1, 10, 0, -1},
      {"fixed, the completions unused", 5, 5, 3, 10, 0, 15},
      {"at once", 0, 0, 4, 10, 0, 10},
      {"maximum below the minimum is fixed", 4, 1, 3, 10, 0, 14},
      {"second completion, draw 0", 1, 3, 2, 0, 0, 5},
      {"delay 1 rounds to 2", 1, 3, 1, 0, 0, 2},
      {"delay 3 rounds to 8", 1, 3, 1, 0, 2, 8},
      {"delay 5 rounds to 12", 1, 5, 1, 0, 4, 12},
      {"the delay stops at the top", 1 << 30, INT32_MAX, 3, 7, 0, INT32_MAX},
      {"the sum stops at the top", 5, 5, 1, INT32_MAX - 2, 0, INT32_MAX},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    well->RespawnMin = c.Min;
    well->RespawnMax = c.Max;
    well->Completions = c.Completions;
    SetClock(c.Clock);
    // The bounds come from the getters once the fields are set, since the raw fields of the row
    // with 4 and 1 would make a range of -2. The 64-bit sum leaves room for the + 1 on wide
    // ranges. The draw has to be in place before ScheduleRespawn asks for it.
    NextDraw(c.Draw, int64_t{well->GetRespawnMax()} - well->GetRespawnMin() + 1);
    well->ScheduleRespawn();
    EXPECT_EQ(well->RespawnTime, c.RespawnTime);
  }
}

// A time of -1 stands for no respawn. The recorded 40 is kept while the site can respawn, and
// gives way to -1 once it cannot; a recorded -1 is replaced when the site respawns now. With time
// value 6 and delay 3 the result is 9, as the clock moves before the delay is added. The last row
// ends with one run more than its single completion.
TEST_F(Sites, ReplayedCompletionTakesTheRecordedTimeUnlessTheScenarioDisagrees) {
  TSite* well = Site("Well");
  struct TCase {
    const char* What;
    int32_t Min, Max, TimeValue, Recorded;
    int32_t RespawnTime, Clock, Runs;
  };
  // Each case starts from a fresh game: clock 0, no completion.
  const TCase cases[] = {
      {"recorded time kept", 2, 9, 0, 40, 40, 0, 0},
      {"now respawns: a new time", 2, 2, 0, -1, 2, 0, 0},
      {"no longer respawns", -1, -1, 0, 40, -1, 0, 0},
      {"the clock advances first", 3, 3, 6, -1, 9, 6, 0},
      {"a negative time value leaves the clock", -1, -1, -6, -1, -1, 0, 0},
      {"respawns at once: still in a run", 0, 0, 0, 0, 0, 0, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The reset precedes the field changes, and well is used across it, so the test relies on the
    // site object staying in place.
    ResetScenario();
    well->RespawnMin = c.Min;
    well->RespawnMax = c.Max;
    well->TimeValue = c.TimeValue;
    // Set beforehand so that the check below shows Complete clearing it.
    well->Respawned = true;
    well->Complete(c.Recorded);
    EXPECT_EQ(well->Completions, 1);
    EXPECT_FALSE(well->Respawned);
    EXPECT_EQ(well->RespawnTime, c.RespawnTime);
    EXPECT_EQ(GetGameTime(), c.Clock);
    EXPECT_EQ(well->Runs, c.Runs);
  }
}

TEST_F(Sites, ReplayedCompletionRebuildsTheScenesOfTheRunNotYetCounted) {
  TSite* well = Site("Well");
  well->RandomValue = 50;
  // The first scene ran and was counted by an event; the other two only by the completion.
  SceneAt(well, 1)->RunCount = 1;
  // The initial 5 plus the reward of 2, as if the first scene had already paid out.
  Prop("Gold")->Amount = 7;
  well->Complete(-1);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(SceneAt(well, i)->RunCount, 1) << i;
  EXPECT_EQ(Prop("Gold")->Amount, 7);   // the reward is not given twice
  EXPECT_EQ(Prop("Fear")->Amount, -3);  // a hidden variable may go below 0
  // The next completion catches up the whole second round; only the repeatable scene applies.
  well->Complete(-1);
  EXPECT_EQ(Prop("Fear")->Amount, -6);
  EXPECT_EQ(Prop("Gold")->Amount, 7);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(SceneAt(well, i)->RunCount, 2) << i;
  // One whose last scene is counted already rebuilds nothing.
  SceneAt(well, 3)->RunCount = 3;
  // This third completion finds the last scene's count at 3 already, so scene 2 keeps its count of
  // 2 and Fear is not lowered again.
  well->Complete(-1);
  EXPECT_EQ(Prop("Fear")->Amount, -6);
  EXPECT_EQ(SceneAt(well, 2)->RunCount, 2);
}

// A scene is still due in the round while its RunCount is not above Completions. Looking for the
// current scene also changes state: a due scene that cannot run is counted as it is passed over.
// With counts 1, 1, 1 and one completion, the first scene is not repeatable and goes to 2, then
// the repeatable second is returned with its count still 1.
TEST_F(Sites, CurrentSceneIsTheFirstRunnableOfTheRound) {
  TSite* well = Site("Well");
  TSite* gate = Site("Gate");
  TScene* first = SceneAt(well, 1);
  TScene* second = SceneAt(well, 2);
  TScene* third = SceneAt(well, 3);
  // The value the scenes' random ranges are tested against: a RandomMin of 1 admits 50, a
  // RandomMin of 60 shuts the second scene out.
  well->RandomValue = 50;
  struct TCase {
    const char* What;
    int32_t Counts[3];
    int32_t Completions;
    bool SecondRepeatable;
    int32_t SecondRandomMin;
    int32_t Expected;  // 1-based scene, 0 none
    int32_t CountsAfter[3];
  };
  const TCase cases[] = {
      {"fresh run", {0, 0, 0}, 0, false, 1, 1, {0, 0, 0}},
      {"the round goes on", {1, 0, 0}, 0, false, 1, 2, {1, 0, 0}},
      {"a scene out of range is passed over", {1, 0, 0}, 0, false, 60, 3, {1, 1, 0}},
      {"the last ran ahead of the completions", {1, 1, 1}, 0, false, 1, 0, {1, 1, 1}},
      {"second round: not repeatable passed over", {1, 1, 1}, 1, true, 1, 2, {2, 1, 1}},
      {"second round: nothing can run", {1, 1, 1}, 1, false, 1, 0, {2, 2, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    first->RunCount = c.Counts[0];
    second->RunCount = c.Counts[1];
    third->RunCount = c.Counts[2];
    well->Completions = c.Completions;
    second->Repeatable = c.SecondRepeatable;
    second->RandomMin = c.SecondRandomMin;
    TScene* expected = c.Expected ? SceneAt(well, c.Expected) : nullptr;
    EXPECT_EQ(well->CurrentScene(), expected);
    EXPECT_EQ(first->RunCount, c.CountsAfter[0]);
    EXPECT_EQ(second->RunCount, c.CountsAfter[1]);
    EXPECT_EQ(third->RunCount, c.CountsAfter[2]);
  }
  EXPECT_EQ(gate->CurrentScene(), nullptr);  // no scenes: completed at once
}

TEST_F(Sites, ObjectGroupTogglesEveryPlotAndFlagsWithoutMarks) {
  TSite* well = Site("Well");
  TMap& map = *GetStartRegion()->Map;
  // Each plot flips from its own state: plot 0 becomes hidden while plot 1, hidden at the start,
  // appears.
  well->ToggleMapObjects();
  EXPECT_TRUE(map.GetPlot(0).Hidden);
  EXPECT_FALSE(map.GetPlot(1).Hidden);
  EXPECT_FALSE(map.GetPlot(2).Hidden);  // another group
  well->ToggleMapObjects();
  EXPECT_FALSE(map.GetPlot(0).Hidden);
  Site("Gate")->ToggleMapObjects();  // no group: nothing

  struct TCase {
    bool NoIcon, StartsByItself, Marks, Flagged;
  } cases[] = {{false, false, false, false},
               {true, false, false, true},
               {false, true, false, true},
               {true, true, true, false}};
  // The flag needs NoIcon or StartsByItself, and no marks; a single non-zero element of
  // RevealTiles is enough to take it away.
  for (const TCase& c : cases) {
    well->NoIcon = c.NoIcon;
    well->StartsByItself = c.StartsByItself;
    well->RevealTiles[8] = c.Marks ? 0x10 : 0;
    EXPECT_EQ(well->IsFlaggedWithoutMarks(), c.Flagged) << c.NoIcon << c.StartsByItself << c.Marks;
  }
}

}  // namespace
