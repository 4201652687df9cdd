/*
 * Runs the whole game inside the calling process and steers it with made-up input. The TProgramRun
 * constructor puts its own system, graphics device and window in the host's places before the
 * application starts, and the destructor undoes this after the application has stopped. Frame
 * drains the message queue and advances the game once; the input methods hand messages straight to
 * the window procedure and run frames between them. The helpers and TScriptedPlayer read the GUI's
 * process-wide state between frames to choose the next input, so two runs must not overlap.
 */
#include "bench/ProgramRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/EngineGui.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"
#include "game/GameAvatar.h"
#include "game/GameScenario.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiFormPlay.h"
#include "host/HostGpu.h"
#include "host/HostStore.h"

namespace bench_support {

namespace {

constexpr int64_t SteppedFrequency = 1'000'000;
// 1,000,000 / 60 rounded up, so sixty frames advance the counter by 1,000,020 ticks.
constexpr int64_t SteppedFrame = 16'667;  // a sixtieth of a second

}  // namespace

// Stays on the real clock even in a stepped run; the performance counter alone is stepped.
uint32_t TProgramSystem::GetTickCount() {
  return host::LinuxSystem().GetTickCount();
}

bool TProgramSystem::GetPerformanceFrequency(int64_t& frequency) {
  if (!Stepped) return host::LinuxSystem().GetPerformanceFrequency(frequency);
  frequency = SteppedFrequency;
  return true;
}

// When stepped, the value changes just once per Frame call, so repeated reads within one update
// agree.
int64_t TProgramSystem::GetPerformanceCounter() {
  return Stepped ? SteppedCounter : host::LinuxSystem().GetPerformanceCounter();
}

// Prints and returns at once, so an error cannot hold up an unattended run waiting for a button.
void TProgramSystem::ShowMessageBox(const std::string& text) {
  std::printf("error box: %s\n", text.c_str());
}

TProgramRun::TProgramRun(const TProgramOptions& options) {
  system_.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  system_.DataFolder = options.DataFolder;
  system_.Stepped = options.SteppedClock;
  host::SetSystem(&system_);
  if (!options.OpenGl) {
    recording_.emplace();
    recording_->RecordCalls = false;
  }
  // Wraps whichever device is current here, so the recording device has to exist before this line.
  // Quads are not kept because a run reads just the count of presents.
  counting_.emplace(host::GpuDevice());
  counting_->KeepQuads = false;
  host::SetGpuDevice(&*counting_);
  window_.emplace(host::GameWindow());
  host::SetGameWindow(&*window_);
  // As in a main routine's argument list, the program's path comes first and the options follow
  // it.
  std::vector<std::string> line = {system_.ExecutablePath};
  line.insert(line.end(), options.Arguments.begin(), options.Arguments.end());
  SetCommandLineArguments(line);
  started_ = InitializeApplication();
  // A failed start leaves a usable object: Frame returns false from then on, and the destructor
  // still cleans up.
  if (!started_) std::printf("the start failed: %s\n", GetErrorText().c_str());
}

// The application stops first, while its store, window and device are still in place. The host's
// pointers are then redirected before the objects behind them are destroyed; counting_ goes before
// recording_, which it may wrap.
TProgramRun::~TProgramRun() {
  FinalizeApplication();
  ResetApplicationState();
  host::SetStore(nullptr);
  host::SetGameWindow(nullptr);
  host::SetGpuDevice(recording_ ? &*recording_ : nullptr);
  counting_.reset();
  recording_.reset();
  host::SetSystem(nullptr);
}

bool TProgramRun::Frame() {
  if (ended_ || !started_) return false;
  host::TMessageQueue& queue = host::MessageQueue();
  host::TMessage message;
  // A quit message ends the run at once, leaving later messages queued and running no update.
  while (queue.PeekMessage(message)) {
    if (message.Kind == host::msgQuit || IsApplicationTerminated()) {
      ended_ = true;
      return false;
    }
    WindowProcedure(message);
  }
  // The clock moves before the update, so the update already sees this frame's time as passed.
  if (system_.Stepped) system_.SteppedCounter += SteppedFrame;
  ++frames_;
  // Just the update is timed; message handling above is left out.
  const auto start = std::chrono::steady_clock::now();
  if (!UpdateApplication() || IsApplicationTerminated()) ended_ = true;
  const double took =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (took > Slowest.Milliseconds) {
    TGuiForm* form = GetCurrentForm();
    Slowest = {took, form != nullptr ? form->Name : std::string("none")};
  }
  return !ended_;
}

namespace {

// The window's pixel under a point of the design area.
host::TMessage PointerMessage(host::TMessageKind kind, TPoint p) {
  // Design coordinates have their origin at the centre. With Width 400 and PixelWidth 1600, X =
  // 100 gives (0.25 + 0.5) * 1600 = 1200, and X = 0 gives the middle pixel, 800.
  const TCanvas* screen = GetScreenCanvas();
  const auto x =
      static_cast<int32_t>(std::lround((p.X / screen->Width + 0.5f) * screen->PixelWidth));
  const auto y =
      static_cast<int32_t>(std::lround((p.Y / screen->Height + 0.5f) * screen->PixelHeight));
  return {kind, x, y, 0};
}

}  // namespace

void TProgramRun::MoveTo(TPoint p) {
  WindowProcedure(PointerMessage(host::msgMouseMove, p));
}

// Takes three frames, so the game gets an update with the pointer in place, one with the button
// down and one after its release.
void TProgramRun::ClickAt(TPoint p) {
  MoveTo(p);
  Frame();
  WindowProcedure(PointerMessage(host::msgMouseDown, p));
  Frame();
  WindowProcedure(PointerMessage(host::msgMouseUp, p));
  Frame();
}

// A control's position is relative to its form's origin, so the control must belong to a form.
void TProgramRun::Click(const TGuiControl& control) {
  ClickAt({control.Form->Origin.X + control.X, control.Form->Origin.Y + control.Y});
}

// The second frame runs with the key up, so that pressing the same key again reads as a new press.
void TProgramRun::Press(host::TKey key) {
  window_->Held.insert(key);
  Frame();
  window_->Held.erase(key);
  Frame();
}

std::string InputFormName() {
  TGuiForm* form = GetInputForm();
  return form != nullptr ? form->Name : std::string();
}

// Searches from the top level down. An open dialog that does not accept input is passed over, so
// one beneath it may be returned.
TGuiDialog* OpenDialog() {
  for (int32_t level = 3; level >= 1; --level)
    if (TGuiDialog* dialog = GetDialogLevel(level))
      if (dialog->AcceptsInput) return dialog;
  return nullptr;
}

bool PlayScreenRests() {
  // The corner buttons take clicks once they have slid in.
  const auto* play = static_cast<TGuiFormPlay*>(FindGuiForm("Play"));
  // The name test comes first and guards the last one: play is dereferenced once the form taking
  // input is known to be "Play".
  return InputFormName() == "Play" && GetCurrentTransition() == nullptr &&
         GetDialogLevel(1) == nullptr && GetAvatar() != nullptr && GetAvatar()->State == 0 &&
         play->ButtonsLevel == 1.0f;
}

namespace {

// Steps until one answers 1 (there) or -1 (the program ended), for at most a minute: long
// enough for a loaded machine, whichever clock the program sees.
template <class Step>
bool Within(Step step) {
  // Measured on the real clock and checked between steps, so a long step can overrun it. False
  // means either that the program ended or that time ran out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline)
    if (const int done = step(); done != 0) return done > 0;
  return false;
}

}  // namespace

bool ReachMenu(TProgramRun& run) {
  // 1: there, -1: the program ended, 0: not yet.
  return Within([&run] {
    const std::string name = InputFormName();
    if (name == "Menu") return 1;
    if (name == "Splash")
      run.ClickAt({0.0f, 0.0f});
    else if (name == "Languages")
      run.Press(host::keyReturn);
    else if (!run.Frame())
      return -1;
    return 0;
  });
}

bool ReachPlayScreen(TProgramRun& run) {
  TGuiForm* menu = FindGuiForm("Menu");
  TGuiControl* play = menu != nullptr ? menu->FindControl("Play") : nullptr;
  // Fails without running a frame unless the menu is already taking input, so call ReachMenu
  // first.
  if (play == nullptr || InputFormName() != "Menu") return false;
  run.Click(*play);
  return SettlePlayScreen(run);
}

bool SettlePlayScreen(TProgramRun& run) {
  return Within([&run] {
    if (PlayScreenRests()) return 1;
    if (TGuiDialog* dialog = OpenDialog()) {
      // AnswerDialog runs frames of its own, so this step needs none.
      AnswerDialog(run, *dialog);
      return 0;
    }
    return run.Frame() ? 0 : -1;
  });
}

void AnswerDialog(TProgramRun& run, TGuiDialog& dialog) {
  // Enter takes what the dialog offers; where it offers nothing to take yet (a barter with
  // nothing exchanged), Escape leaves it.
  run.Press(host::keyReturn);
  // Closing may take several frames, hence the wait of up to 30, half a second of stepped time.
  // The dialog is still read after it closes, so the object must outlive its closing.
  if (run.FramesUntil([&dialog] { return !dialog.AcceptsInput; }, 30)) return;
  run.Press(host::keyEscape);
  run.FramesUntil([&dialog] { return !dialog.AcceptsInput; }, 30);
}

uint32_t TScriptedPlayer::Draw(uint32_t range) {
  // A linear congruential step: the same seed plays the same game.
  seed_ = seed_ * 1664525u + 1013904223u;
  // The low 8 bits are dropped because they repeat quickly in such a generator; the lowest simply
  // alternates. The range must not be 0, and results run from 0 to range - 1.
  return (seed_ >> 8) % range;
}

// Dialogs are handled first because they lie over the forms, then the menu and start-up forms; a
// click on the play screen comes last, once it rests.
bool TScriptedPlayer::Step(TProgramRun& run) {
  if (TGuiDialog* dialog = OpenDialog()) {
    if (dialog->Name == "Inventory" || dialog->Name == "QueryCustom") {
      // Looked at for half a second; Escape closes the one and answers No to the other.
      for (int32_t i = 0; i < 30; ++i) run.Frame();
      run.Press(host::keyEscape);
    } else {
      AnswerDialog(run, *dialog);
    }
    ++Counts.Answers;
    return run.Frame();
  }
  const std::string form = InputFormName();
  if (form == "Menu" || form == "Splash" || form == "Languages") {
    if (form == "Menu") ++Counts.Menus;
    return ReachMenu(run) && ReachPlayScreen(run);
  }
  if (!PlayScreenRests()) return run.Frame();
  auto* play = static_cast<TGuiFormPlay*>(FindGuiForm("Play"));
  std::vector<TGuiControl*> sites, corners;
  for (TItem* item = play->Controls->GetFirst(); item; item = item->GetNext()) {
    auto* control = static_cast<TGuiControl*>(item);
    if (control->Group == "SiteControl" && control->Visible && control->Enabled)
      sites.push_back(control);
  }
  for (TGuiControl* button : {static_cast<TGuiControl*>(play->CampButton),
                              static_cast<TGuiControl*>(play->InventoryButton),
                              static_cast<TGuiControl*>(play->MapButton)})
    if (button != nullptr && button->Visible && button->Enabled) corners.push_back(button);
  // The exit joins the choice one time in four. With sites and the three other buttons on show, it
  // is clicked about once in 4 * 4 * 4 = 64 looks.
  if (play->ExitButton != nullptr && play->ExitButton->Enabled && Draw(4) == 0)
    corners.push_back(play->ExitButton);
  // Without sites a corner is taken and no number is drawn, so the sequence of draws depends on
  // what the screen shows. With both lists empty, nothing is clicked and frames simply pass.
  const bool corner = sites.empty() || (!corners.empty() && Draw(4) == 0);
  if (corner && !corners.empty()) {
    TGuiControl* button = corners[Draw(static_cast<uint32_t>(corners.size()))];
    if (button == play->InventoryButton) ++Counts.Inventories;
    ++Counts.Corners;
    run.Click(*button);
  } else if (!sites.empty()) {
    ++Counts.Sites;
    run.Click(*sites[Draw(static_cast<uint32_t>(sites.size()))]);
  }
  // The click's effect shows before the next look.
  for (int32_t i = 0; i < 10; ++i) run.Frame();
  return run.Frame();
}

TResidentMemory ReadResidentMemory() {
  TResidentMemory memory;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    int64_t value = 0;
    // A line such as "VmRSS: 1234 kB" yields the key with its colon and the number; the unit is
    // left unread. A figure whose line is absent stays 0.
    fields >> key >> value;
    if (key == "VmRSS:") memory.Current = value;
    if (key == "VmHWM:") memory.Peak = value;
  }
  return memory;
}

}  // namespace bench_support
