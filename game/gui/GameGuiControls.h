#pragma once
// The title's own buttons: the textured button of every form and dialog, the text link, and the
// bobbing arrow that points at a form's recommended control.

#include "engine/EngineGui.h"

class TSprite;
class TText;
class TPerformer;

// A button drawn from a four-segment texture: 0 plain overlay, 1 hover overlay, 2 enabled face,
// 3 disabled face. The texture follows the width: "G2Button60x60", "G2Button200x60" or
// "G2Button300x60".
class TGuiControlButtonCustom : public TGuiControl {
 public:
  TSprite* ButtonSprite = nullptr;
  TText* CaptionText = nullptr;
  TSprite* HoverSprite = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void MouseEnter() override;
  void Click() override;
  void Render(bool visible) override;
};

// A caption that lights up while hovered.
class TGuiControlButtonLink : public TGuiControl {
 public:
  TText* LinkText = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void MouseEnter() override;
  void Click() override;
  void Render(bool visible) override;
};

// Sits diagonally beside the form's recommended control and bobs towards it once a second.
// Segment holds the direction: 0 up-left, 1 up-right, 2 down-right, 3 down-left of the control.
class TGuiControlRecommendedArrow : public TGuiControl {
 public:
  TSprite* ArrowSprite = nullptr;
  TPerformer* ArrowPerformer = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void Update() override;
  void Render(bool visible) override;
};
