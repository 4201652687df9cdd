// The real play screen on the OpenGL device, headless, at 1600 x 900, with the title's own
// cursor, hints, dialogs and transitions and the demo world: the start region after its first
// reveal with the corner buttons in and the recommendation arrow showing, the achievement popup
// the first rest offers, and the ferry bell's framed scene. Each is compared with its golden
// picture, kept at half the frame's size; QM_UPDATE_GOLDEN=1 writes the pictures as the new
// golden files instead. The clock advances by a fixed step and the random numbers come from a
// fixed sequence, so the fog, the particles and the arrow's bobbing are the same every run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/EngineGame.h"
#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineRandom.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/EngineWindow.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/GamePool.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogAchievement.h"
#include "game/gui/GameGuiDialogScene.h"
#include "game/gui/GameGuiFormPlay.h"
#include "tests/game/GlPlayFixture.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"

using namespace testing_support;

namespace {

constexpr int32_t WindowWidth = game_testing::GlPlayWindowWidth;
// Half size each way keeps the texts readable in the golden files while the grainy art's
// single pixels, which llvmpipe may round differently, average out.
constexpr int32_t GoldenReduction = 2;

class GlPlayScreen : public game_testing::GlPlayTest {
 protected:
  GlPlayScreen() : GlPlayTest(2024) {}

  // Started as the program starts the title, then a new game on the play screen.
  void SetUp() override {
    GlPlayTest::SetUp();
    if (HasFatalFailure()) return;
    ShowForm("Play");
    // The pointer rests on open ground, away from the sites and the corners.
    MoveTo({-420.0f, 300.0f});
  }

  static TGuiFormPlay* Play() { return static_cast<TGuiFormPlay*>(FindGuiForm("Play")); }
  static TGuiDialogAchievement* Popup() {
    return static_cast<TGuiDialogAchievement*>(FindGuiDialog("Achievement"));
  }
  static TGuiDialogScene* SceneDialog() {
    return static_cast<TGuiDialogScene*>(FindGuiDialog("Scene"));
  }

  void Frames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame();
  }
  // The first visit's reveal, then the popup it offers, fully faded in.
  void UntilThePopup() {
    ASSERT_TRUE(FramesUntil([] { return Popup()->AcceptsInput; }));
    ASSERT_NE(Popup()->Achievement, nullptr);
    EXPECT_EQ(Popup()->Achievement->Name, "SetOut");
  }
  // The popup confirmed with its OK, then the screen at rest with the buttons in and the
  // recommendation showing.
  void UntilTheScreenRests() {
    ASSERT_NO_FATAL_FAILURE(UntilThePopup());
    const int32_t earned = Popup()->Achievement->Id;
    ClickAt({40.0f, 70.0f});
    MoveTo({-420.0f, 300.0f});
    ASSERT_TRUE(FramesUntil([] {
      return !Popup()->Shown && !GetCurrentTransition() && GetAvatar()->State == 0 &&
             Play()->ButtonsLevel == 1.0f && Play()->Recommended != nullptr;
    }));
    EXPECT_TRUE(GetCurrentPlayer()->HasAchievement(earned));
  }

  void ExpectPicture(const std::string& name) {
    // The settled screen runs on a little so the fades and the arrow's bob are the same.
    Frames(30);
    host::TImageData picture;
    ASSERT_TRUE(RenderFrame(&picture));
    ASSERT_EQ(GetScreenCanvas()->PixelWidth, WindowWidth);
    ExpectGoldenPicture(ReducedPicture(PictureToArgb(picture, WindowWidth), GoldenReduction),
                        QM_GOLDEN_FOLDER, name);
  }

};

// The landing after its reveal: the map, the sites' icons, the four corner buttons and the
// arrow over the recommended control.
TEST_F(GlPlayScreen, TheStartRegionAtRestWithTheArrow) {
  ASSERT_NO_FATAL_FAILURE(UntilTheScreenRests());
  EXPECT_EQ(NameOf(GetCurrentRegion()), "Landing");
  for (TGuiControl* button :
       {Play()->ExitButton, Play()->CampButton, Play()->InventoryButton, Play()->MapButton})
    ASSERT_NE(button, nullptr);
  // Only the exit is open to a new game: it alone slides in, the others stay at rest.
  EXPECT_TRUE(Play()->ExitButton->Enabled);
  EXPECT_FALSE(Play()->MapButton->Enabled);
  // The arrow stands at a site marker on the map.
  ASSERT_EQ(Play()->Recommended->Group, "SiteControl");
  EXPECT_TRUE(Play()->Recommended->Visible);
  ExpectPicture("PlayScreenLanding");
}

// The popup of the first rest over the darkened play screen.
TEST_F(GlPlayScreen, TheAchievementPopupOverThePlayScreen) {
  ASSERT_NO_FATAL_FAILURE(UntilThePopup());
  ExpectPicture("PlayScreenAchievement");
}

// The bell's first scene, an illustrated text in the title's frame, over the play screen.
TEST_F(GlPlayScreen, TheFerryBellsFramedScene) {
  ASSERT_NO_FATAL_FAILURE(UntilTheScreenRests());
  TSite* bell = game_testing::SiteNamed("FerryBell");
  ASSERT_NE(bell, nullptr);
  GetAvatar()->GoTo(bell, true);
  ASSERT_TRUE(FramesUntil([] { return SceneDialog()->AcceptsInput; }));
  ASSERT_NE(SceneDialog()->Scene, nullptr);
  EXPECT_EQ(SceneDialog()->Scene->Site, bell);
  EXPECT_EQ(SceneDialog()->Scene->Dialog, dlgIllustratedTextTop);
  EXPECT_TRUE(SceneDialog()->HasIllustration);
  ExpectPicture("PlayScreenFerryBell");
}

}  // namespace
