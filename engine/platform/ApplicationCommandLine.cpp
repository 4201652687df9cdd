// The command line and the system requirements.

#include <stdexcept>

#include "engine/EngineUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "host/HostSystem.h"

namespace {

// Parsing starts at index 1 because index 0 is the program. ResetCommandLine leaves this vector
// alone and clears only the values derived from it.
std::vector<std::string> Arguments;
std::string CommandLanguage;
bool NoSound = false;
bool StartWindowed = false;
int32_t WindowWidth = 0;
bool ShowFps = false;
bool Debug = false;

// A decimal integer with an optional sign; anything else, or a value out of range, is 0.
int32_t IntegerOrZero(const std::string& text) {
  int32_t value = 0;
  // The output variable is used only when ParseInteger reports success.
  return ParseInteger(text, value) ? value : 0;
}

}  // namespace

void SetCommandLineArguments(std::vector<std::string> arguments) {
  Arguments = std::move(arguments);
}

// The reference points into Arguments and goes stale once SetCommandLineArguments replaces the
// vector. The static string gives it something to refer to when no arguments were set.
const std::string& GetProgramArgumentZero() {
  static const std::string empty;
  return Arguments.empty() ? empty : Arguments[0];
}

void CheckSystemRequirements() {
  PushExecutionTrack("Checking System requirements");
  int major = 0;
  int minor = 0;
  host::System().GetOsVersion(major, minor);
  // Version 5.0 is refused, while 5.1 and 6.0 pass. The throw skips the pop below, so this step is
  // still on the execution track when the error is handled.
  if (major < 5 || (major == 5 && minor < 1))
    throw std::runtime_error("Unsupported version of Windows");
  PopExecutionTrack();
}

void ParseCommandLine() {
  PushExecutionTrack("Parsing command line parameters");
  // Advances the loop's own index, so an option's value is not read again as an option. In
  // "-language -debug" the second word is taken as the name, fails the letter test and does not
  // turn debug on. Past the end the value is empty.
  auto next = [](size_t& i) -> std::string {
    ++i;
    return i < Arguments.size() ? Arguments[i] : std::string();
  };
  for (size_t i = 1; i < Arguments.size(); ++i) {
    std::string argument = LowerCase(Arguments[i]);
    if (argument == "-language") {
      std::string name = LowerCase(next(i));
      if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        CommandLanguage = CapitaliseFirst(name);
    } else if (argument == "-windowwidth") {
      // A missing or unreadable width becomes 0, which ComputeWindowSize takes as no requested
      // width; negative widths end up the same.
      int32_t width = IntegerOrZero(next(i));
      WindowWidth = width < 0 ? 0 : width;
    } else if (argument == "-nosound") {
      NoSound = true;
    } else if (argument == "-windowed") {
      StartWindowed = true;
    } else if (argument == "-showfps") {
      ShowFps = true;
    } else if (argument == "-debug") {
      Debug = true;
    }
  }
  PopExecutionTrack();
}

const std::string& GetCommandLanguage() {
  return CommandLanguage;
}
bool IsNoSound() {
  return NoSound;
}
bool IsStartWindowed() {
  return StartWindowed;
}
int32_t GetCommandWindowWidth() {
  return WindowWidth;
}
bool IsShowFps() {
  return ShowFps;
}
bool IsDebug() {
  return Debug;
}

void ResetCommandLine() {
  CommandLanguage.clear();
  NoSound = StartWindowed = ShowFps = Debug = false;
  WindowWidth = 0;
}
