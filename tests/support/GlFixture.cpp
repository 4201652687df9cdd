/*
 * Brings the engine up in layers for tests that draw: storage, window and video, and for the GUI
 * fixture the texts, effects, script, timer and GUI on top. TearDown finalizes in reverse. A GUI
 * test moves the pointer and calls Frame, which advances the fake clock and draws; ReadCanvas then
 * fetches the pixels.
 */
#include "tests/support/GlFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/EngineGui.h"
#include "engine/EngineScript.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostGpu.h"

namespace testing_support {

GlVideoTest::GlVideoTest(std::string executablePath, int32_t windowWidth)
    : executablePath_(std::move(executablePath)), windowWidth_(windowWidth) {}

void GlVideoTest::SetUp() {
  StorageTest::SetUp();
  // Set before the window and video start, so that SDL sees it when it picks a driver.
  environment.Set("SDL_VIDEODRIVER", "offscreen");
  if (executablePath_.empty())
    AddLanguage("English");
  else
    system.ExecutablePath = executablePath_;
  StartStorage({"-windowed", "-windowwidth", std::to_string(windowWidth_)});
  InitializeWindow();
  InitializeVideo();
}

void GlVideoTest::TearDown() {
  FinalizeVideo();
  FinalizeWindow();
  StorageTest::TearDown();
}

TCanvas* GlVideoTest::PixelCanvas(int32_t width, int32_t height, int32_t order) {
  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, order, {static_cast<float>(width), static_cast<float>(height)});
  // Dividing by the screen's scale cancels it; the checks below confirm one pixel a unit.
  canvas->SetScale(1.0f / GetScreenCanvas()->Scale);
  EXPECT_EQ(canvas->PixelWidth, width);
  EXPECT_EQ(canvas->PixelHeight, height);
  EXPECT_EQ(canvas->PixelsPerUnit, 1.0f);
  return canvas;
}

std::vector<uint32_t> GlVideoTest::ReadCanvas(const TCanvas* canvas) {
  std::vector<uint32_t> pixels(static_cast<size_t>(canvas->PixelWidth) * canvas->PixelHeight);
  EXPECT_TRUE(host::GpuDevice().ReadPixels(canvas->Target->DeviceTexture, canvas->PixelWidth,
                                           canvas->PixelHeight, host::gpuA8R8G8B8, pixels.data()));
  return pixels;
}

void GlGuiTest::SetUp() {
  GlVideoTest::SetUp();
  InitializeTexts();
  InitializeEffects();
  InitializeScript();
  system.Frequency = 1000000;
  InitializeTimer();
  SetFrameStamp(2);
  ResumeApplication();
  InitializeGui();
}

void GlGuiTest::TearDown() {
  FinalizeGui();
  FinalizeScript();
  FinalizeEffects();
  FinalizeTexts();
  GlVideoTest::TearDown();
}

void GlGuiTest::Frame() {
  UpdateWindow();
  // At the 1000000 counts a second chosen in SetUp, 16000 counts make 16 ms. The counter moves
  // before UpdateTimer so that this frame sees the step.
  system.Counter += 16000;
  UpdateTimer();
  UpdateGui();
  UpdateEffects();
  // A failed draw returns from Frame here, leaving the stamp as it was.
  ASSERT_TRUE(RenderFrame());
  SetFrameStamp(GetFrameStamp() + 1);
}

void GlGuiTest::MoveTo(TPoint p) {
  const TCanvas* screen = GetScreenCanvas();
  // Design coordinates have their origin at the screen's centre: on 256 pixels, X 0 gives 128 and
  // a quarter of Width gives 192.
  const auto x =
      static_cast<int32_t>(std::lround((p.X / screen->Width + 0.5f) * screen->PixelWidth));
  const auto y =
      static_cast<int32_t>(std::lround((p.Y / screen->Height + 0.5f) * screen->PixelHeight));
  WindowProcedure({host::msgMouseMove, x, y, 0});
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace testing_support
