#pragma once
// The picture library: PNG and JPEG pictures decoded into 32-bit pixels, and the 16-bit
// pictures the window shows while the game is paused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum TImageFormat : uint8_t {
  imageA8R8G8B8,  // 4 bytes a pixel: B, G, R, A in memory (a little-endian 0xAARRGGBB)
  imageR5G6B5,    // 2 bytes a pixel, a little-endian 16-bit 5-6-5 value
};

struct TImageData {
  int32_t Width = 0;
  int32_t Height = 0;
  TImageFormat Format = imageA8R8G8B8;
  // The decoded picture carried an alpha channel (a PNG with alpha, a palette with
  // transparency or a colour key). Pixels without alpha are stored with alpha 255.
  bool HasAlpha = false;
  int32_t RowBytes = 0;        // Width times the bytes of a pixel: rows are packed
  std::vector<uint8_t> Bits;   // Height rows, top row first
};

// Pictures larger than this on either side are refused.
inline constexpr int32_t MaxImageSide = 16384;
// Decoded pictures whose A8R8G8B8 pixels would take more bytes than this are refused too.
inline constexpr size_t MaxImageBytes = size_t{256} << 20;

// Decodes a PNG (the first image of an animated one) or a JPEG picture, told apart by their
// content, into A8R8G8B8 pixels (colour not premultiplied). False with the reason in error;
// the picture is then empty. A file that ends before the last row of its picture, or whose
// picture is out of range (MaxImageSide, MaxImageBytes), fails; gamma and colour profiles
// are not applied; CMYK JPEG pictures are refused.
bool DecodeImage(const uint8_t* data, size_t size, TImageData& image, std::string& error);

// A picture of the given size and format with every pixel 0; false (and an empty picture)
// when the size is not 1..MaxImageSide on both sides, its pixels would pass MaxImageBytes, or
// its memory cannot be had.
bool CreateImage(int32_t width, int32_t height, TImageFormat format, TImageData& image);

}  // namespace host
