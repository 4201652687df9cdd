// Props of every kind, their texts and the stash; achievements; the resource pools.

#include <gtest/gtest.h>

#include <climits>

#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAchievement.h"
#include "game/GameMap.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "tests/game/GameFixture.h"
#include "tests/support/StorageFixture.h"

namespace {

using game_testing::FullWorld;
using game_testing::Named;

class Props : public game_testing::GameModel {
 protected:
  void SetUp() override {
    GameModel::SetUp();
    Read(WriteScenario(FullWorld()));
    ResetScenario();
  }
  TProp* Prop(const char* name) { return Named<TProp>(GetProps(), name); }
};

TEST_F(Props, StashPutsAsideCompanionsAndItemsOnlyAndKeepsAnEarlierStash) {
  // Start: Gold 5 (property), Luck 0, Swim 1, Dog 1 (companion), Rope 2 (item), Quest 0, Fear -2.
  const char* names[] = {"Gold", "Luck", "Swim", "Dog", "Rope", "Quest", "Fear"};
  struct TStep {
    const char* What;
    std::function<void()> Run;
    int32_t Amounts[7];
    int32_t Stashes[7];
  };
  const TStep steps[] = {
      {"stash", StashCompanionsAndItems, {5, 0, 1, 0, 0, 0, -2}, {0, 0, 0, 1, 2, 0, 0}},
      {"gain a dog",
       [this] { Prop("Dog")->Amount = 2; },
       {5, 0, 1, 2, 0, 0, -2},
       {0, 0, 0, 1, 2, 0, 0}},
      // A second stash while one is held: the dog joins the first stash, the rope keeps its own.
      {"stash again", StashCompanionsAndItems, {5, 0, 1, 0, 0, 0, -2}, {0, 0, 0, 3, 2, 0, 0}},
      {"gain a rope",
       [this] { Prop("Rope")->Amount = 4; },
       {5, 0, 1, 0, 4, 0, -2},
       {0, 0, 0, 3, 2, 0, 0}},
      // Restoring adds to what was gained in the meantime.
      {"restore", RestoreCompanionsAndItems, {5, 0, 1, 3, 6, 0, -2}, {0, 0, 0, 0, 0, 0, 0}},
      {"restore again", RestoreCompanionsAndItems, {5, 0, 1, 3, 6, 0, -2}, {0, 0, 0, 0, 0, 0, 0}},
      {"stash, restore",
       [] {
         StashCompanionsAndItems();
         RestoreCompanionsAndItems();
       },
       {5, 0, 1, 3, 6, 0, -2},
       {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TStep& step : steps) {
    step.Run();
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(Prop(names[i])->Amount, step.Amounts[i]) << step.What << ": " << names[i];
      EXPECT_EQ(Prop(names[i])->Stash, step.Stashes[i]) << step.What << ": " << names[i];
    }
  }
}

TEST_F(Props, StashAndRestoreStopAtTheEndsOfTheRange) {
  TProp* dog = Prop("Dog");
  dog->Amount = INT32_MAX;
  StashCompanionsAndItems();
  dog->Amount = 10;
  StashCompanionsAndItems();
  EXPECT_EQ(dog->Stash, INT32_MAX);
  dog->Amount = 1;
  RestoreCompanionsAndItems();
  EXPECT_EQ(dog->Amount, INT32_MAX);
  EXPECT_EQ(AddAmounts(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(AddAmounts(-3, 5), 2);
}

TEST_F(Props, ResetGivesEveryKindItsInitialAmount) {
  const TScenarioWorld world = FullWorld();
  for (const TWorldProp& want : world.Props) {
    TProp* prop = Prop(want.Name.c_str());
    EXPECT_EQ(prop->Kind, want.Kind);
    EXPECT_EQ(prop->Amount, want.InitialAmount) << want.Name;  // a hidden variable may be negative
  }
}

// Achievements earned by props, revealed by their prerequisite or their own count.
TEST_F(Props, AchievementsAreEarnedByPropsAndRevealedInTheirWay) {
  auto* rich = Named<TAchievement>(GetAchievements(), "Rich");      // Gold >= 10
  auto* secret = Named<TAchievement>(GetAchievements(), "Secret");  // hidden, after Rich
  auto* lonely = Named<TAchievement>(GetAchievements(), "Lonely");  // hidden, Dog >= 2
  EXPECT_TRUE(rich->Revealed);
  EXPECT_FALSE(secret->IsCompleted());
  EXPECT_FALSE(lonely->IsCompleted());
  EXPECT_EQ(FindEarnedAchievement(), nullptr);

  Prop("Gold")->Amount = 10;
  EXPECT_EQ(FindEarnedAchievement(), rich);
  // Revealed by its prerequisite while its own count is far off.
  EXPECT_TRUE(secret->IsCompleted());
  EXPECT_FALSE(secret->IsNewlyEarned());
  Prop("Gold")->Amount = 0;
  EXPECT_TRUE(secret->IsCompleted());  // stays revealed until the next reset
  EXPECT_FALSE(lonely->IsCompleted());
  Prop("Dog")->Amount = 2;
  Prop("Luck")->Amount = 99;
  EXPECT_TRUE(lonely->IsCompleted());
  EXPECT_EQ(FindEarnedAchievement(), secret);  // both earned: the first in list order

  ResetScenario();
  EXPECT_FALSE(secret->Revealed);
  EXPECT_FALSE(lonely->Revealed);
  // One without prop and with a count of 0 is earned at once.
  rich->Prop = nullptr;
  rich->RequiredCount = 0;
  EXPECT_EQ(FindEarnedAchievement(), rich);
}

// A player's profile holds the achievements already recorded.
class ProfileAchievements : public testing_support::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
    StartStorage();
    InitializePlayers();
    SelectOrCreatePlayer("Ann");
    InitializePools();
    InitializeScenario();
    TMemoryStream stream;
    stream.Memory = WriteScenario(FullWorld());
    ReadScenario(stream);
    ResetScenario();
  }
};

TEST_F(ProfileAchievements, ARecordedOneIsAchievedButNeverOfferedAgain) {
  auto* rich = Named<TAchievement>(GetAchievements(), "Rich");
  auto* secret = Named<TAchievement>(GetAchievements(), "Secret");
  GetCurrentPlayer()->Achievements.push_back(rich->Id);
  EXPECT_TRUE(rich->IsAchieved());
  EXPECT_TRUE(secret->IsCompleted());  // its prerequisite is held by the player
  Named<TProp>(GetProps(), "Gold")->Amount = 50;
  EXPECT_TRUE(rich->IsAchieved());
  EXPECT_FALSE(rich->IsNewlyEarned());
  EXPECT_EQ(FindEarnedAchievement(), nullptr);
}

// The captions and labels of the prop texts.
class PropTexts : public testing_support::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
    AddTable("Languages/english", scriptGame,
             {{"LabelRequirement", "Needed"},
              {"LabelIHave", "I have"},
              {"LabelLoss", "Lost"},
              {"LabelReward", "Found"},
              {"LabelCost", "Cost"},
              {"LabelPurchase", "Bought"},
              {"LabelResource", "Used"},
              {"LabelProduct", "Made"}});
    AddTable("Languages/english", scriptScenario, {{"CapRope", "Rope"}});
    StartStorage();
    InitializeScript();
    LoadScript(scriptGame, false);
    LoadScript(scriptScenario, false);
  }
};

TEST_F(PropTexts, ShowTheAmountUnlessASingleOneIsHidden) {
  TCaption caption("CapRope");
  TProp rope("Rope");
  rope.Caption = &caption;
  TProp bare("Bare");
  bare.Amount = 0;
  struct TCase {
    TProp* Prop;
    bool Hides;
    int32_t Amount, Count;
    std::function<void(const TProp&, int32_t, std::string&)> Describe;
    const char* Text;
  };
  auto describe = [](const TProp& p, int32_t, std::string& text) { p.Describe(text); };
  auto req = [](const TProp& p, int32_t n, std::string& t) { p.DescribeRequirement(n, t); };
  auto loss = [](const TProp& p, int32_t n, std::string& t) { p.DescribeLoss(n, t); };
  auto reward = [](const TProp& p, int32_t n, std::string& t) { p.DescribeReward(n, t); };
  auto cost = [](const TProp& p, int32_t n, std::string& t) { p.DescribeCost(n, t); };
  auto purchase = [](const TProp& p, int32_t n, std::string& t) { p.DescribePurchase(n, t); };
  auto resource = [](const TProp& p, int32_t n, std::string& t) { p.DescribeResource(n, t); };
  auto product = [](const TProp& p, int32_t n, std::string& t) { p.DescribeProduct(n, t); };
  const TCase cases[] = {
      {&rope, true, 1, 0, describe, "Rope"},
      {&rope, true, 3, 0, describe, "Rope: 3"},
      {&rope, false, 0, 0, describe, "Rope: 0"},
      {&rope, false, 1, 0, describe, "Rope: 1"},
      {&rope, true, 5, 1, req, "Needed\nRope"},
      {&rope, true, 5, 2, req, "Needed\nRope: 2\nI have: 5"},
      {&rope, false, 5, 1, req, "Needed\nRope: 1\nI have: 5"},
      {&rope, true, 5, 1, loss, "Lost\nRope"},
      {&rope, false, 5, 1, loss, "Lost\nRope: -1"},
      {&rope, true, 5, 4, reward, "Found\nRope: +4"},
      {&rope, true, 2, 1, cost, "Cost\nRope: -1\nI have: 20"},
      {&rope, true, 2, 1, purchase, "Bought\nRope: +1\nI have: 20"},
      {&rope, false, 2, 3, resource, "Used\nRope: -3\nI have: 20"},
      {&rope, false, 2, 3, product, "Made\nRope: +3\nI have: 20"},
      // Without a caption the text begins with the label and a line feed.
      {&bare, false, 0, 2, reward, "Found\n: +2"},
      {&bare, false, 0, 0, describe, ": 0"},
  };
  for (const TCase& c : cases) {
    c.Prop->HidesSingleAmount = c.Hides;
    c.Prop->Amount = c.Amount;
    // The exchange texts tell what the rows show the player having, not the amount itself.
    c.Prop->ShownAmount = c.Amount * 10;
    std::string text = "stale";
    c.Describe(*c.Prop, c.Count, text);
    EXPECT_EQ(text, c.Text);
  }
}

// The pools: the kind of an item is told by its name; indexes below 1 and past the table are
// none; the frame's advance runs once per frame stamp.
class Pools : public testing_support::StorageTest {};

TEST_F(Pools, ItemsTellTheirKindByName) {
  InitializePools();
  TScenarioFile file;
  file.Pools[poolSounds] = {"K9Wind", "k9Wind", "AK", "", "K"};
  file.Pools[poolFigures] = {"F7Fire", "7Tree", "F", ""};
  file.Pools[poolTerrains] = {"T1Grass8", "T2Sand", "T3"};
  TMemoryStream stream;
  stream.Memory = WriteScenarioFile(file);
  LoadPools(stream);
  bool environment[] = {true, false, false, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SoundByIndex(i + 1)->Environment, environment[i]) << i;
  bool effect[] = {true, false, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FigureByIndex(i + 1)->IsEffect, effect[i]) << i;
  // The 6th and 7th characters weigh, and an 8th when the name has exactly eight.
  int32_t priorities[] = {'s' * 16384 + 's' * 128 + '8', 'd' * 16384, 0};
  for (int i = 0; i < 3; ++i) {
    TTerrain* terrain = TerrainByIndex(i + 1);
    terrain->Load();  // no video: no texture, loaded all the same
    EXPECT_EQ(terrain->Priority, priorities[i]) << terrain->Name;
    EXPECT_TRUE(terrain->Loaded);
  }
  for (int32_t index : {0, -1, INT32_MIN, 6, INT32_MAX}) {
    EXPECT_EQ(PictureByIndex(index), nullptr);
    EXPECT_EQ(EffectorByIndex(index), nullptr);
    EXPECT_EQ(SoundByIndex(index), nullptr);
    EXPECT_EQ(TerrainByIndex(index), nullptr);
    EXPECT_EQ(WaterByIndex(index), nullptr);
    EXPECT_EQ(FigureByIndex(index), nullptr);
    EXPECT_EQ(CaptionByIndex(index), nullptr);
    EXPECT_EQ(GroupByIndex(index), nullptr);
  }
  ReleasePoolIndexes();
  EXPECT_EQ(SoundByIndex(1), nullptr);
  EXPECT_EQ(GetPool(poolSounds)->Count, 5);
  FinalizePools();
}

TEST_F(Pools, SoundsRunDownOncePerFrame) {
  InitializePools();
  InitializeTimer();
  ResumeTimer();
  system.Counter += 250;  // a quarter of a second at 1000 counts a second
  UpdateTimer();
  ASSERT_FLOAT_EQ(GetFrameTime(), 0.25f);
  auto* bell = new TSound("S1Bell");
  GetPool(poolSounds)->Add(bell, false);
  bell->SetRemaining(1.0f);
  SetFrameStamp(7);
  UpdatePools();
  UpdatePools();
  EXPECT_FLOAT_EQ(bell->Remaining, 0.75f);
  SetFrameStamp(8);
  UpdatePools();
  EXPECT_FLOAT_EQ(bell->Remaining, 0.5f);
  EXPECT_TRUE(bell->IsRunning());
  FinalizeTimer();
  FinalizePools();
}

// Places on the map and their tiles: halves go to the even neighbour, and a point a little left
// of or above the map still falls in column or row 0.
TEST(Map, PositionToTile) {
  struct {
    float X, Y;
    int32_t Column, Row;
  } cases[] = {{-800, -450, 0, 0}, {799, 449, 7, 8},   {800, 0, 8, 4},
               {-850, 0, 0, 4},    {-600.5f, 0, 1, 4}, {-601.5f, 0, 0, 4},
               {0, -549, 4, 0},    {0, -551, 4, -1},   {3.0e38f, -3.0e38f, INT32_MAX, INT32_MIN}};
  for (const auto& c : cases) {
    int32_t column = -9, row = -9;
    PositionToTile(c.X, c.Y, column, row);
    EXPECT_EQ(column, c.Column) << c.X;
    EXPECT_EQ(row, c.Row) << c.Y;
  }
}

TEST(Scene, LegendKeyIsTheIdInHexadecimal) {
  TScene scene;
  struct {
    int32_t Id;
    const char* Key;
  } cases[] = {{10, "SceneLegendHA"},
               {255, "SceneLegendHFF"},
               {300, "SceneLegendH12C"},
               {0, "SceneLegendH0"}};
  for (const auto& c : cases) {
    scene.Id = c.Id;
    std::string key;
    scene.GetLegendKey(key);
    EXPECT_EQ(key, c.Key);
  }
  // The kinds' slots, as the reader takes them over.
  EXPECT_EQ(DialogProps[dlgMake21].Inputs, 2);
  EXPECT_EQ(DialogProps[dlgMake81].Outputs, 1);
  EXPECT_EQ(DialogProps[dlgMake18].Outputs, 8);
  EXPECT_EQ(DialogProps[dlgBarter3].Inputs, 3);
  EXPECT_STREQ(DialogProps[dlgIllustratedTextLeft].Caption, "Illustrated text (left)");
}

}  // namespace
