#pragma once
// Routines the parts of the texts unit share among themselves.

#include "engine/media/EngineTexts.h"

// The free list every text's characters come from; nullptr before the start.
TCache* GetCharacterCache();

// The code points layout gives a meaning of their own.
inline constexpr uint32_t BackspaceCode = 0x08;
inline constexpr uint32_t LineFeedCode = 0x0A;
inline constexpr uint32_t SpaceCode = 0x20;
inline constexpr uint32_t ZeroWidthSpaceCode = 0x200B;
inline constexpr uint32_t IdeographicSpaceCode = 0x3000;

// A text or frame from its list's free list, on the canvas and layer, for a create routine to
// finish and add; nullptr when the variable already holds one or the list is not made yet.
template <class T>
T* TakeFree(const T* variable, TContainer& list, TCanvas* canvas, int32_t layer) {
  if (variable != nullptr || list.Cache == nullptr) return nullptr;
  auto* made = static_cast<T*>(list.Cache->Get());
  made->Canvas = canvas;
  made->Layer = layer;
  return made;
}

// Deletes a text or frame from its list, which gives it back to its free list, and empties
// the variable.
template <class T>
void DeleteListed(T*& item) {
  if (item == nullptr) return;
  item->Delete();
  item = nullptr;
}
