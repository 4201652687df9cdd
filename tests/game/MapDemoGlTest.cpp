// Demo regions drawn by the map view with the demo folder's own art, on the OpenGL device,
// headless, at 1600 x 900: fully fogged, half revealed with a site's fog dissolving, and
// revealed with the plots (an effect figure among them) under the region's tint; a second
// region shows a glow in the tint band. Each is compared with its golden picture, kept at a
// quarter of the frame's size; QM_UPDATE_GOLDEN=1 writes the pictures as the new golden files
// instead. The clock is the fixture's scripted one and the random numbers come from a fixed
// sequence, so the fog's clouds, the smoke and the figures' start phases are the same every run.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/EngineRandom.h"
#include "engine/media/EngineAudio.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/game/GameFixture.h"
#include "tests/game/MapFixture.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"

using namespace testing_support;
using game_testing::Named;

namespace {

constexpr int32_t WindowWidth = 1600;
// The golden files hold the frame at a quarter of its size each way.
constexpr int32_t GoldenReduction = 4;

class GlDemoMap : public GlGuiTest {
 protected:
  TGuiControlMap* map = nullptr;

  GlDemoMap() : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}
  void SetUp() override {
    // A fixed linear congruential sequence in place of the engine's seeded generator.
    SetRandomSource([state = uint32_t{12345}]() mutable {
      state = state * 1664525u + 1013904223u;
      return state;
    });
    GlGuiTest::SetUp();
    // The ambient loops need the sound sources (SDL's dummy driver plays them nowhere).
    InitializeAudio();
  }
  void TearDown() override {
    FinalizeAudio();
    GlGuiTest::TearDown();
    SetRandomSource(nullptr);
  }

  // The region as a new game shows it.
  void Show(const std::string& region) {
    map = game_testing::ShowMap(region, [this] { Frame(); });
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(NameOf(map->Region), region);
  }
  TSite* Site(const std::string& name) const { return Named<TSite>(*map->Region->Sites, name); }
  // Shows a group hidden at load, already faded in (as a reload of the region would show it).
  void ShowGroup(const std::string& name) {
    auto* group = Named<TGroup>(*GetPool(poolGroups), name);
    ASSERT_NE(group, nullptr);
    group->TogglePlots();
    map->ClearPlotVisuals();
    map->SyncPlotVisuals();
  }
  void Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame();
  }
  void ExpectPicture(const std::string& name) {
    Frame();
    host::TImageData picture;
    ASSERT_TRUE(RenderFrame(&picture));
    ASSERT_EQ(GetScreenCanvas()->PixelWidth, WindowWidth);
    // The demo's grainy art would make full-size golden files of about a megabyte each.
    ExpectGoldenPicture(ReducedPicture(PictureToArgb(picture, WindowWidth), GoldenReduction),
                        QM_GOLDEN_FOLDER, name);
  }
};

// The vale: meadow, forest and sand with a river, a tent and reeds, the hut's smoke (an effect
// figure) in a group hidden at load, and a blue-grey tint.
constexpr const char* Vale = "Mistvale";

TEST_F(GlDemoMap, ValeFullyFogged) {
  Show(Vale);
  EXPECT_NE(map->Tint, ColorWhite);
  Frames(10);
  for (const TTileVisual& tile : map->Tiles) EXPECT_EQ(tile.FogState, FogHidden);
  ExpectPicture("MapDemoFogged");
}

// The west half clear, the hut's tiles among it; the reed beds on the river (east) dissolving
// half way while the avatar reveals them.
TEST_F(GlDemoMap, ValeHalfRevealedWithTheReedBedsDissolving) {
  Show(Vale);
  Site("FerrymanHut")->Visited = true;
  map->RevealSites();
  for (TTileVisual& tile : map->Tiles)
    if (tile.Column < 4) tile.SetFogState(FogRevealed);
  TAvatar* avatar = GetAvatar();
  avatar->State = 2;
  avatar->Site = Site("ReedBeds");
  avatar->Progress = 0.5f;
  Frames(10);
  EXPECT_EQ(map->RevealSite, Site("ReedBeds"));
  EXPECT_FLOAT_EQ(map->RevealLevel, 0.5f);
  EXPECT_EQ(map->Tiles[45].FogState, FogRevealing);
  EXPECT_EQ(map->Tiles[46].FogState, FogRevealing);
  EXPECT_EQ(map->Tiles[47].FogState, FogHidden);
  ExpectPicture("MapDemoHalfRevealed");
}

// Every tile clear: blends, the river's edges, the plots with the smoke risen for a second,
// all under the tint.
TEST_F(GlDemoMap, ValeRevealedWithPlotsAndTint) {
  Show(Vale);
  ShowGroup("HutSmoke");
  map->RevealAllTiles();
  Frames(60);
  ASSERT_NE(map->PlotVisuals[2].Performer, nullptr);
  EXPECT_EQ(map->Tint, map->Region->Tint);
  ExpectPicture("MapDemoRevealed");
}

// The moor: rocks round a meadow with a lake, and the stone circle's glow drawn into the tint,
// lighting the map beneath it.
TEST_F(GlDemoMap, MoorRevealedWithItsGlowInTheTint) {
  Show("Highmoor");
  ShowGroup("StoneGlow");
  map->RevealAllTiles();
  Frames(10);
  ASSERT_NE(map->PlotVisuals[1].Sprite, nullptr);
  EXPECT_EQ(map->PlotVisuals[1].Plot->Band, 5);
  ExpectPicture("MapDemoGlow");
}

}  // namespace
