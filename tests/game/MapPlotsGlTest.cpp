// The map's tint on the OpenGL device, headless: the tint canvas multiplies every plot drawn
// below its layer, a band-5 plot lights the tint where it lies, and the bands above the tint
// keep their own colours. Read back pixel by pixel from the map canvas.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/support/GlFixture.h"
#include "tools/TextureWriters.h"

using namespace testing_support;

namespace {

// A window of 1600 pixels shows the design area one pixel a unit, as the map canvas does.
class MapTintGl : public GlVideoTest {
 protected:
  MapTintGl() : GlVideoTest({}, 1600) {}
};

TEST_F(MapTintGl, TheTintMultipliesTheBandsBelowItAndBandFiveLightsIt) {
  WriteProgramFile("Ordinary/F1Block.tpx",
                   WriteArgbTexture(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
  InitializeTimer();
  ResumeTimer();
  InitializePools();
  auto* block = new TFigure("F1Block");
  GetPool(poolFigures)->Add(block, false);
  TRegion region("M01");
  // 2 x 2 pixels drawn 40 x 40: the left one under the tint with a lit spot of 20 x 20 over it
  // on the tint canvas, the right one above the tint.
  region.Map->Plots = {{.Figure = block, .X = -50, .Band = 0},
                       {.Figure = block, .X = -50, .Band = 5},
                       {.Figure = block, .X = 50, .Band = 6}};
  region.Tint = {0.5f, 0.25f, 1.0f};
  TGuiForm form("Map", "", "");
  form.Canvas = GetScreenCanvas();
  form.Pen = {0.0f, 0.0f, 200.0f, 100.0f};
  TGuiControlMap& map = *form.Add<TGuiControlMap>(10);
  map.SetRegion(&region);
  map.RevealAllTiles();  // bare tiles without fog: only the plots and the tint draw
  form.RenderControls();
  map.PlotVisuals[0].Sprite->Width = map.PlotVisuals[0].Sprite->Height = 40.0f;
  map.PlotVisuals[1].Sprite->Width = map.PlotVisuals[1].Sprite->Height = 20.0f;
  map.PlotVisuals[2].Sprite->Width = map.PlotVisuals[2].Sprite->Height = 40.0f;
  ASSERT_TRUE(RenderFrame());

  ASSERT_EQ(map.MapCanvas->PixelWidth, 200);
  const std::vector<uint32_t> pixels = ReadCanvas(map.MapCanvas);
  auto at = [&](int32_t x, int32_t y) {
    return pixels[static_cast<size_t>(y + 50) * 200 + static_cast<size_t>(x + 100)];
  };
  auto near = [](uint32_t got, uint32_t want) {
    for (int32_t shift = 0; shift < 32; shift += 8) {
      const int32_t a = static_cast<int32_t>(got >> shift & 0xFF);
      const int32_t b = static_cast<int32_t>(want >> shift & 0xFF);
      if (std::abs(a - b) > 3) return false;
    }
    return true;
  };
  struct Probe {
    int32_t x, y;
    uint32_t want;
  };
  const Probe probes[] = {
      {-65, -15, 0xFF8040FFu},  // the tinted block (128, 64, 255)
      {-50, 0, 0xFFFFFFFFu},    // lit by the band-5 plot
      {50, 0, 0xFFFFFFFFu},     // above the tint
      {0, 0, 0x00000000u},      // nothing drawn: the tint has nothing to multiply
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(near(at(p.x, p.y), p.want)) << p.x << "," << p.y << ": " << Hex(at(p.x, p.y));

  FreeGuiControl(&map);
  FinalizePools();
  FinalizeTimer();
}

}  // namespace
