// The avatar.

#include "game/GameAvatar.h"

void TAvatar::Reset() {
  State = 1;
  Progress = 0.0f;
  Site = nullptr;
  Scene = nullptr;
  TargetRegion = nullptr;
  SaveAfterTravel = false;
}

void TAvatar::GoTo(TSite* site, bool record) {
  (void)record;  // recording comes with the state machine
  Site = site;
  if (site) State = 4;
}
