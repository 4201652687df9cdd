/*
 * Compares a drawn picture with a PNG kept on disk, allowing for small rounding differences.
 * Pictures are compared as 32-bit pixels with blue in the low bits; PictureToArgb widens 16-bit
 * ones and ReducedPicture shrinks 32-bit ones to block means, so either result can go to
 * ExpectGoldenPicture. That function either writes the golden file or counts the pixels that are
 * too far off, and writes out the drawn picture when there are too many.
 */
#include "tests/support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/HostSystem.h"
#include "tools/ImageWriters.h"

namespace testing_support {

namespace {

// Per channel a little more than one step of the 16-bit picture's 5-bit channels, and the
// share of pixels allowed beyond it (edges another rasteriser may round differently).
constexpr int32_t Tolerance = 9;
// For 640 x 480 pixels this allows 30.72, so 30 strays pass and 31 fail.
constexpr double StrayShare = 0.0001;

uint32_t ArgbOf565(uint16_t p) {
  // Full channels reach 255 exactly and others round down: red 16 becomes 16 * 255 / 31 = 131.
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

uint32_t PixelAt(const host::TImageData& image, int32_t x, int32_t y) {
  uint32_t v = 0;
  // Rows start RowBytes apart, and memcpy reads the pixel whatever its alignment.
  std::memcpy(&v, image.Bits.data() + static_cast<size_t>(y) * image.RowBytes + 4 * x, 4);
  return v;
}

}  // namespace

// The width is the caller's and must fit in a source row; a smaller one than the picture's drops
// columns on the right.
host::TImageData PictureToArgb(const host::TImageData& picture, int32_t width) {
  host::TImageData argb;
  host::CreateImage(width, picture.Height, host::imageA8R8G8B8, argb);
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint16_t p = 0;
      std::memcpy(&p, picture.Bits.data() + static_cast<size_t>(y) * picture.RowBytes + 2 * x, 2);
      const uint32_t v = ArgbOf565(p);
      std::memcpy(argb.Bits.data() + static_cast<size_t>(y) * argb.RowBytes + 4 * x, &v, 4);
    }
  }
  return argb;
}

host::TImageData ReducedPicture(const host::TImageData& argb, int32_t factor) {
  host::TImageData reduced;
  // Columns and rows that do not fill a whole block are left out: 10 pixels by factor 4 give 2.
  const int32_t width = argb.Width / factor, height = argb.Height / factor;
  host::CreateImage(width, height, host::imageA8R8G8B8, reduced);
  const int32_t count = factor * factor;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      int32_t sums[3] = {};
      for (int32_t dy = 0; dy < factor; ++dy) {
        for (int32_t dx = 0; dx < factor; ++dx) {
          const uint32_t p = PixelAt(argb, x * factor + dx, y * factor + dy);
          for (int32_t c = 0; c < 3; ++c) sums[c] += static_cast<int32_t>((p >> (8 * c)) & 255);
        }
      }
      uint32_t v = 0xFF000000u;
      for (int32_t c = 0; c < 3; ++c) {
        // Mean and level round to nearest, and the step back to 0..255 rounds down as in
        // ArgbOf565: a sum of 407 over 4 pixels gives mean 102, level 12 and value 98.
        const int32_t mean = (sums[c] + count / 2) / count;
        const int32_t level = (mean * 31 + 127) / 255;
        v |= static_cast<uint32_t>(level * 255 / 31) << (8 * c);
      }
      std::memcpy(reduced.Bits.data() + static_cast<size_t>(y) * reduced.RowBytes + 4 * x, &v, 4);
    }
  }
  return reduced;
}

void ExpectGoldenPicture(const host::TImageData& got, const std::string& folder,
                         const std::string& name) {
  const std::string golden = folder + name + ".png";
  const char* update = std::getenv("QM_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(host::WriteWholeFile(golden, WriteImagePng(got)));
    // Skipping returns before the comparison and keeps a run that only wrote the file from
    // counting as a pass.
    GTEST_SKIP() << "wrote " << golden;
  }
  std::string bytes;
  ASSERT_TRUE(host::ReadWholeFile(golden, bytes)) << golden << " (QM_UPDATE_GOLDEN=1 makes it)";
  host::TImageData expected;
  std::string error;
  ASSERT_TRUE(host::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                expected, error))
      << error;
  const int32_t width = got.Width, height = got.Height;
  // Sizes must match first, because PixelAt checks no bounds.
  ASSERT_EQ(expected.Width, width);
  ASSERT_EQ(expected.Height, height);
  int64_t stray = 0;
  int32_t worst = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t a = PixelAt(got, x, y), b = PixelAt(expected, x, y);
      int32_t most = 0;
      // Alpha is not compared, and a pixel counts once, by its worst channel.
      for (int shift : {0, 8, 16}) {
        const int32_t d = std::abs(static_cast<int32_t>((a >> shift) & 255) -
                                   static_cast<int32_t>((b >> shift) & 255));
        most = std::max(most, d);
      }
      worst = std::max(worst, most);
      if (most > Tolerance) stray++;
    }
  }
  const bool same = static_cast<double>(stray) <= StrayShare * width * height;
  const std::string gotName = name + ".got.png";
  if (!same) host::WriteWholeFile(gotName, WriteImagePng(got));
  EXPECT_TRUE(same) << stray << " pixels differ by more than " << Tolerance << " (worst " << worst
                    << "); the picture drawn is " << gotName;
}

}  // namespace testing_support
