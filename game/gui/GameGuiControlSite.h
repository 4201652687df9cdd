#pragma once
// The marker of a site on the play screen: its icon over a glowing base, the mark of a pending
// requirement, the focus ring while hovered. The play form sets the site in Data.

#include <cstdint>

#include "engine/EngineGui.h"

class TSite;
class TScene;
class TSprite;
class TPerformer;

// The alpha of every site icon; the play form sets it each frame.
extern float SiteIconAlpha;
// The icons' shared bob, computed once per frame stamp.
extern float SiteBlinkPhase;

class TGuiControlSite : public TGuiControl {
 public:
  TSite* CurrentSite = nullptr;  // the site last seen by Update
  bool NoIcon = false;
  bool Main = false;
  TScene* RequirementScene = nullptr;
  bool RequirementsMet = false;
  TPerformer* BasePerformer = nullptr;
  TSprite* IconSprite = nullptr;
  TSprite* RequirementSprite = nullptr;
  TSprite* FocusSprite = nullptr;
  TPerformer* MainPerformer = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  bool HitTest(TPoint p) override;
  void MouseEnter() override;
  void Update() override;
  void Render(bool visible) override;

  void SetMain(bool value);
};
