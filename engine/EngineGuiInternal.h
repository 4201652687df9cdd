#pragma once
// What the GUI's source files share among themselves.

#include <cstdint>

class TItem;

// One frame of a fade: state 0 raises level towards 1 over fadeIn seconds and becomes 1 there;
// state 2 lowers it towards 0 over fadeOut and becomes 3; a time of 0 or less jumps at once.
// True when the fade ended in this step.
bool StepFade(int32_t& state, float& level, float fadeIn, float fadeOut, float frameTime);

// Frees an item, through its container when it is in one.
void FreeGuiItem(TItem* item);
