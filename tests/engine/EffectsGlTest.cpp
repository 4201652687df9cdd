// A playing effect on the OpenGL device, headless (SDL's offscreen driver): its particles land
// where their start mode puts them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/platform/EngineWindow.h"
#include "tests/engine/EffectsFixture.h"
#include "tests/support/GlFixture.h"
#include "tools/TextureWriters.h"

using namespace testing_support;

namespace {

class GlEffects : public GlVideoTest {
 protected:
  void SetUp() override {
    GlVideoTest::SetUp();
    StartFrameTime(system);
    InitializeEffects();
  }
  void TearDown() override {
    FinalizeEffects();
    GlVideoTest::TearDown();
  }
};

TEST_F(GlEffects, ParticlesDrawWhereTheirStartModePutsThem) {
  WriteProgramFile("Ordinary/G2White.tpx", WriteArgbTexture(1, 1, {0xFFFFFFFFu}));
  // A 16 x 16 canvas, one pixel a unit, its origin at pixel (8, 8).
  TCanvas* canvas = PixelCanvas(16, 16);
  // Red squares of 2 x 2 on a horizontal line 8 units wide around (1, -4), two a burst, drawn at
  // 3/8 and 7/8 of the line: x = 1 - 4 + 3 = 0 and x = 1 - 4 + 7 = 4.
  auto emitter = TestEmitter();
  emitter->StartMode = startLineHorizontal;
  emitter->AreaCenter = {1.0f, -4.0f};
  emitter->AreaSize = {8.0f, 0.0f};
  emitter->ScaleA = {2.0f, 2.0f};
  emitter->ColorA = ColorRed;
  emitter->Count = 2;
  emitter->Texture1 = GetTexture("G2White");
  std::vector<std::unique_ptr<TEmitor>> emitters;
  emitters.push_back(std::move(emitter));
  auto effect = TestEffect(std::move(emitters));
  effect->Origin = {-1.0f, 0.0f};
  TScriptedRandom random;
  random.Then({0.0, 0.0, 0.375, 0.875});  // start delay, interval, then the two positions
  PlayEffect(this, effect.get(), canvas, 0, {1.0f, 0.0f});
  AdvanceFrameTime(system, 0.0);
  UpdateEffects();
  ASSERT_TRUE(RenderFrame());
  const std::vector<uint32_t> pixels = ReadCanvas(canvas);
  const auto at = [&](int x, int y) { return Hex(pixels[y * 16 + x]); };
  // Particle centres at design (0, -4) and (4, -4): pixels 7..8 and 11..12 of rows 3..4.
  for (int y : {3, 4}) {
    for (int x : {7, 8, 11, 12}) EXPECT_EQ(at(x, y), "FFFF0000") << x << ", " << y;
    for (int x : {6, 9, 10, 13}) EXPECT_EQ(at(x, y), "00000000") << x << ", " << y;
  }
  EXPECT_EQ(at(8, 8), "00000000");  // nothing at the performer itself
  EXPECT_EQ(at(7, 2), "00000000");
  EXPECT_EQ(at(7, 5), "00000000");
  StopEffects(this, true);
  ReleaseCanvas(canvas);
}

}  // namespace
