// The map control's structure and its tiles: terrain with the blends of higher-priority
// neighbours, water with its edges, the fog and its reveal. The plots, the tint and the shake
// are in GameGuiControlMapPlots.cpp.

#include "game/gui/GameGuiControlMap.h"

#include <array>
#include <memory>

#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"

namespace {

constexpr float TileWidth = 200.0f;
constexpr float TileHeight = 100.0f;
constexpr int32_t MapLayerBlends = 2;  // blend i (from 0) at this layer + i
constexpr int32_t MapSpriteLayerOffset = 3;
constexpr int32_t TintCanvasOrderOffset = -10;
constexpr int32_t FogCanvasOrderOffset = -5;
constexpr float QuarterScale = 0.25f;
constexpr int32_t OpaqueCanvasFormat = 1;  // X8R8G8B8
constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;
constexpr TPoint FogSegmentOrigin = {-20.0f, -20.0f};
constexpr const char* MaskTextureName = "G2Mask";
constexpr const char* BackgroundTextureName = "G2BackgroundMap";
constexpr const char* FogEffectName = "G2MapFog";
// The probes around a position that the revealed test looks at besides the position itself.
constexpr TPoint RevealProbes[4] = {{0.0f, -45.0f}, {0.0f, 45.0f}, {-60.0f, 0.0f}, {60.0f, 0.0f}};

// Every rim mask that can arise and the "G2Mask" segment drawing it; any other mask draws the
// empty segment.
struct TMaskSegmentPair {
  uint8_t Rim;
  int8_t Segment;
};
constexpr TMaskSegmentPair MaskSegmentPairs[] = {
    {68, 0},   {209, 1},  {197, 2},  {193, 3},  {17, 4},   {1, 5},    {112, 6},  {7, 7},
    {0, 8},    {64, 9},   {4, 10},   {80, 11},  {5, 12},   {16, 14},  {23, 15},  {84, 16},
    {21, 17},  {20, 18},  {116, 19}, {71, 20},  {81, 21},  {69, 22},  {65, 23},  {113, 24},
    {31, 25},  {92, 26},  {29, 27},  {28, 28},  {124, 29}, {255, 30}, {215, 31}, {213, 32},
    {245, 33}, {247, 34}, {87, 36},  {85, 37},  {117, 38}, {119, 39}, {95, 41},  {93, 42},
    {125, 43}, {127, 44}, {241, 45}, {223, 46}, {221, 47}, {253, 48}, {199, 49},
};

// Evaluated at compile time. With 256 entries a uint8_t rim cannot index past the end, so
// MaskSegment needs no range check.
constexpr std::array<uint8_t, 256> MakeBlendTable() {
  std::array<uint8_t, 256> table{};
  for (uint8_t& entry : table) entry = MaskSegmentEmpty;
  for (const TMaskSegmentPair& pair : MaskSegmentPairs)
    table[pair.Rim] = static_cast<uint8_t>(pair.Segment);
  return table;
}
constexpr std::array<uint8_t, 256> BlendTable = MakeBlendTable();

// One distinct neighbour terrain of the tile whose blends are being worked out, with the rim
// parts it covers. Equal priorities keep their insertion order.
class TTerrainBlendItem : public TItem {
 public:
  TTerrain* Terrain = nullptr;
  uint8_t Mask = 0;

  // Reads both Terrain pointers, so an item needs its terrain before it is added in order. Lower
  // priorities come first and end up on the lower blend layers.
  bool Precedes(const TItem* item) const override {
    return Terrain->Priority <= static_cast<const TTerrainBlendItem*>(item)->Terrain->Priority;
  }
};

// Scratch space of the blend computation, shared by every tile: a tile has at most eight
// distinct neighbour terrains, so the cache never grows.
TContainer& BlendItems() {
  // One list for the whole program, made on the first call. BuildBlends empties it before and
  // after use, so two tiles must not be worked out at the same time.
  static TContainer items(true, CreateItemOf<TTerrainBlendItem>, DirectionCount);
  return items;
}

// Looked up by every control that builds its visuals: a name look-up in the texture list, and a
// new start of the video never leaves a control with freed textures.
TTexture* MaskTexture = nullptr;
TTexture* BackgroundTexture = nullptr;

// A 200 x 100 sprite over a tile's place, made when missing. Nullptr when none could be made.
TSprite* TileSprite(TSprite*& sprite, TCanvas* canvas, int32_t layer, TPoint center) {
  // Place and size are set only when the sprite is made, so a tile's Center has to stay the same
  // while its sprites exist. After a failed creation the pointer is still null and the next render
  // tries again.
  if (sprite == nullptr) {
    CreateSprite(sprite, canvas, layer);
    if (sprite == nullptr) return nullptr;
    sprite->X = center.X;
    sprite->Y = center.Y;
    sprite->Width = TileWidth;
    sprite->Height = TileHeight;
  }
  return sprite;
}

void ShowStage(TSprite& sprite, int32_t stage, TTexture* texture, int32_t segment) {
  sprite.SetTexture(stage, texture);
  sprite.SetSegment(stage, segment);
}

// The tile of a probe, or -1 off the map. The sums below 0 count as off the map: the division
// of the tile mapping rounds toward 0, which would put them in column or row 0.
int32_t ProbeTile(TPoint p) {
  // The map's centre is the origin, so 800 and 450 move its top left corner to 0, 0. A position of
  // -850, 0 gives sx = -50 and is off the map; -700, -400 gives 100, 50, inside the first tile.
  const float sx = p.X + 800.0f;
  const float sy = p.Y + 450.0f;
  if (RoundHalfEven(sx) < 0 || RoundHalfEven(sy) < 0) return -1;
  int32_t column = 0;
  int32_t row = 0;
  PositionToTile(p.X, p.Y, column, row);
  // Catches positions past the right and bottom edges, which the test for negative sums lets
  // through.
  if (column < 0 || column >= MapColumns || row < 0 || row >= MapRows) return -1;
  return row * MapColumns + column;
}

}  // namespace

int32_t MaskSegment(uint8_t rim) {
  return BlendTable[rim];
}

// ---------------------------------------------------------------------------------------------
// Tiles

void TTileVisual::SetTerrain(TTerrain* terrain) {
  // Setting the same terrain again keeps the cached blends, so reapplying an unchanged map
  // rebuilds nothing.
  if (terrain == Terrain) return;
  Terrain = terrain;
  // A tile's blends depend on its own priority and on its neighbours' terrains, so a change here
  // makes both sides stale.
  BlendsValid = false;
  for (TTileVisual* neighbour : Neighbours)
    if (neighbour != nullptr) neighbour->BlendsValid = false;
  if (Terrain != nullptr && !Terrain->Loaded) Terrain->Load();
}

void TTileVisual::SetWater(TWater* water) {
  if (water == Water) return;
  // A neighbour's mask records only where the water differs from its own, so it changes only if
  // the neighbour has the old or the new water. Next to water A, a change from B to C differs
  // before and after, and that mask stays valid. The loop has to run before the assignment below,
  // as it compares with the old water.
  for (TTileVisual* neighbour : Neighbours)
    if (neighbour != nullptr && (neighbour->Water == Water || neighbour->Water == water))
      neighbour->WaterMaskValid = false;
  Water = water;
  WaterMaskValid = false;
  if (Water != nullptr && !Water->Loaded) Water->Load();
}

void TTileVisual::SetFogState(int32_t state) {
  if (state == FogState) return;
  FogState = state;
  // Written even for a tile whose own fog is gone: fog masks take in the states of the neighbours,
  // so both this tile and those around it must be rebuilt.
  FogMasksValid = false;
  for (TTileVisual* neighbour : Neighbours)
    if (neighbour != nullptr) neighbour->FogMasksValid = false;
}

void TTileVisual::BuildBlends() {
  if (Owner != nullptr) Owner->MaskBuildCount++;
  TContainer& items = BlendItems();
  items.Clear();
  for (int32_t k = 0; k < DirectionCount; ++k) {
    const TTileVisual* neighbour = Neighbours[k];
    if (neighbour == nullptr || neighbour->Terrain == nullptr) continue;
    TTerrain* terrain = neighbour->Terrain;
    // Only a strictly higher priority spills over this tile, so of two neighbours at most one
    // blends into the other, and equal priorities meet without a blend. A tile without terrain
    // takes blends from every neighbour that has one.
    if (Terrain != nullptr && terrain->Priority <= Terrain->Priority) continue;
    TTerrainBlendItem* found = nullptr;
    for (TItem* item = items.GetFirst(); item != nullptr && found == nullptr;
         item = item->GetNext())
      if (static_cast<TTerrainBlendItem*>(item)->Terrain == terrain)
        found = static_cast<TTerrainBlendItem*>(item);
    if (found != nullptr) {
      // Neighbours with the same terrain share one item whose rim parts are merged, so they need
      // one sprite between them instead of one each.
      found->Mask |= RimPatterns[k];
      continue;
    }
    // A cached item may still hold the values of an earlier tile, so both fields are assigned, and
    // before Add, which sorts by the terrain's priority.
    auto* made = static_cast<TTerrainBlendItem*>(items.Cache->Get());
    made->Terrain = terrain;
    made->Mask = RimPatterns[k];
    items.Add(made, true);
  }
  // The sorted order becomes the drawing order: Render puts blend i on layer MapLayerBlends + i.
  BlendCount = 0;
  for (TItem* item = items.GetFirst(); item != nullptr; item = item->GetNext()) {
    const auto* blend = static_cast<TTerrainBlendItem*>(item);
    BlendTerrains[BlendCount] = blend->Terrain;
    BlendMasks[BlendCount] = MaskSegment(blend->Mask);
    ++BlendCount;
  }
  // Clears the slots left from a longer list, so no old terrain pointer stays behind BlendCount.
  for (int32_t i = BlendCount; i < DirectionCount; ++i) {
    BlendTerrains[i] = nullptr;
    BlendMasks[i] = MaskSegmentEmpty;
  }
  items.Clear();
  BlendsValid = true;
}

void TTileVisual::BuildWaterMask() {
  if (Owner != nullptr) Owner->MaskBuildCount++;
  uint8_t rim = 0;
  // A neighbour with other water or none adds its rim part. Places off the map are skipped, so
  // water runs up to the map's border without an edge.
  for (int32_t k = 0; k < DirectionCount; ++k)
    if (Neighbours[k] != nullptr && Neighbours[k]->Water != Water) rim |= RimPatterns[k];
  WaterMask = MaskSegment(rim);
  WaterMaskValid = true;
}

void TTileVisual::BuildFogMasks() {
  if (Owner != nullptr) Owner->MaskBuildCount++;
  // A hidden tile is covered completely whatever its neighbours are, so their states are not
  // looked at.
  if (FogState == FogHidden) {
    FogMaskHidden = MaskSegmentFull;
    FogMaskRevealing = MaskSegmentEmpty;
  } else {
    uint8_t hidden = 0;
    uint8_t revealing = 0;
    for (int32_t k = 0; k < DirectionCount; ++k) {
      // Off the map counts as neither hidden nor revealing, so no fog creeps in from the map's
      // border.
      if (Neighbours[k] == nullptr) continue;
      if (Neighbours[k]->FogState == FogHidden) hidden |= RimPatterns[k];
      if (Neighbours[k]->FogState == FogRevealing) revealing |= RimPatterns[k];
    }
    FogMaskHidden = MaskSegment(hidden);
    // A tile being revealed fades as a whole, while a revealed one takes only the rim parts next
    // to fading neighbours. The hidden mask is worked out the same way for both.
    FogMaskRevealing = FogState == FogRevealing ? MaskSegmentFull : MaskSegment(revealing);
  }
  FogMasksValid = true;
}

void TTileVisual::Render(bool visible) {
  if (!visible || Owner == nullptr) {
    ReleaseSprite(FogSprite);
    ReleaseSprite(WaterSprite);
    for (TSprite*& sprite : BlendSprites) ReleaseSprite(sprite);
    ReleaseSprite(TerrainSprite);
    return;
  }
  TCanvas* canvas = Owner->MapCanvas;
  // Under full fog only the fog sprite is needed; the terrain, blend and water sprites are given
  // back in the else branch.
  if (FogState != FogHidden) {
    if (Terrain != nullptr) {
      if (TSprite* sprite = TileSprite(TerrainSprite, canvas, MapLayerTerrain, Center))
        ShowStage(*sprite, 0, Terrain->Texture, Parity);
    } else {
      ReleaseSprite(TerrainSprite);
    }
    // Masks are rebuilt here, not in the setters, so several changes before a render cost one
    // build per tile.
    if (!BlendsValid) BuildBlends();
    for (int32_t i = 0; i < DirectionCount; ++i) {
      // The tile may have had more blends at an earlier render; the sprites beyond the current
      // count go.
      if (i >= BlendCount) {
        ReleaseSprite(BlendSprites[i]);
        continue;
      }
      TSprite* sprite = TileSprite(BlendSprites[i], canvas, MapLayerBlends + i, Center);
      if (sprite == nullptr) continue;
      // Shading and textures are set again at every render, because a kept sprite's slot may now
      // belong to another terrain.
      sprite->SetShading(shadingAlphaMask);
      ShowStage(*sprite, 0, BlendTerrains[i]->Texture, Parity);
      ShowStage(*sprite, 1, MaskTexture, BlendMasks[i]);
    }
    if (Water != nullptr) {
      if (!WaterMaskValid) BuildWaterMask();
      if (TSprite* sprite = TileSprite(WaterSprite, canvas, MapLayerWater, Center)) {
        // The water mask marks the rim where this water ends, while a blend mask marks where the
        // terrain is drawn, hence the inverted shading.
        sprite->SetShading(shadingAlphaInvMask);
        ShowStage(*sprite, 0, Water->Texture, Parity);
        ShowStage(*sprite, 1, MaskTexture, WaterMask);
        sprite->Alpha = Water->Alpha;
      }
    } else {
      ReleaseSprite(WaterSprite);
    }
  } else {
    ReleaseSprite(WaterSprite);
    for (TSprite*& sprite : BlendSprites) ReleaseSprite(sprite);
    ReleaseSprite(TerrainSprite);
  }
  if (!FogMasksValid) BuildFogMasks();
  // Both masks are needed for this test: a revealed tile can still carry fog along its rim from a
  // hidden or a fading neighbour.
  if (FogMaskHidden == MaskSegmentEmpty && FogMaskRevealing == MaskSegmentEmpty) {
    ReleaseSprite(FogSprite);
    return;
  }
  TSprite* sprite = TileSprite(FogSprite, canvas, MapLayerFog, Center);
  if (sprite == nullptr) return;
  sprite->SetShading(Owner->InvertedReveal ? shadingMapRevealInverted : shadingMapReveal);
  ShowStage(*sprite, 0, MaskTexture, FogMaskHidden);
  ShowStage(*sprite, 1, MaskTexture, FogMaskRevealing);
  ShowStage(*sprite, 2, BackgroundTexture, Index);
  // The fog canvas is divided into the same columns and rows as the map, so the tile's index picks
  // its own piece of the fog.
  ShowStage(*sprite, 3, Owner->FogCanvas ? Owner->FogCanvas->Target.get() : nullptr, Index);
  // Alpha carries the progress of the reveal to the shading here; every tile shares the control's
  // one level.
  sprite->Alpha = Owner->RevealLevel;
}

// ---------------------------------------------------------------------------------------------
// The control

void TGuiControlMap::BuildVisuals() {
  MaskTexture = GetTexture(MaskTextureName);
  BackgroundTexture = GetTexture(BackgroundTextureName);
  const TPoint size = {Width, Height};
  CreateCanvas(MapCanvas, Layer, size);
  if (MapCanvas != nullptr) MapCanvas->ClearColor = 0;
  CreateCanvas(TintCanvas, Layer + TintCanvasOrderOffset, size);
  if (TintCanvas != nullptr) {
    TintCanvas->SetScale(QuarterScale);
    TintCanvas->SetFormat(OpaqueCanvasFormat);
    TintCanvas->ClearColor = OpaqueWhite;
  }
  CreateCanvas(FogCanvas, Layer + FogCanvasOrderOffset, size);
  if (FogCanvas != nullptr) {
    FogCanvas->SetScale(QuarterScale);
    FogCanvas->SetupSegments(FogSegmentOrigin, {TileWidth, TileHeight}, MapColumns, MapRows);
  }
  // The sprite pointers are set to null without releasing anything, so earlier visuals must have
  // gone through ReleaseVisuals first. Fog starts hidden everywhere, and terrain and water come
  // back through ApplyMapTiles.
  for (int32_t index = 0; index < TileCount; ++index) {
    TTileVisual& tile = Tiles[index];
    tile.Owner = this;
    tile.Index = index;
    tile.Column = index % MapColumns;
    tile.Row = index / MapColumns;
    // Centres are measured from the middle of the map: column 0 lies at -700 and column 7 at 700,
    // row 0 at -400 and row 4 at 0.
    tile.Center = {(static_cast<float>(tile.Column) - 3.5f) * TileWidth,
                   (static_cast<float>(tile.Row) - 4.0f) * TileHeight};
    // A value from 0 to 3 that repeats every two columns and rows and picks the texture segment;
    // column 3, row 2 gives 1 + 2 * 0 = 1.
    tile.Parity = tile.Column % 2 + 2 * (tile.Row % 2);
    tile.Terrain = nullptr;
    tile.TerrainSprite = nullptr;
    tile.BlendsValid = false;
    tile.BlendCount = 0;
    for (TSprite*& sprite : tile.BlendSprites) sprite = nullptr;
    tile.Water = nullptr;
    tile.WaterSprite = nullptr;
    tile.WaterMaskValid = false;
    tile.FogState = FogHidden;
    tile.FogMasksValid = false;
    tile.FogSprite = nullptr;
  }
  // Entry k must match RimPatterns[k], as the mask builders use the two together. Places off the
  // map are nullptr, which is why every loop over Neighbours tests for it.
  for (TTileVisual& tile : Tiles)
    for (int32_t k = 0; k < DirectionCount; ++k)
      tile.Neighbours[k] = TileAt(tile.Column + Directions[k][0], tile.Row + Directions[k][1]);
}

void TGuiControlMap::ReleaseVisuals() {
  const void* key = OwnerKey();
  StopEffects(key, true);
  StopSounds(key);
  // A control freed without being hidden first still gives its sprites back before the
  // canvases they lie on go.
  Render(false);
  ReleaseCanvas(FogCanvas);
  ReleaseCanvas(TintCanvas);
  ReleaseCanvas(MapCanvas);
}

void TGuiControlMap::Update() {
  UpdatePools();
  UpdateTint();
  // Sets the fog states and RevealLevel that the tiles read at the next render, which the
  // unconditional Invalidate below asks for.
  UpdateReveal();
  UpdateShake();
  Invalidate();
}

void TGuiControlMap::Render(bool visible) {
  // Has to come before the tiles, which read it to choose their fog shading. Without a region the
  // last value stays.
  if (Region != nullptr) InvertedReveal = Region->InvertedReveal;
  // Runs for a hidden control too, since that is how the tiles and plots give their sprites back.
  for (TTileVisual& tile : Tiles) tile.Render(visible);
  for (TPlotVisual& plot : PlotVisuals) plot.Render(visible);
  if (!visible) {
    ReleaseSprite(PictureSprite);
    RenderTint(false);
    ReleasePerformer(FogPerformer);
    ReleaseSprite(MapSprite);
    return;
  }
  TTexture* picture = Picture != nullptr ? Picture->Texture : nullptr;
  if (picture == nullptr) {
    ReleaseSprite(PictureSprite);
  } else {
    CreateSprite(PictureSprite, MapCanvas, MapLayerPicture);
    if (PictureSprite != nullptr) {
      PictureSprite->X = 0.0f;
      PictureSprite->Y = 0.0f;
      const TPoint size = picture->GetSegmentSize(0);
      PictureSprite->Width = size.X;
      PictureSprite->Height = size.Y;
      ShowStage(*PictureSprite, 0, picture, 0);
    }
  }
  RenderTint(true);
  // The performer draws into the fog canvas, whose target the tiles' fog sprites use as a texture.
  if (FogPerformer == nullptr && FogCanvas != nullptr) {
    CreatePerformer(FogPerformer, FogCanvas, 0, FogEffectName);
    if (FogPerformer != nullptr) {
      FogPerformer->Size = {Width, Height};
      FogPerformer->SetEmitting(true);
    }
  }
  // The finished map canvas is shown through this one sprite. Its size and target are set only on
  // creation; position, colour and shading follow at every render.
  if (MapSprite == nullptr) {
    CreateSprite(MapSprite, Canvas, Layer + MapSpriteLayerOffset);
    if (MapSprite == nullptr) return;
    MapSprite->PixelExact = true;
    MapSprite->Width = Width;
    MapSprite->Height = Height;
    MapSprite->SetTexture(0, MapCanvas != nullptr ? MapCanvas->Target.get() : nullptr);
  }
  // The shake moves the finished picture, so no tile or plot has to move.
  MapSprite->X = X + (Shaking ? ShakeOffset.X : 0.0f);
  MapSprite->Y = Y + (Shaking ? ShakeOffset.Y : 0.0f);
  MapSprite->Scale = Scale;
  MapSprite->Color = Color;
  MapSprite->Alpha = Alpha;
  MapSprite->Facing = Facing;
  MapSprite->SetShading(Shading);
  MapSprite->SetTextureName(1, TextureName);
}

void TGuiControlMap::SetRegion(TRegion* region) {
  if (region == Region) return;
  Region = region;
  // Borrowed from the region, which owns the map and must outlive its use here.
  Map = region != nullptr ? region->Map.get() : nullptr;
  SetPicture(region != nullptr ? region->Picture : nullptr);
  if (region != nullptr) Tint = region->Tint;
  // The old region's plot visuals go before the tiles change and the new ones are matched up. Fog
  // states are not touched here; revealing the new region's visited sites is up to RevealSites.
  ClearPlotVisuals();
  ApplyMapTiles();
  SyncPlotVisuals();
}

void TGuiControlMap::SetPicture(TPicture* picture) {
  Picture = picture;
  if (Picture != nullptr && !Picture->Loaded) Picture->Load();
  Invalidate();
}

void TGuiControlMap::ApplyMapTiles() {
  for (int32_t index = 0; index < TileCount; ++index) {
    // Without a map every tile gets null terrain and water, which clears the old region's ground.
    const TTileData* data = Map != nullptr ? &Map->GetTile(index) : nullptr;
    Tiles[index].SetTerrain(data != nullptr ? data->Terrain : nullptr);
    Tiles[index].SetWater(data != nullptr ? data->Water : nullptr);
  }
  Invalidate();
}

TTileVisual* TGuiControlMap::TileAt(int32_t column, int32_t row) {
  // Both coordinates are tested separately because a bare index would wrap: with 8 columns, column
  // -1 of row 1 would give 7, the last tile of row 0.
  if (column < 0 || column >= MapColumns || row < 0 || row >= MapRows) return nullptr;
  return &Tiles[row * MapColumns + column];
}

void TGuiControlMap::RevealAllTiles() {
  for (TTileVisual& tile : Tiles) tile.SetFogState(FogRevealed);
}

void TGuiControlMap::RevealSites() {
  if (Region != nullptr && Region->Sites) {
    for (TItem* item = Region->Sites->GetFirst(); item != nullptr; item = item->GetNext()) {
      auto* site = static_cast<TSite*>(item);
      if (site->Visited) RevealSiteTiles(site);
    }
  }
  // Forgetting the site lets UpdateReveal start its reveal afresh if the avatar is still on the
  // way to it.
  RevealSite = nullptr;
}

void TGuiControlMap::RevealSiteTiles(TSite* site) {
  for (TTileVisual& tile : Tiles)
    if (site->HasMark(tile.Index)) tile.SetFogState(FogRevealed);
}

void TGuiControlMap::BeginSiteReveal() {
  for (TTileVisual& tile : Tiles) {
    // There is a single RevealLevel, so tiles still fading for an earlier site are finished at
    // once; otherwise they would jump back and fade again with the new one.
    if (tile.FogState == FogRevealing)
      tile.SetFogState(FogRevealed);
    else if (tile.FogState == FogHidden && RevealSite != nullptr && RevealSite->HasMark(tile.Index))
      tile.SetFogState(FogRevealing);
  }
}

void TGuiControlMap::CompleteReveal() {
  for (TTileVisual& tile : Tiles)
    if (tile.FogState == FogRevealing) tile.SetFogState(FogRevealed);
}

void TGuiControlMap::UpdateReveal() {
  const TAvatar* avatar = GetAvatar();
  if (avatar != nullptr && avatar->State == 2 && avatar->Site != nullptr) {
    // True only at the first update for a site, so the tiles are switched to revealing once and
    // afterwards only the level changes.
    if (avatar->Site != RevealSite) {
      RevealSite = avatar->Site;
      BeginSiteReveal();
    }
    // Falls as the avatar advances: a Progress of 0.25 gives a level of 0.75.
    RevealLevel = 1.0f - avatar->Progress;
  } else if (RevealSite != nullptr) {
    // Reached when the avatar stops revealing; clearing RevealSite makes this run once.
    CompleteReveal();
    RevealSite = nullptr;
  }
}

bool TGuiControlMap::IsRevealed(TPoint position) {
  auto clear = [this](TPoint p) {
    const int32_t index = ProbeTile(p);
    // Off the map counts as clear, or positions near the border would fail because of their outer
    // probes. A tile that is still fading counts as clear too.
    return index < 0 || Tiles[index].FogState != FogHidden;
  };
  if (!clear(position)) return false;
  // At a tile's centre all probes stay inside that tile, as 60 is below half its width and 45
  // below half its height. From -650, -400 the right probe reaches -590, in column 1, so that tile
  // must be clear as well.
  for (const TPoint& probe : RevealProbes)
    if (!clear({position.X + probe.X, position.Y + probe.Y})) return false;
  return true;
}
