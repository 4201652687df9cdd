// A word drawn with the demo's own glyph textures on the OpenGL device, headless (SDL's
// offscreen driver): the ink lands inside the glyph sprites the layout placed, and nowhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostGpu.h"
#include "host/HostSystem.h"
#include "tests/support/GlFixture.h"

using namespace testing_support;

namespace {

constexpr int32_t CanvasWidth = 256, CanvasHeight = 64;

class GlTexts : public GlVideoTest {
 protected:
  GlTexts() : GlVideoTest(std::string(QM_DEMO_FOLDER) + "quillmoor") {}
  void SetUp() override {
    GlVideoTest::SetUp();
    InitializeTexts();
  }
  void TearDown() override {
    FinalizeTexts();
    GlVideoTest::TearDown();
  }
};

struct TPixelRect {
  int32_t Left, Top, Right, Bottom;  // right and bottom excluded
};

TEST_F(GlTexts, DemoFontInkLandsInsideTheGlyphSprites) {
  // One design unit a pixel.
  TCanvas* canvas = PixelCanvas(CanvasWidth, CanvasHeight);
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
    const std::vector<uint32_t> pixels = ReadCanvas(canvas);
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

// The alpha of every pixel of the first picture of a demo ".tpx" file (A8R8G8B8 rows).
struct TCells {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Alpha;
};
TCells ReadCells(const std::string& textureName) {
  std::string bytes;
  EXPECT_TRUE(host::ReadWholeFile(std::string(QM_DEMO_FOLDER) + "Ordinary/" + textureName + ".tpx",
                                  bytes));
  TCells cells;
  int32_t header[8] = {};  // Length, Kind, reserved, Width, Height, Format, BytesPerPixel, RowBytes
  if (bytes.size() < sizeof header) return cells;
  std::memcpy(header, bytes.data(), sizeof header);
  EXPECT_EQ(header[1], 1);
  EXPECT_EQ(header[6], 4);
  cells.Width = header[3];
  cells.Height = header[4];
  const int32_t rowBytes = header[7];
  if (bytes.size() < sizeof header + static_cast<size_t>(rowBytes) * cells.Height) return cells;
  for (int32_t y = 0; y < cells.Height; ++y)
    for (int32_t x = 0; x < cells.Width; ++x)
      cells.Alpha.push_back(static_cast<uint8_t>(bytes[sizeof header + y * rowBytes + x * 4 + 3]));
  return cells;
}

// Like a screenshot: the drawn text is its glyph cells copied from the font's texture to the
// places the layout gave them, pixel for pixel, and nothing else.
TEST_F(GlTexts, DrawnTextIsTheGlyphCellsAtTheirPlaces) {
  TCanvas* canvas = PixelCanvas(CanvasWidth, CanvasHeight);
  TText* text = nullptr;
  // Left and top aligned, so every glyph stands on whole pixels and is copied unfiltered.
  CreateText(text, canvas, 0, {CanvasWidth, CanvasHeight}, font30Game,
             TextAlignLeft | TextAlignTop);
  text->SetText("Roads to Quillmoor");
  ASSERT_TRUE(RenderFrame());
  const std::vector<uint32_t> pixels = ReadCanvas(canvas);

  // Compose the cells over a clear picture in drawing order, as premultiplied alpha blends.
  std::vector<float> expected(pixels.size(), 0.0f);
  TCells cells;
  int32_t glyphs = 0;
  for (TItem* it = text->Characters->GetFirst(); it != nullptr; it = it->GetNext()) {
    const TSprite* s = static_cast<TCharacter*>(it)->Sprite;
    ASSERT_NE(s, nullptr);
    const TTexture* texture = s->GetTexture(0);
    if (cells.Alpha.empty()) cells = ReadCells(texture->Name);
    ASSERT_EQ(cells.Width, texture->Width);
    const TSegment& segment = *texture->GetSegment(s->GetSegment(0));
    const int32_t u = static_cast<int32_t>(segment.OffsetU * texture->Width + 0.5f);
    const int32_t v = static_cast<int32_t>(segment.OffsetV * texture->Height + 0.5f);
    const float left = s->X - s->Width / 2 + CanvasWidth / 2.0f;
    const float top = s->Y - s->Height / 2 + CanvasHeight / 2.0f;
    ASSERT_EQ(left, static_cast<float>(static_cast<int32_t>(left))) << "glyph " << glyphs;
    ASSERT_EQ(top, static_cast<float>(static_cast<int32_t>(top)));
    ASSERT_EQ(s->Width, segment.Width);
    for (int32_t y = 0; y < static_cast<int32_t>(segment.Height); ++y)
      for (int32_t x = 0; x < static_cast<int32_t>(segment.Width); ++x) {
        const int32_t px = static_cast<int32_t>(left) + x, py = static_cast<int32_t>(top) + y;
        if (px < 0 || py < 0 || px >= CanvasWidth || py >= CanvasHeight) continue;
        const float a = cells.Alpha[(v + y) * cells.Width + u + x] / 255.0f;
        float& d = expected[py * CanvasWidth + px];
        d = a + d * (1.0f - a);
      }
    ++glyphs;
  }
  EXPECT_EQ(glyphs, 16);
  int32_t wrong = 0;
  for (int32_t y = 0; y < CanvasHeight; ++y)
    for (int32_t x = 0; x < CanvasWidth; ++x) {
      const int32_t want = static_cast<int32_t>(expected[y * CanvasWidth + x] * 255.0f + 0.5f);
      const int32_t got = static_cast<int32_t>(pixels[y * CanvasWidth + x] >> 24);
      if (std::abs(want - got) > 2 && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << got << " instead of " << want;
    }
  EXPECT_EQ(wrong, 0);
  ReleaseText(text);
  ReleaseCanvas(canvas);
}

}  // namespace
