#include "game/GameGuiControlMap.h"

// Placeholder bodies; the plots, tint, shake and effects come next.

void TPlotVisual::Render(bool) {}
void TGuiControlMap::PlayEffects(TScene*) {}
void TGuiControlMap::StartShake(int32_t) {}
void TGuiControlMap::SyncPlotVisuals() {}
void TGuiControlMap::ClearPlotVisuals() {}
void TGuiControlMap::UpdateTint() {}
void TGuiControlMap::UpdateShake() {}
void TGuiControlMap::RenderTint(bool) {}
