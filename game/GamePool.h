#pragma once
// The eight pools of named resources the scenario refers to. An item holds only its name until
// something needs it; Load then fetches the engine resource of that name.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/EngineObjects.h"

class TTexture;
class TEffect;
class TSample;
class TStream;

class TPicture : public TNamedItem {
 public:
  bool Loaded = false;
  TTexture* Texture = nullptr;

  using TNamedItem::TNamedItem;
  void Load();
};

class TEffector : public TNamedItem {
 public:
  bool Loaded = false;
  TEffect* Effect = nullptr;

  using TNamedItem::TNamedItem;
  void Load();
};

class TSound : public TNamedItem {
 public:
  bool Loaded = false;
  bool Environment = false;  // plays on the environment channel
  TSample* Sample = nullptr;
  float Remaining = 0.0f;  // seconds other plots sharing the sound still wait

  using TNamedItem::TNamedItem;
  void Added() override;
  void Load();
  bool IsRunning() const { return Remaining > 0.0f; }
  void SetRemaining(float seconds) { Remaining = seconds; }
};

class TTerrain : public TNamedItem {
 public:
  bool Loaded = false;
  int32_t Priority = 0;  // terrain blends of a tile are drawn in ascending priority
  TTexture* Texture = nullptr;

  using TNamedItem::TNamedItem;
  void Load();
};

class TWater : public TNamedItem {
 public:
  bool Loaded = false;
  bool Animated = false;
  TTexture* Texture = nullptr;  // the water's texture, or the frame of the current phase
  float Alpha = 0.0f;
  TAnimationState Animation;

  using TNamedItem::TNamedItem;
  void Load();
  void Animate(float frameTime);
};

class TFigure : public TNamedItem {
 public:
  bool Loaded = false;
  bool IsEffect = false;
  bool Animated = false;
  TTexture* Texture = nullptr;
  TEffect* Effect = nullptr;
  float Width = 0.0f;
  float Height = 0.0f;

  using TNamedItem::TNamedItem;
  void Added() override;
  void Load();
};

// The name is a text key of the scenario's text table.
class TCaption : public TNamedItem {
 public:
  using TNamedItem::TNamedItem;
};

class TGroup : public TNamedItem {
 public:
  TList Plots;  // map plots (TPlotData) that toggle together

  using TNamedItem::TNamedItem;

  // Every plot of the group changes between hidden and shown.
  void TogglePlots();
};

// The pools in the order the scenario file lists them.
enum TPoolKind : uint8_t {
  poolPictures,
  poolEffectors,
  poolSounds,
  poolTerrains,
  poolWaters,
  poolFigures,
  poolCaptions,
  poolGroups,
};
inline constexpr int PoolCount = 8;

void InitializePools();
void FinalizePools();
// Empties every pool (a scenario file that failed to read leaves nothing behind).
void ClearPools();
// The pool's container; nullptr before InitializePools.
TContainer* GetPool(TPoolKind pool);
// Reads the pools' name tables. Each count is checked against the bytes left (every name takes
// at least its 4-byte length) before anything is made; a negative count raises.
void LoadPools(TStream& stream);
void ReleasePoolIndexes();
// Entries of the load-time index tables in file order: 1-based, nullptr outside 1..count.
int32_t GetPoolIndexCount(TPoolKind pool);
TPicture* PictureByIndex(int32_t index);
TEffector* EffectorByIndex(int32_t index);
TSound* SoundByIndex(int32_t index);
TTerrain* TerrainByIndex(int32_t index);
TWater* WaterByIndex(int32_t index);
TFigure* FigureByIndex(int32_t index);
TCaption* CaptionByIndex(int32_t index);
TGroup* GroupByIndex(int32_t index);
// Once per frame stamp: runs the sounds' waiting times down and animates the loaded waters.
void UpdatePools();

// The name of an item, or the empty text for none.
const std::string& NameOf(const TNamedItem* item);
