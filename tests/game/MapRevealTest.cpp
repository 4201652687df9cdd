// The map control as the avatar's map view in a played game: the avatar reveals the sites its
// fog lets it reach, and the fog over each site's tiles dissolves while it does. Headless: the
// control keeps its tiles' fog without a drawing device.

#include <gtest/gtest.h>

#include <vector>

#include "game/GameAvatar.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/game/PlayFixture.h"

using namespace game_testing;

namespace {

class MapReveal : public PlayTest {};

// The ford clears two tiles; the hut needs its own tile revealed (it lies on the ford's
// eastern one) and clears the tile below it.
TScenarioWorld FordWorld() {
  TScenarioWorld w;
  TWorldRegion moor;
  moor.Name = "Moor";
  TWorldSite ford;
  ford.Name = "Ford";
  ford.X = -300;
  ford.Y = 300;
  ford.RevealTiles.set(27).set(28);
  TWorldSite hut;
  hut.Name = "Hut";
  hut.X = 100;
  hut.Y = -100;  // tile 28
  hut.NeedsRevealedTile = true;
  hut.RevealTiles.set(36);
  moor.Sites = {hut, ford};
  w.Regions = {moor};
  w.StartRegion = "Moor";
  return w;
}

TEST_F(MapReveal, TheAvatarRevealsWhatItsFogLetsItReach) {
  StartWorld(FordWorld());
  testing_support::TPlayStandIn* play = testing_support::GetPlayStandIn();
  play->Pen = {0, 0, 1560, 860};
  auto* map = play->Add<TGuiControlMap>(-100);
  map->SetRegion(GetCurrentRegion());
  map->RevealSites();
  play->MapView = map;
  auto fog = [map](int32_t tile) { return map->Tiles[tile].FogState; };

  // The hut's tile is hidden, so the ford comes first; its fog thins frame by frame.
  for (int32_t i = 0; i < 10 && !GetAvatar()->Site; ++i) Frame();
  ASSERT_EQ(GetAvatar()->State, 2);
  ASSERT_EQ(GetAvatar()->Site, SiteNamed("Ford"));
  std::vector<float> levels;
  while (levels.size() < 20) {
    Frame();
    if (GetAvatar()->Site != SiteNamed("Ford")) break;
    EXPECT_EQ(fog(27), FogRevealing);
    EXPECT_EQ(fog(28), FogRevealing);
    levels.push_back(map->RevealLevel);
  }
  ASSERT_GE(levels.size(), 2u);
  for (size_t i = 1; i < levels.size(); ++i) EXPECT_LT(levels[i], levels[i - 1]);

  // Once the ford is visited its tiles are clear and the hut on one of them can be revealed.
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(SiteNamed("Ford")->Visited);
  EXPECT_TRUE(SiteNamed("Hut")->Visited);
  std::vector<int32_t> states;
  for (const TTileVisual& tile : map->Tiles)
    if (tile.FogState != FogHidden) states.push_back(tile.Index);
  EXPECT_EQ(states, (std::vector<int32_t>{27, 28, 36}));
  for (int32_t tile : states) EXPECT_EQ(fog(tile), FogRevealed);
}

}  // namespace
