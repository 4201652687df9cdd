#pragma once
// The GUI: forms, dialogs and their controls on top of the canvases.

// Translates every caption and hint on screen again, after the text tables changed.
void RefreshGuiCaptions();
