// The title's start: what the first screens need is loaded here.

#include "engine/EngineGame.h"

#include <stdexcept>

#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/Application.h"
#include "game/GamePool.h"
#include "game/GameScenario.h"

void InitializeGame() {
  PushExecutionTrack("Initializing Game");
  InitializePools();
  InitializeScenario();
  PopExecutionTrack();
}

void FinalizeGame() {
  FinalizeScenario();
  FinalizePools();
}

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
  PopExecutionTrack();
}

void TRawPlayerState::LoadFromStream(TStream& stream) {
  constexpr int64_t RecordSize = 32;
  Count = ReadInt32(stream);
  // The records are checked against what the stream holds before any memory is taken.
  int64_t size = Count > 0 ? Count * RecordSize : 0;
  CheckBytesLeft(stream, size);
  // A large block takes a buffer the profiles loaded before left (see LoadPlayers).
  Records = TakeSpareBuffer(static_cast<size_t>(size));
  stream.ReadString(Records, size);
}

void TRawPlayerState::SaveToStream(TStream& stream) {
  WriteInt32(stream, Count);
  stream.Write(Records.data(), static_cast<int64_t>(Records.size()));
}

std::unique_ptr<TPlayerState> CreateRawPlayerState() {
  return std::make_unique<TRawPlayerState>();
}
