#pragma once
// The renderer on the OpenGL device, headless (SDL's offscreen driver), in a window 256 pixels
// wide unless told otherwise, with helpers that read back what a canvas shows.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/EngineVideo.h"
#include "tests/support/Fakes.h"
#include "tests/support/StorageFixture.h"

namespace testing_support {

class GlVideoTest : public StorageTest {
 protected:
  TEnvironment environment;

  // Without an executable path the program folder is the test's own, with an English language;
  // with one (the demo folder's program, say) that folder is used as it stands.
  explicit GlVideoTest(std::string executablePath = {}, int32_t windowWidth = 256);
  void SetUp() override;
  void TearDown() override;

  // A canvas of width x height design units, one pixel a unit.
  TCanvas* PixelCanvas(int32_t width, int32_t height, int32_t order = 1);
  // The canvas's pixels as 0xAARRGGBB, row by row from the top (after RenderFrame).
  std::vector<uint32_t> ReadCanvas(const TCanvas* canvas);

 private:
  std::string executablePath_;
  int32_t windowWidth_;
};

// The GUI on the OpenGL device as the program starts it (texts, effects, script, timer on a
// scripted clock, GUI), driven frame by frame.
class GlGuiTest : public GlVideoTest {
 protected:
  using GlVideoTest::GlVideoTest;
  void SetUp() override;
  void TearDown() override;
  // One frame of 16 ms: the window's input step, the clock, the GUI step, the effects and the
  // drawing.
  void Frame();
  // The pointer moved to a design point of the screen, through the window's message.
  void MoveTo(TPoint p);
};

// "AARRGGBB".
std::string Hex(uint32_t value);

}  // namespace testing_support
