#include "game/gui/GameGuiControlSite.h"

float SiteIconAlpha = 0.0f;
float SiteBlinkPhase = 0.0f;

void TGuiControlSite::BuildVisuals() {}
bool TGuiControlSite::HitTest(TPoint p) {
  return TGuiControl::HitTest(p);
}
void TGuiControlSite::MouseEnter() {}
void TGuiControlSite::Update() {}
void TGuiControlSite::Render(bool) {}
void TGuiControlSite::SetMain(bool value) {
  Main = value;
}
