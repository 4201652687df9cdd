#pragma once
// The GUI on the recording device, driven frame by frame: the scripted pointer and keys go
// through the window procedure, the frame clock through the fake performance counter, and each
// frame runs the window's input step, the timer, the GUI step and the renderer, as the
// program's frame does.

#include <set>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "tests/support/GuiTitle.h"
#include "tests/support/TextsFixture.h"

namespace testing_support {

class GuiTest : public TextsTest {
 protected:
  int32_t stamp = 2;
  int32_t pixelX = 0, pixelY = 0;  // the pointer's last place in the window

  void SetUp() override;
  void TearDown() override;
  // Storage, window, video, texts, script, timer and the GUI, then the application runs.
  void StartGui(const std::vector<std::string>& arguments = {});

  // Moves the pointer to a point in design units (multiples of 5 map to whole pixels).
  void MoveTo(TPoint p);
  void Press();
  void Release();
  void Leave();
  // One frame of that length with these keys held.
  void Frame(float seconds = 0.016f, const std::set<host::TKey>& keys = {});
  // A click on the control as a person makes it: over, down, up, a frame each; the keys held
  // in the frame of the release.
  void ClickControl(const TGuiControl& control, const std::set<host::TKey>& keys = {});
  // The journal's calls so far, then forgotten.
  std::vector<std::string> Calls() { return GuiJournal().Take(); }
};

}  // namespace testing_support
