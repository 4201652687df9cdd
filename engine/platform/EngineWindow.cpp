// The game window: display modes, the window procedure, pause and resume, and the buttons and
// pointer that the window procedure and the frame's input step feed.

#include "engine/platform/EngineWindow.h"

#include <stdexcept>

#include "engine/EngineGame.h"
#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "host/HostGpu.h"
#include "host/HostImage.h"

namespace {

constexpr const char* ProductTitle = "Quillmoor";
// Name of a flag file in the cloud folder; its presence makes the next start windowed.
constexpr const char* StartWindowedFlag = "StartWindowed";

bool FullScreen = false;
// The size last applied to the window. Zero means none yet, which makes the next AdjustWindow
// apply one.
TWindowSize Size = {0, 0};
std::string WindowTitle = ProductTitle;

// Pointer latch and button states.
bool MouseIn = false;
// The latches record pointer events as messages arrive, and UpdateWindow settles them per frame.
// The stamps keep a press or leave alive past the frame it came in, so a click shorter than a
// frame is still seen.
bool DownLatch = false;
int32_t DownStamp = 0;
bool UpLatch = false;
bool LeaveLatch = false;
int32_t LeaveStamp = 0;
// The latest touch, compared when a touch leaves.
uint16_t PointerId = 0;
TPoint MousePosition = ZeroPoint;
// Index 0 is the pointer and the rest are keys, as assigned in PollButtons. Previous holds the
// poll before, so a press is the difference between the two.
bool Current[ButtonCount] = {};
bool Previous[ButtonCount] = {};

// The last frame, captured when pausing; empty otherwise.
host::TImageData PausePicture;

// A capture is either a whole picture or none at all.
bool HasPausePicture() {
  return !PausePicture.Bits.empty();
}

void FreePausePicture() {
  PausePicture = host::TImageData();
}

void ClearButtons() {
  for (int i = 0; i < ButtonCount; ++i) Current[i] = Previous[i] = false;
}

// The visible design area: the screen canvas's, or before the renderer has one, the same
// computed for the window's size (the whole design size centred, and more design units in the
// direction where the window is relatively longer).
TPoint DesignArea() {
  if (const TCanvas* screen = GetScreenCanvas(); screen != nullptr && IsVideoInitialized())
    return {screen->Width, screen->Height};
  return VisibleDesignArea(Size.Width, Size.Height);
}

void UpdateMousePosition(int32_t x, int32_t y) {
  // Positions arrive as the system's signed 16-bit client coordinates.
  auto client = [](int32_t value) {
    // Values outside the range are clamped, not wrapped: 40000 becomes 32767.
    return static_cast<float>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
  };
  // Without a size there is nothing to divide by, and the last position stays.
  if (Size.Width <= 0 || Size.Height <= 0) return;
  TPoint area = DesignArea();
  // Puts the origin at the window's centre: x 960 in a window 1280 wide is 0.75, less 0.5 is 0.25,
  // and with an area 1600 wide that gives 400.
  MousePosition.X = (client(x) / static_cast<float>(Size.Width) - 0.5f) * area.X;
  MousePosition.Y = (client(y) / static_cast<float>(Size.Height) - 0.5f) * area.Y;
}

void PointerPress(int32_t x, int32_t y) {
  MouseIn = true;
  DownLatch = true;
  DownStamp = GetFrameStamp();
  UpdateMousePosition(x, y);
}

void PointerRelease(int32_t x, int32_t y) {
  MouseIn = true;
  // DownLatch is left set; UpdateWindow clears both once the press has lasted into another frame.
  UpLatch = true;
  UpdateMousePosition(x, y);
}

void PointerLeave() {
  // The pointer still counts as inside until UpdateWindow acts on this in a later frame.
  LeaveLatch = true;
  LeaveStamp = GetFrameStamp();
}

bool KeyDown(host::TKey key) {
  return host::GameWindow().IsKeyDown(key);
}

// Editing keys reach the line editor with the codes typing would give them.
void HandEditingKey(int32_t key) {
  switch (key) {
    case host::keyLeft: TextInputKey(15); break;
    case host::keyRight: TextInputKey(14); break;
    case host::keyDelete: TextInputKey(127); break;
    case host::keyBackspace: TextInputKey(8); break;
    case host::keyReturn:
    case host::keyKeypadEnter: TextInputKey(13); break;
    default: break;
  }
}

// One typed character: up to four UTF-8 bytes packed from the lowest byte up; 0 when they do
// not decode.
void HandCharacter(int32_t packed, int32_t count) {
  char bytes[4];
  size_t length = count < 0 ? 0 : count > 4 ? 4 : static_cast<size_t>(count);
  // The value 0xA9C3 with count 2 yields the bytes C3 A9, which decode to U+00E9. The unsigned
  // cast keeps the shifts free of the sign bit.
  for (size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<char>((static_cast<uint32_t>(packed) >> (8 * i)) & 0xFF);
  size_t used = 0;
  uint32_t code = 0;
  // All bytes must belong to the one character; leftovers reject the whole input.
  if (!DecodeUtf8Char(bytes, length, used, code) || used != length) code = 0;
  TextInputKey(code);
}

}  // namespace

// Works from its arguments alone. Full screen takes the display's size and ignores commandWidth; a
// window gets a 16:9 shape whose width is chosen first and whose height follows from it.
TWindowSize ComputeWindowSize(int32_t displayWidth, int32_t displayHeight, bool fullScreen,
                              int32_t commandWidth) {
  // A display that reports no size is taken for one of the design size.
  if (displayWidth <= 0 || displayHeight <= 0) {
    displayWidth = static_cast<int32_t>(DesignSize.Width);
    displayHeight = static_cast<int32_t>(DesignSize.Height);
  }
  if (fullScreen) return {displayWidth, displayHeight};
  const double w0 = displayWidth;
  const double h0 = displayHeight;
  const double designAspect = 1600.0 / 900.0;
  // True when the display is relatively wider than 16:9, so its height is the limiting side.
  // Cross-multiplying in 64 bits keeps the comparison exact and free of overflow.
  const bool wide = static_cast<int64_t>(displayWidth) * 900 > static_cast<int64_t>(displayHeight) * 1600;
  int64_t width;
  if (commandWidth == 0) {
    // By default the window fills 80 percent of the limiting side: 1920 by 1080 gives a width of
    // 1536 and a height of 864, and 3440 by 1440 gives 2048 by 1152.
    width = wide ? RoundHalfEven(h0 * 0.8 * designAspect) : RoundHalfEven(w0 * 0.8);
  } else {
    int64_t low = wide ? RoundHalfEven(h0 * 0.25 * designAspect) : RoundHalfEven(w0 * 0.25);
    int64_t high = wide ? RoundHalfEven(designAspect * 2.0 * h0) : 2 * static_cast<int64_t>(displayWidth);
    // A requested width is held between a quarter and double of what fits the display. On 1920 by
    // 1080 the limits are 480 and 3840, so 300 becomes 480.
    width = commandWidth < low ? low : commandWidth > high ? high : commandWidth;
  }
  // The width is made even before the height is derived: 1537 becomes 1538, and the height 865.125
  // rounds to 865.
  if (width % 2 != 0) ++width;
  int64_t height = RoundHalfEven(static_cast<double>(width) * 900.0 / 1600.0);
  return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

void InitializeWindow() {
  PushExecutionTrack("Initializing Window");
  if (IsStartWindowed()) {
    FullScreen = false;
    // The command line choice is stored as well, so a later start without the option is also
    // windowed.
    SetFlagFile(folderCloud, StartWindowedFlag, true);
  } else {
    FullScreen = !FileExistsIn(folderCloud, StartWindowedFlag, extFlag);
  }
  SetOrientationPreference(FullScreen);
  host::TGameWindow& window = host::GameWindow();
  std::string error;
  if (!window.Open(error))
    throw std::runtime_error("Failed to register window class\r(Error code: " + error + ")");
  if (!window.Create(error))
    throw std::runtime_error("Failed to create window\r(Error code: " + error + ")");
  // Size is still zero on a first start, so this call shows the window even without force.
  AdjustWindow(false);
  PopExecutionTrack();
}

void FinalizeWindow() {
  FreePausePicture();
  host::GameWindow().Close();
  // Forgetting the size makes a window opened later get shown even if its size comes out the same.
  Size = {0, 0};
}

void ActivateWindow() {
  PushExecutionTrack("Activating Window");
  // The display may have changed while the program was in the background; with an unchanged size
  // nothing is redone.
  AdjustWindow(false);
  PopExecutionTrack();
}

void PauseWindow() {
  PushExecutionTrack("Pausing Window");
  // A press or leave seen before the pause must not turn into a press after it.
  ClearButtons();
  MouseIn = false;
  DownLatch = UpLatch = LeaveLatch = false;
  // The frame is captured before painting so that PaintWindow has a picture to show during the
  // pause. A failed capture is discarded, and the window is then painted without one.
  if (!RenderFrame(&PausePicture)) FreePausePicture();
  PaintWindow();
  PopExecutionTrack();
}

void ResumeWindow() {
  PushExecutionTrack("Resuming Window");
  FreePausePicture();
  // Keys are read afresh and then copied to the previous state, so a key already held on resuming
  // counts as down but not as newly pressed.
  PollButtons();
  for (int i = 0; i < ButtonCount; ++i) Previous[i] = Current[i];
  PopExecutionTrack();
}

void PaintWindow() {
  PushExecutionTrack("Painting Window");
  // The pause picture takes precedence, and it exists only between PauseWindow and ResumeWindow.
  if (HasPausePicture()) {
    host::GpuDevice().ShowPicture(reinterpret_cast<const uint16_t*>(PausePicture.Bits.data()),
                                  PausePicture.Width, PausePicture.Height);
  } else if (!(IsApplicationRunning() && IsVideoInitialized())) {
    // Without a picture the window is black; a running renderer draws it with the next frame.
    host::GameWindow().PaintBlack();
  }
  PopExecutionTrack();
}

bool IsFullScreen() {
  return FullScreen;
}

void SetFullScreen(bool value) {
  if (value == FullScreen) return;
  PushExecutionTrack(std::string("Setting Window to ") + (value ? "full screen" : "windowed") +
                     " mode");
  // Must be set before AdjustWindow, which reads it to choose the mode. The call is forced because
  // the mode has to change even if the size happens to match.
  FullScreen = value;
  AdjustWindow(true);
  SetOrientationPreference(value);
  // A run started with "-windowed" keeps its flag whatever the player toggles.
  if (!IsStartWindowed()) SetFlagFile(folderCloud, StartWindowedFlag, !value);
  PopExecutionTrack();
}

void GetWindowSize(int32_t& width, int32_t& height) {
  width = Size.Width;
  height = Size.Height;
}

void AdjustWindow(bool force) {
  PushExecutionTrack("Adjusting Window");
  host::TGameWindow& window = host::GameWindow();
  int32_t displayWidth = 0, displayHeight = 0;
  window.GetDisplaySize(displayWidth, displayHeight);
  TWindowSize size =
      ComputeWindowSize(displayWidth, displayHeight, FullScreen, GetCommandWindowWidth());
  if (force || !(size == Size)) {
    // Stored before the renderer is adjusted, so GetWindowSize already reports the new size by
    // then.
    Size = size;
    if (FullScreen)
      window.ShowFullScreen(size.Width, size.Height);
    else
      window.ShowWindowed(size.Width, size.Height);
    AdjustRendererToWindow();
  }
  PopExecutionTrack();
}

void SetOrientationPreference(bool /*fullScreen*/) {
  PushExecutionTrack("Setting screens orientation preferences");
  PopExecutionTrack();
}

void SetWindowTitle(const std::string& text) {
  PushExecutionTrack("Setting Window title");
  // The product name always leads: "Options" gives "Quillmoor / Options", while an empty text or
  // the product name itself gives the name alone.
  WindowTitle = text.empty() || text == ProductTitle ? std::string(ProductTitle)
                                                     : std::string(ProductTitle) + " / " + text;
  host::GameWindow().SetTitle(WindowTitle);
  PopExecutionTrack();
}

const std::string& GetWindowTitle() {
  return WindowTitle;
}

void WindowProcedure(const host::TMessage& message) {
  // Read once, before any case can change the state. Key, character, press, release and move
  // messages are ignored unless the application is running.
  const bool running = IsApplicationRunning();
  switch (message.Kind) {
    case host::msgActivate:
      if (!IsApplicationStarted()) break;
      if (message.Param1 != 0 && IsFullScreen()) {
        // A minimised full-screen window gives the screen back: stay paused.
        PauseApplication();
        DeactivateApplication();
      } else {
        // Activation comes before resuming, and the deactivating cases mirror this by pausing
        // first.
        ActivateApplication();
        ResumeApplication();
      }
      break;
    case host::msgDeactivate:
      if (!IsApplicationStarted()) break;
      PauseApplication();
      DeactivateApplication();
      break;
    case host::msgEnterSizeMove:
      // Dragging or resizing the window pauses the game until the matching exit message.
      if (IsApplicationActive()) PauseApplication();
      break;
    case host::msgExitSizeMove:
      if (IsApplicationActive()) ResumeApplication();
      break;
    case host::msgDisplayChange:
      if (!IsApplicationStarted()) break;
      // The new display may call for another window size; unforced, this does nothing when the
      // result is the same.
      AdjustWindow(false);
      if (IsApplicationActive()) ResumeApplication();
      break;
    case host::msgClose:
    case host::msgQuit:
      TerminateApplication();
      break;
    case host::msgActivateRequest:
      host::GameWindow().Raise();
      break;
    case host::msgPaint:
      PaintWindow();
      break;
    case host::msgKeyDown:
      if (running && IsTextInputActive()) HandEditingKey(message.Param1);
      break;
    case host::msgChar:
      if (running && IsTextInputActive()) HandCharacter(message.Param1, message.Param2);
      break;
    case host::msgMouseMove:
      if (!running) break;
      MouseIn = true;
      UpdateMousePosition(message.Param1, message.Param2);
      break;
    case host::msgMouseDown:
    case host::msgTouchDown:
      if (!running) break;
      // Cut to 16 bits here and in the touch-leave case alike, so the two values can be compared.
      if (message.Kind == host::msgTouchDown) PointerId = static_cast<uint16_t>(message.Param3);
      PointerPress(message.Param1, message.Param2);
      break;
    case host::msgMouseUp:
    case host::msgTouchUp:
      if (!running) break;
      if (message.Kind == host::msgTouchUp) PointerId = static_cast<uint16_t>(message.Param3);
      PointerRelease(message.Param1, message.Param2);
      break;
    case host::msgTouchMove:
      if (!running) break;
      MouseIn = true;
      PointerId = static_cast<uint16_t>(message.Param3);
      UpdateMousePosition(message.Param1, message.Param2);
      break;
    case host::msgMouseLeave:
      // Whichever source put the pointer in the window, the mouse leaving takes it out.
      if (MouseIn) PointerLeave();
      break;
    case host::msgTouchLeave:
      // Only the touch that last reported counts; another finger leaving does not take the pointer
      // out.
      if (MouseIn && static_cast<uint16_t>(message.Param3) == PointerId) PointerLeave();
      break;
    case host::msgNone:
      break;
  }
}

bool IsButtonDown(int32_t button) {
  // An index outside the table reads as not down instead of reaching past the array.
  return button >= 0 && button < ButtonCount && Current[button];
}

bool WasButtonDown(int32_t button) {
  return button >= 0 && button < ButtonCount && Previous[button];
}

bool IsButtonPressed(int32_t button) {
  // True only for the poll in which the button went down, however long it is held.
  return IsButtonDown(button) && !WasButtonDown(button);
}

bool IsMouseInWindow() {
  return MouseIn;
}

TPoint GetMousePosition() {
  return MousePosition;
}

void UpdateWindow() {
  PushExecutionTrack("Updating Window");
  const int32_t stamp = GetFrameStamp();
  // A release in the same frame as its press waits. Pressed and released at stamp 5, button 0
  // still polls as down at 5 and goes up at 6.
  if (UpLatch && stamp != DownStamp) {
    DownLatch = false;
    UpLatch = false;
  }
  // A pending release is settled first. Taking the pointer out earlier would hide the press, since
  // PollButtons ignores the pointer when it is outside.
  if (!UpLatch && LeaveLatch && stamp != LeaveStamp) {
    MouseIn = false;
    LeaveLatch = false;
  }
  // Comes last so that the poll sees the settled latches.
  PollButtons();
  PopExecutionTrack();
}

void PollButtons() {
  using namespace host;
  PushExecutionTrack("Checking buttons");
  for (int i = 0; i < ButtonCount; ++i) {
    // Each poll shifts the states by one, so a second poll within a frame would turn a fresh press
    // into a held button. Current is cleared so that the branches below need only set what is
    // down.
    Previous[i] = Current[i];
    Current[i] = false;
  }
  if (MouseIn) Current[0] = DownLatch;
  const bool alt = KeyDown(keyLeftAlt) || KeyDown(keyRightAlt);
  const bool enter = KeyDown(keyReturn) || KeyDown(keyKeypadEnter);
  // While a modifier is held the ordinary keys are muted, leaving system shortcuts without side
  // effects. Only Alt with Enter counts, giving the same button as F11 and not button 2.
  if (alt || KeyDown(keyLeftCtrl) || KeyDown(keyRightCtrl) || KeyDown(keyLeftSystem) ||
      KeyDown(keyRightSystem)) {
    Current[3] = alt && enter;
  } else {
    const bool typing = IsTextInputActive();
    Current[1] = KeyDown(keyEscape);
    // In a multiline text field Enter belongs to the text, so it does not act as a button there.
    Current[2] = enter && !(typing && IsTextInputMultiline());
    // Space is an alternative to Enter, except while typing, when it is a character.
    if (!Current[2]) Current[2] = KeyDown(keySpace) && !typing;
    Current[3] = KeyDown(keyF11);
    Current[4] = KeyDown(keyH) || KeyDown(keyF1);
    Current[5] = KeyDown(keyC);
    Current[6] = KeyDown(keyE);
    Current[7] = KeyDown(keyI);
    Current[8] = KeyDown(keyM);
  }
  PopExecutionTrack();
}

// Restores the starting values of this state only; the host's window is neither closed nor
// repainted.
void ResetWindowState() {
  FreePausePicture();
  FullScreen = false;
  Size = {0, 0};
  WindowTitle = ProductTitle;
  MouseIn = DownLatch = UpLatch = LeaveLatch = false;
  DownStamp = LeaveStamp = 0;
  PointerId = 0;
  MousePosition = ZeroPoint;
  ClearButtons();
}
