#pragma once
// The game window: its display modes, the window procedure, pause and resume; the nine logical
// buttons and the pointer; the line editor of the one text field.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/EngineGame.h"
#include "engine/EngineTypes.h"
#include "host/HostWindow.h"

void InitializeWindow();
void FinalizeWindow();
void ActivateWindow();
void PauseWindow();
void ResumeWindow();
void PaintWindow();

// Handles one message of the game window's queue.
void WindowProcedure(const host::TMessage& message);

bool IsFullScreen();
void SetFullScreen(bool value);
// The drawing size last applied, in pixels (the display's size in full screen).
void GetWindowSize(int32_t& width, int32_t& height);
// Sizes and shows the window for the current mode; unless forced, nothing happens when the
// size is the one already applied.
void AdjustWindow(bool force);
// Keeps the display upright in full screen where the system can rotate it; Linux has no such
// preference, so this only marks the track.
void SetOrientationPreference(bool fullScreen);

struct TWindowSize {
  int32_t Width, Height;
  friend constexpr bool operator==(const TWindowSize&, const TWindowSize&) = default;
};
// The drawing size for a display of that size: the display itself in full screen, else a
// 16:9 window of the command's width (0: 80 % of the display's 16:9 width), kept between a
// quarter and twice that width, even, rounded with ties to even.
TWindowSize ComputeWindowSize(int32_t displayWidth, int32_t displayHeight, bool fullScreen,
                              int32_t commandWidth);

// "Quillmoor", or "Quillmoor / " and the localised game title.
void SetWindowTitle(const std::string& text);
const std::string& GetWindowTitle();

// The nine logical buttons: 0 the pointer, 1 Esc, 2 Enter or Space, 3 F11 or Alt+Enter,
// 4 H or F1, 5 C, 6 E, 7 I, 8 M.
inline constexpr int ButtonCount = 9;
bool IsButtonDown(int32_t button);
bool WasButtonDown(int32_t button);
// Went down in this frame.
bool IsButtonPressed(int32_t button);
bool IsMouseInWindow();
// In design units, origin at the screen's centre, y downwards.
TPoint GetMousePosition();
// The frame's input step: consumes the pointer latch, then samples the buttons.
void UpdateWindow();
void PollButtons();

// Puts the unit back to its state before the first start (tests only).
void ResetWindowState();

// Text input: the one line editor of the open input field.
// Replaces the editor's settings and text; at least 3 characters; the caret goes to the end.
// Leaves the editor's activity as it is.
void BeginTextInput(TFont font, const std::string& text, int32_t maxLength, bool multiline,
                    bool sound, bool filter);
void EnableTextInput();
// Stops typing from reaching the editor and keeps its text and caret: the field's dialog lost
// input, or closed without ending the entry.
void DisableTextInput();
bool IsTextInputActive();
// The setting of the last BeginTextInput, active or not.
bool IsTextInputMultiline();
const std::string& GetInputText();
// 1-based; the text's length plus 1 at the end, 0 when there is no caret.
int32_t GetTextCursor();
// One code point, or an editing code: 8 backspace, 10 or 13 line break, 14 caret right,
// 15 caret left, 127 delete.
void TextInputKey(uint32_t code);
// Deactivates, tidies a filtered text and returns it trimmed; the edited text keeps its blanks.
std::string EndTextInput();
// Empties the text and removes the caret.
void ResetTextInput();
// Whether the name filter lets code in at the caret.
bool FilterAcceptsChar(uint32_t code);
// Anything but ASCII punctuation and symbols, the Latin-1 signs, the multiplication and
// division signs and the general punctuation block.
bool IsWordCharacter(uint32_t code);
// Removes the spaces and dots the name filter would have refused.
void TidyFilteredText();
// Whether a font can draw a code point; the fonts install theirs.
void SetTextInputGlyphCheck(std::function<bool(TFont, uint32_t)> check);
// Plays the key sound of an accepted edit; the audio installs its own.
void SetTextInputKeySound(std::function<void()> play);
// Back to the state before any input, with the default glyph check and key sound.
void ResetTextInputState();
