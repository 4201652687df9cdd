/*
 * Feeds the image writers descriptions that are wrong in one respect each and expects
 * invalid_argument, with valid input beside them to show that the fault alone is refused. The
 * chunk functions get the same treatment, and the CRC repair is checked on text and on a damaged
 * PNG.
 */
#include "tools/ImageWriters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Leaves the palette empty, so a palette image from here is refused until entries are added.
TPngDescription PngOf(int32_t width, int32_t height, TPngColorType colorType, int32_t bitDepth) {
  TPngDescription description{width, height, colorType, bitDepth};
  description.Rows.assign(PngRowBytes(width, colorType, bitDepth) * size_t(height), 0);
  return description;
}

TEST(ImageWritersTest, RefusesPngsItCannotWrite) {
  TPngDescription shortRows = PngOf(4, 4, pngRgb, 8);
  shortRows.Rows.pop_back();
  TPngDescription palette = PngOf(4, 4, pngPalette, 8);
  // One entry is enough, as all the samples are 0.
  palette.Palette = {{1, 2, 3}};
  const std::pair<const char*, TPngDescription> cases[] = {
      {"rows one byte short", shortRows},
      {"no rows", PngOf(0, 4, pngRgb, 8)},
      {"grey of 3 bits", PngOf(4, 4, pngGrey, 3)},
      {"RGB of 4 bits", PngOf(4, 4, pngRgb, 4)},
      {"palette of 16 bits", PngOf(4, 4, pngPalette, 16)},
      {"palette without entries", PngOf(4, 4, pngPalette, 8)},
  };
  for (const auto& [name, description] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(WritePng(description), std::invalid_argument);
  }
  EXPECT_NO_THROW(WritePng(palette));
}

TEST(ImageWritersTest, RefusesJpegsItCannotWrite) {
  // JPEG stores sizes in 16 bits, at most 65535. The samples match the width, so only the size is
  // wrong.
  TJpegDescription tooWide{70000, 1, jpegGrey};
  tooWide.Samples.assign(70000, 0);
  TJpegDescription shortSamples{2, 2, jpegRgb};
  // 2 * 2 pixels of 3 samples need 12.
  shortSamples.Samples.assign(11, 0);
  for (const TJpegDescription& description : {tooWide, shortSamples})
    EXPECT_THROW(WriteJpeg(description), std::invalid_argument) << description.Width;
}

TEST(ImageWritersTest, ChunkEditsNeedPngs) {
  std::string png = WritePng(PngOf(2, 2, pngRgb, 8));
  EXPECT_THROW(WriteAnimatedPng(png, WritePng(PngOf(2, 3, pngRgb, 8))), std::invalid_argument);
  EXPECT_THROW(WriteAnimatedPng("not a png", png), std::invalid_argument);
  // A PNG chunk type has four characters.
  EXPECT_THROW(InsertPngChunk(png, "abc", ""), std::invalid_argument);
  std::string other = "not a png at all";
  RewritePngCrcs(other);
  EXPECT_EQ(other, "not a png at all");
  std::string damaged = png;
  // Signature 8, length 4, type 4 and data 13 bytes put the CRC at offset 29.
  damaged[29] ^= 1;  // the header's CRC
  RewritePngCrcs(damaged);
  EXPECT_EQ(damaged, png);
}

}  // namespace
