#pragma once
// Routines the parts of the effects unit share among themselves.

#include <cmath>

#include "engine/media/EngineEffects.h"

// The path list and the effect list (EngineEffectsFiles.cpp), made when effects start.
void CreateEffectFiles();
// Frees the effect list, then the path list its emitters refer to.
void FreeEffectFiles();

// The fractional part of a / 360 times 360, keeping the sign of a.
inline float Wrap360(float a) {
  const float turns = a / 360.0f;
  return (turns - std::trunc(turns)) * 360.0f;
}

// a + (b - a) x k on each channel.
inline TColor BlendColor(TColor a, TColor b, float k) {
  return {a.R + (b.R - a.R) * k, a.G + (b.G - a.G) * k, a.B + (b.B - a.B) * k};
}
