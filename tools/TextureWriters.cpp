/*
 * Builds texture containers in memory and segment files as text. The image and animation methods
 * each assemble a payload and pass it to AddChunk, which puts the header before it and appends
 * both to Data, so the order of calls is the order of chunks. Optional arguments and fields
 * replace only the number written, not the bytes that follow.
 */
#include "tools/TextureWriters.h"

#include "engine/media/EngineVideo.h"
#include "tools/WriterBytes.h"

// Lowest byte first means blue, green, red, alpha: 0xFF102030 is stored as 30 20 10 FF.
std::string ArgbPixels(const std::vector<uint32_t>& colors) {
  std::string out;
  for (uint32_t color : colors) AppendLittleEndian(out, color);
  return out;
}

std::string WriteArgbTexture(int32_t width, int32_t height, const std::vector<uint32_t>& colors) {
  TTpxWriter writer;
  writer.AddImage({.Width = width, .Height = height, .Format = 21, .Pixels = ArgbPixels(colors)});
  return writer.Bytes();
}

void TTpxWriter::AddChunk(uint32_t kind, const std::string& payload,
                          std::optional<uint32_t> length) {
  // The length leaves out the 8 header bytes: a payload of 3 bytes writes 3 here and adds 11 bytes
  // to Data.
  AppendLittleEndian(Data, length.value_or(static_cast<uint32_t>(payload.size())));
  AppendLittleEndian(Data, kind);
  Data += payload;
}

void TTpxWriter::AddImage(const TTpxImage& image) {
  const int32_t bytesPerPixel = image.BytesPerPixel.value_or(BytesPerPixelOf(image.Format));
  std::string payload;
  // This reserved word and the five fields after it make up the 24 bytes that the default Length
  // counts before the pixels.
  AppendLittleEndian(payload, 0);
  AppendLittleEndian(payload, static_cast<uint32_t>(image.Width));
  AppendLittleEndian(payload, static_cast<uint32_t>(image.Height));
  AppendLittleEndian(payload, static_cast<uint32_t>(image.Format));
  AppendLittleEndian(payload, static_cast<uint32_t>(bytesPerPixel));
  // The default follows an overridden BytesPerPixel: a Width of 10 with BytesPerPixel set to 2
  // gives 20, whatever the format implies.
  AppendLittleEndian(payload, static_cast<uint32_t>(image.RowBytes.value_or(image.Width * bytesPerPixel)));
  payload += image.Pixels;
  AddChunk(1, payload, image.Length);
}

void TTpxWriter::AddAnimations(const std::vector<TTpxAnimation>& animations,
                               std::optional<int32_t> count) {
  std::string payload;
  AppendLittleEndian(payload, static_cast<uint32_t>(count.value_or(static_cast<int32_t>(animations.size()))));
  for (const TTpxAnimation& animation : animations) {
    AppendLittleEndian(payload, static_cast<uint32_t>(animation.FirstFrame));
    AppendLittleEndian(payload, static_cast<uint32_t>(animation.FrameCount));
    AppendSingle(payload, animation.Duration);
    // Records vary in size, 16 bytes plus the curve, with no padding between them.
    AppendLittleEndian(payload, static_cast<uint32_t>(
                          animation.CurveLength.value_or(static_cast<int32_t>(animation.Curve.size()))));
    payload += animation.Curve;
  }
  AddChunk(7, payload);
}

// The payload names no frames, since this kind covers those so far; add the images it should cover
// first.
void TTpxWriter::AddAnimation(float duration, const std::string& curve) {
  std::string payload;
  AppendSingle(payload, duration);
  AppendLittleEndian(payload, static_cast<uint32_t>(curve.size()));
  payload += curve;
  AddChunk(8, payload);
}

std::string WriteSegmentsFile(const std::vector<TSegmentRect>& segments,
                              std::optional<int32_t> count) {
  std::string out =
      "SEGMENTS " + std::to_string(count.value_or(static_cast<int32_t>(segments.size()))) + "\r\n";
  // Segments are numbered from 0, and an empty list leaves just the "SEGMENTS" line.
  for (size_t i = 0; i < segments.size(); ++i) {
    const TSegmentRect& s = segments[i];
    out += "SEGMENT " + std::to_string(i) + " " + std::to_string(s.X) + " " + std::to_string(s.Y) +
           " " + std::to_string(s.Width) + " " + std::to_string(s.Height) + "\r\n";
  }
  return out;
}

// Cell number is row * columns + column: with 3 columns and a cell of 16, row 1, column 1 is
// segment 4 at 16, 16.
std::string WriteGridSegmentsFile(int32_t columns, int32_t rows, int32_t cell) {
  std::vector<TSegmentRect> cells;
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column)
      cells.push_back({column * cell, row * cell, cell, cell});
  return WriteSegmentsFile(cells);
}
