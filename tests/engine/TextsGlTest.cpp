// A word drawn with the demo's own glyph textures on the OpenGL device, headless (SDL's
// offscreen driver): the ink lands inside the glyph sprites the layout placed, and nowhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostGpu.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

constexpr int32_t CanvasWidth = 256, CanvasHeight = 64;

class GlTexts : public StorageTest {
 protected:
  TEnvironment environment;

  void SetUp() override {
    StorageTest::SetUp();
    environment.Set("SDL_VIDEODRIVER", "offscreen");
    system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    StartStorage({"-windowed", "-windowwidth", "256"});
    InitializeWindow();
    InitializeVideo();
    InitializeTexts();
  }
  void TearDown() override {
    FinalizeTexts();
    FinalizeVideo();
    FinalizeWindow();
    StorageTest::TearDown();
  }
};

struct TPixelRect {
  int32_t Left, Top, Right, Bottom;  // right and bottom excluded
};

TEST_F(GlTexts, DemoFontInkLandsInsideTheGlyphSprites) {
  // One design unit a pixel.
  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, 1, {CanvasWidth, CanvasHeight});
  canvas->SetScale(1.0f / GetScreenCanvas()->Scale);
  ASSERT_EQ(canvas->PixelWidth, CanvasWidth);
  ASSERT_EQ(canvas->PixelHeight, CanvasHeight);
  for (TFont font : {font25Engine, font30Game}) {
    SCOPED_TRACE(static_cast<int>(font));
    TText* text = nullptr;
    CreateText(text, canvas, 0, {CanvasWidth, CanvasHeight}, font, 0);
    text->SetText("Quill Moor");
    ASSERT_EQ(text->Characters->Count, 9);  // the space keeps no item

    std::vector<TPixelRect> glyphs;
    for (TItem* it = text->Characters->GetFirst(); it != nullptr; it = it->GetNext()) {
      const TSprite* s = static_cast<TCharacter*>(it)->Sprite;
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->Height, GetFontLineHeight(font));
      glyphs.push_back({static_cast<int32_t>(s->X - s->Width / 2 + CanvasWidth / 2.0f),
                        static_cast<int32_t>(s->Y - s->Height / 2 + CanvasHeight / 2.0f),
                        static_cast<int32_t>(s->X + s->Width / 2 + CanvasWidth / 2.0f + 0.999f),
                        static_cast<int32_t>(s->Y + s->Height / 2 + CanvasHeight / 2.0f + 0.999f)});
    }
    ASSERT_TRUE(RenderFrame());
    std::vector<uint32_t> pixels(static_cast<size_t>(CanvasWidth) * CanvasHeight);
    ASSERT_TRUE(host::GpuDevice().ReadPixels(canvas->Target->DeviceTexture, CanvasWidth,
                                             CanvasHeight, host::gpuA8R8G8B8, pixels.data()));
    auto alpha = [&](int32_t x, int32_t y) { return pixels[y * CanvasWidth + x] >> 24; };

    // Every glyph has ink within its own rectangle.
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const TPixelRect& g = glyphs[i];
      int64_t ink = 0;
      for (int32_t y = std::max(g.Top, 0); y < std::min(g.Bottom, CanvasHeight); ++y)
        for (int32_t x = std::max(g.Left, 0); x < std::min(g.Right, CanvasWidth); ++x)
          ink += alpha(x, y) > 128 ? 1 : 0;
      EXPECT_GE(ink, 8) << "glyph " << i;
    }
    // No ink further than a pixel outside every glyph's rectangle.
    int32_t stray = 0;
    for (int32_t y = 0; y < CanvasHeight; ++y)
      for (int32_t x = 0; x < CanvasWidth; ++x) {
        const bool near = std::any_of(glyphs.begin(), glyphs.end(), [&](const TPixelRect& g) {
          return x >= g.Left - 1 && x < g.Right + 1 && y >= g.Top - 1 && y < g.Bottom + 1;
        });
        if (!near && alpha(x, y) > 8 && ++stray <= 5)
          ADD_FAILURE() << "ink at (" << x << ", " << y << ")";
      }
    EXPECT_EQ(stray, 0);
    ReleaseText(text);
  }
  ReleaseCanvas(canvas);
}

}  // namespace
