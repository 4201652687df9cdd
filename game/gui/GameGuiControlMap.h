#pragma once
// The map view: one region drawn as 8 x 9 tiles of terrain with soft edges between terrains,
// water, the placed figures (plots), the region's picture and tint, and the fog over what the
// player has not revealed yet. The fog dissolves over a site's tiles while the avatar reveals it.

#include <cstdint>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EngineObjects.h"
#include "engine/EngineTypes.h"
#include "game/GameMap.h"
#include "game/GameRegion.h"

class TCanvas;
class TSprite;
class TPerformer;
class TSource;
class TPicture;
class TTerrain;
class TWater;
class TSite;
class TScene;
class TGuiControlMap;

// "G2Mask" segments with a fixed meaning.
inline constexpr int32_t MaskSegmentEmpty = 8;
inline constexpr int32_t MaskSegmentFull = 35;

// The rim bits a neighbour in each of the engine's Directions covers (bit 7 the north edge, then
// clockwise).
inline constexpr uint8_t RimPatterns[DirectionCount] = {0xC1, 0x40, 0x70, 0x10,
                                                        0x1C, 0x04, 0x07, 0x01};
// The "G2Mask" segment that draws a rim mask; the empty segment for a mask that cannot arise.
int32_t MaskSegment(uint8_t rim);

// Layers on the map canvas.
inline constexpr int32_t MapLayerPicture = 0;
inline constexpr int32_t MapLayerTerrain = 1;
inline constexpr int32_t MapLayerWater = 3910;
inline constexpr int32_t MapLayerTint = 10610;
inline constexpr int32_t MapLayerEffects = 16310;
inline constexpr int32_t MapLayerFog = 17310;

// Fog states of a tile.
inline constexpr int32_t FogHidden = 0;
inline constexpr int32_t FogRevealing = 1;
inline constexpr int32_t FogRevealed = 2;

// One tile of the map control: its terrain, the blends of higher-priority neighbour terrains
// over it, its water with the edges toward other water, and its fog. The masks are worked out
// again only after a setter has cleared their validity.
struct TTileVisual {
  TGuiControlMap* Owner = nullptr;
  int32_t Index = 0;
  int32_t Column = 0, Row = 0;
  TPoint Center = ZeroPoint;
  int32_t Parity = 0;                            // texture segment 0..3 of terrain and water
  TTileVisual* Neighbours[DirectionCount] = {};  // nullptr off the map
  TTerrain* Terrain = nullptr;
  TSprite* TerrainSprite = nullptr;
  bool BlendsValid = false;
  int32_t BlendCount = 0;
  TTerrain* BlendTerrains[DirectionCount] = {};  // lowest priority first
  int32_t BlendMasks[DirectionCount] = {};
  TSprite* BlendSprites[DirectionCount] = {};
  TWater* Water = nullptr;
  TSprite* WaterSprite = nullptr;
  bool WaterMaskValid = false;
  int32_t WaterMask = MaskSegmentEmpty;
  int32_t FogState = FogHidden;
  TSprite* FogSprite = nullptr;
  bool FogMasksValid = false;
  int32_t FogMaskHidden = MaskSegmentFull;
  int32_t FogMaskRevealing = MaskSegmentEmpty;

  void SetTerrain(TTerrain* terrain);
  void SetWater(TWater* water);
  void SetFogState(int32_t state);
  void BuildBlends();
  void BuildWaterMask();
  void BuildFogMasks();
  void Render(bool visible);
};

// One plot of the region's map on screen: its figure (a texture or a particle effect) fading in
// and out with the plot's hidden flag, its animation and its ambient sound.
struct TPlotVisual {
  TGuiControlMap* Owner = nullptr;
  TPlotData* Plot = nullptr;
  int32_t FadeState = 0;  // 0 hidden, 1 fading in, 2 shown, 3 fading out
  float FadeLevel = 0.0f;
  TAnimationState Animation;
  TSprite* Sprite = nullptr;
  TPerformer* Performer = nullptr;
  TSource* Source = nullptr;
  float SoundTimer = 0.0f;
  float AnimationTimer = 0.0f;
  bool Playing = false;

  void Render(bool visible);
};

class TGuiControlMap : public TGuiControl, public TMapView {
 public:
  TRegion* Region = nullptr;
  TMap* Map = nullptr;
  TPicture* Picture = nullptr;
  TColor Tint = ColorWhite;
  TSite* RevealSite = nullptr;
  bool Shaking = false;
  float ShakePhase = 0.0f;
  TPoint ShakeOffset = ZeroPoint;
  TCanvas* MapCanvas = nullptr;
  TCanvas* TintCanvas = nullptr;
  TCanvas* FogCanvas = nullptr;
  float RevealLevel = 1.0f;  // fog of the tiles being revealed: 1 covered, 0 clear
  bool InvertedReveal = false;
  TSprite* PictureSprite = nullptr;
  TSprite* TintSprite = nullptr;
  TPerformer* FogPerformer = nullptr;
  TSprite* MapSprite = nullptr;
  TTileVisual Tiles[TileCount];
  std::vector<TPlotVisual> PlotVisuals;
  // How many times a tile worked out its blends, water edge or fog masks: a frame without a
  // change adds nothing.
  uint32_t MaskBuildCount = 0;

  using TGuiControl::TGuiControl;

  void BuildVisuals() override;
  void ReleaseVisuals() override;
  // Pools, tint, reveal and shake; marks the control so that Render runs every frame.
  void Update() override;
  void Render(bool visible) override;

  // Shows a region; the fog is the caller's to reveal.
  void SetRegion(TRegion* region);
  void RevealAllTiles();
  // The tiles of every visited site of the region.
  void RevealSites();
  // The tile under the position and the four probes around it are each off the map or not
  // hidden.
  bool IsRevealed(TPoint position) override;
  // A scene's execution effects: its sound, its particle effect and its shake.
  void PlayEffects(TScene* scene);
  // Code 2 shakes the map for 4 s; any other code does nothing.
  void StartShake(int32_t code);
  void SyncPlotVisuals();
  void ClearPlotVisuals();
  // nullptr outside the map.
  TTileVisual* TileAt(int32_t column, int32_t row);
  // The key of the control's fire-and-forget effects and sounds.
  const void* OwnerKey() const { return static_cast<const TGuiControl*>(this); }

  // Parts of the frame's work kept apart from the tiles (GameGuiControlMapPlots.cpp).
  void UpdateTint();
  void UpdateShake();
  // The tint canvas's clear colour and the tint sprite; releases the sprite without visible.
  void RenderTint(bool visible);

 private:
  void SetPicture(TPicture* picture);
  void ApplyMapTiles();
  void RevealSiteTiles(TSite* site);
  void BeginSiteReveal();
  void CompleteReveal();
  void UpdateReveal();
};
