#pragma once
// Routines the parts of the application unit share among themselves.

void CreateLog();
void FreeLog();
void ResetTrackAndLog();
void ResetCommandLine();
