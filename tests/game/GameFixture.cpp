/*
 * Starts the pools and the scenario for a test, hands prepared bytes to the scenario reader, and
 * builds in code a world whose records carry values easy to tell apart. FullWorld fills the pools'
 * names first, then props, regions with their plots and sites, and achievements, taking the site
 * Well and its two scenes from the helpers above it. Ids are assigned last, once the records that
 * name each other are in place. Reading needs the containers that SetUp starts, and TearDown ends
 * them in reverse order.
 */
#include "tests/game/GameFixture.h"

#include "game/GamePool.h"
#include "game/GameScenario.h"

namespace game_testing {

void GameModel::SetUp() {
  InitializePools();
  InitializeScenario();
}

void GameModel::TearDown() {
  FinalizeScenario();
  FinalizePools();
}

// The bytes go into a fresh stream that lives just for this call; a std::string can hold zero
// bytes, so binary data passes through whole.
void GameModel::Read(const std::string& bytes) {
  TMemoryStream stream;
  stream.Memory = bytes;
  ReadScenario(stream);
}

// A linear search with an exact comparison: the first of two equal names wins, and nullptr means
// no match. The cast is unchecked, so the container must hold TNamedItem objects.
TNamedItem* Named(TContainer& container, const std::string& name) {
  for (TItem* item = container.GetFirst(); item; item = item->GetNext())
    if (static_cast<TNamedItem*>(item)->Name == name) return static_cast<TNamedItem*>(item);
  return nullptr;
}

namespace {

TWorldScene RewardScene() {
  TWorldScene s;
  s.Repeatable = true;
  s.RandomMin = -5;
  s.RandomMax = 60;
  s.ConditionSite = "Gate";
  s.ConditionType = 2;
  s.RangeProps = {"Gold", "Fear"};
  s.Ranges = {{{1, 9}, {-3, 3}}};
  s.Reserved = 0xAB;
  s.DialogX = 12.5f;
  s.DialogY = -40.0f;
  s.TintCode = 150;
  s.Cue = 3;
  s.CueSound = "J9Song";
  s.Dialog = 34;  // rewards 2
  s.Caption = "CapScene";
  s.Picture = "P3Scene";
  s.PictureSegment = 6;
  s.Outputs[0] = {"Gold", 4};
  s.Outputs[1] = {"Rope", 1};
  // The first slot stays empty and the second is used; BarterScene does the reverse, so between
  // them both positions carry a name and an amount.
  s.ChangeProps = {"", "Fear"};
  s.ChangeAmounts = {0, -9};
  s.Duration = 1.5f;
  s.EffectSound = "S1Bell";
  s.Effect = "E7Spark";
  s.ShakeCode = 2;
  s.ToggleSiteObjects = true;
  s.ObjectGroups = {"", "G2Birds"};
  s.EndsRun = true;
  return s;
}

TWorldScene BarterScene() {
  TWorldScene s;
  s.RandomMin = 1;
  s.RandomMax = 100;
  s.Dialog = 42;  // barter 2
  s.Inputs[0] = {"Gold", 3};
  s.Inputs[1] = {"Dog", 1};
  s.Outputs[0] = {"Rope", 2};
  s.Outputs[1] = {"Luck", 5};
  s.ChangeProps = {"Quest", ""};
  s.ChangeAmounts = {1, 0};
  s.Duration = 0.25f;
  return s;
}

TWorldSite Well() {
  TWorldSite w;
  w.Name = "Well";
  w.X = -150.25f;
  w.Y = 75.0f;
  w.Reserved = {11, -12};
  w.IconFrame = 4;
  w.Caption = "CapSite";
  w.NoIcon = true;
  w.RespawnMin = 2;
  w.RespawnMax = 5;
  w.TimeValue = 3;
  w.Main = true;
  w.ActionCode = 50;
  w.ExitRegion = "Camp";
  // Slots 1 and 3 are filled with gaps between them. Gate stands in the same region but after this
  // site, and Tent belongs to another region.
  w.ConditionSites = {"", "Gate", "", "Tent"};
  w.ConditionTypes = {0, 2, 0, 4};
  w.RangeProps = {"Fear", "Gold"};
  w.Ranges = {{{-1, 1}, {2, 8}}};
  w.NeedsRevealedTile = true;
  w.RevealTiles.set(0).set(9).set(71);
  w.ObjectGroup = "G1Trees";
  w.ToggleOnVisit = true;
  w.ToggleOnRespawn = true;
  // The second slot has a type but no site name, unlike the condition slots above, where an empty
  // name goes with type 0.
  w.DisablingSites = {"Gate", ""};
  w.DisablingTypes = {3, 5};
  w.DisablingProp = "Quest";
  w.DisablingRange = {1, 1};
  w.Scenes = {RewardScene(), BarterScene()};
  return w;
}

}  // namespace

TScenarioWorld FullWorld() {
  TScenarioWorld w;
  // The names used by the records below must appear in these lists, which are kept in name order;
  // a new picture, sound or caption needs its entry here as well.
  w.Pools.Pictures = {"P1Back", "P2Props", "P3Scene"};
  w.Pools.Effectors = {"E7Spark"};
  w.Pools.Sounds = {"J9Song", "K9Wind", "S1Bell"};
  w.Pools.Terrains = {"T1Grass8", "T2Sand"};
  w.Pools.Waters = {"W1Lake"};
  w.Pools.Figures = {"F1Tree", "F7Fire"};
  w.Pools.Captions = {"CapAch", "CapProp", "CapScene", "CapSite"};
  w.Pools.Groups = {"G1Trees", "G2Birds"};
  w.Props = {{"Gold", 0, worldProperty, true, "P2Props", 3, "CapProp", 5},
             {"Luck", 0, worldTalent, false, "P2Props", 4, "", 0},
             {"Swim", 0, worldSkill, false, "", 0, "", 1},
             {"Dog", 0, worldCompanion, false, "P2Props", 5, "", 1},
             {"Rope", 0, worldItem, false, "P2Props", 6, "", 2},
             {"Quest", 0, worldTask, false, "", 0, "", 0},
             {"Fear", 0, worldHiddenVariable, false, "", 0, "", -2}};

  TWorldRegion moor;
  moor.Name = "Moor";
  moor.Picture = "P1Back";
  moor.Tint = {0.5f, 0.25f, 0.75f};
  moor.Music = "J9Song";
  moor.InvertedReveal = true;
  moor.Flag = 7;
  moor.Tiles[0] = {"T1Grass8", "W1Lake"};
  moor.Tiles[71] = {"T2Sand", ""};
  TWorldPlot tree;
  tree.Figure = "F1Tree";
  tree.Group = "G1Trees";
  tree.InitialX = -300.5f;
  tree.InitialY = 120.0f;
  tree.OffsetX = 3.0f;
  tree.OffsetY = -4.0f;
  tree.Sound = "K9Wind";
  tree.SoundInterval = 9;
  tree.Band = 3;
  tree.InitialHidden = true;
  tree.AnimationMode = 2;
  TWorldPlot fire;
  fire.Figure = "F7Fire";
  fire.Band = 7;
  moor.Plots = {tree, fire};
  TWorldSite gate;
  gate.Name = "Gate";
  gate.X = 200.0f;
  gate.Y = -100.0f;
  moor.Sites = {Well(), gate};

  // A null site gives a region without any sites, as for Map; otherwise the region gets one site
  // with a single text scene.
  auto plain = [](const char* name, const char* site) {
    TWorldRegion region;
    region.Name = name;
    if (site) {
      TWorldSite s;
      s.Name = site;
      TWorldScene text;
      text.Dialog = 2;  // text
      text.Caption = "CapScene";
      s.Scenes = {text};
      region.Sites = {s};
    }
    return region;
  };
  w.Regions = {moor, plain("Camp", "Tent"), plain("Map", nullptr), plain("Start", "Road")};
  w.MenuRegion = "Moor";
  w.StartRegion = "Start";
  w.CampRegion = "Camp";
  w.MapRegion = "Map";
  w.Achievements = {{"Rich", 0, 2, "CapAch", false, "", 10, "Gold"},
                    {"Secret", 0, 3, "", true, "Rich", 99, "Luck"},
                    {"Lonely", 0, 4, "", true, "", 2, "Dog"}};
  AssignScenarioIds(w);
  return w;
}

}  // namespace game_testing
