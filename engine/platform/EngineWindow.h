#pragma once
// The game window: its window procedure and window mode.

#include "host/HostWindow.h"

// Handles one message of the game window's queue.
void WindowProcedure(const host::TMessage& message);
bool IsFullScreen();
