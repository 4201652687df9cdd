#pragma once
// The popup that announces a newly earned achievement; its buttons record it in the profile.

#include "engine/EngineGui.h"

class TGuiDialogAchievement : public TGuiDialog {
 public:
  using TGuiDialog::TGuiDialog;
  void Open() override;
};
