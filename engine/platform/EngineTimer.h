#pragma once
// The frame timer: the duration of each frame and a wrapping clock for looping animations.

void InitializeTimer();
void FinalizeTimer();
void ResumeTimer();
void UpdateTimer();
void PauseTimer();
// Seconds of the last frame; 0 after a pause.
float GetFrameTime();
// The fractional part of the wrapping clock divided by period.
float GetClockPhase(float period);
