#pragma once
// Routines the parts of the application unit share among themselves.

#include <cstdint>

void CreateLog();
void FreeLog();
// Lines in the log, 0 without one.
int32_t GetLogLineCount();
void ResetTrackAndLog();
void ResetCommandLine();
