#pragma once
// What the host's window and drawing device share about SDL. Host-internal: the engine never
// includes this header.

#include <SDL.h>

namespace host {

// The process's own game window (not an installed one); nullptr until it is created.
SDL_Window* SdlGameWindow();

// The process's own OpenGL device (not an installed one). The window releases it before it
// goes, so that no context outlives its window; harmless when it was not created.
void DestroyOpenGlDevice();
// Fills the window with black through that device; nothing when it is not created.
void PaintOpenGlBlack();

}  // namespace host
