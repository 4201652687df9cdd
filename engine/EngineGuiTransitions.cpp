// Screen transitions: the phase machine the derived classes fill with visuals.

#include "engine/EngineGui.h"

void TGuiTransition::Launch(int32_t layer) {
  Layer = layer;
  // Taken before Start, which may itself change the current form.
  NoFormShown = GetCurrentForm() == nullptr;
  State = 0;
  Start();
}

void TGuiTransition::Step() {
  bool done = false;
  switch (State) {
    case 0:
      done = StartCover();
      break;
    case 1:
      done = Cover();
      break;
    case 2:
      done = FinishCover();
      break;
    case 3:
      done = true;
      break;
    case 4:
      done = Hold();
      break;
    case 5:
      done = Uncover();
      break;
    case 6:
      done = FinishUncover();
      break;
    default:
      break;
  }
  // At most one phase ends in a call, so state 3 lasts one Step. After FinishUncover the state is
  // 7, where Step does nothing.
  if (done) State++;
}

void TGuiTransition::Terminate() {
  Stop();
}
