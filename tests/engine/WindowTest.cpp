// The game window against a fake one: window sizes, the display modes and their flag file, the
// pointer latch and the buttons, and what the window procedure hands the line editor.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

// One row of the size table: the display, the mode and the width asked for on the command line,
// with the size expected. A CommandWidth of 0 means that none was asked for, while a negative one
// counts as a width and is raised to the lower limit.
struct SizeCase {
  int32_t DisplayWidth, DisplayHeight;
  bool FullScreen;
  int32_t CommandWidth;
  TWindowSize Expected;
};

// Without a command width a window takes 80 percent of the largest 16:9 area that fits the
// display: 1920 x 1080 gives 1536 x 864, and so does 2560 x 1080, because its height allows only
// 1920 across. In these rows a command width is held between 480 and 3840, and the odd 1001
// becomes 1002. Full screen takes the display as it is and ignores the command width.
TEST(WindowSize, FollowsTheDisplayAndTheCommandWidth) {
  // The largest and the smallest int32_t must end at the same limits as 5000 and 100, so an
  // overflow on the way would show.
  const int32_t huge = std::numeric_limits<int32_t>::max();
  const SizeCase cases[] = {
      {1920, 1080, false, 0, {1536, 864}},
      {1920, 1080, false, 100, {480, 270}},
      {1920, 1080, false, 5000, {3840, 2160}},
      {1920, 1080, false, 1001, {1002, 564}},
      {1920, 1080, false, 1000, {1000, 562}},  // 562.5 rounds to the even 562
      {1920, 1080, false, -40, {480, 270}},
      {1920, 1080, false, huge, {3840, 2160}},
      {1920, 1080, false, std::numeric_limits<int32_t>::min(), {480, 270}},
      {2560, 1080, false, 0, {1536, 864}},  // wider than 16:9: the height decides
      {2560, 1080, false, 100, {480, 270}},
      {2560, 1080, false, huge, {3840, 2160}},
      {1366, 768, false, 0, {1092, 614}},
      {1280, 1024, false, 0, {1024, 576}},
      {1920, 1080, true, 1000, {1920, 1080}},
      {2560, 1080, true, 0, {2560, 1080}},
      {0, 0, false, 0, {1280, 720}},  // a display without a size counts as 1600 x 900
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(ComputeWindowSize(c.DisplayWidth, c.DisplayHeight, c.FullScreen, c.CommandWidth),
              c.Expected)
        << c.DisplayWidth << "x" << c.DisplayHeight << " width " << c.CommandWidth;
  }
}

// Start is not part of SetUp, so a test can choose its arguments, change the fake first or start
// twice. Each Start needs its Stop.
class Window : public StorageTest {
 protected:
  // Logs calls as text in Calls and holds what a test may set: the display size, 1920 x 1080
  // unless changed, the keys held down, and whether opening and creating succeed.
  TFakeWindow window;

  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("English");
  }
  void Start(const std::vector<std::string>& arguments = {}) {
    // The storage comes first, because the window's start depends on the command line given here
    // and on the flag file in the store.
    StartStorage(arguments);
    InitializeWindow();
  }
  void Stop() {
    // Taken down in the reverse order of Start. The fake store keeps its files, so a flag written
    // in one run is there for the next.
    FinalizeWindow();
    FinalizeStorage();
    ResetApplicationState();  // the next start parses its own command line
    window.Calls.clear();
  }
  // Only the presence of the file counts, not its content.
  bool Flag() { return store.Store().Files.count("StartWindowed.flg") != 0; }
};

TEST_F(Window, StartsFullScreenUnlessWindowedWasAsked) {
  Start();
  EXPECT_TRUE(IsFullScreen());
  // The whole log is compared, so an additional resize at start would fail as well.
  EXPECT_EQ(window.Calls, (std::vector<std::string>{"Open", "Create", "FullScreen 1920x1080"}));
  int32_t width = 0, height = 0;
  GetWindowSize(width, height);
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
  EXPECT_FALSE(Flag());
  Stop();
  EXPECT_FALSE(window.Created);
}

// The switch writes the flag at start, and toggling in that run leaves it alone. In a run without
// the switch the flag follows the mode: full screen removes it, windowed writes it again. The
// width of 1000 is not remembered, so the second run opens at the default 1536 x 864.
TEST_F(Window, TheWindowedFlagFollowsTogglesOnlyWithoutTheSwitch) {
  Start({"-windowed", "-windowwidth", "1000"});
  EXPECT_FALSE(IsFullScreen());
  EXPECT_EQ(window.Calls.back(), "Windowed 1000x562");
  EXPECT_TRUE(Flag());
  SetFullScreen(true);  // a run started with the switch keeps the flag
  EXPECT_EQ(window.Calls.back(), "FullScreen 1920x1080");
  EXPECT_TRUE(Flag());
  Stop();

  Start();  // the flag alone starts windowed
  EXPECT_FALSE(IsFullScreen());
  EXPECT_EQ(window.Calls.back(), "Windowed 1536x864");
  SetFullScreen(true);
  EXPECT_FALSE(Flag());
  SetFullScreen(false);
  EXPECT_TRUE(Flag());
  EXPECT_EQ(window.Calls.back(), "Windowed 1536x864");  // forced: same size, applied again
  Stop();
}

TEST_F(Window, ActivationResizesOnlyWhenTheDisplayChanged) {
  Start();
  // The log already holds the calls of the start, so the check is that its length stays the same.
  size_t calls = window.Calls.size();
  ActivateWindow();
  EXPECT_EQ(window.Calls.size(), calls);
  window.DisplayWidth = 2560;
  window.DisplayHeight = 1440;
  ActivateWindow();
  EXPECT_EQ(window.Calls.back(), "FullScreen 2560x1440");
  Stop();
}

TEST_F(Window, FailuresOfTheWindowSystemEndStartUp) {
  // Only the storage is started here, since InitializeWindow is expected to throw and is called
  // through the lambda below.
  StartStorage();
  // Turns the exception into its text, so that both failures can be compared as strings and a
  // start that succeeds by mistake is reported as "no failure".
  auto failure = [] {
    try {
      InitializeWindow();
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  window.OpenResult = false;
  EXPECT_EQ(failure(), "Failed to register window class\r(Error code: no display)");
  // Opening now succeeds, so the second attempt gets as far as creating the window. It also shows
  // that InitializeWindow can be called again after it has thrown.
  window.OpenResult = true;
  window.CreateResult = false;
  EXPECT_EQ(failure(), "Failed to create window\r(Error code: no window)");
  FinalizeWindow();  // after a failed start
  FinalizeStorage();
}

TEST_F(Window, TitleReachesTheWindow) {
  Start();
  // A title equal to "Quillmoor" stands alone; a different one is put behind that name after a
  // slash.
  SetWindowTitle("Quillmoor");
  EXPECT_EQ(window.Title, "Quillmoor");
  SetWindowTitle("Die Feder");
  EXPECT_EQ(window.Title, "Quillmoor / Die Feder");
  Stop();
}

// Input with a running application: messages arrive between frames, each frame samples.
class Input : public Window {
 protected:
  // The current frame's number. It rises after each UpdateWindow, so messages sent afterwards
  // carry the number of the coming frame.
  int32_t stamp = 2;

  void SetUp() override {
    Window::SetUp();
    // The window size fixes the numbers used below: its centre is pixel 768, 432, the default
    // position in Send.
    Start({"-windowed"});  // 1536 x 864
    SetFrameStamp(stamp);
    ResumeApplication();
  }
  void TearDown() override {
    PauseApplication();
    Stop();
    Window::TearDown();
  }

  // Calls the window procedure directly, so a message has been handled when this returns. The
  // meaning of the parameters depends on the kind: x, y and the contact for touches, the packed
  // bytes and their count for msgChar, the key for msgKeyDown.
  void Send(host::TMessageKind kind, int32_t p1 = 768, int32_t p2 = 432, int32_t p3 = 0) {
    WindowProcedure({kind, p1, p2, p3});
  }
  // One frame: its input step, then the stamp moves on for the messages that follow.
  void Frame() {
    UpdateWindow();
    SetFrameStamp(++stamp);
  }
  // Which of the frames had the button down, as "1" and "0".
  std::string Run(int frames, int button, const std::vector<std::vector<host::TMessageKind>>& before) {
    std::string seen;
    for (int i = 0; i < frames; ++i) {
      // The list may be shorter than the number of frames; the remaining frames then run without
      // messages.
      if (i < static_cast<int>(before.size()))
        for (host::TMessageKind kind : before[i]) Send(kind, 768, 432, 7);
      UpdateWindow();
      seen += IsButtonDown(button) ? '1' : '0';
      SetFrameStamp(++stamp);
    }
    return seen;
  }
};

// A press is kept until one frame has seen it, so a click that begins and ends between two frames
// still gives "100". A release after that counts in the very next frame, but a leave shows one
// frame later: pressed before frame 1 and left before frame 2 gives "1100".
TEST_F(Input, PointerLatch) {
  using namespace host;
  struct Case {
    const char* Name;
    std::vector<std::vector<TMessageKind>> Before;  // messages before each frame
    // One digit for each frame; its length also sets how many frames are run.
    const char* Down;
  };
  const Case cases[] = {
      {"click between two frames", {{msgMouseMove, msgMouseDown, msgMouseUp}}, "100"},
      {"hold for three frames", {{msgMouseDown}, {}, {}, {msgMouseUp}}, "11100"},
      {"leave while held", {{msgMouseDown}, {msgMouseLeave}}, "1100"},
      {"touch tap", {{msgTouchDown, msgTouchUp, msgTouchLeave}}, "100"},
      {"touch, then the mouse leaves", {{msgTouchDown}, {msgMouseLeave}}, "110"},
      {"release without press", {{msgMouseMove, msgMouseUp}}, "00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(static_cast<int>(std::string(c.Down).size()), 0, c.Before), c.Down) << c.Name;
    // Each case starts outside the window with nothing latched.
    Send(msgMouseUp);
    // Two frames are needed, because a leave takes effect only in the second one.
    Send(msgMouseLeave);
    Frame();
    Frame();
    EXPECT_FALSE(IsMouseInWindow()) << c.Name;
  }
}

// Both messages arrive before the first frame. Pressed means down in this frame and not in the one
// before, so the second frame finds the button up while WasButtonDown still reports the first.
TEST_F(Input, ClickIsPressedInExactlyOneFrame) {
  Send(host::msgMouseDown);
  Send(host::msgMouseUp);
  Frame();
  EXPECT_TRUE(IsButtonPressed(0));
  Frame();
  EXPECT_FALSE(IsButtonDown(0));
  EXPECT_TRUE(WasButtonDown(0));
}

TEST_F(Input, AnotherContactsLeaveKeepsThePointerIn) {
  Send(host::msgTouchDown, 10, 10, 7);
  Frame();
  Send(host::msgTouchLeave, 0, 0, 8);
  // One frame would not be enough, as a leave that was wrongly accepted would show only in the
  // second.
  Frame();
  Frame();
  EXPECT_TRUE(IsMouseInWindow());
  EXPECT_TRUE(IsButtonDown(0));
}

// Messages are ignored while paused, so the release is lost. Pausing must therefore drop the held
// button itself, or it would stay down after resuming.
TEST_F(Input, PressBeforeAPauseIsNoPressAfterIt) {
  Send(host::msgMouseDown);
  Frame();
  EXPECT_TRUE(IsButtonDown(0));
  PauseApplication();
  Send(host::msgMouseUp);  // released outside while paused: never seen
  ResumeApplication();
  // Brings the pointer back into the window, so the button is not up merely because the pointer is
  // outside.
  Send(host::msgMouseMove);
  Frame();
  EXPECT_FALSE(IsButtonDown(0));
}

// Ctrl, Alt or a system key silences the ordinary keys, with one exception: Alt with either Enter
// key gives button 3, the same as F11, even when Ctrl is held too.
TEST_F(Input, KeysAndModifiers) {
  using namespace host;
  struct Case {
    std::set<TKey> Keys;
    const char* Down;  // buttons 1 to 8
  };
  const Case cases[] = {
      {{keyEscape}, "10000000"},
      {{keyReturn}, "01000000"},
      {{keyKeypadEnter}, "01000000"},
      {{keySpace}, "01000000"},
      {{keyF11}, "00100000"},
      {{keyF1}, "00010000"},
      {{keyH, keyC, keyE, keyI, keyM}, "00011111"},
      {{keyLeftCtrl, keyM}, "00000000"},
      {{keyLeftAlt, keyF11}, "00000000"},
      {{keyRightSystem, keyEscape}, "00000000"},
      {{keyRightAlt, keyReturn}, "00100000"},
      {{keyLeftAlt, keyLeftCtrl, keyKeypadEnter}, "00100000"},
  };
  for (const Case& c : cases) {
    // Replaces the whole set, so the keys of the previous case count as released.
    window.Keys = c.Keys;
    Frame();
    std::string down;
    // Button 0 is the pointer and is left out. The eight digits of each row cover the rest up to
    // ButtonCount.
    for (int button = 1; button < ButtonCount; ++button) down += IsButtonDown(button) ? '1' : '0';
    EXPECT_EQ(down, c.Down) << "case " << (&c - cases);
  }
}

// A single-line field leaves Enter to button 2, while a multi-line one keeps it for itself. Space
// goes to the field even in a single line.
TEST_F(Input, TypingKeepsEnterAndSpaceForTheField) {
  using namespace host;
  struct Case {
    bool Multiline;
    std::set<TKey> Keys;
    bool Button2, Button5;
  };
  const Case cases[] = {
      {false, {keyReturn}, true, false},
      {true, {keyReturn}, false, false},
      {false, {keySpace}, false, false},
      {true, {keyC}, false, true},  // letters are still polled while typing
  };
  for (const Case& c : cases) {
    BeginTextInput(font25Engine, "", 10, c.Multiline, false, false);
    EnableTextInput();
    EXPECT_TRUE(window.TextInput);
    window.Keys = c.Keys;
    Frame();
    EXPECT_EQ(IsButtonDown(2), c.Button2) << "case " << (&c - cases);
    EXPECT_EQ(IsButtonDown(5), c.Button5) << "case " << (&c - cases);
    EndTextInput();
    EXPECT_FALSE(window.TextInput);
  }
}

// Pausing clears the buttons at once, without a frame. In the first frame after resuming, the key
// still held is down again but not pressed, so one long press cannot act twice.
TEST_F(Input, KeyHeldThroughAPauseIsNotANewPress) {
  window.Keys = {host::keyF11};
  Frame();
  EXPECT_TRUE(IsButtonPressed(3));
  PauseApplication();
  EXPECT_FALSE(IsButtonDown(3));
  ResumeApplication();
  Frame();
  EXPECT_TRUE(IsButtonDown(3));
  EXPECT_FALSE(IsButtonPressed(3));
}

// The design area is 1600 x 900 with its origin in the centre, so pixel 0, 0 of the 1536 x 864
// window is -800, -450. Coordinates are first limited to the signed 16-bit range: x of -100000
// becomes -32768, which gives about -34933.3.
TEST_F(Input, PointerPositionInDesignUnits) {
  struct Case {
    int32_t X, Y;
    TPoint Expected;
  };
  const Case cases[] = {
      {768, 432, {0.0f, 0.0f}},
      {0, 0, {-800.0f, -450.0f}},
      {1536, 864, {800.0f, 450.0f}},
      {-100000, 100000, {-32768.0f / 1536 * 1600 - 800, 32767.0f / 864 * 900 - 450}},
  };
  for (const Case& c : cases) {
    // No frame is run: the position follows the message immediately.
    Send(host::msgMouseMove, c.X, c.Y);
    EXPECT_NEAR(GetMousePosition().X, c.Expected.X, 0.01f) << c.X;
    EXPECT_NEAR(GetMousePosition().Y, c.Expected.Y, 0.01f) << c.Y;
  }
}

TEST_F(Input, PointerPositionOnAWideFullScreen) {
  window.DisplayWidth = 2560;
  window.DisplayHeight = 1080;
  // Also makes the window take up the display size set just above.
  SetFullScreen(true);
  Send(host::msgMouseMove, 2560, 0);
  // The design height stays 900 and the width grows with the display: 900 * 2560 / 1080 is about
  // 2133.3, so the right edge lies at about 1066.7.
  EXPECT_NEAR(GetMousePosition().X, 900.0f * 2560 / 1080 / 2, 0.01f);
  EXPECT_NEAR(GetMousePosition().Y, -450.0f, 0.01f);
}

TEST_F(Input, EditingKeysAndCharactersReachTheActiveField) {
  // Packs up to four bytes into one parameter, the first in the lowest bits: C3 A9 becomes 0xA9C3.
  // The cast to unsigned char keeps bytes above 7F from spreading their sign over the upper bits.
  auto packed = [](const std::string& bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
      value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<int32_t>(value);
  };
  Send(host::msgChar, packed("a"), 1);  // no field is active
  BeginTextInput(font25Engine, "", 10, false, false, false);
  EnableTextInput();
  Send(host::msgChar, packed("a"), 1);
  Send(host::msgChar, packed("\xC3\xA9"), 2);
  Send(host::msgChar, packed("\xC3"), 1);  // a broken character is code 0, which is ignored
  // The field holds "a" and the two-byte character. Left steps between them, "b" goes in there,
  // Right returns to the end and Backspace removes both bytes of the last character, leaving "ab".
  // The "a" sent before the field was active must not appear.
  Send(host::msgKeyDown, host::keyLeft);
  Send(host::msgChar, packed("b"), 1);
  Send(host::msgKeyDown, host::keyRight);
  Send(host::msgKeyDown, host::keyBackspace);
  EXPECT_EQ(GetInputText(), "ab");
  // The caret moves between "a" and "b", so Delete removes the "b" behind it.
  Send(host::msgKeyDown, host::keyLeft);
  Send(host::msgKeyDown, host::keyDelete);
  EXPECT_EQ(GetInputText(), "a");
  PauseApplication();
  Send(host::msgChar, packed("z"), 1);  // nothing is typed while paused
  ResumeApplication();
  EXPECT_EQ(GetInputText(), "a");
  EndTextInput();
}

TEST_F(Input, SecondStartRaisesTheWindowAndExposePaints) {
  // Drops the calls logged by the fixture's own start.
  window.Calls.clear();
  Send(host::msgActivateRequest);
  Send(host::msgPaint);
  EXPECT_EQ(window.Calls, (std::vector<std::string>{"Raise", "Paint"}));
}

}  // namespace
