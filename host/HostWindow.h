#pragma once
// The game window's message queue.

#include <cstdint>

namespace host {

// What the queue delivers to the engine's window procedure.
enum TMessageKind : uint8_t {
  msgNone,
  msgQuit,             // the process was asked to end (a quit message, Ctrl+C, SIGTERM)
  msgClose,            // the window's close button
  msgActivate,         // the window became active; Param1 is 1 when it is minimised
  msgDeactivate,       // the window lost activation
  msgEnterSizeMove,    // a move, size or menu loop began
  msgExitSizeMove,     // that loop ended
  msgDisplayChange,    // display mode or DPI changed
  msgActivateRequest,  // a second start asked this instance to come forward
};

struct TMessage {
  TMessageKind Kind = msgNone;
  int32_t Param1 = 0;
  int32_t Param2 = 0;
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

}  // namespace host
