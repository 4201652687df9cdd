/*
 * Drives the GUI for tests one frame at a time against fakes: the pointer enters through
 * WindowProcedure, while held keys and elapsed time are written straight into the fake window and
 * system. SetUp sets the counter's frequency before StartGui brings up video, texts, script, timer
 * and GUI in that order, and Frame then repeats the program's steps. TearDown finalizes the GUI
 * before the base fixture goes.
 */
#include "tests/support/GuiFixture.h"

#include <cmath>

#include "engine/EngineScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"

namespace testing_support {

namespace {

constexpr int64_t CountsPerSecond = 1000000;

}  // namespace

void GuiTest::SetUp() {
  TextsTest::SetUp();
  GuiJournal().Clear();
  system.Frequency = CountsPerSecond;
}

void GuiTest::TearDown() {
  FinalizeGui();
  GuiJournal().Clear();
  TextsTest::TearDown();
}

void GuiTest::StartGui(const std::vector<std::string>& arguments) {
  StartVideo(arguments);
  InitializeTexts();
  InitializeScript();
  InitializeTimer();
  SetFrameStamp(stamp);
  ResumeApplication();
  InitializeGui();
}

void GuiTest::MoveTo(TPoint p) {
  int32_t width = 0;
  int32_t height = 0;
  GetWindowSize(width, height);
  TCanvas* screen = GetScreenCanvas();
  // Design units have their origin at the screen's centre, so X = 400 on a canvas 1600 wide in a
  // window 800 wide gives (0.25 + 0.5) * 800 = 600.
  auto x = static_cast<int32_t>(std::lround((p.X / screen->Width + 0.5f) * width));
  auto y = static_cast<int32_t>(std::lround((p.Y / screen->Height + 0.5f) * height));
  pixelX = x;
  pixelY = y;
  WindowProcedure({host::msgMouseMove, x, y, 0});
}

void GuiTest::Press() {
  WindowProcedure({host::msgMouseDown, pixelX, pixelY, 0});
}

void GuiTest::Release() {
  WindowProcedure({host::msgMouseUp, pixelX, pixelY, 0});
}

void GuiTest::ClickControl(const TGuiControl& control, const std::set<host::TKey>& keys) {
  MoveTo({control.X + control.Origin.X, control.Y + control.Origin.Y});
  Frame();
  Press();
  Frame();
  Release();
  Frame(0.016f, keys);
}

void GuiTest::Leave() {
  WindowProcedure({host::msgMouseLeave, 0, 0, 0});
}

void GuiTest::Frame(float seconds, const std::set<host::TKey>& keys) {
  window.Keys = keys;
  UpdateWindow();
  // The counter moves before UpdateTimer reads it; 0.016 s adds 16000 counts.
  system.Counter += static_cast<int64_t>(std::llround(seconds * CountsPerSecond));
  UpdateTimer();
  UpdateGui();
  RenderFrame();
  SetFrameStamp(++stamp);
}

}  // namespace testing_support
