#pragma once
// The game window, its message queue, the key state and text input.

#include <cstdint>
#include <string>

namespace host {

// What the queue delivers to the engine's window procedure. Positions are in pixels of the
// window's drawing area, origin at its top-left corner.
enum TMessageKind : uint8_t {
  msgNone,
  msgQuit,             // the process was asked to end (a quit message, Ctrl+C, SIGTERM)
  msgClose,            // the window's close button
  msgActivate,         // the window became active; Param1 is 1 when it is minimised
  msgDeactivate,       // the window lost activation (also: it was minimised)
  msgEnterSizeMove,    // a move, size or menu loop began
  msgExitSizeMove,     // that loop ended
  msgDisplayChange,    // display mode or DPI changed
  msgActivateRequest,  // a second start asked this instance to come forward
  msgPaint,            // part of the window must be drawn again
  msgMouseMove,        // Param1, Param2: the position
  msgMouseDown,        // the left button went down; Param1, Param2: the position
  msgMouseUp,          // the left button went up; Param1, Param2: the position
  msgMouseLeave,       // the mouse left the window
  msgTouchMove,        // the primary touch contact moved; Param1, Param2: the position,
  msgTouchDown,        //   Param3: the contact's id. Other contacts deliver nothing.
  msgTouchUp,
  msgTouchLeave,       // the primary contact is gone; Param3: its id
  msgKeyDown,          // an editing key while text input is on; Param1: its TKey
  msgChar,             // a typed character while text input is on: Param2 bytes of UTF-8
                       //   (one to four), packed into Param1 from its lowest byte up
};

struct TMessage {
  TMessageKind Kind = msgNone;
  int32_t Param1 = 0;
  int32_t Param2 = 0;
  int32_t Param3 = 0;
};

class TMessageQueue {
 public:
  virtual ~TMessageQueue() = default;
  // Blocks until at least one message is pending.
  virtual void WaitMessage() = 0;
  // Removes the next pending message; false when there is none.
  virtual bool PeekMessage(TMessage& message) = 0;
  // Queues a message from inside the process.
  virtual void PostMessage(const TMessage& message) = 0;
};

// The queue in use: the process's own unless a test installed one (not owned; nullptr restores).
TMessageQueue& MessageQueue();
void SetMessageQueue(TMessageQueue* queue);

// Turns SIGINT, SIGTERM and SIGHUP into quit messages and SIGUSR1 into an activation request.
void InstallSignalHandlers();

// The keys the engine reads. Letters are the keys that type them in the current layout.
enum TKey : uint8_t {
  keyEscape,
  keyReturn,
  keyKeypadEnter,
  keySpace,
  keyF1,
  keyF11,
  keyC,
  keyE,
  keyH,
  keyI,
  keyM,
  keyLeftCtrl,
  keyRightCtrl,
  keyLeftAlt,
  keyRightAlt,
  keyLeftSystem,   // the keys with the system's logo
  keyRightSystem,
  keyLeft,
  keyRight,
  keyDelete,
  keyBackspace,
};
inline constexpr int KeyCount = keyBackspace + 1;

// The one game window. Sizes and positions are pixels of the drawing area, which differ from
// the window system's units on a scaled (high-DPI) display.
class TGameWindow {
 public:
  virtual ~TGameWindow() = default;

  // Connects to the window system; false with the reason in error.
  virtual bool Open(std::string& error) = 0;
  // Creates the window, hidden and without a title; false with the reason in error.
  virtual bool Create(std::string& error) = 0;
  // Destroys the window and disconnects; harmless when neither happened.
  virtual void Close() = 0;

  // The current mode of the display that shows the window (the first display before that).
  virtual void GetDisplaySize(int32_t& width, int32_t& height) = 0;
  // Covers the whole display.
  virtual void ShowFullScreen(int32_t width, int32_t height) = 0;
  // A framed window of that drawing size, centred on the display, not resizable.
  virtual void ShowWindowed(int32_t width, int32_t height) = 0;
  virtual void SetTitle(const std::string& text) = 0;
  // Brings the window to the front and gives it the keyboard.
  virtual void Raise() = 0;
  // Fills the window with black (there is no picture to show).
  virtual void PaintBlack() = 0;

  virtual bool IsKeyDown(TKey key) = 0;
  // Typed characters and editing keys are delivered only while text input is on.
  virtual void SetTextInput(bool on) = 0;
};

// The window in use: the process's own unless a test installed one (not owned; nullptr restores).
TGameWindow& GameWindow();
void SetGameWindow(TGameWindow* window);

}  // namespace host
