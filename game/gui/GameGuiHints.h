#pragma once
// The title's hints: a dark speech balloon with the text, pointing at the control. "Default"
// serves the debug buttons in the engine's font; "Custom" every form and dialog of the title.

#include "engine/EngineGui.h"

class TBallon;
class TText;

class TGuiHintDefault : public TGuiHint {
 public:
  TBallon* HintBallon = nullptr;
  TText* HintText = nullptr;

  using TGuiHint::TGuiHint;
  ~TGuiHintDefault() override;
  void Update(bool visible) override;
};

class TGuiHintCustom : public TGuiHint {
 public:
  TBallon* HintBallon = nullptr;
  TText* HintText = nullptr;

  using TGuiHint::TGuiHint;
  ~TGuiHintCustom() override;
  void Update(bool visible) override;
};
