#include "engine/platform/EngineWindow.h"

#include "engine/platform/Application.h"

namespace {

constexpr const char* ProductTitle = "Quillmoor";

bool FullScreen = false;
std::string WindowTitle = ProductTitle;

}  // namespace

void SetWindowTitle(const std::string& text) {
  PushExecutionTrack("Setting Window title");
  WindowTitle = text.empty() || text == ProductTitle ? std::string(ProductTitle)
                                                     : std::string(ProductTitle) + " / " + text;
  PopExecutionTrack();
}

const std::string& GetWindowTitle() {
  return WindowTitle;
}

bool IsFullScreen() {
  return FullScreen;
}

void WindowProcedure(const host::TMessage& message) {
  switch (message.Kind) {
    case host::msgActivate:
      if (!IsApplicationStarted()) break;
      if (message.Param1 != 0 && IsFullScreen()) {
        // A minimised full-screen window gives the screen back: stay paused.
        PauseApplication();
        DeactivateApplication();
      } else {
        ActivateApplication();
        ResumeApplication();
      }
      break;
    case host::msgDeactivate:
      if (!IsApplicationStarted()) break;
      PauseApplication();
      DeactivateApplication();
      break;
    case host::msgEnterSizeMove:
      if (IsApplicationActive()) PauseApplication();
      break;
    case host::msgExitSizeMove:
      if (IsApplicationActive()) ResumeApplication();
      break;
    case host::msgDisplayChange:
      if (IsApplicationActive()) ResumeApplication();
      break;
    case host::msgClose:
      TerminateApplication();
      break;
    case host::msgQuit:
      TerminateApplication();
      break;
    case host::msgActivateRequest:
    case host::msgNone:
      break;
  }
}
