#include "game/gui/GameGuiControls.h"

void TGuiControlButtonCustom::BuildVisuals() {}
void TGuiControlButtonCustom::MouseEnter() {}
void TGuiControlButtonCustom::Click() {}
void TGuiControlButtonCustom::Render(bool) {}

void TGuiControlButtonLink::BuildVisuals() {}
void TGuiControlButtonLink::MouseEnter() {}
void TGuiControlButtonLink::Click() {}
void TGuiControlButtonLink::Render(bool) {}

void TGuiControlRecommendedArrow::BuildVisuals() {}
void TGuiControlRecommendedArrow::Update() {}
void TGuiControlRecommendedArrow::Render(bool) {}
