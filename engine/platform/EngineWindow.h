#pragma once
// The game window: its window procedure and window mode.

#include <string>

#include "host/HostWindow.h"

// Handles one message of the game window's queue.
void WindowProcedure(const host::TMessage& message);
bool IsFullScreen();
// "Quillmoor", or "Quillmoor / " and the localised game title.
void SetWindowTitle(const std::string& text);
const std::string& GetWindowTitle();
