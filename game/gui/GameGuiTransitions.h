#pragma once
// The title's screen transition: a full-screen colour cover that fades in over the current
// form, holds while the next form is put in place, and fades out over it, optionally with a
// centred text on the cover.

#include <array>
#include <string>

#include "engine/EngineGui.h"
#include "engine/EngineTypes.h"

class TSprite;
class TText;

class TGuiTransitionCover : public TGuiTransition {
 public:
  float UncoverTime = 0.0f;  // seconds of the fade-out
  float HoldTime = 0.0f;     // seconds the cover stays opaque over the next form
  float CoverTime = 0.0f;    // seconds of the fade-in
  TColor Colour = ColorBlack;
  std::string TextKey;  // empty: no text
  TSprite* CoverSprite = nullptr;
  TText* Label = nullptr;
  float PhaseTime = 0.0f;  // seconds spent in the current phase

  // The times in the order they run, as the registration table gives them.
  TGuiTransitionCover(std::string name, float coverTime, float holdTime, float uncoverTime,
                      TColor colour, std::string textKey);
  ~TGuiTransitionCover() override;

  void Start() override;
  void Stop() override;
  bool StartCover() override;
  bool Cover() override;
  bool FinishCover() override;
  bool Hold() override;
  bool Uncover() override;
  bool FinishUncover() override;

 private:
  void FitToScreen();
  void SetAlpha(float alpha);
  // Advances PhaseTime and sets the alphas to its share of duration (in) or the rest (out);
  // true at the end of the phase.
  bool Fade(float duration, bool in);
};

// One registered cover transition, black.
struct TCoverTransitionEntry {
  const char* Name;
  float CoverTime, HoldTime, UncoverTime;
  const char* TextKey;  // empty: no text
};

inline constexpr std::array<TCoverTransitionEntry, 5> CoverTransitions = {{
    {"Splash", 0.75f, 0.0f, 0.75f, ""},
    {"Fade", 0.3f, 0.0f, 0.3f, ""},
    {"FadeBeginning", 0.3f, 0.0f, 1.5f, ""},
    {"FadeAfterWhile", 1.0f, 2.0f, 3.0f, "LabelAfterWhile"},
    {"FadeEnding", 4.0f, 2.0f, 2.0f, "LabelTheEnd"},
}};

// Registers every transition of the table; the GUI must have started.
void RegisterCoverTransitions();
