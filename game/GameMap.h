#pragma once
// A region's map: 8 x 9 tiles of terrain and water over the design area, and the plots (placed
// figures) that sites and scenes show and hide.

#include <cstddef>
#include <cstdint>
#include <vector>

class TTerrain;
class TWater;
class TFigure;
class TGroup;
class TSound;

inline constexpr int32_t MapColumns = 8;
inline constexpr int32_t MapRows = 9;
inline constexpr int32_t TileCount = MapColumns * MapRows;

struct TTileData {
  TTerrain* Terrain = nullptr;
  TWater* Water = nullptr;
};

struct TPlotData {
  TFigure* Figure = nullptr;
  TGroup* Group = nullptr;  // nullptr: the plot belongs to no group
  float InitialX = 0.0f, InitialY = 0.0f;
  float X = 0.0f, Y = 0.0f;
  float OffsetX = 0.0f, OffsetY = 0.0f;  // added when drawing
  TSound* Sound = nullptr;
  uint8_t SoundInterval = 0;  // mean seconds between repetitions; 0 loops
  uint8_t Band = 0;           // drawing band; 7 is not drawn
  bool InitialHidden = false;
  bool Hidden = false;
  uint8_t AnimationMode = 0;
};

class TMap {
 public:
  TTileData Tiles[TileCount];  // tile i at column i mod 8, row i div 8
  // In file order. Groups refer to plots in place, so the list never changes once read.
  std::vector<TPlotData> Plots;

  void Reset();
  void LoadSounds();
  // Index 0..71; the first tile for any other index.
  TTileData& GetTile(int32_t index);
  int32_t GetPlotCount() const { return static_cast<int32_t>(Plots.size()); }
  // Index from 0, within the count.
  TPlotData& GetPlot(int32_t index) { return Plots[static_cast<size_t>(index)]; }
  // Enters every plot that has a group into that group's list.
  void RegisterPlots();
};

// The tile column and row of a position on the map; callers treat a column outside 0..7 or a
// row outside 0..8 as off the map.
void PositionToTile(float x, float y, int32_t& column, int32_t& row);
