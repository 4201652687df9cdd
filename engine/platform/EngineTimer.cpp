/*
 * Times frames by the difference between successive performance counter readings and adds each
 * duration to a clock that wraps every hour. InitializeTimer supplies the tick frequency and comes
 * first; ResumeTimer sets a fresh starting point, UpdateTimer then runs once per frame, and
 * PauseTimer zeroes the frame time. GetClockPhase turns the clock into a repeating position from 0
 * up to 1.
 */
#include "engine/platform/EngineTimer.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/platform/Application.h"
#include "host/HostSystem.h"

namespace {

int64_t Frequency = 0;
int64_t Current = 0;
int64_t Previous = 0;
float FrameTime = 0.0f;
float Clock = 0.0f;

// In seconds, like Clock. Wrapping keeps the float small enough to resolve single frames.
constexpr float ClockPeriod = 3600.0f;

}  // namespace

void InitializeTimer() {
  PushExecutionTrack("Initializing Timer");
  int64_t frequency = 0;
  if (!host::System().GetPerformanceFrequency(frequency))
    throw std::runtime_error("Failed to get timer frequency");
  if (frequency == 0) throw std::runtime_error("Failed to initialize timer (zero frequency)");
  Frequency = frequency;
  Current = Previous = 0;
  FrameTime = 0.0f;
  Clock = 0.0f;
  PopExecutionTrack();
}

void FinalizeTimer() {}

void ResumeTimer() {
  PushExecutionTrack("Resuming Timer");
  Current = host::System().GetPerformanceCounter();
  // With both readings equal, the next update measures from the resume and leaves out the time
  // spent paused.
  Previous = Current;
  PopExecutionTrack();
}

void UpdateTimer() {
  PushExecutionTrack("Updating Timer");
  Previous = Current;
  Current = host::System().GetPerformanceCounter();
  // The integers are subtracted before conversion, which keeps full precision: 160,000 ticks at
  // 10,000,000 per second give 0.016. Without a frequency the result is 0.
  FrameTime = Frequency > 0 ? static_cast<float>(static_cast<double>(Current - Previous) /
                                                 static_cast<double>(Frequency))
                            : 0.0f;
  Clock += FrameTime;
  // A frame time of many hours would make the subtraction loop long (or endless, once 3600 is
  // below the float's resolution); fmod lands on the same value at once.
  if (Clock > 2 * ClockPeriod) Clock = std::fmod(Clock, ClockPeriod) + ClockPeriod;
  while (Clock > ClockPeriod) Clock -= ClockPeriod;
  PopExecutionTrack();
}

void PauseTimer() {
  PushExecutionTrack("Pausing Timer");
  Previous = Current;
  // Clock is left as it is, so looping animations continue from the same phase after a pause.
  FrameTime = 0.0f;
  PopExecutionTrack();
}

float GetFrameTime() {
  return FrameTime;
}

float GetClockPhase(float period) {
  if (period == 0.0f) return 0.0f;
  // A clock of 7.5 with period 2 gives 3.75 cycles and a phase of 0.75. Periods that divide 3600
  // evenly pass the hourly wrap without a jump.
  float cycles = Clock / period;
  return cycles - std::trunc(cycles);
}
