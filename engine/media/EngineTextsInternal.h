#pragma once
// Routines the parts of the texts unit share among themselves.

#include "engine/media/EngineTexts.h"

// The free list every text's characters come from; nullptr before the start.
TCache* GetCharacterCache();
