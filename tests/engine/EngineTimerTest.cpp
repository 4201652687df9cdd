// The frame timer with a scripted performance counter.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "tests/support/Fakes.h"

namespace {

// Runs the timer at 1000 counts per second, so one count is a millisecond. The frequency has to be
// set before InitializeTimer, which throws on zero, and the counter starts at 100 to show that
// only differences matter: if ResumeTimer did not take it as the base, the first frame would be
// 0.1 s too long.
class Timer : public ::testing::Test {
 protected:
  testing_support::TFakeSystem system;
  void SetUp() override {
    ResetApplicationState();
    system.Frequency = 1000;
    InitializeTimer();
    system.Counter = 100;
    ResumeTimer();
  }
  void TearDown() override {
    FinalizeTimer();
    ResetApplicationState();
  }
  float Frame(int64_t counts) {
    system.Counter += counts;
    UpdateTimer();
    return GetFrameTime();
  }
};

TEST_F(Timer, FrameTimeIsTheCounterDifferenceWithoutUpperClamp) {
  EXPECT_FLOAT_EQ(Frame(16), 0.016f);
  EXPECT_FLOAT_EQ(Frame(2000), 2.0f);
  EXPECT_FLOAT_EQ(Frame(0), 0.0f);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

TEST_F(Timer, TimeSpentPausedIsNotCounted) {
  Frame(50);
  PauseTimer();
  // Pausing also clears the last frame time of 0.05 s.
  EXPECT_EQ(GetFrameTime(), 0.0f);
  system.Counter += 60000;
  // Resuming takes a new base; without it the next frame would be 60.025 s.
  ResumeTimer();
  EXPECT_FLOAT_EQ(Frame(25), 0.025f);
}

TEST_F(Timer, ClockWrapsAfterAnHourWithoutAJumpInThePhase) {
  Frame(1799500);
  Frame(1799500);
  // 3599 s is 1 s into a 2 s period. The wrap keeps the phase because 2 divides 3600 evenly.
  EXPECT_FLOAT_EQ(GetClockPhase(2.0f), 0.5f);  // 3599 s
  Frame(1500);                                 // 3600.5 s wraps to 0.5 s
  EXPECT_FLOAT_EQ(GetClockPhase(2.0f), 0.25f);
  EXPECT_FLOAT_EQ(GetClockPhase(1.0f), 0.5f);
}

TEST_F(Timer, HugeFrameTimeWrapsAtOnce) {
  // The braces make the whole product 64-bit, as it is far beyond 32 bits. Floats of this size are
  // 2048 apart, which is why the time is rounded.
  Frame(int64_t{1000} * 3600 * 24 * 365 * 1000);  // a thousand years in one frame
  // In single precision that frame is 31,536,001,024 s: whole hours and 1024 s more.
  EXPECT_FLOAT_EQ(GetFrameTime(), 31536001024.0f);
  EXPECT_FLOAT_EQ(GetClockPhase(3600.0f), 1024.0f / 3600.0f);
  EXPECT_EQ(GetClockPhase(2048.0f), 0.5f);
}

// Does not use the fixture, whose SetUp would already have started the timer with a valid
// frequency.
TEST(TimerStart, RefusesMissingOrZeroFrequency) {
  testing_support::TFakeSystem system;
  ResetApplicationState();
  system.HasFrequency = false;
  EXPECT_THROW(
      {
        try {
          InitializeTimer();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Failed to get timer frequency");
          // Thrown again so that EXPECT_THROW sees it after the message has been checked.
          throw;
        }
      },
      std::runtime_error);
  system.HasFrequency = true;
  system.Frequency = 0;
  try {
    InitializeTimer();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to initialize timer (zero frequency)");
  }
  ResetApplicationState();
}

}  // namespace
