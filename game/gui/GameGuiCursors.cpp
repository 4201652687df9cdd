#include "game/gui/GameGuiCursors.h"

void TGuiCursorCustom::Update(bool) {}
