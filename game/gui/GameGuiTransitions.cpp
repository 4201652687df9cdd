#include "game/gui/GameGuiTransitions.h"

#include "engine/EngineGame.h"
#include "engine/EngineScript.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineTimer.h"

TGuiTransitionCover::TGuiTransitionCover(std::string name, float coverTime, float holdTime,
                                         float uncoverTime, TColor colour, std::string textKey)
    : TGuiTransition(std::move(name)),
      UncoverTime(uncoverTime),
      HoldTime(holdTime),
      CoverTime(coverTime),
      Colour(colour),
      TextKey(std::move(textKey)) {}

TGuiTransitionCover::~TGuiTransitionCover() {
  // The GUI stops a running transition before it frees the registry; this is the safety net.
  ReleaseText(Label);
  ReleaseSprite(CoverSprite);
}

// The cover follows the screen canvas, so a resize during the transition leaves no gap.
void TGuiTransitionCover::FitToScreen() {
  if (CoverSprite == nullptr) return;
  const TCanvas* screen = GetScreenCanvas();
  CoverSprite->Width = screen->Width;
  CoverSprite->Height = screen->Height;
}

void TGuiTransitionCover::SetAlpha(float alpha) {
  if (CoverSprite) CoverSprite->Alpha = alpha;
  if (Label) Label->SetAlpha(alpha);
}

void TGuiTransitionCover::Start() {
  TCanvas* screen = GetScreenCanvas();
  CreateSprite(CoverSprite, screen, Layer);
  CoverSprite->X = 0.0f;
  CoverSprite->Y = 0.0f;
  CoverSprite->Color = Colour;
  CoverSprite->SetShading(shadingOnlyTint);
  FitToScreen();
  if (!TextKey.empty()) {
    CreateText(Label, screen, Layer + 1, {CoverSprite->Width, CoverSprite->Height}, font30Game, 0);
    Label->SetPosition({CoverSprite->X, CoverSprite->Y});
    Label->SetText(GetText(TextKey));
  }
  // At start-up nothing is on screen to fade from: the screen starts covered.
  SetAlpha(NoFormShown ? 1.0f : 0.0f);
}

void TGuiTransitionCover::Stop() {
  ReleaseText(Label);
  ReleaseSprite(CoverSprite);
}

bool TGuiTransitionCover::StartCover() {
  FitToScreen();
  PhaseTime = 0.0f;
  return true;
}

bool TGuiTransitionCover::Fade(float duration, bool in) {
  PhaseTime += GetFrameTime();
  // A phase of no time is done in its first frame, without a division.
  const float share = PhaseTime >= duration ? 1.0f : PhaseTime / duration;
  SetAlpha(in ? share : 1.0f - share);
  return share >= 1.0f;
}

bool TGuiTransitionCover::Cover() {
  FitToScreen();
  if (NoFormShown) return true;
  return Fade(CoverTime, true);
}

bool TGuiTransitionCover::FinishCover() {
  FitToScreen();
  PhaseTime = 0.0f;
  return true;
}

bool TGuiTransitionCover::Hold() {
  FitToScreen();
  PhaseTime += GetFrameTime();
  if (PhaseTime < HoldTime) return false;
  PhaseTime = 0.0f;
  return true;
}

bool TGuiTransitionCover::Uncover() {
  FitToScreen();
  return Fade(UncoverTime, false);
}

bool TGuiTransitionCover::FinishUncover() {
  FitToScreen();
  return true;
}

void RegisterCoverTransitions() {
  for (const TCoverTransitionEntry& entry : CoverTransitions) {
    RegisterTransition(new TGuiTransitionCover(entry.Name, entry.CoverTime, entry.HoldTime,
                                               entry.UncoverTime, ColorBlack, entry.TextKey));
  }
}
