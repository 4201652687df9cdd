// The map control's tiles on the recording device: the blends made for a tile from its
// neighbourhood, water edges, the fog before, during and after a site's reveal, the revealed
// test at and beyond the map's edges, the render targets, and that an unchanged frame works
// nothing out again.

#include <gtest/gtest.h>

#include <bitset>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/media/EngineEffects.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/game/GameFixture.h"
#include "tests/game/MapArt.h"
#include "tests/game/MapFixture.h"
#include "tests/support/GuiFixture.h"
#include "tools/DemoMapArt.h"
#include "tools/ScenarioWriter.h"
#include "tools/TextureWriters.h"

using namespace testing_support;
using game_testing::Named;

namespace {

// Priorities follow the names' 6th and 7th characters: grass lowest, rock and snow equal.
const std::vector<std::string> TerrainNames = {"G4TerAAgr", "G4TerBBsa", "G4TerCCro", "G4TerCCsn",
                                               "G4TerD0aa", "G4TerD1aa", "G4TerD2aa", "G4TerD3aa",
                                               "G4TerD4aa", "G4TerD5aa", "G4TerD6aa", "G4TerD7aa"};
const std::vector<std::string> WaterNames = {"G5Water1", "G5Water2"};

// Tiles of the sites: the well clears a block in the middle, the cairn the top-left corner.
constexpr int32_t WellTiles[] = {27, 28, 35, 36};
constexpr int32_t CairnTile = 0;

TScenarioWorld MapWorld() {
  TScenarioWorld w;
  w.Pools.Pictures = {"G1Moor"};
  w.Pools.Terrains = TerrainNames;
  w.Pools.Waters = WaterNames;
  TWorldRegion moor;
  moor.Name = "Moor";
  moor.Picture = "G1Moor";
  moor.Tint = {0.5f, 0.75f, 1.0f};
  for (TWorldTile& tile : moor.Tiles) tile.Terrain = "G4TerAAgr";
  moor.Tiles[28].Terrain = "G4TerBBsa";
  TWorldSite well;
  well.Name = "Well";
  for (int32_t tile : WellTiles) well.RevealTiles.set(static_cast<size_t>(tile));
  TWorldSite cairn;
  cairn.Name = "Cairn";
  cairn.RevealTiles.set(CairnTile);
  TWorldSite gate;
  gate.Name = "Gate";  // clears no tiles
  moor.Sites = {well, cairn, gate};
  w.Regions = {moor};
  w.StartRegion = "Moor";
  return w;
}

class MapTiles : public GuiTest {
 protected:
  TGuiControlMap* map = nullptr;

  void SetUp() override {
    GuiTest::SetUp();
    WriteLatinFont();
    for (const char* name : {"G2Mask", "G2BackgroundMap", "G1Moor"})
      WriteOrdinary(name, ".tpx", OneImage(8, 4));
    for (const auto& names : {TerrainNames, WaterNames})
      for (const std::string& name : names) WriteOrdinary(name, ".tpx", OneImage(8, 4));
    WriteProgramFile("Ordinary/" + std::string(ScenarioFileName) + ".dat",
                     WriteScenario(MapWorld()));
    StartGui();
    InitializeEffects();
    map = game_testing::ShowMap("Moor", [this] { Frame(); });
    ASSERT_NE(map, nullptr);
  }
  void TearDown() override {
    FinalizeGui();
    FinalizeEffects();
    GuiTest::TearDown();
  }

  static TTerrain* TerrainNamed(const std::string& name) {
    return name.empty() ? nullptr : Named<TTerrain>(*GetPool(poolTerrains), name);
  }
  static TWater* WaterNamed(const std::string& name) {
    return name.empty() ? nullptr : Named<TWater>(*GetPool(poolWaters), name);
  }
  TSite* Site(const std::string& name) const { return Named<TSite>(*map->Region->Sites, name); }
  std::vector<int32_t> FogStates() const {
    std::vector<int32_t> states;
    for (const TTileVisual& tile : map->Tiles) states.push_back(tile.FogState);
    return states;
  }
  // The avatar as its reveal step leaves it.
  static void Revealing(TSite* site, float progress) {
    TAvatar* avatar = GetAvatar();
    avatar->State = 2;
    avatar->Site = site;
    avatar->Progress = progress;
    avatar->FastReveal = site->HasNoMarks();
  }
  static void AtRest() {
    GetAvatar()->State = 0;
    GetAvatar()->Site = nullptr;
  }
};

std::string NameOfStage(const TSprite* sprite, int32_t stage) {
  const TTexture* texture = sprite->GetTexture(stage);
  return texture ? texture->Name : "";
}

// Every way neighbours can cover a tile's rim gives one of 47 masks, each drawn by a segment of
// its own; segment 35 (the full tile) and the two unused ones never stand for a mask.
TEST(MapMasks, EveryReachableMaskHasItsOwnSegment) {
  const std::vector<uint8_t> masks = game_testing::ReachableRims();
  EXPECT_EQ(masks.size(), 47u);
  std::set<int32_t> segments;
  for (uint8_t rim : masks) {
    const int32_t segment = MaskSegment(rim);
    EXPECT_EQ(segment == MaskSegmentEmpty, rim == 0) << rim;
    EXPECT_TRUE(segment != 13 && segment != 40 && segment != MaskSegmentFull) << rim;
    segments.insert(segment);
  }
  EXPECT_EQ(segments.size(), masks.size());
  EXPECT_EQ(MaskSegment(0xFF), 30);
  EXPECT_EQ(MaskSegment(0x02), MaskSegmentEmpty);  // a west edge without its corners cannot arise
}

// The demo's mask sheet and the control agree: each segment the sheet draws for a rim is the
// segment the control picks for that rim, and each rim the control can pick is drawn by its
// segment.
TEST(MapMasks, TheDemoMaskSheetDrawsEachSegmentForTheRimThatPicksIt) {
  for (int32_t segment = 0; segment < MaskSegmentCount; ++segment) {
    SCOPED_TRACE(segment);
    const int32_t rim = MaskSegmentRim(segment);
    if (rim == RimFull)
      EXPECT_EQ(segment, MaskSegmentFull);
    else if (rim == 0)
      EXPECT_TRUE(segment == MaskSegmentEmpty || segment == 13 || segment == 40);
    else
      EXPECT_EQ(MaskSegment(static_cast<uint8_t>(rim)), segment) << "rim " << rim;
  }
  for (uint8_t rim : game_testing::ReachableRims())
    EXPECT_EQ(MaskSegmentRim(MaskSegment(rim)), rim) << "rim " << int32_t{rim};
}

// The blends and the water edge made for a centre tile from what lies around it.
TEST_F(MapTiles, BlendsAndWaterEdgesOfACentreTile) {
  struct TNeighbour {
    int32_t Direction;  // 0 N .. 7 NW
    std::string Terrain, Water;
  };
  struct TBlend {
    std::string Terrain;
    int32_t Segment;
  };
  struct {
    const char* What;
    int32_t Column, Row;
    std::string Terrain, Water;
    std::vector<TNeighbour> Around;
    std::vector<TBlend> Blends;
    int32_t WaterSegment;  // -1: no water sprite
    // clang-format off
  } cases[] = {
      {"one terrain all round", 3, 4, "G4TerAAgr", "",
       {{0, "G4TerBBsa", ""}, {1, "G4TerBBsa", ""}, {2, "G4TerBBsa", ""}, {3, "G4TerBBsa", ""},
        {4, "G4TerBBsa", ""}, {5, "G4TerBBsa", ""}, {6, "G4TerBBsa", ""}, {7, "G4TerBBsa", ""}},
       {{"G4TerBBsa", 30}}, -1},
      {"one edge", 3, 4, "G4TerAAgr", "", {{0, "G4TerBBsa", ""}}, {{"G4TerBBsa", 3}}, -1},
      {"two terrains by priority", 3, 4, "G4TerAAgr", "",
       {{0, "G4TerCCro", ""}, {4, "G4TerBBsa", ""}, {3, "G4TerCCro", ""}},
       {{"G4TerBBsa", 28}, {"G4TerCCro", 1}}, -1},
      {"equal priorities, north first", 3, 4, "G4TerAAgr", "",
       {{0, "G4TerCCsn", ""}, {4, "G4TerCCro", ""}}, {{"G4TerCCsn", 3}, {"G4TerCCro", 28}}, -1},
      {"equal priorities, the other way", 3, 4, "G4TerAAgr", "",
       {{0, "G4TerCCro", ""}, {4, "G4TerCCsn", ""}}, {{"G4TerCCro", 3}, {"G4TerCCsn", 28}}, -1},
      {"eight distinct terrains", 3, 4, "G4TerAAgr", "",
       {{0, "G4TerD7aa", ""}, {1, "G4TerD6aa", ""}, {2, "G4TerD5aa", ""}, {3, "G4TerD4aa", ""},
        {4, "G4TerD3aa", ""}, {5, "G4TerD2aa", ""}, {6, "G4TerD1aa", ""}, {7, "G4TerD0aa", ""}},
       {{"G4TerD0aa", 5},
        {"G4TerD1aa", 7},
        {"G4TerD2aa", 10},
        {"G4TerD3aa", 28},
        {"G4TerD4aa", 14},
        {"G4TerD5aa", 6},
        {"G4TerD6aa", 9},
        {"G4TerD7aa", 3}},
       -1},
      {"lower and equal terrains do not blend", 3, 4, "G4TerCCro", "",
       {{0, "G4TerAAgr", ""}, {2, "G4TerCCro", ""}, {4, "G4TerCCsn", ""}}, {}, -1},
      {"a tile without terrain", 3, 4, "", "",
       {{0, "G4TerAAgr", ""}, {4, "G4TerAAgr", ""}, {2, "G4TerBBsa", ""}},
       {{"G4TerAAgr", 47}, {"G4TerBBsa", 6}}, -1},
      {"the map's corner", 0, 0, "G4TerAAgr", "",
       {{2, "G4TerBBsa", ""}, {3, "G4TerBBsa", ""}, {4, "G4TerBBsa", ""}}, {{"G4TerBBsa", 29}}, -1},
      {"water beside land", 3, 4, "G4TerAAgr", "G5Water1", {}, {}, 30},
      {"water within water", 3, 4, "G4TerAAgr", "G5Water1",
       {{0, "", "G5Water1"}, {1, "", "G5Water1"}, {2, "", "G5Water1"}, {3, "", "G5Water1"},
        {4, "", "G5Water1"}, {5, "", "G5Water1"}, {6, "", "G5Water1"}, {7, "", "G5Water1"}},
       {}, MaskSegmentEmpty},
      {"other water to the north", 3, 4, "G4TerAAgr", "G5Water1",
       {{0, "", "G5Water2"}, {1, "", "G5Water1"}, {2, "", "G5Water1"}, {3, "", "G5Water1"},
        {4, "", "G5Water1"}, {5, "", "G5Water1"}, {6, "", "G5Water1"}, {7, "", "G5Water1"}},
       {}, 3},
      {"water at the map's corner", 0, 0, "G4TerAAgr", "G5Water1", {}, {}, 29},
      {"water at the bottom edge", 4, 8, "", "G5Water1",
       {{6, "", "G5Water1"}, {2, "", "G5Water1"}}, {}, 3},
  };
  // clang-format on
  map->RevealAllTiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    for (TTileVisual& tile : map->Tiles) {
      tile.SetTerrain(nullptr);
      tile.SetWater(nullptr);
    }
    TTileVisual* centre = map->TileAt(c.Column, c.Row);
    ASSERT_NE(centre, nullptr);
    centre->SetTerrain(TerrainNamed(c.Terrain));
    centre->SetWater(WaterNamed(c.Water));
    for (const TNeighbour& n : c.Around) {
      ASSERT_NE(centre->Neighbours[n.Direction], nullptr);
      centre->Neighbours[n.Direction]->SetTerrain(TerrainNamed(n.Terrain));
      centre->Neighbours[n.Direction]->SetWater(WaterNamed(n.Water));
    }
    map->Invalidate();
    Frame();
    ASSERT_EQ(centre->BlendCount, static_cast<int32_t>(c.Blends.size()));
    for (int32_t i = 0; i < DirectionCount; ++i) {
      const TSprite* sprite = centre->BlendSprites[i];
      if (i >= centre->BlendCount) {
        EXPECT_EQ(sprite, nullptr) << i;
        continue;
      }
      const int32_t segment = c.Blends[i].Segment;
      ASSERT_NE(sprite, nullptr) << i;
      EXPECT_EQ(sprite->Canvas, map->MapCanvas);
      EXPECT_EQ(sprite->Layer, 2 + i);
      EXPECT_EQ(sprite->Shading, shadingAlphaMask);
      EXPECT_EQ(NameOfStage(sprite, 0), c.Blends[i].Terrain) << i;
      EXPECT_EQ(sprite->GetSegment(0), centre->Parity);
      EXPECT_EQ(NameOfStage(sprite, 1), "G2Mask");
      EXPECT_EQ(sprite->GetSegment(1), segment) << i;
      EXPECT_EQ(sprite->X, centre->Center.X);
      EXPECT_EQ(sprite->Y, centre->Center.Y);
      EXPECT_EQ(sprite->Width, 200.0f);
      EXPECT_EQ(sprite->Height, 100.0f);
    }
    if (c.Terrain.empty()) {
      EXPECT_EQ(centre->TerrainSprite, nullptr);
    } else {
      ASSERT_NE(centre->TerrainSprite, nullptr);
      EXPECT_EQ(centre->TerrainSprite->Layer, MapLayerTerrain);
      EXPECT_EQ(NameOfStage(centre->TerrainSprite, 0), c.Terrain);
      EXPECT_EQ(centre->TerrainSprite->GetSegment(0), centre->Parity);
    }
    const TSprite* water = centre->WaterSprite;
    if (c.WaterSegment < 0) {
      EXPECT_EQ(water, nullptr);
      continue;
    }
    const int32_t waterSegment = c.WaterSegment;
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->Layer, MapLayerWater);
    EXPECT_EQ(water->Shading, shadingAlphaInvMask);
    EXPECT_EQ(NameOfStage(water, 0), c.Water);
    EXPECT_EQ(water->GetSegment(0), centre->Parity);
    EXPECT_EQ(NameOfStage(water, 1), "G2Mask");
    EXPECT_EQ(water->GetSegment(1), waterSegment);
    EXPECT_EQ(water->Alpha, WaterNamed(c.Water)->Alpha);
  }
}

// The fog of every tile before, while and after the avatar reveals a site, and the fog sprite of
// a tile at the edge of the cleared block.
TEST_F(MapTiles, FogFollowsTheAvatarsReveal) {
  auto statesWith = [](std::initializer_list<int32_t> tiles, int32_t state) {
    std::vector<int32_t> states(TileCount, FogHidden);
    for (int32_t tile : tiles) states[static_cast<size_t>(tile)] = state;
    return states;
  };
  auto checkFog = [this](int32_t index, int32_t hidden, int32_t revealing, float alpha) {
    SCOPED_TRACE(index);
    const TSprite* fog = map->Tiles[index].FogSprite;
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->Canvas, map->MapCanvas);
    EXPECT_EQ(fog->Layer, MapLayerFog);
    EXPECT_EQ(fog->Shading, shadingMapReveal);
    EXPECT_EQ(NameOfStage(fog, 0), "G2Mask");
    EXPECT_EQ(fog->GetSegment(0), hidden);
    EXPECT_EQ(NameOfStage(fog, 1), "G2Mask");
    EXPECT_EQ(fog->GetSegment(1), revealing);
    EXPECT_EQ(NameOfStage(fog, 2), "G2BackgroundMap");
    EXPECT_EQ(fog->GetSegment(2), index);
    EXPECT_EQ(fog->GetTexture(3), map->FogCanvas->Target.get());
    EXPECT_EQ(fog->GetSegment(3), index);
    EXPECT_FLOAT_EQ(fog->Alpha, alpha);
  };
  Frame();
  EXPECT_EQ(FogStates(), statesWith({}, FogHidden));
  for (const TTileVisual& tile : map->Tiles) {
    EXPECT_EQ(tile.TerrainSprite, nullptr) << tile.Index;
    ASSERT_NE(tile.FogSprite, nullptr) << tile.Index;
    EXPECT_EQ(tile.FogSprite->GetSegment(0), MaskSegmentFull);
    EXPECT_EQ(tile.FogSprite->GetSegment(1), MaskSegmentEmpty);
  }

  // The well's block is being revealed: tile 27 has hidden tiles to its north, west and
  // south-west, and its own fog follows the reveal's progress.
  Revealing(Site("Well"), 0.25f);
  Frame();
  EXPECT_EQ(map->RevealSite, Site("Well"));
  EXPECT_EQ(FogStates(), statesWith({27, 28, 35, 36}, FogRevealing));
  checkFog(27, MaskSegment(0xC7), MaskSegmentFull, 0.75f);
  ASSERT_NE(map->Tiles[28].TerrainSprite, nullptr);
  EXPECT_EQ(NameOfStage(map->Tiles[28].TerrainSprite, 0), "G4TerBBsa");
  checkFog(19, MaskSegmentFull, MaskSegmentEmpty, 0.75f);
  const uint32_t built = map->MaskBuildCount;
  Revealing(Site("Well"), 0.5f);
  Frame();
  checkFog(27, MaskSegment(0xC7), MaskSegmentFull, 0.5f);
  EXPECT_EQ(map->MaskBuildCount, built);

  // Done: the block is revealed, its rim keeps the edge toward the hidden tiles only.
  AtRest();
  Frame();
  EXPECT_EQ(map->RevealSite, nullptr);
  EXPECT_EQ(FogStates(), statesWith({27, 28, 35, 36}, FogRevealed));
  checkFog(27, MaskSegment(0xC7), MaskSegmentEmpty, 0.5f);

  // A site that clears no tiles reveals fast and leaves the fog as it is.
  Revealing(Site("Gate"), 0.0f);
  EXPECT_TRUE(GetAvatar()->FastReveal);
  const uint32_t before = map->MaskBuildCount;
  Frame();
  EXPECT_EQ(map->RevealSite, Site("Gate"));
  EXPECT_EQ(FogStates(), statesWith({27, 28, 35, 36}, FogRevealed));
  EXPECT_EQ(map->MaskBuildCount, before);

  // A new site's reveal while one is under way finishes the first.
  Revealing(Site("Cairn"), 0.0f);
  Frame();
  std::vector<int32_t> expected = statesWith({27, 28, 35, 36}, FogRevealed);
  expected[CairnTile] = FogRevealing;
  EXPECT_EQ(FogStates(), expected);
  Revealing(Site("Well"), 0.0f);  // a site revealed again clears nothing new
  Frame();
  expected[CairnTile] = FogRevealed;
  EXPECT_EQ(FogStates(), expected);
}

TEST_F(MapTiles, RevealSitesAndRevealAll) {
  Site("Well")->Visited = true;
  map->RevealSite = Site("Cairn");
  map->RevealSites();
  EXPECT_EQ(map->RevealSite, nullptr);
  std::vector<int32_t> expected(TileCount, FogHidden);
  for (int32_t tile : WellTiles) expected[static_cast<size_t>(tile)] = FogRevealed;
  EXPECT_EQ(FogStates(), expected);
  // A region with the inverted reveal draws its fog in inverted colours.
  Frame();
  EXPECT_EQ(map->Tiles[0].FogSprite->Shading, shadingMapReveal);
  map->Region->InvertedReveal = true;
  map->Invalidate();
  Frame();
  EXPECT_EQ(map->Tiles[0].FogSprite->Shading, shadingMapRevealInverted);

  map->RevealAllTiles();
  Frame();
  EXPECT_EQ(FogStates(), std::vector<int32_t>(TileCount, FogRevealed));
  for (const TTileVisual& tile : map->Tiles) {
    EXPECT_EQ(tile.FogSprite, nullptr) << tile.Index;
    EXPECT_NE(tile.TerrainSprite, nullptr) << tile.Index;
  }
}

// The tile under a point and the probes 45 units above and below and 60 to either side must
// each be off the map or not hidden. Points left of or above the map are off it.
TEST_F(MapTiles, RevealedTestAtAndBeyondTheEdges) {
  map->Tiles[35].SetFogState(FogRevealed);  // column 3, row 4: x -200..0, y -50..50
  map->Tiles[0].SetFogState(FogRevealing);
  struct {
    TPoint At;
    bool Revealed;
  } cases[] = {
      {{-100, 0}, true},  {{-100, 10}, false},  {{-150, 0}, false},    {{-61, 0}, true},
      {{-60, 0}, false},  {{-140, 0}, true},    {{-141, 0}, false},    {{-100, 4}, true},
      {{-100, 5}, false}, {{-700, -400}, true}, {{-790, -440}, true},  {{-790, -360}, false},
      {{-900, 0}, true},  {{0, -520}, true},    {{-850, 0}, false},    {{-900, -500}, true},
      {{900, 500}, true}, {{799, 449}, false},  {{-800.4f, 0}, false}, {{-860.6f, 0}, true},
  };
  TMapView* view = map;
  for (const auto& c : cases)
    EXPECT_EQ(view->IsRevealed(c.At), c.Revealed) << c.At.X << ", " << c.At.Y;
}

// The three render targets, the picture, the fog clouds and the composite on the form's canvas;
// hiding the form gives everything back.
TEST_F(MapTiles, RenderTargetsAndTheirRelease) {
  ASSERT_NE(map->MapCanvas, nullptr);
  ASSERT_NE(map->TintCanvas, nullptr);
  ASSERT_NE(map->FogCanvas, nullptr);
  EXPECT_EQ(map->MapCanvas->Order, map->Layer);
  EXPECT_EQ(map->MapCanvas->Width, 1560.0f);
  EXPECT_EQ(map->MapCanvas->Height, 860.0f);
  EXPECT_EQ(map->MapCanvas->ClearColor, 0u);
  EXPECT_EQ(map->TintCanvas->Order, map->Layer - 10);
  EXPECT_EQ(map->TintCanvas->Scale, 0.25f);
  EXPECT_EQ(map->TintCanvas->Format, 1);
  EXPECT_EQ(map->TintCanvas->ClearColor, 0xFFFFFFFFu);
  EXPECT_EQ(map->FogCanvas->Order, map->Layer - 5);
  EXPECT_EQ(map->FogCanvas->Scale, 0.25f);
  EXPECT_TRUE(map->FogCanvas->HasSegments);
  EXPECT_EQ(map->FogCanvas->SegmentOrigin.X, -20.0f);
  EXPECT_EQ(map->FogCanvas->SegmentOrigin.Y, -20.0f);
  EXPECT_EQ(map->FogCanvas->SegmentSize.X, 200.0f);
  EXPECT_EQ(map->FogCanvas->SegmentSize.Y, 100.0f);
  EXPECT_EQ(map->FogCanvas->Target->GetSegmentCount(), TileCount);
  EXPECT_EQ(map->Tiles[13].Center.X, 300.0f);  // column 5, row 1
  EXPECT_EQ(map->Tiles[13].Center.Y, -300.0f);
  EXPECT_EQ(map->Tiles[13].Parity, 3);
  EXPECT_EQ(map->Tiles[0].Neighbours[0], nullptr);
  EXPECT_EQ(map->Tiles[0].Neighbours[3], &map->Tiles[9]);

  // Well into a shake, so that its offset is not nought.
  map->Shaking = true;
  map->ShakePhase = 0.3f;
  Frame();
  const TSprite* composite = map->MapSprite;
  ASSERT_NE(composite, nullptr);
  ASSERT_TRUE(map->Shaking);
  ASSERT_NE(map->ShakeOffset.X, 0.0f);
  ASSERT_NE(map->ShakeOffset.Y, 0.0f);
  EXPECT_EQ(composite->X, map->X + map->ShakeOffset.X);
  EXPECT_EQ(composite->Y, map->Y + map->ShakeOffset.Y);
  // Without a shake running, a leftover offset moves nothing; the control's looks carry over.
  map->Shaking = false;
  map->ShakeOffset = {2.0f, -1.0f};
  map->Alpha = 0.5f;
  map->Scale = 0.75f;
  map->Facing = facingLeft;
  map->TextureName = "G1Moor";
  map->Invalidate();
  Frame();
  EXPECT_EQ(composite->X, map->X);
  EXPECT_EQ(composite->Y, map->Y);
  EXPECT_EQ(composite->Alpha, 0.5f);
  EXPECT_EQ(composite->Scale, 0.75f);
  EXPECT_EQ(composite->Facing, facingLeft);
  EXPECT_EQ(NameOfStage(composite, 1), "G1Moor");
  EXPECT_EQ(composite->Canvas, GetScreenCanvas());
  EXPECT_EQ(composite->Layer, map->Layer + 3);
  EXPECT_TRUE(composite->PixelExact);
  EXPECT_EQ(composite->Width, 1560.0f);
  EXPECT_EQ(composite->Height, 860.0f);
  EXPECT_EQ(composite->GetTexture(0), map->MapCanvas->Target.get());
  const TSprite* picture = map->PictureSprite;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Canvas, map->MapCanvas);
  EXPECT_EQ(picture->Layer, MapLayerPicture);
  EXPECT_EQ(NameOfStage(picture, 0), "G1Moor");
  EXPECT_EQ(picture->Width, 8.0f);
  EXPECT_EQ(picture->Height, 4.0f);
  ASSERT_NE(map->FogPerformer, nullptr);
  EXPECT_EQ(map->FogPerformer->Canvas, map->FogCanvas);
  EXPECT_EQ(map->FogPerformer->Size.X, 1560.0f);
  EXPECT_EQ(map->FogPerformer->Size.Y, 860.0f);
  EXPECT_TRUE(map->FogPerformer->Emitting);

  // Hidden with its form, or freed while shown, the control leaves nothing behind.
  const int32_t canvases = GetCanvases().Count - 3;
  const int32_t screenSprites = GetScreenCanvas()->Sprites->Count - 1;
  const int32_t performers = GetPerformers()->Count - 1;
  TGuiForm* shown = map->Form;
  shown->Hide();
  EXPECT_EQ(GetCanvases().Count, canvases);
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, screenSprites);
  EXPECT_EQ(GetPerformers()->Count, performers);
  shown->Show(0);
  shown->Pen = {0, 0, 1560, 860};
  map = shown->Add<TGuiControlMap>(-100);
  map->SetRegion(Named<TRegion>(GetRegions(), "Moor"));
  Frame();
  EXPECT_EQ(GetCanvases().Count, canvases + 3);
  // A scene effect the control started goes with it at once, not when its particles have gone.
  const void* key = static_cast<const void*>(static_cast<TGuiControl*>(map));
  PlayEffect(key, GetEffect("E7Boom"), map->MapCanvas, MapLayerEffects, ZeroPoint);
  EXPECT_EQ(GetPerformers()->Count, performers + 2);
  FreeGuiControl(map);
  map = nullptr;
  EXPECT_EQ(GetCanvases().Count, canvases);
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, screenSprites);
  EXPECT_EQ(GetPerformers()->Count, performers);
}

// Masks are worked out again only for the tiles a change touches, and for all of them: none in
// a frame without a change; the tile and its eight neighbours after a terrain or fog change;
// the tiles with water beside a water change. Each step also checks a neighbour's mask, which
// would keep its old edge if the change had not reached it.
TEST_F(MapTiles, AFrameWithoutChangeWorksNothingOut) {
  map->RevealAllTiles();
  Frame();
  EXPECT_EQ(map->MaskBuildCount, 2u * TileCount);  // blends and fog of every tile
  for (int32_t i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(map->MaskBuildCount, 2u * TileCount);
  TTileVisual& centre = map->Tiles[35];  // column 3, row 4
  TTileVisual& east = map->Tiles[36];
  TTileVisual& west = map->Tiles[34];
  auto waterEdge = [&] { return centre.WaterSprite ? centre.WaterSprite->GetSegment(1) : -1; };
  struct {
    const char* What;
    std::function<void()> Change;
    uint32_t Built;
    std::function<int32_t()> Segment;
    int32_t Want;
  } steps[] = {
      {"sand in the centre: it blends over its eight neighbours",
       [&] { centre.SetTerrain(TerrainNamed("G4TerBBsa")); }, 9,
       [&] { return west.BlendCount == 1 ? west.BlendMasks[0] : -1; }, 6},  // NE, E, SE
      {"water in the centre, edged all round", [&] { centre.SetWater(WaterNamed("G5Water1")); }, 1,
       waterEdge, 30},
      {"the same water to the east: the centre loses its east edge",
       [&] { east.SetWater(WaterNamed("G5Water1")); }, 2, waterEdge, 46},
      {"other water to the east: the edge is back", [&] { east.SetWater(WaterNamed("G5Water2")); },
       2, waterEdge, 30},
      {"no change", [] {}, 0, waterEdge, 30},
      {"the west tile being revealed: the centre's west rim dissolves",
       [&] { west.SetFogState(FogRevealing); }, 9,
       [&] { return centre.FogSprite ? centre.FogSprite->GetSegment(1) : -1; }, 7},  // SW, W, NW
  };
  uint32_t built = map->MaskBuildCount;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.What);
    step.Change();
    Frame();
    EXPECT_EQ(map->MaskBuildCount - built, step.Built);
    EXPECT_EQ(step.Segment(), step.Want);
    built = map->MaskBuildCount;
  }
}

}  // namespace
