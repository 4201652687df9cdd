#include "game/gui/GameGuiControlProp.h"

void TGuiControlProp::BuildVisuals() {}
void TGuiControlProp::Render(bool) {}
void TGuiControlProp::SetPropAmount(TPropSlot* entry, bool alwaysShowAmount) {
  Entry = entry;
  AlwaysShowAmount = alwaysShowAmount;
}
void TGuiControlPropInventory::Render(bool visible) {
  TGuiControlProp::Render(visible);
}
void TGuiControlPropInventory::SetProp(TProp*) {}
void TGuiControlPropRequirement::Render(bool visible) {
  TGuiControlProp::Render(visible);
}
void TGuiControlPropLoss::Render(bool visible) {
  TGuiControlProp::Render(visible);
}
void TGuiControlPropLossFloat::Render(bool visible) {
  TGuiControlPropLoss::Render(visible);
}
void TGuiControlPropReward::Render(bool visible) {
  TGuiControlProp::Render(visible);
}
void TGuiControlPropRewardClick::MouseEnter() {}
void TGuiControlPropRewardClick::Click() {}
void TGuiControlPropRewardClick::Render(bool visible) {
  TGuiControlPropReward::Render(visible);
}
