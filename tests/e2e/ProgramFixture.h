#pragma once
// The real program, started as a separate process with its own data folders, and driven under a
// virtual X display with xdotool as a person would.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/HostImage.h"
#include "tests/support/Fakes.h"

namespace e2e {

using testing_support::ReadFileOrEmpty;
using testing_support::TTempFolder;
using namespace std::chrono_literals;

std::string ProgramPath();

// One run of the program with its standard error captured in a file.
class TProgram {
 public:
  TProgram(const std::vector<std::string>& environment, const std::string& errorFile,
           const std::vector<std::string>& arguments = {},
           const std::string& program = ProgramPath());

  ~TProgram() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  // Processor time the process has used so far, all its threads together, in seconds.
  double CpuSeconds() const;
  // True once the process has installed a handler for the signal.
  bool Handles(int signal) const {
    std::string status = ReadFileOrEmpty("/proc/" + std::to_string(pid_) + "/status");
    size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    return (mask >> (signal - 1)) & 1u;
  }
  void Signal(int signal) { kill(pid_, signal); }

  // The exit code once the process ended within the timeout; -1 when it did not end, -2 when
  // it was killed by a signal.
  int WaitExit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

class Program : public ::testing::Test {
 protected:
  TTempFolder folder;

  void SetUp() override {
    for (const char* sub : {"data", "run", "home", "other"}) host::CreateFolder(folder.File(sub));
    chmod(folder.File("run").c_str(), 0700);
  }

  // The store's language follows the locale; English keeps the runs alike on every machine.
  std::vector<std::string> Environment(const std::string& data = "data",
                                       const std::string& locale = "en_US.UTF-8") const {
    return {"XDG_DATA_HOME=" + folder.File(data), "XDG_RUNTIME_DIR=" + folder.File("run"),
            "HOME=" + folder.File("home"), "LC_ALL=" + locale};
  }
  std::string AppData(const std::string& data = "data") const {
    return folder.File(data + "/Brindlewick/Quillmoor/");
  }
  bool IsUp(const std::string& data = "data") const {
    return host::FolderExists(AppData(data) + "Cloud");
  }
  std::string CloudFile(const std::string& name, const std::string& data = "data") const {
    return ReadFileOrEmpty(AppData(data) + "Cloud/" + name);
  }
  // Runs until the start language has been saved, then ends the program with SIGINT.
  int RunUntilLanguageSaved(const std::vector<std::string>& arguments) {
    TProgram program(Environment(), folder.File("err.txt"), arguments);
    if (!program.Started()) return -3;
    WaitFor([&] { return program.Handles(SIGINT) && !CloudFile("StartLanguage.str").empty(); },
            20s);
    program.Signal(SIGINT);
    return program.WaitExit(20s);
  }
};

// A virtual X display of its own, 1920 x 1080 unless told, for the tests that drive the real
// window.
class TXServer {
 public:
  explicit TXServer(const std::string& screen = "1920x1080x24");
  ~TXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

  // What xdotool prints for the arguments (run on this display).
  std::string Tool(const std::string& arguments) const;
  // The game's window, in whichever language its title is. The window system may replace the
  // window while it is set up, so callers look it up again for every check.
  std::string GameWindow() const {
    std::string found = Tool("search --name '^Quillmoor / '");
    while (!found.empty() && found.back() == '\n') found.pop_back();
    return found.substr(found.rfind('\n') + 1);
  }
  // "WIDTH" and "HEIGHT" (and the rest of xdotool's shell output) of a window.
  std::map<std::string, std::string> Geometry(const std::string& window) const;
  std::string Size(const std::string& window) const {
    auto values = Geometry(window);
    return values["WIDTH"] + "x" + values["HEIGHT"];
  }
  // Holds a key long enough for a frame to see it.
  // The program reads the keys' state once a frame, so a press shorter than a frame may go
  // unseen on a loaded machine: the key is held until the condition holds (or for the timeout).
  bool Press(const std::string& key, const std::function<bool()>& until,
             std::chrono::milliseconds timeout = 10s) const {
    Tool("keydown " + key);
    bool seen = WaitFor(until, timeout);
    Tool("keyup " + key);
    // The release must last a frame as well, or a press that follows at once looks like the
    // same press to the program (a frame of the play screen on a software renderer is long).
    std::this_thread::sleep_for(300ms);
    return seen;
  }
  // The window's pixels as A8R8G8B8 (alpha 255); an empty picture when it cannot be read.
  host::TImageData Screenshot(const std::string& window) const;
  // What the window manager's close button sends.
  bool RequestClose(const std::string& window) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// What the program shows is kept beside the test's output, to be looked at.
void KeepScreenshot(const host::TImageData& picture, const std::string& name);

// Where a point of the design area lands in a window: the screen shows the whole 1600 x 900
// area at the smaller of the two scales, centred, so the other dimension extends on both sides.
struct TPixel {
  int X, Y;
};
TPixel DesignToPixel(int width, int height, float x, float y);

// The colour of a picture at a design point, as 0xRRGGBB.
uint32_t ColourAt(const host::TImageData& picture, float x, float y);

bool CloseTo(uint32_t colour, uint32_t expected, int tolerance = 40);

// The mean difference per channel of two pictures of one size over a design rectangle (left,
// top, right, bottom), so animated particles weigh little against what was drawn differently.
// Pairs of still frames, each two pictures of one state a moment apart, leave out the pixels
// that changed between them: what animates (water, clouds of fog) weighs nothing then.
using TFramePair = std::pair<const host::TImageData*, const host::TImageData*>;
double MeanDifference(const host::TImageData& a, const host::TImageData& b, float left, float top,
                      float right, float bottom, const std::vector<TFramePair>& still = {});

// The share of dark pixels (a dialog's panel, not the map's parchment) in a design rectangle.
double DarkShare(const host::TImageData& picture, const std::array<float, 4>& r);

// What a profiles file holds of its first profile (the current one after a first start).
struct TSavedEvent {
  int32_t Kind = 0, Site = 0, Scene = 0;
  std::array<uint16_t, 8> Counts = {};  // the barter's and the make's counts
};
struct TSavedProfile {
  std::string Name;
  std::array<int32_t, 3> Volumes = {};  // effects, environment, music
  std::vector<TSavedEvent> Events;
};
TSavedProfile FirstProfile(const std::string& file);

// The real program under its own X display, started full screen on the demo world.
class PlayScreen : public Program {
 protected:
  TXServer server{"1280x720x24"};

  std::unique_ptr<TProgram> Launch(const std::vector<std::string>& arguments = {},
                                   const std::string& data = "data",
                                   const std::string& locale = "en_US.UTF-8") {
    std::vector<std::string> environment = Environment(data, locale);
    environment.push_back("DISPLAY=" + server.Display());
    environment.push_back("SDL_VIDEODRIVER=x11");
    auto program = std::make_unique<TProgram>(environment, folder.File("err.txt"), arguments);
    return program;
  }
  bool WaitForWindow() {
    return WaitFor([&] { return server.Size(server.GameWindow()) == "1280x720"; }, 20s);
  }
  host::TImageData Screen() const { return server.Screenshot(server.GameWindow()); }
  // Waits until the colour at a design point is close to the one expected; the last screen.
  bool WaitForColour(float x, float y, uint32_t colour, host::TImageData& picture,
                     std::chrono::milliseconds timeout = 20s) {
    return WaitFor(
        [&] {
          picture = Screen();
          return picture.Width > 0 && CloseTo(ColourAt(picture, x, y), colour);
        },
        timeout);
  }
  // A click of the left button at a design point, then the pointer off to a corner of no
  // control, so no hint opens over what the test looks at next.
  // The window's own size is asked each time: it shrinks while the program runs windowed.
  void ClickAt(float x, float y) {
    const std::string window = server.GameWindow();
    auto geometry = server.Geometry(window);
    const int width = std::atoi(geometry["WIDTH"].c_str());
    const int height = std::atoi(geometry["HEIGHT"].c_str());
    auto moveTo = [&](float px, float py, const std::string& then) {
      const TPixel at = DesignToPixel(width > 0 ? width : 1280, height > 0 ? height : 720, px, py);
      server.Tool("mousemove --window " + window + " " + std::to_string(at.X) + " " +
                  std::to_string(at.Y) + then);
    };
    moveTo(x, y, " click 1");
    std::this_thread::sleep_for(300ms);
    moveTo(-700, 0, "");
  }
  // Waits until a design rectangle of the screen differs from (or, with changed false, comes
  // back to) a picture taken before; the last screen.
  bool WaitForChange(const host::TImageData& before, const std::array<float, 4>& r,
                     host::TImageData& picture, bool changed = true,
                     std::chrono::milliseconds timeout = 10s) {
    return WaitFor(
        [&] {
          picture = Screen();
          const double difference = MeanDifference(before, picture, r[0], r[1], r[2], r[3]);
          return changed ? difference > 12.0 : difference < 6.0;
        },
        timeout);
  }
  int CloseAndWait(TProgram& program) {
    if (!server.RequestClose(server.GameWindow())) return -3;
    return program.WaitExit(20s);
  }

  // Through the splash as a person goes: each branding card waited for, kept as a picture when
  // a name is given, and clicked away.
  bool ClickThroughSplash(const std::string& shots = "") {
    host::TImageData picture;
    int number = 0;
    for (uint32_t card : {StudioCard, EngineCard}) {
      if (!WaitForColour(0, 60, card, picture)) return false;
      if (!shots.empty()) KeepScreenshot(picture, shots + "-splash-" + std::to_string(++number));
      ClickAt(0, 60);
    }
    return true;
  }
  // Waits until the menu has come in (its frame shows and the cover has lifted).
  bool WaitForMenu(host::TImageData& picture) {
    if (!WaitForColour(-790, 0, FrameBand, picture)) return false;
    std::this_thread::sleep_for(1s);
    picture = Screen();
    return true;
  }
  // Waits until the menu's frame shows over a screen that came before and a design rectangle
  // differs from it (the logo where the languages were, the greeting over the logo), then a
  // second for the cover to lift; the menu in the picture.
  bool WaitForMenuOver(const host::TImageData& before, const std::array<float, 4>& r,
                       host::TImageData& picture) {
    const bool shown = WaitFor(
        [&] {
          picture = Screen();
          return CloseTo(ColourAt(picture, -790, 0), FrameBand) &&
                 MeanDifference(before, picture, r[0], r[1], r[2], r[3]) > 12.0;
        },
        20s);
    std::this_thread::sleep_for(1s);
    picture = Screen();
    return shown;
  }
  // From the start to the play screen: the splash, the menu (the store's language is followed,
  // so there is no language to choose) and its Play button, then the fade into the journey.
  bool StartPlaying(const std::string& shots = "") {
    host::TImageData picture;
    if (!ClickThroughSplash(shots) || !WaitForMenu(picture)) return false;
    if (!shots.empty()) KeepScreenshot(picture, shots + "-menu");
    ClickAt(0, 130);
    std::this_thread::sleep_for(2500ms);
    return true;
  }

  // The demo's branding cards, by the colour just below their middle: the studio's amber, then
  // the engine's teal.
  static constexpr uint32_t StudioCard = 0xE0A140;
  static constexpr uint32_t EngineCard = 0x3D8C8C;
  // The menu's and the play screen's frame is drawn at the edges of the design area: its warm
  // band lies 4 to 16 units inside them.
  static constexpr uint32_t FrameBand = 0x775634;
};

// The demo world's ids, as the builder numbers them from the world's source, looked up by the
// names the source gives (a scene by its site and its place there), so the tests follow the
// world as it grows. A name the world does not have is 0, which no object has.
class TDemoIds {
 public:
  static const TDemoIds& Get();
  int32_t Prop(const std::string& name) const;
  int32_t Region(const std::string& name) const;
  int32_t Site(const std::string& name) const;
  int32_t Scene(const std::string& site, size_t index) const;
  int32_t Achievement(const std::string& name) const;
  // Where a site stands in its region (design units); (0, 0) for a name the world lacks.
  std::pair<float, float> SiteAt(const std::string& name) const;

 private:
  TDemoIds();
  std::map<std::string, int32_t> props_, regions_, sites_, achievements_;
  std::map<std::string, std::vector<int32_t>> scenes_;
  std::map<std::string, std::pair<float, float>> places_;
};

}  // namespace e2e
