// The title's start: what the first screens need is loaded here.

#include "engine/EngineGame.h"

#include "engine/EngineScript.h"
#include "engine/platform/Application.h"

void StartGui() {
  PushExecutionTrack("Starting Gui");
  PreloadResources();
  PopExecutionTrack();
}

void PreloadResources() {
  PushExecutionTrack("Preloading Resources");
  LoadScript(scriptCommon, false);
  LoadScript(scriptGame, false);
  // The scenario's own texts; the scenario will load them itself once it is read.
  LoadScript(scriptScenario, false);
  PopExecutionTrack();
}
