// The main routine, the message loop, start-up, one frame, shutdown and the application flags.

#include "engine/platform/Application.h"

#include <cfenv>
#include <stdexcept>

#include "engine/EngineGame.h"
#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineRandom.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/ApplicationState.h"
#include "engine/platform/EngineSteam.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostSystem.h"
#include "host/HostWindow.h"

namespace {

constexpr const char* InstanceName = "MX_JW_Vantor3";

bool Started = false;
bool Active = false;
bool Running = false;
bool Terminated = false;
bool ErrorOccurred = false;
std::string ErrorText;
int32_t FrameStamp = 2;

std::vector<TComponentRoutines> Components = StandardComponents();
std::function<void()> FrameHook;

// A frame that presents nothing (no drawing device) is paced here so an active program does
// not spin a core; presented frames follow the display's rhythm, or run free with "-showfps".
bool PaceFrames = false;
host::TFramePacer Pacer;
constexpr int64_t FrameNanoseconds = 16'666'667;

void PaceFrame() {
  if (PaceFrames) Pacer.Wait(FrameNanoseconds);
}

void RecordError(const std::string& text) {
  ErrorOccurred = true;
  ErrorText = text;
}

// Start-up, a frame and each window message run under one protection: a failure is recorded
// as the error and reported as false, so the program ends through the normal shutdown.
template <class Routine>
bool Protected(Routine routine) {
  try {
    return routine();
  } catch (const std::exception& failure) {
    RecordError(failure.what());
  } catch (...) {
    RecordError("Unknown failure");
  }
  return false;
}

// A failure while shutting down must not skip what follows it: the first one becomes the
// error when none was recorded yet, and each one reaches the error box through the log.
template <class Routine>
void Guarded(Routine routine) {
  try {
    routine();
  } catch (const std::exception& failure) {
    AddLogMessage(failure.what(), true);
    if (!ErrorOccurred) RecordError(failure.what());
  } catch (...) {
    AddLogMessage("Unknown failure during shutdown", true);
    if (!ErrorOccurred) RecordError("Unknown failure during shutdown");
  }
}

}  // namespace

std::vector<TComponentRoutines> StandardComponents() {
  return {
      {"Storage", InitializeStorage, FinalizeStorage},
      {"Window", InitializeWindow, FinalizeWindow},
      {"Timer", InitializeTimer, FinalizeTimer},
      {"Script", InitializeScript, FinalizeScript},
      {"Audio", InitializeAudio, FinalizeAudio},
      {"Video", InitializeVideo, FinalizeVideo},
      {"Texts", InitializeTexts, FinalizeTexts},
      {"Effects", InitializeEffects, FinalizeEffects},
      {"Game", InitializeGame, FinalizeGame},
      {"Players", InitializePlayers, FinalizePlayers},
      {"Gui", InitializeGui, FinalizeGui},
      // The GUI's stop routine frees what the title registered.
      {"GameGui", InitializeGameGui, nullptr},
  };
}

void SetComponents(std::vector<TComponentRoutines> components) {
  Components = std::move(components);
}

void SetFrameHook(std::function<void()> hook) {
  FrameHook = std::move(hook);
}

int ProgramMain(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  SetCommandLineArguments(std::move(arguments));
  host::InstallSignalHandlers();
  PaceFrames = true;
  bool ran = RunApplication();
  return ran && ErrorOccurred ? 1 : 0;
}

bool RunApplication() {
  if (CheckSingleInstance()) return false;
  // Round to nearest with every floating-point exception masked; SSE arithmetic already keeps
  // single-precision values in single precision.
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  RunMessageLoop();
  return true;
}

bool CheckSingleInstance() {
  int major = 0;
  int minor = 0;
  host::System().GetOsVersion(major, minor);
  if (major < 5) return false;
  if (host::System().AcquireInstanceLock(InstanceName)) return false;
  host::System().SignalRunningInstance(InstanceName);
  return true;
}

void RunMessageLoop() {
  host::TMessageQueue& queue = host::MessageQueue();
  if (!InitializeApplication()) TerminateApplication();
  while (!Terminated) {
    do {
      if (IsApplicationInactive() || IsApplicationPaused()) {
        PushExecutionTrack("Waiting for a Message");
        queue.WaitMessage();
        PopExecutionTrack();
      }
      PushExecutionTrack("Processing Messages");
      bool failed = false;
      host::TMessage message;
      while (!failed && queue.PeekMessage(message)) {
        if (Terminated) break;
        if (message.Kind == host::msgQuit)
          TerminateApplication();
        else
          failed = !Protected([&message] {
            WindowProcedure(message);
            return true;
          });
      }
      // A failed message ends the loop with the track still naming what was in progress.
      if (failed) {
        TerminateApplication();
        break;
      }
      PopExecutionTrack();
    } while (!((Active && Running) || Terminated));
    if (!Terminated && !UpdateApplication()) TerminateApplication();
  }
  FinalizeApplication();
}

bool InitializeApplication() {
  return Protected([] {
    CreateLog();
    PushExecutionTrack("Initializing");
    PushExecutionTrack("Randomizing");
    Randomize(host::System().GetTickCount());
    PopExecutionTrack();
    CheckSystemRequirements();
    ParseCommandLine();
    if (!SteamAPI_Init()) {
      // The line stays as it is; the store's own reason (a folder it cannot make) follows.
      const std::string reason = GetStoreInitFailure();
      throw std::runtime_error(reason.empty() ? "Failed to initialize Steam API"
                                              : "Failed to initialize Steam API\r\n" + reason);
    }
    if (!InitializeSteamInterfaces())
      throw std::runtime_error("Failed to initialize Steam API Context");
    for (const TComponentRoutines& component : Components)
      if (component.Initialize) component.Initialize();
    Started = true;
    PopExecutionTrack();
    PushExecutionTrack("Starting");
    ActivateApplication();
    ResumeApplication();
    StartGui();
    PopExecutionTrack();
    return true;
  });
}

bool UpdateApplication() {
  return Protected([] {
    // A lost device that cannot be reset yet pauses; the loop then waits for a message.
    if (!PrepareRendering()) {
      PauseApplication();
      return true;
    }
    UpdateWindow();
    UpdateTimer();
    UpdateGui();
    if (FrameHook) FrameHook();
    UpdatePlayers();
    UpdateEffects();
    UpdateTexts();
    PushExecutionTrack("Updating Video");
    if (!RenderFrame()) PaceFrame();
    PopExecutionTrack();
    UpdateAudio();
    if (IsButtonPressed(3)) SetFullScreen(!IsFullScreen());
    if (FrameStamp % 2 != 0) {
      PushExecutionTrack("Running Steam callbacks");
      SteamAPI_RunCallbacks();
      PopExecutionTrack();
    }
    PushExecutionTrack("Increasing stamp counter");
    // Wraps like a 32-bit counter and never takes the value -1.
    FrameStamp = static_cast<int32_t>(static_cast<uint32_t>(FrameStamp) + 1u);
    if (FrameStamp == -1) FrameStamp = 0;
    bool result = !Terminated;
    PopExecutionTrack();
    return result;
  });
}

void FinalizeApplication() {
  if (GetExecutionTrackDepth() != 0 && !ErrorOccurred) RecordError("Wrong execution track");
  if (ErrorOccurred) {
    if (!ErrorText.empty()) AddLogMessage(ErrorText, false);
    if (GetExecutionTrackDepth() >= 1) {
      AddLogMessage("Execution track:", true);
      LogExecutionTrack();
    }
  }
  Guarded(WriteLogFile);
  const int32_t linesWritten = GetLogLineCount();
  Running = false;
  Active = false;
  Started = false;
  for (auto it = Components.rbegin(); it != Components.rend(); ++it)
    if (it->Finalize) Guarded(it->Finalize);
  Guarded(SteamAPI_Shutdown);
  // What the stop routines logged (a refused save) belongs in the file too. The folders stay
  // known after storage has stopped.
  if (GetLogLineCount() != linesWritten) Guarded(WriteLogFile);
  if (ErrorOccurred) Guarded([] { ShowErrorBox(ComposeErrorBoxText()); });
  FreeLog();
}

bool IsApplicationStarted() {
  return Started;
}
bool IsApplicationActive() {
  return Active;
}
bool IsApplicationInactive() {
  return !Active;
}
bool IsApplicationRunning() {
  return Running;
}
bool IsApplicationPaused() {
  return !Running;
}
bool IsApplicationTerminated() {
  return Terminated;
}
bool IsErrorOccurred() {
  return ErrorOccurred;
}
const std::string& GetErrorText() {
  return ErrorText;
}

void ActivateApplication() {
  if (Active) return;
  PushExecutionTrack("Activating");
  Active = true;
  ActivateWindow();
  ActivateScript();
  PopExecutionTrack();
}

void DeactivateApplication() {
  if (!Active) return;
  PushExecutionTrack("Deactivating");
  Active = false;
  PopExecutionTrack();
}

void PauseApplication() {
  if (!Running) return;
  PushExecutionTrack("Pausing");
  Running = false;
  PauseTimer();
  PauseAudio();
  PauseWindow();
  PopExecutionTrack();
}

void ResumeApplication() {
  if (Running) return;
  PushExecutionTrack("Resuming");
  Running = true;
  ResumeWindow();
  ResumeAudio();
  ResumeTimer();
  PopExecutionTrack();
}

void TerminateApplication() {
  Terminated = true;
}

int32_t GetFrameStamp() {
  return FrameStamp;
}

void SetFrameStamp(int32_t stamp) {
  FrameStamp = stamp;
}

void ResetApplicationState() {
  FinalizeGui();
  Started = Active = Running = Terminated = ErrorOccurred = false;
  ErrorText.clear();
  FrameStamp = 2;
  Components = StandardComponents();
  FrameHook = nullptr;
  PaceFrames = false;
  Pacer.Reset();
  ResetTrackAndLog();
  ResetCommandLine();
  ResetPlayersState();
  ResetAudioState();
  FinalizeGame();
  ResetEffectsState();
  ResetTextsState();
  ResetVideoState();
  FinalizeScript();
  ResetWindowState();
  ResetTextInputState();
  ResetStorageState();
}
