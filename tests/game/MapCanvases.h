#pragma once
// The map control's map and tint canvases as the control makes them, for the tests and
// benchmarks of its plots and tint that run without the tiles; and their release.

#include "engine/media/EngineVideo.h"
#include "game/GameGuiControlMap.h"

namespace game_testing {

inline void MakeMapCanvases(TGuiControlMap& map) {
  const TPoint size = {map.Width, map.Height};
  CreateCanvas(map.MapCanvas, map.Layer, size);
  CreateCanvas(map.TintCanvas, map.Layer - 10, size);
  map.TintCanvas->SetScale(0.25f);
  map.TintCanvas->SetFormat(1);  // no alpha
  map.TintCanvas->ClearColor = 0xFFFFFFFFu;
}

// The plots' and the tint's sprites first, then the canvases.
inline void ReleaseMapCanvases(TGuiControlMap& map) {
  map.ClearPlotVisuals();
  map.RenderTint(false);
  ReleaseCanvas(map.TintCanvas);
  ReleaseCanvas(map.MapCanvas);
}

}  // namespace game_testing
