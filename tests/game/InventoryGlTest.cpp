// The demo's inventory on the OpenGL device, headless, at 1600 x 900, over the play screen of a
// new game: a prop of every shown kind in its group under the tinted headers, opened from the
// play screen's inventory button. Compared with its golden picture at half the frame's size;
// QM_UPDATE_GOLDEN=1 writes the picture as the new golden file instead. The clock advances by a
// fixed step and the random numbers come from a fixed sequence.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/EngineGui.h"
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiDialogInventory.h"
#include "game/gui/GameGuiFormPlay.h"
#include "tests/game/GlPlayFixture.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/GoldenPicture.h"

using namespace testing_support;

namespace {

constexpr int32_t GoldenReduction = 2;

class GlInventory : public game_testing::GlPlayTest {
 protected:
  GlInventory() : GlPlayTest(77) {}

  void SetUp() override {
    GlPlayTest::SetUp();
    if (HasFatalFailure()) return;
    ShowForm("Play");
  }

  static TGuiFormPlay* Play() { return static_cast<TGuiFormPlay*>(FindGuiForm("Play")); }
  static TGuiDialogInventory* Inventory() {
    return static_cast<TGuiDialogInventory*>(FindGuiDialog("Inventory"));
  }
};

TEST_F(GlInventory, TheDemoInventoryOverThePlayScreen) {
  // The pointer rests on open ground, away from the panel and the sites.
  MoveTo({420.0f, -300.0f});
  // The first rest offers an achievement; its OK takes it, so that only the inventory shows.
  ASSERT_TRUE(FramesUntil([] { return FindGuiDialog("Achievement")->AcceptsInput; }));
  ClickAt({40.0f, 70.0f});
  MoveTo({420.0f, -300.0f});
  ASSERT_TRUE(FramesUntil([] {
    return !FindGuiDialog("Achievement")->Shown && !GetCurrentTransition() &&
           GetAvatar()->State == 0 && Play()->ButtonsLevel == 1.0f;
  }));
  // Something of every shown kind, some at amounts that show their numbers.
  const struct {
    const char* Name;
    int32_t Amount;
  } holdings[] = {{"Courage", 3}, {"Lore", 1},     {"Rowing", 2}, {"Wren", 1},
                  {"Lantern", 1}, {"Coins", 1250}, {"Herbs", 4}};
  for (const auto& h : holdings) {
    TProp* prop = game_testing::PropNamed(h.Name);
    ASSERT_NE(prop, nullptr) << h.Name;
    prop->Amount = h.Amount;
  }
  ShowDialog("Inventory", "", "", 0, 0);
  ASSERT_TRUE(FramesUntil([] { return Inventory()->AcceptsInput; }));
  int32_t cells = 0;
  for (TItem* item = Inventory()->Controls->GetFirst(); item; item = item->GetNext())
    if (dynamic_cast<TGuiControlPropInventory*>(item)) ++cells;
  EXPECT_EQ(cells, 7);

  for (int32_t i = 0; i < 30; ++i) Frame();
  host::TImageData picture;
  ASSERT_TRUE(RenderFrame(&picture));
  ASSERT_EQ(GetScreenCanvas()->PixelWidth, game_testing::GlPlayWindowWidth);
  ExpectGoldenPicture(
      ReducedPicture(PictureToArgb(picture, game_testing::GlPlayWindowWidth), GoldenReduction),
      QM_GOLDEN_FOLDER, "InventoryDemo");
}

}  // namespace
