#include "tests/game/MapArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "game/gui/GameGuiControlMap.h"
#include "tools/EffectWriters.h"
#include "tools/TextureWriters.h"

namespace game_testing {

namespace {

// Cells of a quarter of a tile's 200 x 100 units.
constexpr int32_t CellWidth = 50;
constexpr int32_t CellHeight = 25;
constexpr int32_t MaskColumns = 10;
constexpr int32_t MaskSegments = 50;
constexpr float Reach = 0.45f;  // how far into the tile an edge's mask fades out

const char* const Terrains[] = {"G4TerAAgr", "G4TerBBsa", "G4TerCCro", "G4TerDDsn"};
const uint32_t TerrainColors[] = {0x4C8A3C, 0xD8C48A, 0x7A7268, 0xEEF2F6};
const char* const Waters[] = {"G5Water1", "G5Water2"};
const uint32_t WaterColors[] = {0x2E5FA8, 0x3C8C9C};

std::vector<TSegmentRect> Grid(int32_t columns, int32_t count) {
  std::vector<TSegmentRect> cells;
  for (int32_t i = 0; i < count; ++i)
    cells.push_back({(i % columns) * CellWidth, (i / columns) * CellHeight, CellWidth, CellHeight});
  return cells;
}

float Soft(float x) {
  const float t = std::clamp(x, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The coverage of a rim mask at (u, v) in the tile, both 0..1: each edge fades from its side,
// each corner from its point.
float Coverage(uint8_t rim, float u, float v) {
  const float edges[4] = {v, 1.0f - u, 1.0f - v, u};  // N, E, S, W: bits 7, 5, 3, 1
  const float cornerU[4] = {1.0f, 1.0f, 0.0f, 0.0f};  // NE, SE, SW, NW: bits 6, 4, 2, 0
  const float cornerV[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  float most = 0.0f;
  for (int32_t i = 0; i < 4; ++i) {
    if (rim & (0x80 >> (2 * i))) most = std::max(most, Soft(1.0f - edges[i] / Reach));
    if (rim & (0x40 >> (2 * i)))
      most = std::max(most, Soft(1.0f - std::hypot(u - cornerU[i], v - cornerV[i]) / Reach));
  }
  return most;
}

std::string MaskSheet() {
  // The rim each segment draws; segment 35 covers the whole tile, unused ones nothing.
  int32_t rims[MaskSegments];
  std::fill(std::begin(rims), std::end(rims), -1);
  for (uint8_t rim : ReachableRims()) rims[MaskSegment(rim)] = rim;
  const int32_t width = MaskColumns * CellWidth;
  const int32_t height = MaskSegments / MaskColumns * CellHeight;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int32_t s = 0; s < MaskSegments; ++s) {
    for (int32_t y = 0; y < CellHeight; ++y) {
      for (int32_t x = 0; x < CellWidth; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / CellWidth;
        const float v = (static_cast<float>(y) + 0.5f) / CellHeight;
        float a = 0.0f;
        if (s == MaskSegmentFull)
          a = 1.0f;
        else if (rims[s] >= 0)
          a = Coverage(static_cast<uint8_t>(rims[s]), u, v);
        const auto alpha = static_cast<uint32_t>(std::lround(a * 255.0f));
        const int32_t px = (s % MaskColumns) * CellWidth + x;
        const int32_t py = (s / MaskColumns) * CellHeight + y;
        pixels[static_cast<size_t>(py) * width + px] = alpha << 24 | 0xFFFFFFu;
      }
    }
  }
  return WriteArgbTexture(width, height, pixels);
}

uint32_t Shade(uint32_t rgb, float factor) {
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const float c = static_cast<float>((rgb >> shift) & 255) * factor;
    out |= static_cast<uint32_t>(std::clamp(std::lround(c), 0L, 255L)) << shift;
  }
  return out;
}

// A sheet of columns x rows cells of one colour, each cell a shade of its own so the parity
// segments (and the background's tiles) can be told apart; flat, so golden pictures stay small.
std::string ShadedSheet(uint32_t rgb, int32_t columns, int32_t rows) {
  constexpr float shades[4] = {1.0f, 0.93f, 0.86f, 0.96f};
  const int32_t width = columns * CellWidth, height = rows * CellHeight;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t column = x / CellWidth, row = y / CellHeight;
      pixels[static_cast<size_t>(y) * width + x] = Shade(rgb, shades[column % 2 + 2 * (row % 2)]);
    }
  }
  return WriteArgbTexture(width, height, pixels);
}

}  // namespace

std::vector<uint8_t> ReachableRims() {
  std::set<uint8_t> rims;
  for (int32_t subset = 0; subset < 256; ++subset) {
    uint8_t rim = 0;
    for (int32_t k = 0; k < DirectionCount; ++k)
      if (subset & (1 << k)) rim |= RimPatterns[k];
    rims.insert(rim);
  }
  return {rims.begin(), rims.end()};
}

void WriteMapArt(const std::function<void(const std::string&, const std::string&)>& write) {
  write("Ordinary/G2Mask.tpx", MaskSheet());
  write("Ordinary/G2Mask.tsg", WriteSegmentsFile(Grid(MaskColumns, MaskSegments)));
  write("Ordinary/G2BackgroundMap.tpx", ShadedSheet(0xC8B48C, MapColumns, MapRows));
  write("Ordinary/G2BackgroundMap.tsg", WriteSegmentsFile(Grid(MapColumns, TileCount)));
  for (size_t i = 0; i < std::size(Terrains); ++i) {
    write(std::string("Ordinary/") + Terrains[i] + ".tpx", ShadedSheet(TerrainColors[i], 2, 2));
    write(std::string("Ordinary/") + Terrains[i] + ".tsg", WriteSegmentsFile(Grid(2, 4)));
  }
  for (size_t i = 0; i < std::size(Waters); ++i) {
    write(std::string("Ordinary/") + Waters[i] + ".tpx", ShadedSheet(WaterColors[i], 2, 2));
    write(std::string("Ordinary/") + Waters[i] + ".tsg", WriteSegmentsFile(Grid(2, 4)));
  }
  // No clouds: the fog shows the background alone, the same in every run.
  write("Ordinary/G2MapFog.emt", WriteEffectFile({}));
}

TScenarioWorld MapArtWorld() {
  TScenarioWorld w;
  w.Pools.Terrains = {std::begin(Terrains), std::end(Terrains)};
  w.Pools.Waters = {std::begin(Waters), std::end(Waters)};
  TWorldRegion moor;
  moor.Name = "Moor";
  for (int32_t i = 0; i < TileCount; ++i) {
    const int32_t column = i % MapColumns, row = i / MapColumns;
    // Patches: grass below, sand along a diagonal, rock in the north-east, snow on its peaks.
    int32_t terrain = 0;
    if (column + row == 7 || column + row == 8) terrain = 1;
    if (column >= 5 && row <= 3) terrain = 2;
    if ((column == 7 && row <= 1) || (column == 6 && row == 0)) terrain = 3;
    if (i == 12 || i == 50) terrain = 2;
    moor.Tiles[static_cast<size_t>(i)].Terrain = Terrains[terrain];
  }
  // A river down the second column into a lake at the bottom left, and a pond in the middle.
  for (int32_t row = 0; row < MapRows; ++row)
    moor.Tiles[static_cast<size_t>(row * 8 + 1)].Water = Waters[0];
  for (int32_t i : {56, 57, 58, 64, 65, 66}) moor.Tiles[static_cast<size_t>(i)].Water = Waters[0];
  for (int32_t i : {36, 37}) moor.Tiles[static_cast<size_t>(i)].Water = Waters[1];
  const int32_t thirds[3][2] = {{0, 2}, {3, 4}, {5, 7}};
  const char* names[3] = {"West", "Middle", "East"};
  for (int32_t s = 0; s < 3; ++s) {
    TWorldSite site;
    site.Name = names[s];
    for (int32_t i = 0; i < TileCount; ++i)
      if (i % MapColumns >= thirds[s][0] && i % MapColumns <= thirds[s][1])
        site.RevealTiles.set(static_cast<size_t>(i));
    moor.Sites.push_back(site);
  }
  w.Regions = {moor};
  w.StartRegion = "Moor";
  w.MenuRegion = "Moor";
  return w;
}

}  // namespace game_testing
