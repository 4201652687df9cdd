#include "tools/DemoTextures.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

constexpr int TileSize = 16;
constexpr int TileColumns = 4;
constexpr int TileRows = 2;

// Eight tiles of 16 x 16 in a sheet of 4 x 2: each its own colour, lighter towards its top-left
// corner, with a dark rim one pixel wide.
std::string TileSheet() {
  const double colours[TileColumns * TileRows][3] = {
      {0.35, 0.60, 0.25}, {0.55, 0.45, 0.25}, {0.25, 0.45, 0.70}, {0.70, 0.70, 0.65},
      {0.45, 0.35, 0.30}, {0.80, 0.70, 0.35}, {0.30, 0.30, 0.35}, {0.60, 0.25, 0.25},
  };
  const int width = TileSize * TileColumns;
  const int height = TileSize * TileRows;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int tile = (y / TileSize) * TileColumns + x / TileSize;
      const int u = x % TileSize, v = y % TileSize;
      const bool rim = u == 0 || v == 0 || u == TileSize - 1 || v == TileSize - 1;
      const double light = rim ? 0.5 : 1.15 - 0.3 * (u + v) / (2.0 * TileSize);
      const double* c = colours[tile];
      pixels[static_cast<size_t>(y) * width + x] =
          PremultipliedPixel(c[0] * light, c[1] * light, c[2] * light, 1.0);
    }
  }
  return WriteArgbTexture(width, height, pixels);
}

// A round glow whose radius and warmth grow over three frames, then one animation over all.
std::string Lantern() {
  constexpr int size = 32;
  TTpxWriter writer;
  for (int frame = 0; frame < 3; ++frame) {
    const double radius = 9.0 + 3.0 * frame;
    std::vector<uint32_t> pixels(size * size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / radius;
        const double alpha = d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d);
        pixels[y * size + x] = PremultipliedPixel(1.0, 0.75 + 0.08 * frame, 0.3, alpha);
      }
    }
    writer.AddImage({.Width = size, .Height = size, .Format = 21, .Pixels = ArgbPixels(pixels)});
  }
  writer.AddAnimation(0.6f, "0-1");
  return writer.Bytes();
}

// A soft round mask in alpha only.
std::string Mask() {
  constexpr int size = 33;  // odd, so rows are not a multiple of four bytes
  std::string pixels(size * size, '\0');
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - size / 2, y - size / 2) / (size / 2.0);
      pixels[y * size + x] = static_cast<char>(ByteLevel(1.0 - d));
    }
  }
  TTpxWriter writer;
  writer.AddImage({.Width = size, .Height = size, .Format = 28, .Pixels = pixels});
  return writer.Bytes();
}

// The text field's caret: a white bar for the tint, its long sides softened by a pixel, so it
// stays even when it is stretched to the font's line height.
std::string LineVertical() {
  constexpr int width = 8, height = 32;
  constexpr double columns[width] = {0.0, 0.35, 1.0, 1.0, 1.0, 1.0, 0.35, 0.0};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] = PremultipliedPixel(1.0, 1.0, 1.0, columns[x]);
  return WriteArgbTexture(width, height, pixels);
}

}  // namespace

std::vector<TDemoFile> DemoTextureFiles() {
  std::vector<TDemoFile> files = {
      {"Ordinary/G2DemoTiles.tpx", TileSheet()},
      {"Ordinary/G2DemoTiles.tsg", WriteGridSegmentsFile(TileColumns, TileRows, TileSize)},
      {"Ordinary/G2DemoLantern.tpx", Lantern()},
      {"Ordinary/G2DemoMask.tpx", Mask()},
      {"Ordinary/G2LineVertical.tpx", LineVertical()},
  };
  for (TDemoFile& file : DemoFrameFiles()) files.push_back(std::move(file));
  return files;
}
