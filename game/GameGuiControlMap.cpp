/*
 * Gives the map control and its tiles bodies that do nothing, so calling them changes no state.
 * The queries answer with fixed values: each mask segment is the empty one, any point counts as
 * revealed, and a tile lookup yields nullptr, which callers have to check before using the result.
 */
#include "game/GameGuiControlMap.h"

// Placeholder bodies; the tiles, fog and reveal come next.

int32_t MaskSegment(uint8_t) { return MaskSegmentEmpty; }
void TTileVisual::SetTerrain(TTerrain*) {}
void TTileVisual::SetWater(TWater*) {}
void TTileVisual::SetFogState(int32_t) {}
void TTileVisual::BuildBlends() {}
void TTileVisual::BuildWaterMask() {}
void TTileVisual::BuildFogMasks() {}
void TTileVisual::Render(bool) {}
void TGuiControlMap::BuildVisuals() {}
void TGuiControlMap::ReleaseVisuals() {}
void TGuiControlMap::Update() {}
void TGuiControlMap::Render(bool) {}
void TGuiControlMap::SetRegion(TRegion*) {}
void TGuiControlMap::RevealAllTiles() {}
void TGuiControlMap::RevealSites() {}
bool TGuiControlMap::IsRevealed(TPoint) { return true; }
TTileVisual* TGuiControlMap::TileAt(int32_t, int32_t) { return nullptr; }
void TGuiControlMap::SetPicture(TPicture*) {}
void TGuiControlMap::ApplyMapTiles() {}
void TGuiControlMap::RevealSiteTiles(TSite*) {}
void TGuiControlMap::BeginSiteReveal() {}
void TGuiControlMap::CompleteReveal() {}
void TGuiControlMap::UpdateReveal() {}
