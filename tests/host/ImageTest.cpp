/*
 * Checks picture decoding and image creation by building PNG and JPEG files in memory, decoding
 * them and comparing the pixels with values worked out here independently. Decode starts from a
 * dirty picture and error text, so IsPacked and ExpectRefused can also tell whether both outcomes
 * reset what was there before. PNG pixels have to match exactly, while JPEG pixels may differ by a
 * small tolerance. Damaged files are made by cutting or patching good ones, with PNG checksums
 * rewritten where the test is about something other than the checksum. The random data comes from
 * fixed seeds, so a failure repeats.
 */
#include "host/HostImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host/HostSystem.h"
#include "tests/support/Fakes.h"
#include "tools/ImageWriters.h"

namespace {

using testing_support::TTempFolder;

// Keeps the result, picture and message of one call together, since a refusal is judged by all
// three.
struct TDecoded {
  bool Ok = false;
  host::TImageData Image;
  std::string Error;
};

TDecoded Decode(const std::string& bytes) {
  TDecoded decoded;
  // A picture left from before must not survive the call.
  decoded.Image.Width = 3;
  // Twelve bytes are the 3 pixels of 4 bytes that the width above suggests.
  decoded.Image.Bits.assign(12, 0xAB);
  // ExpectRefused looks for this very text to see that a failure wrote its own message, and
  // IsPacked requires that a success cleared it.
  decoded.Error = "left over";
  decoded.Ok = host::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 decoded.Image, decoded.Error);
  return decoded;
}

// 0xAARRGGBB of the pixel at (x, y).
uint32_t PixelAt(const host::TImageData& image, int32_t x, int32_t y) {
  // Bytes lie in memory as blue, green, red, alpha, so 30, 20, 10, 255 gives 0xFF0A141E. Nothing
  // checks the bounds here; tests assert IsPacked first, which ties the buffer size to the width
  // and height.
  const uint8_t* pixel = image.Bits.data() + size_t(y) * image.RowBytes + size_t(x) * 4;
  return uint32_t{pixel[3]} << 24 | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
}

// Builds expected values in the layout PixelAt returns. Each argument must be at most 255, as a
// larger one would spill into the channel above it.
uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// A decoded picture of that size, packed A8R8G8B8 rows.
testing::AssertionResult IsPacked(const TDecoded& decoded, int32_t width, int32_t height,
                                  bool hasAlpha) {
  const host::TImageData& image = decoded.Image;
  if (!decoded.Ok) return testing::AssertionFailure() << "not decoded: " << decoded.Error;
  if (!decoded.Error.empty()) return testing::AssertionFailure() << "error: " << decoded.Error;
  // Rows must follow each other without padding and the buffer must hold exactly the picture. This
  // is what lets the tests compare whole buffers and index pixels afterwards.
  if (image.Width != width || image.Height != height || image.Format != host::imageA8R8G8B8 ||
      image.RowBytes != width * 4 || image.Bits.size() != size_t(width) * size_t(height) * 4) {
    return testing::AssertionFailure()
           << image.Width << " x " << image.Height << ", format " << int(image.Format) << ", "
           << image.RowBytes << " bytes a row, " << image.Bits.size() << " bytes";
  }
  if (image.HasAlpha != hasAlpha)
    return testing::AssertionFailure() << "HasAlpha " << image.HasAlpha;
  return testing::AssertionSuccess();
}

// A refusal must do more than return false: it has to leave a fresh message and an empty picture,
// so that a caller cannot go on with the old pixels or with half-decoded ones.
void ExpectRefused(const TDecoded& decoded) {
  EXPECT_FALSE(decoded.Ok);
  EXPECT_NE(decoded.Error, "");
  EXPECT_NE(decoded.Error, "left over");
  EXPECT_EQ(decoded.Image.Width, 0);
  EXPECT_EQ(decoded.Image.Height, 0);
  EXPECT_EQ(decoded.Image.RowBytes, 0);
  EXPECT_TRUE(decoded.Image.Bits.empty());
}

// Samples of one row packed as PNG keeps them.
std::vector<uint8_t> PackRow(const std::vector<uint16_t>& samples, int32_t bitDepth) {
  std::vector<uint8_t> row;
  if (bitDepth >= 8) {
    for (uint16_t sample : samples) {
      // 16-bit samples are stored high byte first: 0x1234 becomes 0x12, 0x34.
      if (bitDepth == 16) row.push_back(static_cast<uint8_t>(sample >> 8));
      row.push_back(static_cast<uint8_t>(sample & 0xFF));
    }
    return row;
  }
  // Rounds up to whole bytes: 13 samples of 2 bits are 26 bits and take 4 bytes. The zero fill
  // matters because the loop below only sets bits with OR, and it leaves the unused bits at the
  // end zero.
  row.assign((samples.size() * size_t(bitDepth) + 7) / 8, 0);
  for (size_t i = 0; i < samples.size(); ++i) {
    size_t bit = i * size_t(bitDepth);
    // The leftmost sample takes the highest bits. Samples 0, 1, 2, 3 at depth 2 are shifted by 6,
    // 4, 2 and 0 and give the single byte 0x1B. At depths 1, 2 and 4 a sample cannot straddle two
    // bytes.
    row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - bitDepth - bit % 8));
  }
  return row;
}

// A sample of bitDepth bits as the 8 bits of a decoded pixel: small depths spread over the
// full range, 16 bits keep the high byte.
uint32_t To8Bits(uint16_t sample, int32_t bitDepth) {
  if (bitDepth == 16) return sample >> 8;
  // The largest sample maps to 255 and 0 stays 0. At depth 2 the factor is 255 / 3, so 1 becomes
  // 85 and 2 becomes 170; at depth 8 the value is unchanged.
  return sample * 255u / ((1u << bitDepth) - 1);
}

// Fills every byte, alpha included, with noise that depends only on the seed. Any swapped channel,
// shifted row or premultiplied colour is therefore likely to show up in a comparison.
host::TImageData ArgbPicture(int32_t width, int32_t height, uint32_t seed) {
  host::TImageData image;
  EXPECT_TRUE(host::CreateImage(width, height, host::imageA8R8G8B8, image));
  std::minstd_rand random(seed);
  for (uint8_t& byte : image.Bits) byte = static_cast<uint8_t>(random());
  return image;
}

// Builds binary data from byte values. Zero bytes are kept, because the string is appended to one
// character at a time rather than read as a C string.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// ---------------------------------------------------------------------------------------------

TEST(ImageRoundTripTest, RgbaPngGivesBackEveryPixel) {
  host::TImageData image = ArgbPicture(7, 5, 42);
  image.Bits[3] = 0;    // a transparent pixel keeps its colour: nothing is premultiplied
  image.Bits[7] = 255;  // and an opaque one
  TDecoded decoded = Decode(WriteImagePng(image));
  ASSERT_TRUE(IsPacked(decoded, 7, 5, true));
  // Both buffers are packed A8R8G8B8, so comparing them byte by byte compares every pixel.
  EXPECT_EQ(decoded.Image.Bits, image.Bits);
}

// Runs 15 combinations of colour type and depth in 3 sizes, plain and interlaced, which makes 90
// files. Samples are drawn at the file's own depth, packed for the writer, and at the same time
// converted to the pixel the decoder should return.
TEST(ImageRoundTripTest, EveryPngColourTypeBitDepthAndInterlacing) {
  struct TCase {
    TPngColorType ColorType;
    int32_t BitDepth;
  };
  const TCase cases[] = {
      {pngGrey, 1},    {pngGrey, 2},      {pngGrey, 4},       {pngGrey, 8},    {pngGrey, 16},
      {pngRgb, 8},     {pngRgb, 16},      {pngPalette, 1},    {pngPalette, 2}, {pngPalette, 4},
      {pngPalette, 8}, {pngGreyAlpha, 8}, {pngGreyAlpha, 16}, {pngRgba, 8},    {pngRgba, 16},
  };
  struct TSize {
    int32_t Width;
    int32_t Height;
  };
  // 13 x 11 leaves every Adam7 pass a ragged edge; 1 x 1 leaves six passes empty.
  const TSize sizes[] = {{13, 11}, {1, 1}, {9, 1}};
  for (const TCase& c : cases) {
    for (const TSize& size : sizes) {
      for (bool interlaced : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "colour type " << int(c.ColorType) << ", depth " << c.BitDepth << ", "
                     << size.Width << " x " << size.Height << (interlaced ? ", interlaced" : ""));
        // Seeding inside the innermost loop gives the plain and the interlaced file the same
        // palette and samples, so a failure in only one of them points at the interlacing.
        std::minstd_rand random(c.ColorType * 100 + c.BitDepth);
        TPngDescription description{size.Width, size.Height, c.ColorType, c.BitDepth, interlaced};
        // At depth 16 this is 65536, which is why it needs more than 16 bits; the samples
        // themselves stay at or below 65535.
        uint32_t levels = 1u << c.BitDepth;
        // A palette of 8 bits uses fewer entries than it could address.
        if (c.ColorType == pngPalette) levels = std::min(levels, 200u);
        // Runs only for palette pictures. It makes exactly as many entries as there are sample
        // values, so each index drawn below has a colour.
        for (uint32_t i = 0; i < levels && c.ColorType == pngPalette; ++i) {
          description.Palette.push_back({static_cast<uint8_t>(random()),
                                         static_cast<uint8_t>(random()),
                                         static_cast<uint8_t>(random())});
        }
        int channels = c.ColorType == pngRgba        ? 4
                       : c.ColorType == pngRgb       ? 3
                       : c.ColorType == pngGreyAlpha ? 2
                                                     : 1;
        std::vector<uint32_t> expected;
        for (int32_t y = 0; y < size.Height; ++y) {
          std::vector<uint16_t> samples;
          for (int32_t x = 0; x < size.Width; ++x) {
            uint16_t s[4] = {};
            for (int i = 0; i < channels; ++i) {
              s[i] = static_cast<uint16_t>(random() % levels);
              samples.push_back(s[i]);
            }
            uint32_t v[4];
            // Unused channels are 0 and convert to 0. For a palette picture the converted value
            // has no meaning, and the case below looks up the raw index s[0] instead.
            for (int i = 0; i < 4; ++i) v[i] = To8Bits(s[i], c.BitDepth);
            switch (c.ColorType) {
              case pngGrey:
                expected.push_back(Argb(255, v[0], v[0], v[0]));
                break;
              case pngGreyAlpha:
                expected.push_back(Argb(v[1], v[0], v[0], v[0]));
                break;
              case pngRgb:
                expected.push_back(Argb(255, v[0], v[1], v[2]));
                break;
              case pngRgba:
                expected.push_back(Argb(v[3], v[0], v[1], v[2]));
                break;
              case pngPalette: {
                const TPngColor& color = description.Palette[s[0]];
                expected.push_back(Argb(255, color.Red, color.Green, color.Blue));
                break;
              }
            }
          }
          std::vector<uint8_t> row = PackRow(samples, c.BitDepth);
          // Checks the packing here against the writer's own row size. A row of the wrong length
          // would shift all rows after it and look like a decoder fault.
          ASSERT_EQ(row.size(), PngRowBytes(size.Width, c.ColorType, c.BitDepth));
          // Rows are handed over from top to bottom in both modes; the description's interlaced
          // flag is the only difference.
          description.Rows.insert(description.Rows.end(), row.begin(), row.end());
        }
        TDecoded decoded = Decode(WritePng(description));
        // The PNG colour types with an alpha channel, 4 and 6, share the bit tested here. Pictures
        // of the other types must report no alpha, although their pixels come back with alpha 255.
        ASSERT_TRUE(IsPacked(decoded, size.Width, size.Height, (c.ColorType & 4) != 0));
        for (int32_t y = 0; y < size.Height; ++y) {
          for (int32_t x = 0; x < size.Width; ++x) {
            ASSERT_EQ(PixelAt(decoded.Image, x, y), expected[size_t(y) * size.Width + x])
                << "pixel " << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(ImagePngTest, PaletteTransparencyCountsAsAlpha) {
  TPngDescription description{4, 1, pngPalette, 2};
  description.Palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
  description.PaletteAlpha = {0, 128};  // the entries after these stay opaque
  // One pixel for each palette entry, packed into the single byte 0x1B. Interlaced, the same row
  // is spread over three Adam7 passes: x = 0 in the first, x = 2 in the fourth, x = 1 and 3 in the
  // sixth.
  description.Rows = PackRow({0, 1, 2, 3}, 2);
  for (bool interlaced : {false, true}) {
    description.Interlaced = interlaced;
    TDecoded decoded = Decode(WritePng(description));
    ASSERT_TRUE(IsPacked(decoded, 4, 1, true));
    EXPECT_EQ(PixelAt(decoded.Image, 0, 0), Argb(0, 10, 20, 30));
    EXPECT_EQ(PixelAt(decoded.Image, 1, 0), Argb(128, 40, 50, 60));
    EXPECT_EQ(PixelAt(decoded.Image, 2, 0), Argb(255, 70, 80, 90));
    EXPECT_EQ(PixelAt(decoded.Image, 3, 0), Argb(255, 100, 110, 120));
  }
}

// A pixel whose samples all equal the key must come back with alpha 0 and its colour kept. One
// differing sample leaves it opaque, as 10, 20, 31 shows against the key 10, 20, 30.
TEST(ImagePngTest, ColourKeyCountsAsAlpha) {
  struct TCase {
    const char* Name;
    TPngColorType ColorType;
    int32_t BitDepth;
    // Given at the file's own depth, not as 8-bit values: key 2 at depth 2 clears the pixel that
    // decodes to grey 170.
    TPngColorKey Key;
    std::vector<uint16_t> Samples;  // one row
    std::vector<uint32_t> Expected;
  };
  const TCase cases[] = {
      {"grey 8",
       pngGrey,
       8,
       {.Grey = 7},
       {7, 8, 0, 7},
       {Argb(0, 7, 7, 7), Argb(255, 8, 8, 8), Argb(255, 0, 0, 0), Argb(0, 7, 7, 7)}},
      // Only the full 16-bit value is the key, not its high byte.
      {"grey 16",
       pngGrey,
       16,
       {.Grey = 0x1234},
       {0x1234, 0x1235, 0x12FF},
       {Argb(0, 0x12, 0x12, 0x12), Argb(255, 0x12, 0x12, 0x12), Argb(255, 0x12, 0x12, 0x12)}},
      {"grey 2",
       pngGrey,
       2,
       {.Grey = 2},
       {0, 1, 2, 3},
       {Argb(255, 0, 0, 0), Argb(255, 85, 85, 85), Argb(0, 170, 170, 170),
        Argb(255, 255, 255, 255)}},
      {"rgb 8",
       pngRgb,
       8,
       {.Red = 10, .Green = 20, .Blue = 30},
       {10, 20, 30, 10, 20, 31, 30, 20, 10},
       {Argb(0, 10, 20, 30), Argb(255, 10, 20, 31), Argb(255, 30, 20, 10)}},
      {"rgb 16",
       pngRgb,
       16,
       {.Red = 0x0102, .Green = 0x0304, .Blue = 0x0506},
       {0x0102, 0x0304, 0x0506, 0x0102, 0x0304, 0x0507},
       {Argb(0, 1, 3, 5), Argb(255, 1, 3, 5)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The width comes from the expected pixels, not from the samples, since an RGB pixel takes
    // three samples: 9 samples make a row of 3.
    auto width = static_cast<int32_t>(c.Expected.size());
    TPngDescription description{width, 1, c.ColorType, c.BitDepth};
    description.ColorKey = c.Key;
    description.Rows = PackRow(c.Samples, c.BitDepth);
    TDecoded decoded = Decode(WritePng(description));
    // These colour types have no alpha channel, so HasAlpha can only come from the key.
    ASSERT_TRUE(IsPacked(decoded, width, 1, true));
    for (int32_t x = 0; x < width; ++x)
      EXPECT_EQ(PixelAt(decoded.Image, x, 0), c.Expected[size_t(x)]) << "pixel " << x;
  }
}

TEST(ImagePngTest, AncillaryChunksChangeNoPixel) {
  host::TImageData image = ArgbPicture(5, 4, 7);
  std::string png = WriteImagePng(image);
  // A decoder that applied gamma or a colour profile would change the colours, and one that
  // insisted on a valid profile would refuse the file. The iCCP and tEXt texts contain zero bytes,
  // so their lengths are spelled out: 7 + 2 + 20 = 29 for the first. Without that they would end
  // at the first zero.
  const std::pair<const char*, std::string> chunks[] = {
      {"gAMA", Bytes({0, 0, 0xB1, 0x8F})},  // 1 / 2.2
      {"gAMA", Bytes({0, 0, 0, 1})},
      {"sRGB", Bytes({0})},
      {"cHRM", std::string(32, '\x01')},
      {"iCCP", std::string("profile\0\0not a deflate stream", 29)},
      {"sBIT", Bytes({2, 2, 2, 2})},
      {"tEXt", std::string("Title\0Quillmoor", 15)},
      {"zzZz", "an unknown ancillary chunk"},
  };
  for (const auto& [type, data] : chunks) {
    SCOPED_TRACE(type);
    // Each chunk goes into the untouched original, so the cases do not add up.
    TDecoded decoded = Decode(InsertPngChunk(png, type, data));
    ASSERT_TRUE(IsPacked(decoded, 5, 4, true));
    EXPECT_EQ(decoded.Image.Bits, image.Bits);
  }
}

TEST(ImagePngTest, AnimatedPngGivesItsDefaultImage) {
  TPngDescription red{6, 4, pngRgb, 8};
  TPngDescription blue = red;
  for (int i = 0; i < 6 * 4; ++i) {
    red.Rows.insert(red.Rows.end(), {200, 10, 10});
    blue.Rows.insert(blue.Rows.end(), {10, 10, 200});
  }
  std::string animated = WriteAnimatedPng(WritePng(red), WritePng(blue));
  // An acTL chunk ahead of the image data is what marks a PNG as animated. The second frame
  // travels in fdAT, which a reader without animation support skips, so the red picture in IDAT is
  // the one expected.
  ASSERT_LT(animated.find("acTL"), animated.find("IDAT"));
  ASSERT_LT(animated.find("IDAT"), animated.find("fdAT"));
  TDecoded decoded = Decode(animated);
  ASSERT_TRUE(IsPacked(decoded, 6, 4, false));
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(decoded.Image, x, y), Argb(255, 200, 10, 10));
  }
}

// ---------------------------------------------------------------------------------------------

TJpegDescription JpegPicture(int32_t width, int32_t height, TJpegColor color) {
  TJpegDescription description{width, height, color};
  int channels = color == jpegGrey ? 1 : color == jpegRgb ? 3 : 4;
  // Smooth colour fields: what JPEG keeps well.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // All values fit a byte because x < width and y < height: the first runs from 20 to at most
      // 219, the second from 40 to at most 219, the third from 220 down to at least 121. Grey uses
      // only the first, and the constant serves as the fourth channel of CMYK.
      const int32_t values[4] = {20 + x * 200 / width, 40 + y * 180 / height,
                                 220 - (x + y) * 100 / (width + height), 128};
      for (int i = 0; i < channels; ++i)
        description.Samples.push_back(static_cast<uint8_t>(values[i]));
    }
  }
  return description;
}

// Returns the largest error of any colour channel in the picture; alpha is left out. It handles
// grey and RGB sources only, because the sample stride is 1 or 3. The decoded picture must already
// have passed IsPacked with the source's size.
int MaxDifference(const TDecoded& decoded, const TJpegDescription& source) {
  int channels = source.Color == jpegGrey ? 1 : 3;
  int worst = 0;
  for (int32_t y = 0; y < source.Height; ++y) {
    for (int32_t x = 0; x < source.Width; ++x) {
      uint32_t pixel = PixelAt(decoded.Image, x, y);
      const uint8_t* sample = source.Samples.data() + (size_t(y) * source.Width + x) * channels;
      for (int i = 0; i < 3; ++i) {
        // The shift binds tighter than the mask, so i = 0, 1, 2 picks red, green and blue, the
        // order of the source samples.
        int value = int(pixel >> (16 - 8 * i) & 0xFF);
        // A grey source has one sample per pixel, which all three decoded channels are measured
        // against.
        worst = std::max(worst, std::abs(value - sample[channels == 1 ? 0 : i]));
      }
    }
  }
  return worst;
}

TEST(ImageJpegTest, GreyGivesEqualChannelsAndOpaquePixels) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    TJpegDescription source = JpegPicture(19, 10, jpegGrey);
    source.Quality = 100;
    source.Progressive = progressive;
    TDecoded decoded = Decode(WriteJpeg(source));
    ASSERT_TRUE(IsPacked(decoded, 19, 10, false));
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 19; ++x) {
        uint32_t pixel = PixelAt(decoded.Image, x, y);
        EXPECT_EQ(pixel >> 24, 255u);
        // The channels must agree exactly even though the values themselves may be off, since all
        // three come from the same grey sample.
        EXPECT_EQ(pixel >> 16 & 0xFF, pixel & 0xFF);
        EXPECT_EQ(pixel >> 8 & 0xFF, pixel & 0xFF);
      }
    }
    EXPECT_LE(MaxDifference(decoded, source), 2);
  }
}

TEST(ImageJpegTest, ColourComesBackCloseAndOpaque) {
  struct TCase {
    int32_t Width;
    int32_t Height;
    bool Progressive;
  };
  // Odd sizes leave part of the last blocks outside the picture.
  const TCase cases[] = {{32, 16, false}, {17, 9, false}, {17, 9, true}, {1, 1, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.Width << " x " << c.Height << (c.Progressive ? ", progressive" : ""));
    TJpegDescription source = JpegPicture(c.Width, c.Height, jpegRgb);
    source.Quality = 95;
    source.Progressive = c.Progressive;
    TDecoded decoded = Decode(WriteJpeg(source));
    ASSERT_TRUE(IsPacked(decoded, c.Width, c.Height, false));
    // The tolerance is wider than for grey: the quality is lower, and colour also goes through a
    // conversion that loses some precision.
    EXPECT_LE(MaxDifference(decoded, source), 16);
    // Starts at the first alpha byte and steps a whole pixel at a time.
    for (size_t i = 3; i < decoded.Image.Bits.size(); i += 4) ASSERT_EQ(decoded.Image.Bits[i], 255);
  }
}

TEST(ImageJpegTest, CmykIsRefused) {
  for (bool progressive : {false, true}) {
    TJpegDescription source = JpegPicture(8, 8, jpegCmyk);
    source.Progressive = progressive;
    TDecoded decoded = Decode(WriteJpeg(source));
    ExpectRefused(decoded);
    EXPECT_EQ(decoded.Error, "CMYK JPEG pictures are not supported");
  }
}

// Pins the scan limit from both sides: a file of 500 scans still decodes, and one more is refused
// with its own message. Such files are small, yet each scan costs the decoder another pass over
// the picture.
TEST(ImageJpegTest, ProgressiveFilesOfEndlessScansAreRefused) {
  TJpegDescription source = JpegPicture(16, 16, jpegRgb);
  source.Progressive = true;
  std::string jpeg = WriteJpeg(source);
  // The first scan, repeated, sets the same DC values again: libjpeg decodes it. It keeps its
  // Huffman tables, since the later scans only bring tables for the AC coefficients.
  size_t firstScan = jpeg.find("\xFF\xDA");
  size_t nextTables = jpeg.find("\xFF\xC4", firstScan);
  ASSERT_NE(nextTables, std::string::npos);
  std::string scan = jpeg.substr(firstScan, nextTables - firstScan);
  size_t scans = 0;
  for (size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos;
       at = jpeg.find("\xFF\xDA", at + 2))
    ++scans;
  // The loop below only adds scans, so the original must have fewer than the smaller total.
  ASSERT_LT(scans, 500u);
  for (size_t total : {500u, 501u}) {
    SCOPED_TRACE(total);
    // Takes off the two-byte end marker so that the copies land before it; it is put back after
    // the loop.
    std::string repeated = jpeg.substr(0, jpeg.size() - 2);
    // Counts from the scans already present. If the file had 10, then 490 copies would make 500.
    for (size_t i = scans; i < total; ++i) repeated += scan;
    repeated += Bytes({0xFF, 0xD9});
    TDecoded decoded = Decode(repeated);
    if (total == 500) {
      EXPECT_TRUE(IsPacked(decoded, 16, 16, false));
    } else {
      ExpectRefused(decoded);
      EXPECT_EQ(decoded.Error, "Too many JPEG scans");
    }
  }
}

// ---------------------------------------------------------------------------------------------

TEST(ImageFormatTest, ContentDecidesNotTheFileName) {
  TTempFolder folder;
  host::TImageData image = ArgbPicture(3, 2, 5);
  // Each file gets the extension of the other format. DecodeImage receives only bytes, so the
  // format has to be found from the content.
  ASSERT_TRUE(host::WriteWholeFile(folder.File("Logo.jpg"), WriteImagePng(image)));
  ASSERT_TRUE(host::WriteWholeFile(folder.File("Logo.png"), WriteJpeg(JpegPicture(3, 2, jpegRgb))));
  std::string bytes;
  ASSERT_TRUE(host::ReadWholeFile(folder.File("Logo.jpg"), bytes));
  TDecoded png = Decode(bytes);
  ASSERT_TRUE(IsPacked(png, 3, 2, true));
  EXPECT_EQ(png.Image.Bits, image.Bits);
  ASSERT_TRUE(host::ReadWholeFile(folder.File("Logo.png"), bytes));
  ASSERT_TRUE(IsPacked(Decode(bytes), 3, 2, false));
}

TEST(ImageFormatTest, WhatIsNeitherPngNorJpegIsRefused) {
  std::string png = WriteImagePng(ArgbPicture(2, 2, 1));
  std::string signature = png.substr(0, 8);
  std::string noise;
  std::minstd_rand random(3);
  for (int i = 0; i < 300; ++i) noise += static_cast<char>(random());
  // The cases go from data with no known start to data with a correct start and nothing usable
  // behind it. The last 12 bytes of the PNG are its IEND chunk, so "PNG without a header" is a
  // signature followed directly by the end.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"one byte", "\x89"},
      {"text", "not a picture at all"},
      {"GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
      {"BMP", "BM" + std::string(60, '\0')},
      {"signature with one byte wrong", signature.substr(0, 7) + "\x0B" + png.substr(8)},
      {"two bytes of a JPEG start", Bytes({0xFF, 0xD8}) + noise},
      {"noise", noise},
      {"PNG signature only", signature},
      {"PNG signature and noise", signature + noise},
      {"PNG without a header", signature + png.substr(png.size() - 12)},
      {"JPEG start only", Bytes({0xFF, 0xD8, 0xFF})},
      {"JPEG start and noise", Bytes({0xFF, 0xD8, 0xFF}) + noise},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ExpectRefused(Decode(bytes));
  }
  // Empty input has a message of its own, apart from data that matches no known format.
  EXPECT_EQ(Decode("").Error, "No picture data");
  EXPECT_EQ(Decode(noise).Error, "Unknown picture format");
  EXPECT_EQ(Decode("GIF89a").Error, "Unknown picture format");
}

TEST(ImageFormatTest, TruncatedFilesFail) {
  host::TImageData image = ArgbPicture(32, 24, 11);
  std::string png = WriteImagePng(image);
  TPngDescription interlacedDescription{32, 24, pngRgba, 8, true};
  // The bytes are in the order blue, green, red, alpha, while the PNG rows take red first. The
  // swapped colours do not matter, because this file is only cut short and never compared.
  for (size_t i = 0; i < image.Bits.size(); ++i)
    interlacedDescription.Rows.push_back(image.Bits[i]);
  std::string interlaced = WritePng(interlacedDescription);
  TJpegDescription jpegSource = JpegPicture(40, 24, jpegRgb);
  std::string jpeg = WriteJpeg(jpegSource);
  jpegSource.Progressive = true;
  std::string progressive = WriteJpeg(jpegSource);

  struct TCase {
    const char* Name;
    // A reference, so the file strings above must outlive the table; they live until the end of
    // the test.
    const std::string& File;
    size_t Size;
  };
  // The search finds the chunk type, which comes after the 4-byte length, so stepping back 4 gives
  // the start of the chunk. Adding 12 to that, as one case does, keeps the length, the type and 4
  // bytes of data.
  auto idat = [](const std::string& file) { return file.find("IDAT") - 4; };
  auto scan = [](const std::string& file) { return file.find("\xFF\xDA"); };
  // The fixed PNG offsets follow from the layout: 8 bytes of signature and 25 of header chunk make
  // 33, and 20 ends just after the width. Cutting 16 from the end removes the 12-byte IEND chunk
  // and the 4-byte checksum of the image data.
  const TCase cases[] = {
      {"PNG: the signature only", png, 8},
      {"PNG: inside the header", png, 20},
      {"PNG: after the header", png, 33},
      {"PNG: the image data begun", png, idat(png) + 12},
      {"PNG: half the image data", png, (idat(png) + png.size()) / 2},
      {"PNG: the image data without its CRC", png, png.size() - 16},
      {"interlaced PNG: half the image data", interlaced,
       (idat(interlaced) + interlaced.size()) / 2},
      {"interlaced PNG: most of the image data", interlaced, interlaced.size() - 40},
      {"JPEG: the start marker", jpeg, 3},
      {"JPEG: inside the tables", jpeg, 40},
      {"JPEG: at the scan", jpeg, scan(jpeg)},
      {"JPEG: half the scan", jpeg, (scan(jpeg) + jpeg.size()) / 2},
      {"JPEG: without the end marker", jpeg, jpeg.size() - 2},
      {"progressive JPEG: half the scans", progressive, progressive.size() / 2},
      {"progressive JPEG: without the end marker", progressive, progressive.size() - 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Makes sure that something is really cut off, as a whole file would decode.
    ASSERT_LT(c.Size, c.File.size());
    ExpectRefused(Decode(c.File.substr(0, c.Size)));
  }
  // The end chunk holds no pixels: a PNG cut right before it still has its whole picture.
  TDecoded withoutEnd = Decode(png.substr(0, png.size() - 12));
  ASSERT_TRUE(IsPacked(withoutEnd, 32, 24, true));
  EXPECT_EQ(withoutEnd.Image.Bits, image.Bits);
}

TEST(ImageFormatTest, ImageDataThatEndsBeforeTheLastRowFails) {
  std::string png = WriteImagePng(ArgbPicture(32, 24, 13));
  size_t idat = png.find("IDAT") - 4;
  // The length is stored high byte first. The casts keep bytes of 0x80 and above from being
  // sign-extended where char is signed.
  uint32_t length = uint8_t(png[idat]) << 24 | uint8_t(png[idat + 1]) << 16 |
                    uint8_t(png[idat + 2]) << 8 | uint8_t(png[idat + 3]);
  // Length, type and checksum add 12 bytes to the data, and IEND takes the last 12. With a second
  // IDAT chunk, the splice below would not give the file intended.
  ASSERT_EQ(idat + 12 + length, png.size() - 12) << "one IDAT chunk, then IEND";
  // A zlib stream ends in a 4-byte checksum, so dropping 5 bytes also takes the last byte of
  // compressed data.
  for (uint32_t kept : {length / 2, length - 5}) {
    SCOPED_TRACE(kept);
    // Whole chunks with good checksums, but the compressed rows stop early.
    std::string shortened = png.substr(0, idat) + Bytes({0, 0, int(kept >> 8), int(kept & 0xFF)}) +
                            png.substr(idat + 4, 4 + kept) + "CRC!" + png.substr(png.size() - 12);
    // "CRC!" only holds the place of the 4 checksum bytes. With the real value written here, a
    // refusal must come from the missing rows and not from a bad checksum.
    RewritePngCrcs(shortened);
    ExpectRefused(Decode(shortened));
  }
}

TEST(ImageFormatTest, PicturesOutOfRangeAreRefusedBeforeDecoding) {
  struct TCase {
    uint32_t Width;
    uint32_t Height;
  };
  // The first two sizes are too long on one side. The others aim at the area: 8193 x 8192 is
  // 67,117,056 pixels, just one column more than 8192 x 8192.
  const TCase cases[] = {
      {16385, 1}, {1, 16385}, {16384, 16384}, {8193, 8192}, {20000, 20000},
  };
  std::string png = WriteImagePng(ArgbPicture(2, 2, 1));
  std::string jpeg = WriteJpeg(JpegPicture(2, 2, jpegRgb));
  // FF C0 starts the frame header of a baseline JPEG, which holds the picture size.
  size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    std::string message = "Picture size " + std::to_string(c.Width) + " x " +
                          std::to_string(c.Height) + " is out of range";
    // The header claims the size; the few bytes after it could never fill it.
    std::string bigPng = png;
    // Width and height start at byte 16, after the 8-byte signature and the chunk's length and
    // type. Each takes 4 bytes, high byte first.
    bigPng.replace(16, 8,
                   Bytes({int(c.Width >> 24), int(c.Width >> 16 & 0xFF), int(c.Width >> 8 & 0xFF),
                          int(c.Width & 0xFF), int(c.Height >> 24), int(c.Height >> 16 & 0xFF),
                          int(c.Height >> 8 & 0xFF), int(c.Height & 0xFF)}));
    // Without a matching checksum the header could be refused before its size is looked at.
    RewritePngCrcs(bigPng);
    TDecoded decodedPng = Decode(bigPng);
    ExpectRefused(decodedPng);
    // The exact message proves that the size was the reason, and not the lack of data.
    EXPECT_EQ(decodedPng.Error, message);
    std::string bigJpeg = jpeg;
    // The marker, the segment length and the sample precision take 5 bytes. The height comes next
    // and then the width, the reverse of PNG, in 2 bytes each. JPEG has no checksum to renew.
    bigJpeg.replace(
        frame + 5, 4,
        Bytes({int(c.Height >> 8), int(c.Height & 0xFF), int(c.Width >> 8), int(c.Width & 0xFF)}));
    TDecoded decodedJpeg = Decode(bigJpeg);
    ExpectRefused(decodedJpeg);
    EXPECT_EQ(decodedJpeg.Error, message);
  }
}

TEST(ImageFormatTest, HeaderClaimingMoreThanTheFileCanHoldFailsEarly) {
  // 4000 x 4000 RGBA is within range, but no deflate stream packs 64 MB into a few bytes.
  std::string png = WriteImagePng(ArgbPicture(2, 2, 1));
  // 0x0FA0 is 4000. The picture would need 64,000,000 bytes, and since deflate shrinks data by
  // about 1032 to 1 at best, the file would have to hold some 62 KB of image data.
  png.replace(16, 8, Bytes({0, 0, 0x0F, 0xA0, 0, 0, 0x0F, 0xA0}));
  RewritePngCrcs(png);
  TDecoded decoded = Decode(png);
  ExpectRefused(decoded);
  EXPECT_EQ(decoded.Error, "PNG data ends early");
}

TEST(ImageFormatTest, LongestSidesDecode) {
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "tall");
    int32_t width = wide ? host::MaxImageSide : 1;
    int32_t height = wide ? 1 : host::MaxImageSide;
    TPngDescription description{width, height, pngGrey, 1};
    // Every bit set means white everywhere. In the tall picture each row has a single pixel but
    // still takes a whole byte.
    description.Rows.assign(PngRowBytes(width, pngGrey, 1) * size_t(height), 0xFF);
    TDecoded png = Decode(WritePng(description));
    ASSERT_TRUE(IsPacked(png, width, height, false));
    // The last pixel shows that decoding reached the far end of the long side.
    EXPECT_EQ(PixelAt(png.Image, width - 1, height - 1), 0xFFFFFFFFu);
    ASSERT_TRUE(
        IsPacked(Decode(WriteJpeg(JpegPicture(width, height, jpegGrey))), width, height, false));
  }
}

// ---------------------------------------------------------------------------------------------

TEST(CreateImageTest, SizesAndFormats) {
  struct TCase {
    int32_t Width;
    int32_t Height;
    host::TImageFormat Format;
    bool Created;
    int32_t RowBytes;
  };
  // Rows are expected without any padding: 3 pixels of 2 bytes make 6, and 801 make 1602, neither
  // rounded up to a multiple of 4. Zero and negative sides, and sides one past the limit, must be
  // refused.
  const TCase cases[] = {
      {1, 1, host::imageA8R8G8B8, true, 4},
      {3, 2, host::imageR5G6B5, true, 6},
      {801, 450, host::imageR5G6B5, true, 1602},
      {host::MaxImageSide, 1, host::imageA8R8G8B8, true, host::MaxImageSide * 4},
      {1, host::MaxImageSide, host::imageR5G6B5, true, 2},
      {0, 1, host::imageA8R8G8B8, false, 0},
      {1, 0, host::imageR5G6B5, false, 0},
      {-1, 5, host::imageA8R8G8B8, false, 0},
      {5, -1, host::imageR5G6B5, false, 0},
      {host::MaxImageSide + 1, 1, host::imageA8R8G8B8, false, 0},
      {1, host::MaxImageSide + 1, host::imageR5G6B5, false, 0},
      {2, 2, static_cast<host::TImageFormat>(7), false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.Width << " x " << c.Height << ", format " << int(c.Format));
    host::TImageData image;
    // Starts from a dirty image, so the checks below also show that both success and refusal
    // replace every old value.
    image.Width = 9;
    image.HasAlpha = true;
    image.Bits.assign(5, 1);
    ASSERT_EQ(host::CreateImage(c.Width, c.Height, c.Format, image), c.Created);
    EXPECT_EQ(image.Width, c.Created ? c.Width : 0);
    EXPECT_EQ(image.Height, c.Created ? c.Height : 0);
    EXPECT_EQ(image.RowBytes, c.RowBytes);
    EXPECT_FALSE(image.HasAlpha);
    EXPECT_EQ(image.Format, c.Created ? c.Format : host::imageA8R8G8B8);
    // For a refused size both factors are 0, so the buffer must be empty.
    EXPECT_EQ(image.Bits.size(), size_t(c.RowBytes) * size_t(c.Created ? c.Height : 0));
    // New pixels must be zero. For a refused image the range is empty and all_of is true.
    EXPECT_TRUE(
        std::all_of(image.Bits.begin(), image.Bits.end(), [](uint8_t b) { return b == 0; }));
  }
}

}  // namespace
