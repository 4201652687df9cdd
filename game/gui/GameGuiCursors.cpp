#include "game/gui/GameGuiCursors.h"

#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineWindow.h"

namespace {

constexpr const char* ClickWaveEffect = "G2ClickWave";
// Under the cursor's own sprites.
constexpr int32_t ClickWaveLayerOffset = -10;

}  // namespace

void TGuiCursorCustom::Update(bool active) {
  if (!active || !IsButtonPressed(0)) return;
  // Looked up again while the effects are not running, so the wave appears once they are.
  if (ClickWave == nullptr) ClickWave = GetEffect(ClickWaveEffect);
  PlayEffect(this, ClickWave, GetScreenCanvas(), Layer + ClickWaveLayerOffset, GetMousePosition());
}
