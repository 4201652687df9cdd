#pragma once
// The title's cursor: a wave of particles where the player clicks.

#include "engine/EngineGui.h"

class TEffect;

class TGuiCursorCustom : public TGuiCursor {
 public:
  TEffect* ClickWave = nullptr;  // looked up on first use

  using TGuiCursor::TGuiCursor;
  void Update(bool active) override;
};
