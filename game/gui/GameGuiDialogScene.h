#pragma once
// The scene dialog: one scene of a site, shown by its dialog kind and answered back to the avatar.
// Open builds the whole dialog on one canvas control, so the fades move, scale and dim the panel
// as one picture; "Accept" (or "Skip") continues the site's run, "Cancel" leaves the site.

#include <cstdint>
#include <string>

#include "engine/EngineGui.h"

class TScene;
class TSite;
class TGuiControlCanvas;

class TGuiDialogScene : public TGuiDialog {
 public:
  TScene* Scene = nullptr;  // the first value of the opening
  TSite* Site = nullptr;    // the scene's site
  bool RewardSoundPlayed = false;
  bool AutoAccept = false;      // accepts itself once AutoAcceptTime has run out
  float AutoAcceptTime = 0.0f;  // seconds left, counted while the dialog is open
  int32_t InputRows = 0;        // input slots of a barter or make kind
  int32_t OutputRows = 0;       // output slots of a barter or make kind
  int32_t BarterPair = 0;       // the pair of the exchange last clicked
  int32_t CountUpPhase = 0;     // 0 none, 1 paying, 2 receiving, 3 settling
  float CountUpTime = 0.0f;     // 0..1 within the phase
  float InputRestY = 0.0f;
  float OutputRestY = 0.0f;
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialog::TGuiDialog;

  void Open() override;
  void Activate() override;
  void Update() override;
  void Render() override;
  void Click() override;

  // The scene's text (its caption and legend, or the site's caption when asked for), measured
  // in the game font from width w0 so that it needs no more than lineLimit lines where it can.
  void PrepareText(int32_t lineLimit, bool useSiteCaption, float w0);
  // The scene's picture, loaded when needed, and its segment's pixel size.
  void PrepareIllustration();
  // The barter and make rows: their captions, hints and enabled states.
  void RefreshRows();
  // One frame of the running exchange's count-up, or with immediate the end of its phase.
  void StepCountUp(bool immediate, float frameTime);
  // Completes a running exchange at once.
  void FinishCountUp();

  // The rows of a barter or make kind, their top edge at top, centred on x0.
  void BuildRows(float x0, float top);
  // A click on an exchange button: one more exchange, counted up on screen.
  void Exchange(const std::string& name);
  // Whether one more exchange of the make kind can be paid from the shown amounts. A prop in
  // several input slots pays every one of them.
  bool MakeAffordable() const;

  // What PrepareText and PrepareIllustration found for the opening.
  std::string Text;
  float TextWidth = 0.0f, TextHeight = 0.0f;
  bool HasIllustration = false;
  float PictureWidth = 0.0f, PictureHeight = 0.0f;
};
