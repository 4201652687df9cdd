#pragma once
// The spine of the process: the main routine, the single-instance test, the message loop, the
// application flags, start-up, one frame and shutdown; the execution track, the log and the
// error report; the command line and the system requirements.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Main routine and loop.
// Runs the program with its arguments (argument 0 is the program); the process's exit code.
int ProgramMain(int argc, char** argv);
// Returns true when the program ran (false: another instance is running).
bool RunApplication();
// True when another instance runs; that instance is asked to come forward.
bool CheckSingleInstance();
void RunMessageLoop();
bool InitializeApplication();
bool UpdateApplication();
void FinalizeApplication();

// Application flags.
bool IsApplicationStarted();
bool IsApplicationActive();
bool IsApplicationInactive();
bool IsApplicationRunning();
bool IsApplicationPaused();
bool IsApplicationTerminated();
void ActivateApplication();
void DeactivateApplication();
void PauseApplication();
void ResumeApplication();
void TerminateApplication();
bool IsErrorOccurred();
const std::string& GetErrorText();

int32_t GetFrameStamp();

// Execution track and log. A text is copied into its depth's slot, which keeps its memory:
// the literals every frame pushes allocate nothing.
void PushExecutionTrack(std::string_view text);
void SetExecutionTrack(std::string_view text);
void PopExecutionTrack();
int32_t GetExecutionTrackDepth();
void AddLogMessage(const std::string& text, bool separate = false);
void LogExecutionTrack();
// Every log line joined by CR LF, without a line break after the last.
std::string GetLogText();
void WriteLogFile();
void ShowErrorBox(const std::string& text);
// The text of the error box for the log as it stands.
std::string ComposeErrorBoxText();

// Command line and system requirements.
// The process's arguments, argument 0 being the program.
void SetCommandLineArguments(std::vector<std::string> arguments);
const std::string& GetProgramArgumentZero();
void CheckSystemRequirements();
void ParseCommandLine();
const std::string& GetCommandLanguage();
bool IsNoSound();
bool IsStartWindowed();
int32_t GetCommandWindowWidth();
bool IsShowFps();
bool IsDebug();

// The engine's components as start-up and shutdown see them: started in table order, stopped
// in reverse. Tests replace the table to watch the sequences.
struct TComponentRoutines {
  std::string Name;
  std::function<void()> Initialize;
  std::function<void()> Finalize;
};
std::vector<TComponentRoutines> StandardComponents();
void SetComponents(std::vector<TComponentRoutines> components);
// Runs inside every frame where the GUI step runs (tests only).
void SetFrameHook(std::function<void()> hook);
void SetFrameStamp(int32_t stamp);
// Puts the unit back to its state before the first start (tests only).
void ResetApplicationState();
