// The demo's inventory on the OpenGL device, headless, at 1600 x 900, over the play screen of a
// new game: a prop of every shown kind in its group under the tinted headers, opened from the
// play screen's inventory button. Compared with its golden picture at half the frame's size;
// QM_UPDATE_GOLDEN=1 writes the picture as the new golden file instead. The clock advances by a
// fixed step and the random numbers come from a fixed sequence.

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
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiDialogInventory.h"
#include "game/gui/GameGuiFormPlay.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"

using namespace testing_support;

namespace {

constexpr int32_t WindowWidth = 1600;
constexpr int32_t GoldenReduction = 2;

class GlInventory : public GlGuiTest {
 protected:
  GlInventory() : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}

  void SetUp() override {
    SetRandomSource([state = uint32_t{77}]() mutable {
      state = state * 1664525u + 1013904223u;
      return state;
    });
    GlGuiTest::SetUp();
    InitializeAudio();
    InitializeGame();
    InitializePlayers();
    SelectOrCreatePlayer("Tester");
    InitializeGameGui();
    PreloadResources();
    ASSERT_TRUE(IsScenarioLoaded());
    ASSERT_NE(GetCurrentGameState(), nullptr);
    GetCurrentGameState()->Clear();
    ShowForm("Play");
  }
  void TearDown() override {
    FinalizeGui();
    FinalizePlayers();
    FinalizeGame();
    FinalizeAudio();
    GlGuiTest::TearDown();
    SetRandomSource(nullptr);
  }

  static TGuiFormPlay* Play() { return static_cast<TGuiFormPlay*>(FindGuiForm("Play")); }
  static TGuiDialogInventory* Inventory() {
    return static_cast<TGuiDialogInventory*>(FindGuiDialog("Inventory"));
  }
  bool FramesUntil(const std::function<bool()>& done, int32_t maxFrames = 1500) {
    for (int32_t i = 0; i < maxFrames && !done(); ++i) Frame();
    return done();
  }
  void MoveTo(TPoint p) {
    const TCanvas* screen = GetScreenCanvas();
    pixelX_ = static_cast<int32_t>(std::lround((p.X / screen->Width + 0.5f) * screen->PixelWidth));
    pixelY_ =
        static_cast<int32_t>(std::lround((p.Y / screen->Height + 0.5f) * screen->PixelHeight));
    WindowProcedure({host::msgMouseMove, pixelX_, pixelY_, 0});
  }
  void ClickAt(TPoint p) {
    MoveTo(p);
    Frame();
    WindowProcedure({host::msgMouseDown, pixelX_, pixelY_, 0});
    Frame();
    WindowProcedure({host::msgMouseUp, pixelX_, pixelY_, 0});
    Frame();
  }

 private:
  int32_t pixelX_ = 0;
  int32_t pixelY_ = 0;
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
  ASSERT_EQ(GetScreenCanvas()->PixelWidth, WindowWidth);
  ExpectGoldenPicture(ReducedPicture(PictureToArgb(picture, WindowWidth), GoldenReduction),
                      QM_GOLDEN_FOLDER, "InventoryDemo");
}

}  // namespace
