// The glyph textures of the font builder and the demo's frame textures, read back through the
// engine's own texture and segment readers.

#include "tools/FontBuilder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>

#include "engine/EngineStorage.h"
#include "tests/support/VideoFixture.h"
#include "tools/DemoFonts.h"
#include "tools/DemoTextures.h"

using namespace testing_support;

namespace {

class GlyphTextures : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    StartVideo();
  }
  TBaseImageTexture* Load(const std::string& name, const std::string& tpx, const std::string& tsg) {
    WriteOrdinary(name, ".tsg", tsg);
    WriteOrdinary(name, ".tpx", tpx);
    return GetTexture(name);
  }
  // The A8R8G8B8 pixel (x, y) of a segment as the device got it.
  uint32_t Pixel(const TBaseImageTexture* texture, int32_t segment, int x, int y) {
    const TSegment& s = *texture->GetSegment(segment);
    const int left = static_cast<int>(s.OffsetU * texture->Width + 0.5f);
    const int top = static_cast<int>(s.OffsetV * texture->Height + 0.5f);
    const uint8_t* p = &OnDevice(texture).Pixels[(static_cast<size_t>(top + y) * texture->Width +
                                                  left + x) * 4];
    return static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
  }
  // The sum of the alpha of a segment, and its lowest row with any.
  struct TInk {
    int Sum = 0, LowestRow = -1;
  };
  TInk Ink(const TBaseImageTexture* texture, int32_t segment) {
    const TPoint size = texture->GetSegmentSize(segment);
    TInk ink;
    for (int y = 0; y < size.Y; ++y) {
      for (int x = 0; x < size.X; ++x) {
        const uint32_t alpha = Pixel(texture, segment, x, y) >> 24;
        ink.Sum += static_cast<int>(alpha);
        if (alpha > 0) ink.LowestRow = y;
      }
    }
    return ink;
  }
};

TEST_F(GlyphTextures, RangeRoundTrip) {
  const TFontRasterizer font(DefaultFontFile, 30, 3);
  const TGlyphTexture built = PackGlyphTexture(font.Range(0x20, 0x7E), font.LineHeight());
  TBaseImageTexture* texture = Load("F9Test00sdl", built.Tpx, built.Segments);
  ASSERT_TRUE(texture->Loaded);
  EXPECT_LE(texture->Width, 1024);
  ASSERT_EQ(texture->GetSegmentCount(), 0x7E - 0x20 + 1);
  auto segment = [](char c) { return static_cast<int32_t>(c - 0x20); };
  const int baseline = font.Baseline();
  EXPECT_GT(baseline, 20);
  EXPECT_LT(baseline, 30);
  for (int32_t i = 0; i < texture->GetSegmentCount(); ++i) {
    SCOPED_TRACE(i);
    const TPoint size = texture->GetSegmentSize(i);
    EXPECT_EQ(size.Y, 30.0f);
    EXPECT_GT(size.X, 3.0f);
    const char c = static_cast<char>(0x20 + i);
    if (std::isalpha(static_cast<unsigned char>(c))) {
      EXPECT_GT(Ink(texture, i).Sum, 0);
    }
  }
  EXPECT_EQ(Ink(texture, 0).Sum, 0);
  EXPECT_LT(texture->GetSegmentSize(segment('i')).X, texture->GetSegmentSize(segment('W')).X);
  // One baseline for all: letters without descenders end on the row above it, "g" below it.
  for (char c : {'H', 'x', 'o', '1'}) EXPECT_NEAR(Ink(texture, segment(c)).LowestRow, baseline - 1, 1) << c;
  EXPECT_GT(Ink(texture, segment('g')).LowestRow, baseline + 2);
  // White premultiplied by coverage; the margin columns of a narrow glyph stay clear.
  const int32_t l = segment('l');
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < texture->GetSegmentSize(l).X; ++x) {
      const uint32_t p = Pixel(texture, l, x, y);
      EXPECT_EQ(p, (p >> 24) * 0x01010101u);
    }
    EXPECT_EQ(Pixel(texture, l, 0, y), 0u);
  }
  EXPECT_EQ(Log(), "");
}

TEST(FontBuilderTest, CodePointsTheFontLacksGetABlankCellOfTheSpacesWidth) {
  const TFontRasterizer font(DefaultFontFile, 25, 3);
  EXPECT_FALSE(font.HasGlyph(0xE000));
  const TGlyphCell space = font.Glyph(U' ');
  const TGlyphCell missing = font.Glyph(0xE000);
  EXPECT_GT(space.Width, 3);
  EXPECT_EQ(missing.Width, space.Width);
  EXPECT_TRUE(missing.Coverage.empty());
  // The icon range draws its own glyphs and leaves the others blank.
  const std::vector<TGlyphCell> icons = DemoIconCells(25, 3, space.Width);
  ASSERT_EQ(icons.size(), 16u);
  for (size_t i = 0; i < icons.size(); ++i) {
    const bool blank = i == 0 || i == 3 || i == 6 || i == 7;
    EXPECT_EQ(icons[i].Coverage.empty(), blank) << i;
    if (blank) {
      EXPECT_EQ(icons[i].Width, space.Width);
    }
  }
}

TEST(FontBuilderTest, AMissingFontFileIsNamed) {
  const std::string path = "/nonexistent/NoSuchFont.ttf";
  const std::string expected = "Font file \"" + path + "\" is missing";
  for (auto build : {+[](const std::string& p) { TFontRasterizer(p, 30, 3); },
                     +[](const std::string& p) { DemoFontFiles(p); }}) {
    try {
      build(path);
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), expected);
    }
  }
}

TEST_F(GlyphTextures, FrameTextures) {
  struct TCase {
    const char* Name;
    int Border;
    int Segments;
    bool Filled;
  };
  const TCase cases[] = {
      {"G2Square06Filled", 6, 8, true},   {"G2Square06Outline", 6, 8, false},
      {"G2Square09Filled", 9, 8, true},   {"G2Square09Outline", 9, 8, false},
      {"G2Square28Border", 28, 8, false}, {"G2Ballon06Filled", 6, 12, true},
  };
  const std::vector<TDemoFile> files = DemoFrameFiles();
  ASSERT_EQ(files.size(), 2 * std::size(cases));
  for (const TDemoFile& file : files)
    WriteOrdinary(file.Path.stem().string(), file.Path.extension().string(), file.Bytes);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBaseImageTexture* texture = GetTexture(c.Name);
    ASSERT_TRUE(texture->Loaded);
    ASSERT_EQ(texture->GetSegmentCount(), c.Segments);
    for (int32_t i = 0; i < c.Segments; ++i) {
      const float side = i < 8 ? static_cast<float>(c.Border) : 24.0f;
      EXPECT_EQ(texture->GetSegmentSize(i), (TPoint{side, side})) << i;
    }
    const int b = c.Border;
    // Edges are stretched along their length: every line across an edge is the same.
    for (int32_t edge : {0, 2, 4, 6}) {
      for (int along = 1; along < b; ++along) {
        for (int across = 0; across < b; ++across) {
          const bool across_y = edge == 0 || edge == 4;
          EXPECT_EQ(across_y ? Pixel(texture, edge, along, across) : Pixel(texture, edge, across, along),
                    across_y ? Pixel(texture, edge, 0, across) : Pixel(texture, edge, across, 0))
              << edge;
        }
      }
    }
    // A filled frame's inner side joins the flat centre: opaque white. The others are clear there.
    const uint32_t inner = c.Filled ? 0xFFFFFFFFu : 0u;
    EXPECT_EQ(Pixel(texture, 0, 0, b - 1), inner);
    EXPECT_EQ(Pixel(texture, 2, 0, 0), inner);
    EXPECT_EQ(Pixel(texture, 4, 0, 0), inner);
    EXPECT_EQ(Pixel(texture, 6, b - 1, 0), inner);
    EXPECT_EQ(Pixel(texture, 7, 0, 0) >> 24, 0u);  // a rounded corner
  }
  // A tail joins the inner colour at its base and ends in a point outwards.
  TBaseImageTexture* balloon = GetTexture("G2Ballon06Filled");
  EXPECT_EQ(Pixel(balloon, 8, 12, 23), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(balloon, 8, 0, 0), 0u);
  EXPECT_EQ(Pixel(balloon, 9, 0, 12), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(balloon, 10, 12, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(balloon, 11, 23, 12), 0xFFFFFFFFu);
  EXPECT_EQ(Log(), "");
}

}  // namespace
