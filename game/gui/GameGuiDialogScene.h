#pragma once
// The scene dialog: one scene of a site, shown by its dialog kind and answered back to the avatar.

#include "engine/EngineGui.h"

class TGuiDialogScene : public TGuiDialog {
 public:
  using TGuiDialog::TGuiDialog;
  void Open() override;
};
