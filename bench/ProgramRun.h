#pragma once
// The program started in this process as its main routine starts it: the demo program folder
// the build writes, a data folder of the run's own, the whole start-up (store, every component,
// the title's first form), then frame after frame as the message loop runs them. The drawing
// device is OpenGL (offscreen SDL, Mesa's llvmpipe) or the tests' recording device, which does
// the CPU's share only. Input reaches the program as the window delivers it: pointer messages,
// and keys held down for a frame.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/CapturingGpu.h"
#include "engine/EngineTypes.h"
#include "host/HostSystem.h"
#include "host/HostWindow.h"
#include "tests/support/RecordingGpu.h"

class TGuiForm;
class TGuiControl;
class TGuiDialog;

namespace bench_support {

// The Linux services, but the program sees the demo's folder as its own, a data folder of the
// run's and, when stepped, a clock that moves one fixed frame time each frame.
class TProgramSystem final : public host::TSystem {
 public:
  std::string ExecutablePath;
  std::string DataFolder;  // with a trailing '/'
  bool Stepped = false;
  int64_t SteppedCounter = 0;  // microseconds

  bool AcquireInstanceLock(const std::string&) override { return true; }
  void SignalRunningInstance(const std::string&) override {}
  uint32_t GetTickCount() override;
  bool GetPerformanceFrequency(int64_t& frequency) override;
  int64_t GetPerformanceCounter() override;
  std::string GetExecutablePath() override { return ExecutablePath; }
  std::string GetApplicationDataFolder() override { return DataFolder; }
  void ShowMessageBox(const std::string& text) override;
  void GetOsVersion(int& major, int& minor) override {
    host::LinuxSystem().GetOsVersion(major, minor);
  }
};

// The real window with keys held down by the run on top of the keyboard's.
class TKeyedWindow final : public host::TGameWindow {
 public:
  explicit TKeyedWindow(host::TGameWindow& window) : window_(window) {}
  std::set<host::TKey> Held;

  bool Open(std::string& error) override { return window_.Open(error); }
  bool Create(std::string& error) override { return window_.Create(error); }
  void Close() override { window_.Close(); }
  void GetDisplaySize(int32_t& width, int32_t& height) override {
    window_.GetDisplaySize(width, height);
  }
  void ShowFullScreen(int32_t width, int32_t height) override {
    window_.ShowFullScreen(width, height);
  }
  void ShowWindowed(int32_t width, int32_t height) override { window_.ShowWindowed(width, height); }
  void SetTitle(const std::string& text) override { window_.SetTitle(text); }
  void Raise() override { window_.Raise(); }
  void PaintBlack() override { window_.PaintBlack(); }
  bool IsKeyDown(host::TKey key) override { return Held.count(key) != 0 || window_.IsKeyDown(key); }
  void SetTextInput(bool on) override { window_.SetTextInput(on); }

 private:
  host::TGameWindow& window_;
};

struct TProgramOptions {
  bool OpenGl = true;
  bool SteppedClock = false;  // 60 frames a game second, however long a frame takes
  std::string DataFolder;     // with a trailing '/'; the run keeps it between starts
  std::vector<std::string> Arguments = {"-windowed", "-windowwidth", "1600", "-nosound",
                                        "-showfps"};
};

class TProgramRun {
 public:
  // Starts the program; Started() tells whether the start-up went through.
  explicit TProgramRun(const TProgramOptions& options);
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;
  // Ends the program as its loop ends it (the profile saved, every component stopped).
  ~TProgramRun();

  bool Started() const { return started_; }
  // The window's messages, then one frame of the application; false once the program ends.
  bool Frame();
  // The slowest frame so far and the form current after it.
  struct TSlowest {
    double Milliseconds = 0;
    std::string Form;
  } Slowest;
  // Frames run so far; with the stepped clock, sixtieths of a second of game time.
  int64_t Frames() const { return frames_; }
  // Frames presented on the device so far.
  int32_t Presents() const { return counting_->Presents; }

  // Input as a person gives it, a frame between each step.
  void ClickAt(TPoint p);
  void Click(const TGuiControl& control);
  void MoveTo(TPoint p);
  void Press(host::TKey key);
  // Frames until done holds, at most maxFrames; whether it holds.
  template <class Done>
  bool FramesUntil(Done done, int32_t maxFrames) {
    for (int32_t i = 0; i < maxFrames && !done(); ++i)
      if (!Frame()) return false;
    return done();
  }

 private:
  TProgramSystem system_;
  std::optional<testing_support::TRecordingGpu> recording_;
  std::optional<TCapturingGpu> counting_;
  std::optional<TKeyedWindow> window_;
  bool started_ = false;
  bool ended_ = false;
  int64_t frames_ = 0;
};

// The form that takes input, or the dialog on top, by name; empty when none.
std::string InputFormName();
// The topmost open dialog that takes input, or nullptr.
TGuiDialog* OpenDialog();
// The play screen at rest: no dialog, no transition, the avatar waiting for a click and the
// corner buttons slid in.
bool PlayScreenRests();

// The splash clicked through and the languages form, when it comes, confirmed with Enter, until
// the menu takes input. False when the menu does not come.
bool ReachMenu(TProgramRun& run);
// From the menu to the play screen by its Play button, every popup on the way confirmed, until
// the screen rests.
bool ReachPlayScreen(TProgramRun& run);
// Every dialog answered until the play screen rests again.
bool SettlePlayScreen(TProgramRun& run);
// Enter, or Escape when Enter does not close it.
void AnswerDialog(TProgramRun& run, TGuiDialog& dialog);

// Plays as a person might, at random from a seed: answers each dialog (the inventory and the
// query to leave are looked at and closed), takes the menu's Play, and on the resting play
// screen clicks a site's marker or, one time in four, a corner button (camp, inventory, world
// map, now and then the exit).
class TScriptedPlayer {
 public:
  explicit TScriptedPlayer(uint32_t seed) : seed_(seed) {}
  // One step: an answer, a click or a frame. False once the program has ended.
  bool Step(TProgramRun& run);

  struct TCounts {
    int32_t Sites = 0, Answers = 0, Corners = 0, Inventories = 0, Menus = 0;
  } Counts;

 private:
  uint32_t seed_;
  uint32_t Draw(uint32_t range);
};

// The resident memory of the process and its peak, in KiB (from the process's status).
struct TResidentMemory {
  int64_t Current = 0, Peak = 0;
};
TResidentMemory ReadResidentMemory();

}  // namespace bench_support
