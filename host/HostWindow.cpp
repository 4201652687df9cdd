#include "host/HostWindow.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace host {
namespace {

// The write end of the self-pipe, for the signal handlers; -1 until the pipe exists.
volatile sig_atomic_t signalWriteFd = -1;

void OnSignal(int signal) {
  int savedErrno = errno;
  unsigned char kind = signal == SIGUSR1 ? msgActivateRequest : msgQuit;
  int fd = signalWriteFd;
  // A full pipe drops the byte: there are thousands of requests pending already.
  if (fd >= 0) (void)!write(fd, &kind, 1);
  errno = savedErrno;
}

// The process's own queue: messages posted from inside the process, and the bytes the signal
// handlers write into the self-pipe, one byte per message kind. Window events will be another
// source, drained in Collect and waited for beside the pipe.
class TProcessQueue final : public TMessageQueue {
 public:
  void WaitMessage() override {
    Collect();
    if (!pending_.empty() || !OpenPipe()) return;
    pollfd source{readFd_, POLLIN, 0};
    while (poll(&source, 1, -1) < 0 && errno == EINTR) {
      // A signal that wrote into the pipe makes the next poll return at once.
    }
  }

  bool PeekMessage(TMessage& message) override {
    Collect();
    if (pending_.empty()) return false;
    message = pending_.front();
    pending_.pop_front();
    return true;
  }

  void PostMessage(const TMessage& message) override { pending_.push_back(message); }

  bool OpenPipe() {
    if (readFd_ >= 0) return true;
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    readFd_ = fds[0];
    signalWriteFd = fds[1];
    return true;
  }

 private:
  void Collect() {
    if (readFd_ < 0) return;
    unsigned char bytes[64];
    for (;;) {
      ssize_t count = read(readFd_, bytes, sizeof bytes);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      for (ssize_t i = 0; i < count; ++i) {
        if (bytes[i] == msgQuit || bytes[i] == msgActivateRequest) {
          pending_.push_back({static_cast<TMessageKind>(bytes[i]), 0, 0});
        }
      }
    }
  }

  int readFd_ = -1;
  std::deque<TMessage> pending_;
};

TProcessQueue processQueue;
TMessageQueue* installedQueue = nullptr;

}  // namespace

TMessageQueue& MessageQueue() {
  return installedQueue ? *installedQueue : processQueue;
}
void SetMessageQueue(TMessageQueue* queue) {
  installedQueue = queue;
}

void InstallSignalHandlers() {
  // Without the pipe a handler could not deliver anything; the defaults at least end the process.
  if (!processQueue.OpenPipe()) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaction(signal, &action, nullptr);
}

}  // namespace host
