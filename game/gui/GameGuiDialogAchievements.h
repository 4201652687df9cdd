#pragma once
// The list of every achievement in a grid of icons, with the count earned.

#include "engine/EngineGui.h"

class TGuiDialogAchievements : public TGuiDialog {
 public:
  using TGuiDialog::TGuiDialog;
  void Open() override;
};
