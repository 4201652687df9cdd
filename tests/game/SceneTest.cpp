// Scenes: whether one runs and shows its dialog, the effects of every dialog kind, the tint and
// sound actions, and the rebuilding of a run from its last count.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/GameAvatar.h"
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

// Gold 10 (property), Rope 2 and Wood 5 (items), Fear 0 (hidden); a region with the regions the
// night tints name; the site "Well" with a reward scene, a barter scene paying with what the
// reward gave, and a make scene.
TScenarioWorld SceneWorld() {
  TScenarioWorld w;
  w.Pools.Pictures = {"P1Scene"};
  w.Pools.Sounds = {"J1Song", "J2Night"};
  w.Pools.Captions = {"CapScene"};
  w.Pools.Groups = {"G1Trees", "G2Birds"};
  w.Props = {{.Name = "Gold", .Kind = worldProperty, .InitialAmount = 10},
             {.Name = "Rope", .Kind = worldItem, .InitialAmount = 2},
             {.Name = "Wood", .Kind = worldItem, .InitialAmount = 5},
             {.Name = "Fear", .Kind = worldHiddenVariable}};
  TWorldRegion moor;
  moor.Name = "Moor";
  // This grey is also what tint codes 1000 and 1001 bring Moor back to in the TintCodes test.
  moor.Tint = {0.8f, 0.8f, 0.8f};
  moor.Music = "J1Song";
  // One plot for each group, in this order, so plot 0 shows what happens to the trees and plot 1
  // what happens to the birds.
  moor.Plots = {{.Group = "G1Trees"}, {.Group = "G2Birds"}};
  TWorldScene reward;
  reward.Dialog = 33;  // rewards 1
  reward.Outputs[0] = {"Rope", 3};
  // Lifts Moor from 0.8 to the cap of 1.0, so a rebuilt run that skipped this scene's tint would
  // end with a different colour.
  reward.TintCode = 150;
  TWorldScene barter;
  barter.Dialog = 41;  // barter 1: a rope for 4 gold
  barter.Inputs[0] = {"Rope", 1};
  barter.Outputs[0] = {"Gold", 4};
  // This change belongs to the scene, not to the trade: one wood is added for the run, however
  // many ropes are bartered.
  barter.ChangeProps = {"Wood", ""};
  barter.ChangeAmounts = {1, 0};
  TWorldScene make;
  make.Dialog = 57;  // make 21: two inputs, one output
  make.Inputs[0] = {"Wood", 2};
  // Fear is a hidden variable, so a make leaves it alone and only the wood is used up.
  make.Inputs[1] = {"Fear", 1};
  make.Outputs[0] = {"Rope", 1};
  // Scene order matters: the barter can trade three ropes only after the reward has raised the two
  // at the start to five. Gate has no scenes and serves as the condition site in the CanRun test.
  moor.Sites = {{.Name = "Well", .ObjectGroup = "G1Trees", .Scenes = {reward, barter, make}},
                {.Name = "Gate"}};
  // Regions that differ only in name. Their tint equals the colour called other in TintCodes,
  // which is how that test recognises them as unchanged.
  auto plain = [](const char* name) {
    TWorldRegion region;
    region.Name = name;
    region.Tint = {0.3f, 0.4f, 0.5f};
    return region;
  };
  w.Regions = {moor, plain("M13"), plain("M14")};
  w.StartRegion = "Moor";
  // Comes last because it can only number what the world already holds.
  AssignScenarioIds(w);
  return w;
}

// Gives each test a freshly read copy of SceneWorld, with the site Well at hand and lookups by
// name. The tests write straight into the live props, scenes and regions, so a test that needs the
// starting state again must call ResetScenario itself.
class Scenes : public game_testing::GameModel {
 protected:
  TSite* well = nullptr;

  void SetUp() override {
    GameModel::SetUp();
    // The world goes through the writer and the reader, so the tests work on loaded objects and
    // not on the structs built above.
    Read(WriteScenario(SceneWorld()));
    ResetScenario();
    well = Named<TSite>(*GetStartRegion()->Sites, "Well");
    // A fixed value makes the random ranges of the scenes predictable. The tests that reset the
    // scenario later set it again afterwards.
    well->RandomValue = 50;
  }
  TProp* Prop(const char* name) { return Named<TProp>(GetProps(), name); }
  TRegion* Region(const char* name) { return Named<TRegion>(GetRegions(), name); }
  // The index starts at 1: 1 is the reward, 2 the barter and 3 the make.
  TScene* SceneAt(int32_t index) { return static_cast<TScene*>(well->Scenes->GetItem(index)); }
  // The order Gold, Rope, Wood, Fear is the one used by every expected list of amounts below.
  std::vector<int32_t> Amounts() {
    return {Prop("Gold")->Amount, Prop("Rope")->Amount, Prop("Wood")->Amount, Prop("Fear")->Amount};
  }
  // Clears the whole array first, so no count from an earlier dialog stays behind. The list must
  // not be longer than Counts.
  void SetCounts(std::initializer_list<uint16_t> counts) {
    std::fill(std::begin(GetAvatar()->Counts), std::end(GetAvatar()->Counts), 0);
    std::copy(counts.begin(), counts.end(), GetAvatar()->Counts);
  }
};

TEST_F(Scenes, CanRunTestsCountRandomValueConditionAndRanges) {
  TScene* scene = SceneAt(1);
  TSite* gate = Named<TSite>(*GetStartRegion()->Sites, "Gate");
  struct TCase {
    const char* What;
    int32_t RunCount;
    bool Repeatable;
    int32_t RandomMin, RandomMax;
    bool Condition;  // "Gate" completed (type 2)
    int32_t GateCompletions;
    int32_t GoldMin;  // Gold (10) in GoldMin..20
    bool Runs;
  };
  // The rows vary the fresh one, which passes every test. The random range includes both ends: 50
  // runs with 1..50 and with 50..100 but not with 51..100.
  const TCase cases[] = {
      {"fresh", 0, false, 1, 100, false, 0, 0, true},
      {"ran, not repeatable", 1, false, 1, 100, false, 0, 0, false},
      {"ran, repeatable", 3, true, 1, 100, false, 0, 0, true},
      {"50 in 1..50", 0, false, 1, 50, false, 0, 0, true},
      {"50 in 50..100", 0, false, 50, 100, false, 0, 0, true},
      {"50 not in 51..100", 0, false, 51, 100, false, 0, 0, false},
      {"condition fails", 0, false, 1, 100, true, 0, 0, false},
      {"condition holds", 0, false, 1, 100, true, 1, 0, true},
      {"range at its minimum", 0, false, 1, 100, false, 0, 10, true},
      {"range fails", 0, false, 1, 100, false, 0, 11, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    scene->RunCount = c.RunCount;
    scene->Repeatable = c.Repeatable;
    scene->RandomMin = c.RandomMin;
    scene->RandomMax = c.RandomMax;
    // Without a condition site the condition type has no say, so type 2 can stay set in every row.
    scene->ConditionSite = c.Condition ? gate : nullptr;
    scene->ConditionType = 2;
    gate->Completions = c.GateCompletions;
    // Only the second range slot is filled; the empty first one must not stop the scene. Gold is
    // 10, so a minimum of 10 still passes and 11 fails.
    scene->RangeProps[1] = Prop("Gold");
    scene->Ranges[1] = {c.GoldMin, 20};
    EXPECT_EQ(scene->CanRun(), c.Runs);
  }
}

TEST_F(Scenes, HasDialogByKind) {
  TScene* scene = SceneAt(1);
  auto* picture = static_cast<TPicture*>(GetPool(poolPictures)->GetFirst());
  struct TCase {
    const char* What;
    TDialog Dialog;
    bool Picture;
    bool Input1, Output1;
    int32_t Runs, Completions;
    int32_t Rope;  // the requirement asks for 2
    bool Shows;
  };
  // clang-format off
  const TCase cases[] = {
      {"none", dlgNone, true, true, true, 0, 0, 2, false},
      {"floating text, nothing to show", dlgFloatingText, false, false, false, 0, 0, 2, false},
      {"floating text with a picture", dlgFloatingText, true, false, false, 0, 0, 2, true},
      {"text", dlgText, false, false, false, 0, 0, 2, true},
      {"illustrated text", dlgIllustratedTextLeft, false, false, false, 0, 0, 2, true},
      {"hidden requirements first in the run", dlgHiddenRequirements1, false, true, false, 1, 1, 2,
       true},
      {"hidden requirements met later in the run", dlgHiddenRequirements1, false, true, false, 2, 1,
       2, false},
      {"hidden requirements not met", dlgHiddenRequirements1, false, true, false, 2, 1, 1, true},
      {"requirements met", dlgRequirements1, false, true, false, 2, 1, 2, true},
      {"floating loss without prop", dlgFloatingLoss, false, false, false, 0, 0, 2, false},
      {"floating loss", dlgFloatingLoss, false, true, false, 0, 0, 2, true},
      {"floating reward without prop", dlgFloatingReward, false, true, false, 0, 0, 2, false},
      {"floating reward", dlgFloatingReward, false, false, true, 0, 0, 2, true},
      {"barter", dlgBarter3, false, false, false, 0, 0, 2, true},
      {"make", dlgMake81, false, false, false, 0, 0, 2, true},
  };
  // clang-format on
  for (const TCase& c : cases) {
    // Every field that HasDialog is tested on is written again for each row, since all rows share
    // one scene and one site.
    SCOPED_TRACE(c.What);
    scene->Dialog = c.Dialog;
    scene->Picture = c.Picture ? picture : nullptr;
    // With no caption, the picture alone decides whether the floating text has something to show.
    scene->Caption = nullptr;
    // A floating loss looks at the input and a floating reward at the output; an input alone does
    // not make a reward show.
    scene->Inputs[0] = {c.Input1 ? Prop("Rope") : nullptr, 2};
    scene->Outputs[0] = {c.Output1 ? Prop("Gold") : nullptr, 1};
    // These matter for hidden requirements. With 1 run and 1 completion the dialog shows even
    // though the two ropes are there; with 2 and 1 it shows only if ropes are short.
    well->Runs = c.Runs;
    well->Completions = c.Completions;
    Prop("Rope")->Amount = c.Rope;
    EXPECT_EQ(scene->HasDialog(), c.Shows);
    // Kinds that are not requirement dialogs count as met whatever the amounts. For the others, 2
    // ropes meet the demand for 2 and 1 rope does not.
    EXPECT_EQ(scene->RequirementsMet(), !scene->IsRequirementDialog() || c.Rope >= 2);
  }
}

TEST_F(Scenes, TintCodes) {
  TScene* scene = SceneAt(1);
  TRegion* moor = GetStartRegion();
  const TColor night = {0.1f, 0.1f, 0.2f};
  const TColor other = {0.3f, 0.4f, 0.5f};
  struct TCase {
    int32_t Code;
    TColor Before, After, M13, M14;
  };
  // The order of the rows matters, because M13 and M14 are not reset between them. Code 901
  // darkens both, 1000 restores only Moor, and 1001 restores M13 as well but leaves M14 dark,
  // which the last two rows still expect.
  const TCase cases[] = {
      {50, {0.2f, 0.9f, 0.4f}, {0.5f, 0.5f, 0.5f}, other, other},
      {150, {0.8f, 0.8f, 0.8f}, {1.0f, 1.0f, 1.0f}, other, other},
      {110, {0.5f, 0.95f, 0.0f}, {0.6f, 1.0f, 0.1f}, other, other},
      {250, {0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 0.0f}, other, other},
      {900, {0.5f, 0.5f, 0.5f}, night, other, other},
      {901, {0.5f, 0.5f, 0.5f}, night, night, night},
      {1000, {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}, night, night},  // after 901
      {1001, {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}, other, night},
      {0, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, other, night},
      {301, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, other, night},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    scene->TintCode = c.Code;
    // Moor is set anew for each row, so the steps do not add up. Code 110 adds 0.1 to each channel
    // and stops at 1: 0.95 becomes 1.0 and 0.0 becomes 0.1.
    moor->Tint = c.Before;
    scene->ApplyTint();
    // Moor's channels can come from float sums, so they are compared with a tolerance; the other
    // two regions are compared exactly.
    EXPECT_FLOAT_EQ(moor->Tint.R, c.After.R);
    EXPECT_FLOAT_EQ(moor->Tint.G, c.After.G);
    EXPECT_FLOAT_EQ(moor->Tint.B, c.After.B);
    EXPECT_EQ(Region("M13")->Tint, c.M13);
    EXPECT_EQ(Region("M14")->Tint, c.M14);
  }
}

TEST_F(Scenes, SoundActionsSetTheOverrideOrTheRegionsMusic) {
  TScene* scene = SceneAt(1);
  auto* night = Named<TSound>(*GetPool(poolSounds), "J2Night");
  // Cue 3 works on the override: a sound sets it and a null sound clears it again.
  scene->Cue = 3;
  scene->CueSound = night;
  scene->ApplySoundAction();
  EXPECT_EQ(GetMusicOverride(), night);
  scene->CueSound = nullptr;
  scene->ApplySoundAction();
  EXPECT_EQ(GetMusicOverride(), nullptr);
  // Cue 4 replaces the music of the region itself and keeps it there.
  scene->Cue = 4;
  scene->CueSound = night;
  scene->ApplySoundAction();
  EXPECT_EQ(GetStartRegion()->Music, night);
  // These cues must touch neither setting. The null sound helps to show it: a cue that wrote the
  // region's music would replace the night sound with null.
  for (int32_t cue : {1, 2, 5}) {
    scene->Cue = cue;
    scene->CueSound = nullptr;
    scene->ApplySoundAction();
    EXPECT_EQ(GetStartRegion()->Music, night) << cue;
    EXPECT_EQ(GetMusicOverride(), nullptr) << cue;
  }
}

// The effects accepting a dialog applies, in live order, for each kind.
TEST_F(Scenes, EffectsOfEachDialogKind) {
  TScene* scene = SceneAt(1);
  struct TSlot {
    const char* Prop;
    int32_t Amount;
  };
  struct TCase {
    const char* What;
    TDialog Dialog;
    std::vector<TSlot> Inputs, Outputs;
    // In a barter, count i multiplies pair i: with counts 3 and 2, Gold goes 10 - 3*2 + 2*3 = 10,
    // Rope 2 + 3 = 5 and Wood 5 - 2 = 3. A make uses the first count for all its slots, so {2, 9}
    // makes two and ignores the 9.
    std::vector<uint16_t> Counts;
    std::vector<int32_t> Before;  // Gold, Rope, Wood, Fear
    std::vector<int32_t> After;
  };
  // clang-format off
  const TCase cases[] = {
      {"text changes nothing", dlgText, {}, {}, {}, {10, 2, 5, 0}, {10, 2, 5, 0}},
      {"requirements take nothing", dlgRequirements2, {{"Gold", 3}, {"Rope", 1}}, {}, {},
       {10, 2, 5, 0}, {10, 2, 5, 0}},
      {"a loss stops at 0", dlgLosses2, {{"Gold", 12}, {"Rope", 1}}, {}, {}, {10, 2, 5, 0},
       {0, 1, 5, 0}},
      {"a negative loss gives", dlgFloatingLoss, {{"Wood", -3}}, {}, {}, {10, 2, 5, 0},
       {10, 2, 8, 0}},
      {"a loss leaves hidden variables", dlgLosses1, {{"Fear", 3}}, {}, {}, {10, 2, 5, 1},
       {10, 2, 5, 1}},
      {"rewards", dlgRewards2, {}, {{"Gold", 5}, {"Wood", 1}}, {}, {10, 2, 5, 0}, {15, 2, 6, 0}},
      {"a negative reward takes, down to 0", dlgFloatingReward, {}, {{"Rope", -5}}, {},
       {10, 2, 5, 0}, {10, 0, 5, 0}},
      {"a reward leaves hidden variables", dlgRewards1, {}, {{"Fear", 3}}, {}, {10, 2, 5, 0},
       {10, 2, 5, 0}},
      {"a reward stops at the top", dlgRewards1, {}, {{"Gold", INT32_MAX}}, {},
       {10, 2, 5, 0}, {INT32_MAX, 2, 5, 0}},
      {"barter pairs by their counts", dlgBarter2, {{"Gold", 2}, {"Wood", 1}},
       {{"Rope", 1}, {"Gold", 3}}, {3, 2}, {10, 2, 5, 0}, {10, 5, 3, 0}},
      {"barter: a pair without output prop pays nothing", dlgBarter2, {{"Gold", 2}, {"Wood", 1}},
       {{"", 1}, {"Gold", 3}}, {3, 0}, {10, 2, 5, 0}, {10, 2, 5, 0}},
      {"barter: a hidden variable in a pair skips it", dlgBarter1, {{"Fear", 2}}, {{"Rope", 1}},
       {4}, {10, 2, 5, 0}, {10, 2, 5, 0}},
      {"barter: the payment stops at 0", dlgBarter1, {{"Gold", 4}}, {{"Rope", 1}}, {3},
       {10, 2, 5, 0}, {0, 5, 5, 0}},
      {"barter: a huge count saturates", dlgBarter1, {{"Gold", -INT32_MAX}}, {{"Rope", 1}},
       {65535}, {10, 2, 5, 0}, {INT32_MAX, 65537, 5, 0}},
      {"make: the first count only", dlgMake12, {{"Wood", 2}}, {{"Rope", 1}, {"Gold", 2}}, {2, 9},
       {10, 2, 5, 0}, {14, 4, 1, 0}},
      {"make without count", dlgMake21, {{"Wood", 2}, {"Gold", 1}}, {{"Rope", 1}}, {0, 5},
       {10, 2, 5, 0}, {10, 2, 5, 0}},
      {"make: hidden inputs untouched, others to 0", dlgMake21, {{"Wood", 2}, {"Fear", 1}},
       {{"Rope", 1}}, {4}, {10, 2, 5, 0}, {10, 6, 0, 0}},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    scene->Dialog = c.Dialog;
    // Without change props ApplyPropChanges has nothing to do, and the amounts show the effects of
    // the dialog alone.
    scene->ChangeProps[0] = scene->ChangeProps[1] = nullptr;
    // Slots beyond the row's list are emptied, or a longer row would leave its props to the next
    // one.
    for (int i = 0; i < SceneSlotCount; ++i) {
      scene->Inputs[i] =
          i < static_cast<int>(c.Inputs.size())
              ? TPropSlot{Named<TProp>(GetProps(), c.Inputs[i].Prop), c.Inputs[i].Amount}
              : TPropSlot{};
      scene->Outputs[i] =
          i < static_cast<int>(c.Outputs.size())
              ? TPropSlot{Named<TProp>(GetProps(), c.Outputs[i].Prop), c.Outputs[i].Amount}
              : TPropSlot{};
    }
    std::fill(std::begin(GetAvatar()->Counts), std::end(GetAvatar()->Counts), 0);
    std::copy(c.Counts.begin(), c.Counts.end(), GetAvatar()->Counts);
    Prop("Gold")->Amount = c.Before[0];
    Prop("Rope")->Amount = c.Before[1];
    Prop("Wood")->Amount = c.Before[2];
    Prop("Fear")->Amount = c.Before[3];
    // All four are called whatever the dialog kind, as in live play. Each must act only on its own
    // kinds, so an effect applied twice or by the wrong method would show in the amounts.
    scene->ApplyLossesOrRewards();
    scene->ApplyBarterCounts();
    scene->ApplyMakeCounts();
    scene->ApplyPropChanges();
    EXPECT_EQ(Amounts(), c.After);
  }
}

TEST_F(Scenes, PropChangesAndMapObjects) {
  TScene* scene = SceneAt(1);
  scene->ChangeProps[0] = Prop("Gold");
  // 10 - 15 stops at 0 for a property. The hidden variable below gets 3 - 5 = -2, and it does
  // change here, unlike in losses, rewards, barters and makes.
  scene->ChangeAmounts[0] = -15;
  scene->ChangeProps[1] = Prop("Fear");
  scene->ChangeAmounts[1] = -5;
  Prop("Fear")->Amount = 3;
  scene->ApplyPropChanges();
  EXPECT_EQ(Prop("Gold")->Amount, 0);
  EXPECT_EQ(Prop("Fear")->Amount, -2);  // a hidden variable goes below 0

  TMap& map = *GetStartRegion()->Map;
  auto* birds = Named<TGroup>(*GetPool(poolGroups), "G2Birds");
  // The site's own group and the listed groups are toggled in one call; the null entry is skipped.
  scene->ToggleSiteObjects = true;
  scene->ObjectGroups[0] = nullptr;
  scene->ObjectGroups[1] = birds;
  scene->ToggleMapObjects();
  EXPECT_TRUE(map.GetPlot(0).Hidden);  // the site's group
  EXPECT_TRUE(map.GetPlot(1).Hidden);
  // Now only the birds are toggled. Their plot comes back, while the trees stay hidden because
  // nothing toggles them a second time.
  scene->ToggleSiteObjects = false;
  scene->ToggleMapObjects();
  EXPECT_TRUE(map.GetPlot(0).Hidden);
  EXPECT_FALSE(map.GetPlot(1).Hidden);
}

// Live play: the reward gives three ropes, the barter trades three of the five for gold (more
// than there were before the reward), the make
// turns wood into a rope. The log keeps the barter and make counts and only the last scene's
// count; rebuilt from them the amounts come out as live play left them.
TEST_F(Scenes, RunRebuiltFromItsEventsEqualsLivePlay) {
  auto live = [&] {
    for (int32_t i = 1; i <= 3; ++i) {
      TScene* scene = SceneAt(i);
      scene->ApplyTint();
      scene->ApplySoundAction();
      // Only the barter trades three times; the reward does not depend on the count, and the make
      // runs once.
      SetCounts(i == 2 ? std::initializer_list<uint16_t>{3} : std::initializer_list<uint16_t>{1});
      scene->ApplyLossesOrRewards();
      scene->ApplyBarterCounts();
      scene->ApplyMakeCounts();
      scene->ApplyPropChanges();
      scene->ToggleMapObjects();
      // Counted after the effects, by hand, since the methods above are called one by one here.
      scene->RunCount += 1;
    }
  };
  live();
  const std::vector<int32_t> liveAmounts = Amounts();
  // Rope: 2 + 3 from the reward, - 3 traded, + 1 made = 3. Gold: 10 + 3*4 = 22. Wood: 5 + 1 from
  // the barter's change - 2 for the make = 4.
  EXPECT_EQ(liveAmounts, (std::vector<int32_t>{22, 3, 4, 0}));
  // Copied by value, because the reset below puts the region's tint back.
  const TColor liveTint = GetStartRegion()->Tint;

  ResetScenario();
  well->RandomValue = 50;
  // The events of the run: barter (3), its count, make (1), its count.
  SetCounts({3});
  // The reward has no event of its own, so this call must bring it in before trading: two ropes
  // would not pay for three trades.
  SceneAt(2)->ApplyBarter();
  // After this the barter's other effects and its run count are in place too, which the make needs
  // before it starts.
  SceneAt(2)->CatchUp();
  // The barter and the make read the same array, so each count is set just before the call that
  // uses it.
  SetCounts({1});
  SceneAt(3)->ApplyMake();
  SceneAt(3)->CatchUp();
  EXPECT_EQ(Amounts(), liveAmounts);
  EXPECT_EQ(GetStartRegion()->Tint, liveTint);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(SceneAt(i)->RunCount, 1) << i;

  // A barter that spends what the scene's own range asks for: live play applied the scene's
  // other effects all the same, and so does the rebuilt run.
  ResetScenario();
  well->RandomValue = 50;
  TScene* barter = SceneAt(2);
  barter->RangeProps[0] = Prop("Rope");
  // The trade empties the ropes and so leaves this range, which would make a fresh CanRun test
  // fail.
  barter->Ranges[0] = {1, 100};
  SetCounts({5});
  barter->ApplyBarter();  // all five ropes, the reward's three among them
  EXPECT_EQ(Prop("Rope")->Amount, 0);
  // 10 + 5*4; the second ApplyBarter below must leave it at 30 and not add another 3*4.
  EXPECT_EQ(Prop("Gold")->Amount, 30);
  barter->CatchUp();
  EXPECT_EQ(Prop("Wood")->Amount, 6);  // its change is applied, though it could not run now
  SetCounts({3});
  barter->ApplyBarter();  // counted already, not repeatable: no second trade
  EXPECT_EQ(Prop("Gold")->Amount, 30);
  barter->Repeatable = true;
  // The scene may now repeat, but 0 ropes lie outside 4..100, so Wood stays at 6 and does not
  // become 7.
  barter->Ranges[0] = {4, 100};
  barter->CatchUp();  // nothing begun: the tests decide again
  EXPECT_EQ(Prop("Wood")->Amount, 6);
  // The range was set on the scene by this test, so it is taken off here; the refusal below then
  // rests on the random value.
  barter->RangeProps[0] = nullptr;

  // A barter of a scene that cannot run pays nothing.
  ResetScenario();
  well->RandomValue = 0;
  SetCounts({2});
  SceneAt(2)->ApplyBarter();
  // Two trades would have been affordable. Rope still at 2 shows that the reward before the barter
  // was not applied either.
  EXPECT_EQ(Amounts(), (std::vector<int32_t>{10, 2, 5, 0}));
}

}  // namespace
