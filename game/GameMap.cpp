// Region maps.

#include "game/GameMap.h"

#include <algorithm>
#include <cstdint>

#include "engine/EngineUtils.h"
#include "game/GamePool.h"

void TMap::Reset() {
  for (TPlotData& plot : Plots) {
    plot.X = plot.InitialX;
    plot.Y = plot.InitialY;
    plot.Hidden = plot.InitialHidden;
  }
}

void TMap::LoadSounds() {
  for (TPlotData& plot : Plots)
    if (plot.Sound && !plot.Sound->Loaded) plot.Sound->Load();
}

TTileData& TMap::GetTile(int32_t index) {
  return Tiles[index >= 0 && index < TileCount ? index : 0];
}

void TMap::RegisterPlots() {
  for (TPlotData& plot : Plots)
    if (plot.Group) plot.Group->Plots.Add(&plot);
}

namespace {
// Far-off positions stay far off the map instead of wrapping round onto it.
int32_t TileOf(float sum, int64_t size) {
  int64_t tile = RoundHalfEven(sum) / size;
  return static_cast<int32_t>(std::clamp<int64_t>(tile, INT32_MIN, INT32_MAX));
}
}  // namespace

void PositionToTile(float x, float y, int32_t& column, int32_t& row) {
  // The sums are single-precision values, as the map's drawing computes them.
  float sx = x + 800.0f;
  float sy = y + 450.0f;
  column = TileOf(sx, 200);
  row = TileOf(sy, 100);
}
