#pragma once
// The list of every achievement in a grid of icons, with the count earned.

#include <cstdint>

#include "engine/EngineGui.h"

class TAchievement;
class TGuiControlScreenCover;
class TGuiControlCanvas;

class TGuiDialogAchievements : public TGuiDialog {
 public:
  // At most this many are shown and counted: six rows of 10 and 9 icons.
  static constexpr int32_t MostShown = 57;

  TAchievement* Opener = nullptr;  // the first value at Open, kept only
  bool RevealAll = false;          // set by the debug unlock for as long as the program runs
  TGuiControlScreenCover* Cover = nullptr;
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialog::TGuiDialog;
  void Open() override;
  void Render() override;
  void Click() override;
};
