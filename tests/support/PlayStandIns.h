#pragma once
// Stand-ins for the title's screens the avatar talks to: the play screen (its Update runs the
// avatar, as the real one does), the menu, the scene and achievement dialogs, and the cover
// transitions. They hold no controls, so they run without a drawing device. The dialogs do not
// answer by themselves: a test answers them as a player would, through the same calls the real
// dialogs make.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "game/GameRegion.h"

class TScene;
class TAchievement;

namespace testing_support {

// What the play screen's map would answer: a position is revealed once a visited site of the
// current region clears the fog of its tile.
class TSiteRevealMap : public TMapView {
 public:
  bool IsRevealed(TPoint position) override;
};

class TPlayStandIn : public TGuiForm {
 public:
  TSiteRevealMap Map;
  TMapView* MapView = nullptr;       // what the avatar asks about the fog; Map when none
  std::vector<const void*> Effects;  // the scenes whose execution effects were asked for
  int32_t Opens = 0;
  bool DrivesAvatar = true;  // off: the test steps the avatar itself

  TPlayStandIn() : TGuiForm("Play", "", "") {}
  void Open() override { ++Opens; }
  void Update() override;
  void Message() override;
};

class TAnswerDialog : public TGuiDialog {
 public:
  explicit TAnswerDialog(const std::string& name) : TGuiDialog(name, "", "", 0.0f, 0.0f) {}
  // Open and taking input (its fade-in is over).
  bool IsWaiting() const { return Shown && AcceptsInput; }
};

// A transition whose phases are each done at their first step, naming what it covered.
class TCoverStandIn : public TGuiTransition {
 public:
  int32_t Launches = 0;

  using TGuiTransition::TGuiTransition;
  void Start() override { ++Launches; }
  void Stop() override {}
  bool StartCover() override { return true; }
  bool Cover() override { return true; }
  bool FinishCover() override { return true; }
  bool Hold() override { return true; }
  bool Uncover() override { return true; }
  bool FinishUncover() override { return true; }
};

// Registers "Play", "Menu", the dialogs "Scene" and "Achievement" and the transitions "Fade",
// "FadeAfterWhile" and "FadeEnding"; the GUI must have started.
void RegisterPlayStandIns();
TPlayStandIn* GetPlayStandIn();
TAnswerDialog* GetSceneStandIn();
TAnswerDialog* GetAchievementStandIn();

// The scene the open scene dialog shows, or nullptr.
TScene* WaitingScene();
// The achievement the open achievement dialog offers, or nullptr.
TAchievement* WaitingAchievement();
// The scene dialog's answers as the real dialog gives them; counts go to the avatar first.
void AcceptScene();
void AcceptScene(const uint16_t (&counts)[8]);
void CancelScene();
// The achievement popup's OK: recorded in the current profile, then closed.
void ConfirmAchievement();

}  // namespace testing_support
