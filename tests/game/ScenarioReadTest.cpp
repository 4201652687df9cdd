// The scenario file read back field by field, and the files it refuses.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "game/GameAchievement.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "tests/game/GameFixture.h"

namespace {

using game_testing::FullWorld;
using game_testing::GameModel;
using game_testing::Named;

class ScenarioRead : public GameModel {};

// Positions count from one, so loops that run from zero pass i + 1 and Nth(GetProps(), 1) is the
// first prop. The cast is unchecked: the caller has to name the class the container really holds,
// and the loops below compare the count first so that they ask only for items that should be
// there.
template <class T>
T* Nth(TContainer& container, int32_t index) {
  return static_cast<T*>(container.GetItem(index));
}

void ExpectRange(const TPropRange& got, const TWorldRange& want) {
  EXPECT_EQ(got.Minimum, want.Minimum);
  EXPECT_EQ(got.Maximum, want.Maximum);
}

// Compares one loaded scene with its description. The loaded scene refers to other objects
// directly while the description refers to them by name, so references go through NameOf before
// they are compared. The trace puts the scene's id into every failure raised below, which matters
// because the same checks run for many scenes.
void ExpectScene(const TScene& got, const TWorldScene& want, const TSite* site) {
  SCOPED_TRACE("scene " + std::to_string(want.Id));
  // This compares addresses, not names: the scene has to point back at the very site object whose
  // list it was found in.
  EXPECT_EQ(got.Site, site);
  EXPECT_EQ(got.Id, want.Id);
  // The description has no such value. The count belongs to a running game, so a freshly read
  // scene has to start at zero.
  EXPECT_EQ(got.RunCount, 0);
  EXPECT_EQ(got.Repeatable, want.Repeatable);
  EXPECT_EQ(got.RandomMin, want.RandomMin);
  EXPECT_EQ(got.RandomMax, want.RandomMax);
  EXPECT_EQ(NameOf(got.ConditionSite), want.ConditionSite);
  EXPECT_EQ(got.ConditionType, want.ConditionType);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(NameOf(got.RangeProps[i]), want.RangeProps[i]);
    ExpectRange(got.Ranges[i], want.Ranges[i]);
    EXPECT_EQ(NameOf(got.ChangeProps[i]), want.ChangeProps[i]);
    EXPECT_EQ(got.ChangeAmounts[i], want.ChangeAmounts[i]);
    EXPECT_EQ(NameOf(got.ObjectGroups[i]), want.ObjectGroups[i]);
  }
  EXPECT_EQ(got.Reserved, want.Reserved);
  EXPECT_EQ(got.DialogX, want.DialogX);
  EXPECT_EQ(got.DialogY, want.DialogY);
  EXPECT_EQ(got.TintCode, want.TintCode);
  EXPECT_EQ(got.Cue, want.Cue);
  EXPECT_EQ(NameOf(got.CueSound), want.CueSound);
  EXPECT_EQ(got.Dialog, want.Dialog);
  EXPECT_EQ(NameOf(got.Caption), want.Caption);
  EXPECT_EQ(NameOf(got.Picture), want.Picture);
  EXPECT_EQ(got.PictureSegment, want.PictureSegment);
  // Inputs and outputs are walked by the same index, but their messages differ, so a failure tells
  // which side and which slot is wrong.
  for (int i = 0; i < SceneSlotCount; ++i) {
    EXPECT_EQ(NameOf(got.Inputs[i].Prop), want.Inputs[i].Prop) << "input " << i;
    EXPECT_EQ(got.Inputs[i].Amount, want.Inputs[i].Amount) << "input " << i;
    EXPECT_EQ(NameOf(got.Outputs[i].Prop), want.Outputs[i].Prop) << "output " << i;
    EXPECT_EQ(got.Outputs[i].Amount, want.Outputs[i].Amount) << "output " << i;
  }
  EXPECT_EQ(got.Duration, want.Duration);
  EXPECT_EQ(NameOf(got.EffectSound), want.EffectSound);
  EXPECT_EQ(NameOf(got.Effect), want.Effect);
  EXPECT_EQ(got.ShakeCode, want.ShakeCode);
  EXPECT_EQ(got.ToggleSiteObjects, want.ToggleSiteObjects);
  EXPECT_EQ(got.EndsRun, want.EndsRun);
}

// Compares one loaded site with its description and then goes down into its scenes. The traces
// nest: a failure in a scene reports the region, the site and the scene it lies in.
void ExpectSite(TSite& got, const TWorldSite& want, const TRegion* region) {
  SCOPED_TRACE("site " + want.Name);
  EXPECT_EQ(got.Name, want.Name);
  // As with a scene's site, the owner is checked by address, so a site attached to another region
  // would fail even if its own fields were right.
  EXPECT_EQ(got.Region, region);
  EXPECT_EQ(got.Id, want.Id);
  EXPECT_EQ(got.Position, (TPoint{want.X, want.Y}));
  EXPECT_EQ(got.Reserved[0], want.Reserved[0]);
  EXPECT_EQ(got.Reserved[1], want.Reserved[1]);
  EXPECT_EQ(got.IconFrame, want.IconFrame);
  EXPECT_EQ(NameOf(got.Caption), want.Caption);
  EXPECT_EQ(got.NoIcon, want.NoIcon);
  EXPECT_EQ(got.StartsByItself, want.StartsByItself);
  EXPECT_EQ(got.RespawnMin, want.RespawnMin);
  EXPECT_EQ(got.RespawnMax, want.RespawnMax);
  EXPECT_EQ(got.TimeValue, want.TimeValue);
  EXPECT_EQ(got.Main, want.Main);
  EXPECT_EQ(got.Ending, want.Ending);
  EXPECT_EQ(got.ActionCode, want.ActionCode);
  EXPECT_EQ(NameOf(got.ExitRegion), want.ExitRegion);
  for (int i = 0; i < SiteConditionCount; ++i) {
    EXPECT_EQ(NameOf(got.ConditionSites[i]), want.ConditionSites[i]);
    EXPECT_EQ(got.ConditionTypes[i], want.ConditionTypes[i]);
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(NameOf(got.RangeProps[i]), want.RangeProps[i]);
    ExpectRange(got.Ranges[i], want.Ranges[i]);
    EXPECT_EQ(NameOf(got.DisablingSites[i]), want.DisablingSites[i]);
    EXPECT_EQ(got.DisablingTypes[i], want.DisablingTypes[i]);
  }
  EXPECT_EQ(got.NeedsRevealedTile, want.NeedsRevealedTile);
  // The marks are asked for tile by tile, so a tile marked by mistake is noticed as well as one
  // whose mark is missing. The number printed on failure is the tile's index from zero.
  for (int i = 0; i < TileCount; ++i) EXPECT_EQ(got.HasMark(i), want.RevealTiles[i]) << i;
  EXPECT_EQ(NameOf(got.ObjectGroup), want.ObjectGroup);
  EXPECT_EQ(got.ToggleOnVisit, want.ToggleOnVisit);
  EXPECT_EQ(got.ToggleOnRespawn, want.ToggleOnRespawn);
  EXPECT_EQ(NameOf(got.DisablingProp), want.DisablingProp);
  ExpectRange(got.DisablingRange, want.DisablingRange);
  // A failed ASSERT leaves only this function, and the caller goes on with its next site. It has
  // to come before the loop, which would otherwise ask for scenes that the site does not have.
  ASSERT_EQ(got.Scenes->Count, static_cast<int32_t>(want.Scenes.size()));
  for (size_t i = 0; i < want.Scenes.size(); ++i)
    ExpectScene(*Nth<TScene>(*got.Scenes, static_cast<int32_t>(i + 1)), want.Scenes[i], &got);
}

// Compares one loaded region, with its map, plots and sites, with its description. The name itself
// is not compared here, since the caller picks the description by that name.
void ExpectRegion(TRegion& got, const TWorldRegion& want) {
  SCOPED_TRACE("region " + want.Name);
  EXPECT_EQ(got.Id, want.Id);
  EXPECT_EQ(NameOf(got.Picture), want.Picture);
  EXPECT_EQ(got.InitialTint, (TColor{want.Tint[0], want.Tint[1], want.Tint[2]}));
  EXPECT_EQ(NameOf(got.InitialMusic), want.Music);
  EXPECT_EQ(got.InvertedReveal, want.InvertedReveal);
  EXPECT_EQ(got.Flag, want.Flag);
  for (int i = 0; i < TileCount; ++i) {
    EXPECT_EQ(NameOf(got.Map->GetTile(i).Terrain), want.Tiles[i].Terrain) << "tile " << i;
    EXPECT_EQ(NameOf(got.Map->GetTile(i).Water), want.Tiles[i].Water) << "tile " << i;
  }
  ASSERT_EQ(got.Map->GetPlotCount(), static_cast<int32_t>(want.Plots.size()));
  for (size_t i = 0; i < want.Plots.size(); ++i) {
    // Plots count from zero, unlike the items of a container, so the index goes in as it is,
    // without the + 1 that Nth needs for the sites below.
    const TPlotData& plot = got.Map->GetPlot(static_cast<int32_t>(i));
    const TWorldPlot& w = want.Plots[i];
    EXPECT_EQ(NameOf(plot.Figure), w.Figure);
    EXPECT_EQ(NameOf(plot.Group), w.Group);
    EXPECT_EQ(plot.InitialX, w.InitialX);
    EXPECT_EQ(plot.InitialY, w.InitialY);
    EXPECT_EQ(plot.OffsetX, w.OffsetX);
    EXPECT_EQ(plot.OffsetY, w.OffsetY);
    EXPECT_EQ(NameOf(plot.Sound), w.Sound);
    EXPECT_EQ(plot.SoundInterval, w.SoundInterval);
    EXPECT_EQ(plot.Band, w.Band);
    EXPECT_EQ(plot.InitialHidden, w.InitialHidden);
    EXPECT_EQ(plot.AnimationMode, w.AnimationMode);
  }
  ASSERT_EQ(got.Sites->Count, static_cast<int32_t>(want.Sites.size()));
  for (size_t i = 0; i < want.Sites.size(); ++i)
    ExpectSite(*Nth<TSite>(*got.Sites, static_cast<int32_t>(i + 1)), want.Sites[i], &got);
}

// Writes a full world to bytes, reads them back and compares the model with the description the
// bytes came from. The order follows the dependencies: pools first, then props, regions with all
// they hold, and achievements, so the first failure tends to lie nearest the cause.
TEST_F(ScenarioRead, GivesBackEveryFieldOfEveryRecord) {
  TScenarioWorld world = FullWorld();
  Read(WriteScenario(world));

  // Pools in the file's (ascending) order, each item of its own class.
  const std::vector<std::string>* pools[PoolCount] = {
      &world.Pools.Pictures, &world.Pools.Effectors, &world.Pools.Sounds,   &world.Pools.Terrains,
      &world.Pools.Waters,   &world.Pools.Figures,   &world.Pools.Captions, &world.Pools.Groups};
  // The index is cast straight to TPoolKind, so the list above has to keep the order of that
  // enumeration. A new kind of pool needs its entry at the matching place, or names would be
  // compared with the wrong pool.
  for (int p = 0; p < PoolCount; ++p) {
    TContainer* pool = GetPool(static_cast<TPoolKind>(p));
    ASSERT_EQ(pool->Count, static_cast<int32_t>(pools[p]->size())) << p;
    // This index runs beside the linked list. The count asserted just before keeps it inside the
    // list of expected names.
    int32_t i = 0;
    for (TItem* item = pool->GetFirst(); item; item = item->GetNext())
      EXPECT_EQ(static_cast<TNamedItem*>(item)->Name, (*pools[p])[static_cast<size_t>(i++)]);
  }
  // One sound with the flag and one without, and likewise for the figures below, so a reader that
  // gave every item the same value would fail in either case.
  EXPECT_TRUE(Named<TSound>(*GetPool(poolSounds), "K9Wind")->Environment);
  EXPECT_FALSE(Named<TSound>(*GetPool(poolSounds), "S1Bell")->Environment);
  EXPECT_TRUE(Named<TFigure>(*GetPool(poolFigures), "F7Fire")->IsEffect);
  EXPECT_FALSE(Named<TFigure>(*GetPool(poolFigures), "F1Tree")->IsEffect);

  // Props in the game's order.
  ASSERT_EQ(GetProps().Count, static_cast<int32_t>(world.Props.size()));
  for (size_t i = 0; i < world.Props.size(); ++i) {
    const TWorldProp& want = world.Props[i];
    TProp& got = *Nth<TProp>(GetProps(), static_cast<int32_t>(i + 1));
    SCOPED_TRACE("prop " + want.Name);
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.Id, want.Id);
    EXPECT_EQ(got.Kind, want.Kind);
    EXPECT_EQ(got.HidesSingleAmount, want.HidesSingleAmount);
    EXPECT_EQ(NameOf(got.Picture), want.Picture);
    EXPECT_EQ(got.PictureSegment, want.PictureSegment);
    EXPECT_EQ(NameOf(got.Caption), want.Caption);
    EXPECT_EQ(got.InitialAmount, want.InitialAmount);
  }

  // Regions in the file's order (ascending names), each with its map and sites.
  ASSERT_EQ(GetRegions().Count, 4);
  // Each region is compared with the description of the same name, wherever that stands in the
  // world, so the loop alone says nothing about order. The names are collected here and their
  // order is checked once afterwards.
  std::vector<std::string> order;
  for (TItem* item = GetRegions().GetFirst(); item; item = item->GetNext()) {
    auto* region = static_cast<TRegion*>(item);
    order.push_back(region->Name);
    // A region with an unexpected name matches nothing and is passed over without a check here. It
    // shows up in the comparison of the collected names below.
    for (const TWorldRegion& want : world.Regions)
      if (want.Name == region->Name) ExpectRegion(*region, want);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Camp", "Map", "Moor", "Start"}));
  // The four special regions are four different ones, so two slots read in the wrong order could
  // not go unnoticed.
  EXPECT_EQ(NameOf(GetMenuRegion()), "Moor");
  EXPECT_EQ(NameOf(GetStartRegion()), "Start");
  EXPECT_EQ(NameOf(GetCampRegion()), "Camp");
  EXPECT_EQ(NameOf(GetMapRegion()), "Map");

  ASSERT_EQ(GetAchievements().Count, static_cast<int32_t>(world.Achievements.size()));
  for (size_t i = 0; i < world.Achievements.size(); ++i) {
    const TWorldAchievement& want = world.Achievements[i];
    TAchievement& got = *Nth<TAchievement>(GetAchievements(), static_cast<int32_t>(i + 1));
    SCOPED_TRACE("achievement " + want.Name);
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.Id, want.Id);
    EXPECT_EQ(got.IconFrame, want.IconFrame);
    EXPECT_EQ(NameOf(got.Caption), want.Caption);
    EXPECT_EQ(got.Hidden, want.Hidden);
    EXPECT_EQ(NameOf(got.Prerequisite), want.Prerequisite);
    EXPECT_EQ(got.RequiredCount, want.RequiredCount);
    EXPECT_EQ(NameOf(got.Prop), want.Prop);
  }

  // The next id follows the highest; the load-time tables are gone.
  EXPECT_EQ(NextObjectId(), *world.NextId + 1);
  // References in the file count from one, so index 1 would be the first record of each table. A
  // null here therefore means that the table was emptied, not that the index was out of range.
  EXPECT_EQ(PropByIndex(1), nullptr);
  EXPECT_EQ(RegionByIndex(1), nullptr);
  EXPECT_EQ(SiteByIndex(1), nullptr);
  EXPECT_EQ(AchievementByIndex(1), nullptr);
  EXPECT_EQ(PictureByIndex(1), nullptr);
}

// A file whose tables are empty is a valid file, not a broken one. The reset and the lookups after
// it have to cope with a model that holds no region at all.
TEST_F(ScenarioRead, EmptyTablesGiveNoRegionsAndNoSpecialOnes) {
  Read(WriteScenario(TScenarioWorld{}));
  EXPECT_EQ(GetProps().Count, 0);
  EXPECT_EQ(GetRegions().Count, 0);
  EXPECT_EQ(GetAchievements().Count, 0);
  for (TRegion* special : {GetMenuRegion(), GetStartRegion(), GetCampRegion(), GetMapRegion()})
    EXPECT_EQ(special, nullptr);
  // A game in a world without regions is in none, and nothing reaches for one.
  ResetScenario();
  EXPECT_EQ(GetCurrentRegion(), nullptr);
  SetCurrentRegion(nullptr);
  EXPECT_EQ(GetPreviousRegion(), nullptr);
  // The ids belong to nothing, so each lookup has to give null instead of stepping from a missing
  // region to its sites or from a missing site to its scenes.
  EXPECT_EQ(FindRegionById(1), nullptr);
  EXPECT_EQ(FindSiteById(1, 2), nullptr);
  EXPECT_EQ(FindSceneById(1, 2, 3), nullptr);
  EXPECT_EQ(FindEarnedAchievement(), nullptr);
}

// Zero, small negative numbers and the lowest possible integer are each tried as a reference. They
// have to load as null, in contrast to a number past the end of a table, which makes the file
// broken.
TEST_F(ScenarioRead, ReferencesBelowOneAreNone) {
  TScenarioFile file = ComposeScenario(FullWorld());
  file.Props[0].Record.Caption = 0;
  file.Props[0].Record.Picture = -7;
  file.Regions[0].Sites[0].Record.ExitRegion = INT32_MIN;
  // Every special region is none here, although the file still holds its four regions.
  file.SpecialRegions = {0, -1, 0, 0};
  Read(WriteScenarioFile(file));
  TProp* first = Nth<TProp>(GetProps(), 1);
  EXPECT_EQ(first->Caption, nullptr);
  EXPECT_EQ(first->Picture, nullptr);
  // The key starts with other text, so the check fails if a prop without a caption leaves the
  // string untouched instead of clearing it.
  std::string key = "stale";
  first->GetCaptionKey(key);
  EXPECT_EQ(key, "");
  EXPECT_EQ(Nth<TSite>(*Nth<TRegion>(GetRegions(), 1)->Sites, 1)->ExitRegion, nullptr);
  EXPECT_EQ(GetStartRegion(), nullptr);
  // With no start region the reset chooses none of the existing regions in its place.
  ResetScenario();
  EXPECT_EQ(GetCurrentRegion(), nullptr);
}

// A broken file: how it is made from a good one, and the section that refuses it.
struct TBrokenCase {
  const char* Name;
  int Section;
  // Changes the file it is given in place, so the test hands it a copy.
  std::function<void(TScenarioFile&)> Break;
};

TEST_F(ScenarioRead, RefusesBrokenFilesNamingTheFileAndTheSection) {
  const TScenarioFile good = ComposeScenario(FullWorld());
  // The number of sites in the whole file, not in one region. Sites are referred to by an index
  // from one into that shared table, so this number is the last valid reference and sites + 1 the
  // first one past it.
  const int32_t sites = static_cast<int32_t>(good.SiteNames.size());
  // Moor is the third region of the file: its first site has the scenes.
  auto moor = [](TScenarioFile& f) -> TScenarioFileRegion& { return f.Regions[2]; };
  auto well = [&](TScenarioFile& f) -> TScenarioFileSite& { return moor(f).Sites[0]; };
  // The section is the one being read when the fault can first be seen. A scene id equal to a prop
  // id is refused in section 6, where the second of the two appears, and a region id equal to a
  // site id in section 7. Limits are tried just past the end, such as special region 5 of 4, and
  // far past it.
  const TBrokenCase cases[] = {
      {"negative pool count", 1, [](TScenarioFile& f) { f.PoolCounts[2] = -1; }},
      {"huge pool count", 1, [](TScenarioFile& f) { f.PoolCounts[0] = INT32_MAX; }},
      {"negative prop count", 2, [](TScenarioFile& f) { f.PropCount = -3; }},
      {"huge prop count", 2, [](TScenarioFile& f) { f.PropCount = 1 << 28; }},
      {"prop picture past its table", 2, [](TScenarioFile& f) { f.Props[1].Record.Picture = 4; }},
      {"prop caption far past", 2, [](TScenarioFile& f) { f.Props[0].Record.Caption = INT32_MAX; }},
      {"prop kind 7", 2, [](TScenarioFile& f) { f.Props[2].Record.Kind = 7; }},
      {"repeated prop id", 2,
       [](TScenarioFile& f) { f.Props[1].Record.Id = f.Props[0].Record.Id; }},
      {"huge region count", 3, [](TScenarioFile& f) { f.RegionCount = INT32_MAX; }},
      {"region count the file cannot fill", 3, [](TScenarioFile& f) { f.RegionCount = 9; }},
      {"negative site count", 4, [](TScenarioFile& f) { f.SiteCount = INT32_MIN; }},
      {"huge achievement count", 5, [](TScenarioFile& f) { f.AchievementCount = 1 << 30; }},
      {"region's site count past the site table", 6,
       [&](TScenarioFile& f) { f.Regions[0].SiteCount = sites + 1; }},
      {"region's site count huge", 6, [](TScenarioFile& f) { f.Regions[3].SiteCount = INT32_MAX; }},
      {"region's site count negative", 6, [](TScenarioFile& f) { f.Regions[1].SiteCount = -1; }},
      {"site in no region", 6, [](TScenarioFile& f) { f.SiteNames.push_back("Zz"); }},
      {"scene count huge", 6, [&](TScenarioFile& f) { well(f).Record.SceneCount = INT32_MAX; }},
      {"condition site past", 6,
       [&](TScenarioFile& f) { well(f).Record.ConditionSites[0] = sites + 1; }},
      {"exit region far past", 6, [&](TScenarioFile& f) { well(f).Record.ExitRegion = 1 << 30; }},
      {"disabling prop past", 6, [&](TScenarioFile& f) { well(f).Record.DisablingProp = 8; }},
      {"object group past", 6, [&](TScenarioFile& f) { well(f).Record.ObjectGroup = 3; }},
      {"scene output prop past", 6,
       [&](TScenarioFile& f) { well(f).Scenes[0].Outputs[1].Prop = 8; }},
      {"scene cue sound far past", 6,
       [&](TScenarioFile& f) { well(f).Scenes[0].CueSound = INT32_MAX; }},
      {"scene effect past", 6, [&](TScenarioFile& f) { well(f).Scenes[0].Effect = 2; }},
      {"scene condition site past", 6,
       [&](TScenarioFile& f) { well(f).Scenes[1].ConditionSite = sites + 1; }},
      {"dialog kind 64", 6, [&](TScenarioFile& f) { well(f).Scenes[1].Dialog = 64; }},
      {"negative dialog kind", 6, [&](TScenarioFile& f) { well(f).Scenes[1].Dialog = -1; }},
      {"scene id repeats a prop id", 6,
       [&](TScenarioFile& f) { well(f).Scenes[1].Id = f.Props[6].Record.Id; }},
      {"site id repeats a scene id", 6,
       [&](TScenarioFile& f) { moor(f).Sites[1].Record.Id = well(f).Scenes[0].Id; }},
      {"tile terrain past", 7, [&](TScenarioFile& f) { moor(f).Tiles[40].Terrain = 3; }},
      {"tile water far past", 7, [&](TScenarioFile& f) { f.Regions[0].Tiles[71].Water = 1 << 29; }},
      {"plot figure past", 7, [&](TScenarioFile& f) { moor(f).Plots[1].Figure = 3; }},
      {"plot sound past", 7, [&](TScenarioFile& f) { moor(f).Plots[0].Sound = 4; }},
      {"negative plot count", 7, [&](TScenarioFile& f) { moor(f).PlotCount = -1; }},
      {"huge plot count", 7, [&](TScenarioFile& f) { moor(f).PlotCount = INT32_MAX; }},
      {"region id repeats a site id", 7,
       [&](TScenarioFile& f) { f.Regions[0].Record.Id = well(f).Record.Id; }},
      {"special region past", 8, [](TScenarioFile& f) { f.SpecialRegions[2] = 5; }},
      {"special region far past", 8, [](TScenarioFile& f) { f.SpecialRegions[0] = INT32_MAX; }},
      {"prerequisite past", 9, [](TScenarioFile& f) { f.Achievements[0].Prerequisite = 4; }},
      {"achievement prop far past", 9, [](TScenarioFile& f) { f.Achievements[2].Prop = 1 << 30; }},
      {"achievement caption past", 9, [](TScenarioFile& f) { f.Achievements[1].Caption = 5; }},
      {"achievement id repeats a region id", 9,
       [](TScenarioFile& f) { f.Achievements[2].Id = f.Regions[1].Record.Id; }},
  };
  for (const TBrokenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a fresh copy, so the changes do not pile up and the refusal comes from
    // this case alone.
    TScenarioFile file = good;
    c.Break(file);
    // Stays empty if the read raises nothing, and then the search below finds no text and the case
    // fails. No separate check for a missing exception is needed.
    std::string message;
    try {
      Read(WriteScenarioFile(file));
    } catch (const std::exception& failure) {
      message = failure.what();
    }
    // The bracket after the number is part of the search, since "section 1" alone would also be
    // found in a message about section 10.
    EXPECT_NE(message.find("Broken scenario file \"S0Scenario.dat\" in section " +
                           std::to_string(c.Section) + " ("),
              std::string::npos)
        << message;
    // Nothing half-read stays behind.
    EXPECT_EQ(GetProps().Count + GetRegions().Count + GetAchievements().Count, 0);
    for (int p = 0; p < PoolCount; ++p) EXPECT_EQ(GetPool(static_cast<TPoolKind>(p))->Count, 0);
    EXPECT_EQ(GetStartRegion(), nullptr);
  }
}

// Cuts a good file twice in each of its ten sections and expects the refusal to name the section
// where the bytes ran out, apart from the early refusal explained below.
TEST_F(ScenarioRead, RefusesAFileCutShortInEverySection) {
  TScenarioLayout layout;
  const std::string bytes = WriteScenarioFile(ComposeScenario(FullWorld()), &layout);
  for (int section = 1; section <= 10; ++section) {
    SCOPED_TRACE(section);
    // The region count is checked against what every region takes of sections 6 and 7 at the
    // least before any region is made, so a file that ends in sections 4 to 7 may be refused at
    // that count already.
    auto names = [](const std::string& message, int s) {
      return message.find("in section " + std::to_string(s) + " (") != std::string::npos;
    };
    // Two bytes into the section, and one byte before the next section begins.
    size_t end = section < 10 ? layout.SectionStart[static_cast<size_t>(section)] : bytes.size();
    for (size_t cut : {layout.SectionStart[static_cast<size_t>(section - 1)] + 2, end - 1}) {
      std::string message;
      try {
        Read(bytes.substr(0, cut));
      } catch (const std::exception& failure) {
        message = failure.what();
      }
      // Section 3 is accepted in place of the real one only for cuts in sections 4 to 7. From
      // section 8 on, the message has to name the exact section.
      EXPECT_TRUE(names(message, section) || (section >= 4 && section <= 7 && names(message, 3)))
          << cut << ": " << message;
      EXPECT_EQ(GetRegions().Count, 0);
    }
  }
  // Bytes after the last field are not read.
  Read(bytes + "trailing");
  // This read follows twenty refused ones on the same fixture, so it also shows that a good file
  // still loads after failures.
  EXPECT_EQ(GetRegions().Count, 4);
}

}  // namespace
