#include "host/HostWindow.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <deque>

#include "host/HostSdl.h"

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

// Keeps every library loaded so far until the process ends. Closing the window unloads the
// OpenGL drivers, whose memory kept until exit could then no longer be told from ours by the
// leak checker; a later window would load them again anyway.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name)
          (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// The window over SDL. It turns SDL's events into the engine's messages.
class TSdlWindow final : public TGameWindow {
 public:
  bool Open(std::string& error) override {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The process's own handlers turn signals into quit messages.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    // SDL starts with text input on; characters are wanted only while a field is edited.
    SDL_StopTextInput();
    return true;
  }

  bool Create(std::string& error) override {
    if (window_) return true;
    // The drawing device renders into framebuffers of its own and copies the frame to the
    // window, which therefore needs neither depth nor stencil.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    for (SDL_GLattr channel :
         {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
      SDL_GL_SetAttribute(channel, 8);
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 360,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    return true;
  }

  void Close() override {
    DestroyOpenGlDevice();
    if (window_) {
      PinLoadedLibraries();
      SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
    primaryFinger_ = NoFinger;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void GetDisplaySize(int32_t& width, int32_t& height) override {
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
      if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    }
    width = mode.w;
    height = mode.h;
  }

  void ShowFullScreen(int32_t width, int32_t height) override {
    if (!window_) return;
    // A window system without a window manager honours only the position and size of a
    // window that is shown, and keeps the full-screen window where it stood unless it is
    // placed at the origin both before and after the switch.
    Show();
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, 0, 0);
    SDL_SetWindowSize(window_, Units(width), Units(height));
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowPosition(window_, 0, 0);
  }

  void ShowWindowed(int32_t width, int32_t height) override {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, Units(width), Units(height));
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
    Show();
  }

  void SetTitle(const std::string& text) override {
    if (window_) SDL_SetWindowTitle(window_, text.c_str());
  }

  void Raise() override {
    if (!window_) return;
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }

  void PaintBlack() override {
    if (window_) PaintOpenGlBlack();
  }

  bool IsKeyDown(TKey key) override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    SDL_Scancode code = Scancode(key);
    return state && code > SDL_SCANCODE_UNKNOWN && code < count && state[code] != 0;
  }

  void SetTextInput(bool on) override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

  // Appends the messages of one SDL event to pending.
  void Translate(const SDL_Event& event, std::deque<TMessage>& pending);

  SDL_Window* Window() const { return window_; }

 private:
  static constexpr SDL_FingerID NoFinger = -1;

  void Show() {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
  }

  // Drawing pixels per window-system unit.
  double Scale() const {
    int units = 0, unitsHigh = 0, pixels = 0, pixelsHigh = 0;
    SDL_GetWindowSize(window_, &units, &unitsHigh);
    SDL_GetWindowSizeInPixels(window_, &pixels, &pixelsHigh);
    return units > 0 && pixels > 0 ? static_cast<double>(pixels) / units : 1.0;
  }
  int Units(int32_t pixels) const {
    return static_cast<int>(std::lround(pixels / Scale()));
  }
  int32_t Pixels(int units) const { return static_cast<int32_t>(std::lround(units * Scale())); }

  static SDL_Scancode Scancode(TKey key) {
    switch (key) {
      case keyEscape: return SDL_SCANCODE_ESCAPE;
      case keyReturn: return SDL_SCANCODE_RETURN;
      case keyKeypadEnter: return SDL_SCANCODE_KP_ENTER;
      case keySpace: return SDL_SCANCODE_SPACE;
      case keyF1: return SDL_SCANCODE_F1;
      case keyF11: return SDL_SCANCODE_F11;
      // Letters go by what the layout types, not by their place on the keyboard.
      case keyC: return SDL_GetScancodeFromKey(SDLK_c);
      case keyE: return SDL_GetScancodeFromKey(SDLK_e);
      case keyH: return SDL_GetScancodeFromKey(SDLK_h);
      case keyI: return SDL_GetScancodeFromKey(SDLK_i);
      case keyM: return SDL_GetScancodeFromKey(SDLK_m);
      case keyLeftCtrl: return SDL_SCANCODE_LCTRL;
      case keyRightCtrl: return SDL_SCANCODE_RCTRL;
      case keyLeftAlt: return SDL_SCANCODE_LALT;
      case keyRightAlt: return SDL_SCANCODE_RALT;
      case keyLeftSystem: return SDL_SCANCODE_LGUI;
      case keyRightSystem: return SDL_SCANCODE_RGUI;
      case keyLeft: return SDL_SCANCODE_LEFT;
      case keyRight: return SDL_SCANCODE_RIGHT;
      case keyDelete: return SDL_SCANCODE_DELETE;
      case keyBackspace: return SDL_SCANCODE_BACKSPACE;
    }
    return SDL_SCANCODE_UNKNOWN;
  }

  SDL_Window* window_ = nullptr;
  SDL_FingerID primaryFinger_ = NoFinger;
};

void TSdlWindow::Translate(const SDL_Event& event, std::deque<TMessage>& pending) {
  auto post = [&pending](TMessageKind kind, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0) {
    pending.push_back({kind, p1, p2, p3});
  };
  switch (event.type) {
    case SDL_QUIT:
      post(msgQuit);
      break;
    case SDL_DISPLAYEVENT:
      post(msgDisplayChange);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: post(msgClose); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          post(msgActivate, (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) ? 1 : 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: post(msgDeactivate); break;
        case SDL_WINDOWEVENT_RESTORED:
          if (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) post(msgActivate);
          break;
        case SDL_WINDOWEVENT_EXPOSED: post(msgPaint); break;
        case SDL_WINDOWEVENT_LEAVE: post(msgMouseLeave); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: post(msgDisplayChange); break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      // Touch contacts arrive as finger events; SDL's mouse copies of them are dropped.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      post(msgMouseMove, Pixels(event.motion.x), Pixels(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      post(event.type == SDL_MOUSEBUTTONDOWN ? msgMouseDown : msgMouseUp,
           Pixels(event.button.x), Pixels(event.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The primary contact is the one that touched while no other did.
      if (event.type == SDL_FINGERDOWN && primaryFinger_ == NoFinger)
        primaryFinger_ = event.tfinger.fingerId;
      if (event.tfinger.fingerId != primaryFinger_) break;
      int width = 0, height = 0;
      SDL_GetWindowSizeInPixels(window_, &width, &height);
      int32_t x = static_cast<int32_t>(std::lround(event.tfinger.x * width));
      int32_t y = static_cast<int32_t>(std::lround(event.tfinger.y * height));
      int32_t id = static_cast<int32_t>(static_cast<uint16_t>(event.tfinger.fingerId));
      if (event.type == SDL_FINGERUP) {
        post(msgTouchUp, x, y, id);
        post(msgTouchLeave, 0, 0, id);
        primaryFinger_ = NoFinger;
      } else {
        post(event.type == SDL_FINGERDOWN ? msgTouchDown : msgTouchMove, x, y, id);
      }
      break;
    }
    case SDL_KEYDOWN:
      if (!SDL_IsTextInputActive()) break;
      // Typing delivers text events; the keys that edit without typing come as keys.
      switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_LEFT: post(msgKeyDown, keyLeft); break;
        case SDL_SCANCODE_RIGHT: post(msgKeyDown, keyRight); break;
        case SDL_SCANCODE_DELETE: post(msgKeyDown, keyDelete); break;
        case SDL_SCANCODE_BACKSPACE: post(msgKeyDown, keyBackspace); break;
        case SDL_SCANCODE_RETURN: post(msgKeyDown, keyReturn); break;
        case SDL_SCANCODE_KP_ENTER: post(msgKeyDown, keyKeypadEnter); break;
        default: break;
      }
      break;
    case SDL_TEXTINPUT: {
      // One message per character: its bytes (at most four) packed from the lowest byte up,
      // split where a byte starts a character. The engine decodes them.
      const char* text = event.text.text;
      size_t length = SDL_strlen(text);
      for (size_t i = 0; i < length;) {
        size_t end = i + 1;
        while (end < length && end - i < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
          ++end;
        uint32_t packed = 0;
        for (size_t k = i; k < end; ++k)
          packed |= static_cast<uint32_t>(static_cast<unsigned char>(text[k])) << (8 * (k - i));
        post(msgChar, static_cast<int32_t>(packed), static_cast<int32_t>(end - i));
        i = end;
      }
      break;
    }
    default:
      break;
  }
}

TSdlWindow sdlWindow;
TGameWindow* installedWindow = nullptr;

// The process's own queue: messages posted from inside the process, the bytes the signal
// handlers write into the self-pipe (one byte per message kind) and the window's events.
class TProcessQueue final : public TMessageQueue {
 public:
  void WaitMessage() override {
    Collect();
    if (!pending_.empty()) return;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      // SDL cannot wait on the pipe, so a signal is seen within one wait of this length.
      SDL_Event event;
      while (pending_.empty()) {
        if (SDL_WaitEventTimeout(&event, 100)) sdlWindow.Translate(event, pending_);
        Collect();
      }
      return;
    }
    if (!OpenPipe()) return;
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
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) sdlWindow.Translate(event, pending_);
    }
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

SDL_Window* SdlGameWindow() {
  return sdlWindow.Window();
}

TGameWindow& GameWindow() {
  return installedWindow ? *installedWindow : sdlWindow;
}
void SetGameWindow(TGameWindow* window) {
  installedWindow = window;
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
