// The map view drawn on the OpenGL device, headless, at 1600 x 900: a region fully fogged, half
// revealed with a site's fog dissolving, and fully revealed, each against its golden picture.
// QM_UPDATE_GOLDEN=1 writes the pictures as the new golden files instead.

#include <gtest/gtest.h>

#include <string>

#include "game/GameAvatar.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/game/GameFixture.h"
#include "tests/game/MapArt.h"
#include "tests/game/MapFixture.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"

using namespace testing_support;
using game_testing::Named;

namespace {

constexpr int32_t WindowWidth = 1600;

class GlMap : public GlGuiTest {
 protected:
  TGuiControlMap* map = nullptr;

  GlMap() : GlGuiTest({}, WindowWidth) {}
  void SetUp() override {
    game_testing::WriteMapArt([this](const std::string& path, const std::string& bytes) {
      WriteProgramFile(path, bytes);
    });
    WriteProgramFile("Ordinary/" + std::string(ScenarioFileName) + ".dat",
                     WriteScenario(game_testing::MapArtWorld()));
    GlGuiTest::SetUp();
    map = game_testing::ShowMap("Moor", [this] { Frame(); });
    ASSERT_NE(map, nullptr);
  }
  TSite* Site(const std::string& name) const { return Named<TSite>(*map->Region->Sites, name); }
  void ExpectPicture(const std::string& name) {
    Frame();
    host::TImageData picture;
    ASSERT_TRUE(RenderFrame(&picture));
    const int32_t width = GetScreenCanvas()->PixelWidth;
    ASSERT_EQ(width, WindowWidth);
    ExpectGoldenPicture(PictureToArgb(picture, width), QM_GOLDEN_FOLDER, name);
  }
};

TEST_F(GlMap, FullyFogged) {
  ExpectPicture("MapFogged");
}

// The west third revealed, the middle third dissolving half way, the east still hidden.
TEST_F(GlMap, HalfRevealedWithASiteDissolving) {
  Site("West")->Visited = true;
  map->RevealSites();
  TAvatar* avatar = GetAvatar();
  avatar->State = 2;
  avatar->Site = Site("Middle");
  avatar->Progress = 0.5f;
  ExpectPicture("MapHalfRevealed");
}

TEST_F(GlMap, FullyRevealed) {
  map->RevealAllTiles();
  ExpectPicture("MapRevealed");
}

}  // namespace
