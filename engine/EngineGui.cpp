#include "engine/EngineGui.h"

#include "engine/platform/Application.h"

void RefreshGuiCaptions() {
  PushExecutionTrack("Refreshing Gui captions");
  // Nothing is registered yet that shows a caption.
  PopExecutionTrack();
}
