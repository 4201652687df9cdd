#pragma once
// The demo started on the OpenGL device, headless, at 1600 x 900, as the program starts its
// title: audio, the game, one profile and the title's GUI, with the clock on a fixed step and
// the random numbers from a fixed sequence of the given seed, so that the golden pictures of
// the play screen and of what opens over it repeat exactly.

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
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "tests/support/GlFixture.h"

namespace game_testing {

inline constexpr int32_t GlPlayWindowWidth = 1600;

class GlPlayTest : public testing_support::GlGuiTest {
 protected:
  explicit GlPlayTest(uint32_t seed)
      : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", GlPlayWindowWidth), seed_(seed) {}

  // Everything started and a new game's log cleared; the test shows its form.
  void SetUp() override {
    SetRandomSource([state = seed_]() mutable {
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
  }
  void TearDown() override {
    FinalizeGui();
    FinalizePlayers();
    FinalizeGame();
    FinalizeAudio();
    GlGuiTest::TearDown();
    SetRandomSource(nullptr);
  }

  bool FramesUntil(const std::function<bool()>& done, int32_t maxFrames = 1500) {
    for (int32_t i = 0; i < maxFrames && !done(); ++i) Frame();
    return done();
  }
  // A click of the left button at a design point, a frame between each step.
  void ClickAt(TPoint p) {
    const TCanvas* screen = GetScreenCanvas();
    const auto x =
        static_cast<int32_t>(std::lround((p.X / screen->Width + 0.5f) * screen->PixelWidth));
    const auto y =
        static_cast<int32_t>(std::lround((p.Y / screen->Height + 0.5f) * screen->PixelHeight));
    MoveTo(p);
    Frame();
    WindowProcedure({host::msgMouseDown, x, y, 0});
    Frame();
    WindowProcedure({host::msgMouseUp, x, y, 0});
    Frame();
  }

 private:
  uint32_t seed_;
};

}  // namespace game_testing
