#pragma once
// Routines the parts of the effects unit share among themselves.

#include "engine/media/EngineEffects.h"

// The path list and the effect list (EngineEffectsFiles.cpp), made when effects start.
void CreateEffectFiles();
// Frees the effect list, then the path list its emitters refer to.
void FreeEffectFiles();
