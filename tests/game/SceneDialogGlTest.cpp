// The scene dialog drawn on the OpenGL device, headless, at 1600 x 900, over the demo's play
// screen at rest: the workbench's illustration, the ferry bell's reward row, the mill's
// barter after one exchange and the miller's ledger pointing at its Cancel. Each is compared
// with its golden picture at half the frame's size; QM_UPDATE_GOLDEN=1 writes the pictures as
// the new golden files instead. The clock advances by
// a fixed step and the random numbers come from a fixed sequence.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/EngineGui.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiDialogScene.h"
#include "game/gui/GameGuiFormPlay.h"
#include "tests/game/GlPlayFixture.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/GoldenPicture.h"

using namespace testing_support;

namespace {

constexpr int32_t GoldenReduction = 2;

class GlSceneDialog : public game_testing::GlPlayTest {
 protected:
  GlSceneDialog() : GlPlayTest(2024) {}

  // A new game on the play screen, its first achievement already earned so that no popup
  // comes between, run until the avatar rests.
  void SetUp() override {
    GlPlayTest::SetUp();
    if (HasFatalFailure()) return;
    auto* first = static_cast<TAchievement*>(GetAchievements().GetFirst());
    ASSERT_NE(first, nullptr);
    GetCurrentPlayer()->AddAchievement(first->Id);
    ShowForm("Play");
    ASSERT_TRUE(FramesUntil(Resting));
  }

  static bool Resting() {
    auto* play = static_cast<TGuiFormPlay*>(FindGuiForm("Play"));
    return GetAvatar()->State == 0 && !GetCurrentTransition() && play->ButtonsLevel == 1.0f;
  }
  static TGuiDialogScene* Dialog() { return static_cast<TGuiDialogScene*>(FindGuiDialog("Scene")); }

  // The avatar waits on the scene as it does after opening its dialog; frames until it is in.
  void OpenFully(const char* site, int32_t index) {
    TSite* s = game_testing::SiteNamed(site);
    ASSERT_NE(s, nullptr);
    auto* scene = static_cast<TScene*>(s->Scenes->GetItem(index + 1));
    ASSERT_NE(scene, nullptr);
    GetAvatar()->Site = s;
    GetAvatar()->Scene = scene;
    GetAvatar()->State = 6;
    ShowDialog("Scene", "", "", reinterpret_cast<TGuiValue>(scene), 0);
    for (int32_t i = 0; i < 200 && !Dialog()->AcceptsInput; ++i) Frame();
    ASSERT_TRUE(Dialog()->AcceptsInput);
  }

  void ExpectPicture(const std::string& name) {
    for (int32_t i = 0; i < 30; ++i) Frame();
    host::TImageData picture;
    ASSERT_TRUE(RenderFrame(&picture));
    ExpectGoldenPicture(
        ReducedPicture(PictureToArgb(picture, game_testing::GlPlayWindowWidth), GoldenReduction),
        QM_GOLDEN_FOLDER, name);
  }
};

// A framed illustration alone: the panel takes the picture's size.
TEST_F(GlSceneDialog, TheWorkbenchsIllustration) {
  ASSERT_NO_FATAL_FAILURE(OpenFully("Workbench", 0));
  EXPECT_TRUE(Dialog()->HasIllustration);
  ExpectPicture("SceneWorkbenchIllustration");
}

// The text over a row of two rewards, each framed with its amount.
TEST_F(GlSceneDialog, TheFerryBellsRewardRow) {
  ASSERT_NO_FATAL_FAILURE(OpenFully("FerryBell", 1));
  ExpectPicture("SceneFerryBellRewards");
}

// Two pairs of the mill's barter after one exchange of the first: the coins counted down, the
// herbs up, and Accept open.
TEST_F(GlSceneDialog, TheMillsBarterAfterOneExchange) {
  game_testing::PropNamed("Coins")->Amount = 7;
  ASSERT_NO_FATAL_FAILURE(OpenFully("Mill", 0));
  Dialog()->Exchange("ChangePerf1");
  for (int32_t i = 0; i < 100 && Dialog()->CountUpPhase > 0; ++i) Frame();
  EXPECT_EQ(GetAvatar()->Counts[0], 1);
  EXPECT_TRUE(Dialog()->FindControl("Accept")->Enabled);
  ExpectPicture("SceneMillBarter");
}

// The miller's ledger asks for two coins the player lacks: Accept is off and the arrow points
// at Cancel, below right of it.
TEST_F(GlSceneDialog, TheLedgerPointsAtCancelWhileCoinsAreShort) {
  game_testing::PropNamed("Coins")->Amount = 1;
  game_testing::PropNamed("MillDebt")->Amount = 1;
  ASSERT_NO_FATAL_FAILURE(OpenFully("RepayMiller", 1));
  EXPECT_FALSE(Dialog()->FindControl("Accept")->Enabled);
  ExpectPicture("SceneLedgerShort");
}

}  // namespace
