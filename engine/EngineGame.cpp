// The title's start: what the first screens need is loaded here.

#include "engine/EngineGame.h"

#include <stdexcept>

#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/Application.h"
#include "game/GamePool.h"
#include "game/GameScenario.h"
#include "game/GameState.h"

void InitializeGame() {
  PushExecutionTrack("Initializing Game");
  InitializePools();
  InitializeScenario();
  PopExecutionTrack();
}

void FinalizeGame() {
  FinalizeScenario();
  FinalizePools();
  ReleaseSpareEvents();
}

bool HasSplashPictures = false;

void InitializeGameGui() {}

void StartGui() {
  PushExecutionTrack("Starting Gui");
  PreloadResources();
  PopExecutionTrack();
}

void PreloadResources() {
  PushExecutionTrack("Preloading Resources");
  if (IsEffectsAudible()) {
    for (const char* name :
         {"G8InputKey", "G8ButtonFocus", "G8ButtonClick", "G8MapClose", "G8MapOpen", "G8Reveal",
          "G8Reward", "G8RewardPop", "G8SceneDialogOpen"})
      GetSample(name);
  }
  LoadScript(scriptCommon, false);
  LoadScript(scriptGame, false);
  // Also loads the scenario's text table.
  LoadScenario();
  // The current profile's game is rebuilt from its log.
  if (TCustomPlayerState* state = GetCurrentGameState()) state->Restart();
  PopExecutionTrack();
}

std::unique_ptr<TPlayerState> CreateCustomPlayerState() {
  return std::make_unique<TCustomPlayerState>();
}
