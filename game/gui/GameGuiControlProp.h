#pragma once
// A prop shown as a framed icon with its amount: in the inventory and in the scene dialog's rows
// of requirements, losses and rewards. The entry belongs to the caller and outlives the control.

#include "engine/EngineGui.h"
#include "game/GameScene.h"

class TSprite;
class TText;
class TPerformer;

class TGuiControlProp : public TGuiControl {
 public:
  TPropSlot* Entry = nullptr;  // what is shown; none shows nothing
  bool AlwaysShowAmount = false;
  TSprite* IconSprite = nullptr;
  TSprite* FrameSprite = nullptr;
  TText* AmountText = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void Render(bool visible) override;

  void SetPropAmount(TPropSlot* entry, bool alwaysShowAmount);
};

// Shows its own copy: the amount the prop had when it was set.
class TGuiControlPropInventory : public TGuiControlProp {
 public:
  TPropSlot OwnEntry;

  using TGuiControlProp::TGuiControlProp;
  void Render(bool visible) override;

  void SetProp(TProp* prop);
};

class TGuiControlPropRequirement : public TGuiControlProp {
 public:
  TSprite* MarkSprite = nullptr;

  using TGuiControlProp::TGuiControlProp;
  void Render(bool visible) override;
};

class TGuiControlPropLoss : public TGuiControlProp {
 public:
  using TGuiControlProp::TGuiControlProp;
  void Render(bool visible) override;
};

// The loss of the floating scene kinds: the picture alone, which the scene dialog moves and fades.
class TGuiControlPropLossFloat : public TGuiControlPropLoss {
 public:
  using TGuiControlPropLoss::TGuiControlPropLoss;
  void Render(bool visible) override;
};

class TGuiControlPropReward : public TGuiControlProp {
 public:
  TPerformer* RewardPerformer = nullptr;

  using TGuiControlProp::TGuiControlProp;
  void Render(bool visible) override;
};

class TGuiControlPropRewardClick : public TGuiControlPropReward {
 public:
  using TGuiControlPropReward::TGuiControlPropReward;
  void MouseEnter() override;
  void Click() override;
  void Render(bool visible) override;
};
