#include "game/gui/GameGuiFormPlay.h"

void TGuiFormPlay::Open() {}
void TGuiFormPlay::Update() {}
void TGuiFormPlay::Click() {}
void TGuiFormPlay::Message() {}
void TGuiFormPlay::ExitToMenu() {}
void TGuiFormPlay::ExitToMenuCovered() {}
