#pragma once
// Writers of the texture container (".tpx") and the segment file (".tsg").
//
// A container is a run of chunks, each an 8-byte header (Length of what follows, Kind), all
// numbers little-endian: kind 1 an image (reserved, Width, Height, Format, BytesPerPixel,
// RowBytes, then Height rows of RowBytes bytes, top row first), kind 7 a table of animations,
// kind 8 one animation over every frame so far. A reader skips every other kind by its Length.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One image chunk. The header fields default to what Pixels and Format imply; a fixture sets
// them to disagree, as a damaged file would.
struct TTpxImage {
  int32_t Width = 1;
  int32_t Height = 1;
  int32_t Format = 21;  // 21 A8R8G8B8, 22 X8R8G8B8, 28 A8, 50 L8, 51 A8L8
  std::string Pixels;   // Height rows of RowBytes bytes
  std::optional<int32_t> BytesPerPixel = {};  // default: the format's
  std::optional<int32_t> RowBytes = {};       // default: Width * BytesPerPixel
  std::optional<uint32_t> Length = {};        // default: 24 + Pixels.size()
};

struct TTpxAnimation {
  int32_t FirstFrame = 0;
  int32_t FrameCount = 1;  // below 1: every frame read so far
  float Duration = 1.0f;   // seconds
  std::string Curve;
  std::optional<int32_t> CurveLength = {};  // default: Curve.size()
};

class TTpxWriter {
 public:
  void AddImage(const TTpxImage& image);
  // Kind 7.
  void AddAnimations(const std::vector<TTpxAnimation>& animations,
                     std::optional<int32_t> count = {});
  // Kind 8.
  void AddAnimation(float duration, const std::string& curve);
  // Any chunk as given; length defaults to payload.size().
  void AddChunk(uint32_t kind, const std::string& payload, std::optional<uint32_t> length = {});
  const std::string& Bytes() const { return Data; }

 private:
  std::string Data;
};

// Pixels of an A8R8G8B8 image from 0xAARRGGBB values, row by row.
std::string ArgbPixels(const std::vector<uint32_t>& colors);
// A container of one A8R8G8B8 image of width x height 0xAARRGGBB values, row by row.
std::string WriteArgbTexture(int32_t width, int32_t height, const std::vector<uint32_t>& colors);

struct TSegmentRect {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
};
// A segment file: "SEGMENTS n" (n defaults to the number of rectangles), then one
// "SEGMENT i x y w h" line each.
std::string WriteSegmentsFile(const std::vector<TSegmentRect>& segments,
                              std::optional<int32_t> count = {});
// A segment file of square cells of one size, row by row from the top left.
std::string WriteGridSegmentsFile(int32_t columns, int32_t rows, int32_t cell);
