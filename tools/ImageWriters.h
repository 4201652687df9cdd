#pragma once
// Writers of the pictures the picture library reads: PNG in every colour type, bit depth and
// interlacing, with a palette and transparency; JPEG in grey, colour and CMYK; an animated PNG
// of two frames; and the chunk edits a fixture needs to damage a PNG on purpose.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/HostImage.h"

// PNG's own colour type codes.
enum TPngColorType : uint8_t {
  pngGrey = 0,
  pngRgb = 2,
  pngPalette = 3,
  pngGreyAlpha = 4,
  pngRgba = 6,
};

struct TPngColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
};

// The one transparent colour of a grey (Grey) or RGB (Red, Green, Blue) picture, in samples of
// the picture's bit depth.
struct TPngColorKey {
  uint16_t Grey = 0;
  uint16_t Red = 0;
  uint16_t Green = 0;
  uint16_t Blue = 0;
};

struct TPngDescription {
  int32_t Width = 1;
  int32_t Height = 1;
  TPngColorType ColorType = pngRgba;
  int32_t BitDepth = 8;
  bool Interlaced = false;  // Adam7
  // Height rows of PngRowBytes bytes each, as PNG keeps them: samples packed from the high bit
  // of a byte, 16-bit samples high byte first, every row starting on a new byte.
  std::vector<uint8_t> Rows = {};
  std::vector<TPngColor> Palette = {};
  std::vector<uint8_t> PaletteAlpha = {};     // the palette's transparency, entry by entry
  std::optional<TPngColorKey> ColorKey = {};  // a grey or RGB picture's transparent colour
};

// Bytes of one row of a PNG picture of that width, colour type and bit depth.
size_t PngRowBytes(int32_t width, TPngColorType colorType, int32_t bitDepth);

// The file's bytes. Throws std::invalid_argument when the rows do not match the size or libpng
// refuses the description (a bit depth the colour type does not have, a missing palette).
std::string WritePng(const TPngDescription& description);

// An A8R8G8B8 picture as an 8-bit RGBA PNG.
std::string WriteImagePng(const host::TImageData& image);

// Two PNG files of the same header as an animated PNG of two frames: the first file's image is
// the default image and the first frame, the second file's image data the second frame.
std::string WriteAnimatedPng(const std::string& first, const std::string& second);

// The PNG with one more chunk (four letters of type, then its data) before its first IDAT.
std::string InsertPngChunk(const std::string& png, const std::string& type,
                           const std::string& data);

// Writes the CRC of every whole chunk anew, so that a PNG whose chunk bytes were changed on
// purpose is still read past its checksums. Bytes that are no PNG stay as they are.
void RewritePngCrcs(std::string& png);

enum TJpegColor : uint8_t {
  jpegGrey,  // 1 byte a pixel
  jpegRgb,   // 3 bytes a pixel: R, G, B; stored as YCbCr with the chroma halved both ways
  jpegCmyk,  // 4 bytes a pixel: C, M, Y, K
};

struct TJpegDescription {
  int32_t Width = 1;
  int32_t Height = 1;
  TJpegColor Color = jpegRgb;
  std::vector<uint8_t> Samples = {};  // Height rows, top row first, no padding
  int32_t Quality = 90;               // 1..100
  bool Progressive = false;
};

// The file's bytes. Throws std::invalid_argument when the samples do not match the size or
// libjpeg refuses the description.
std::string WriteJpeg(const TJpegDescription& description);
