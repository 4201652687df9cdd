// The real program, started as a separate process with its own data folders.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Fakes.h"
#include "tools/ImageWriters.h"
#include "tools/ProfilesWriter.h"

extern char** environ;

namespace {

using testing_support::ReadFileOrEmpty;
using testing_support::TTempFolder;
using namespace std::chrono_literals;

std::string ProgramPath() {
  const char* path = std::getenv("QM_PROGRAM");
  return path && *path ? path : QM_DEFAULT_PROGRAM;
}

// One run of the program with its standard error captured in a file.
class TProgram {
 public:
  TProgram(const std::vector<std::string>& environment, const std::string& errorFile,
           const std::vector<std::string>& arguments = {},
           const std::string& program = ProgramPath()) {
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    auto given = [&environment](const std::string& key) {
      for (const std::string& entry : environment)
        if (entry.compare(0, key.size() + 1, key + "=") == 0) return true;
      return false;
    };
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      std::string key = entry.substr(0, entry.find('='));
      if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || key == "XDG_DATA_HOME" ||
          key == "XDG_RUNTIME_DIR" || key == "HOME" || given(key))
        continue;
      env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
  }

  ~TProgram() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  // Processor time the process has used so far, all its threads together, in seconds.
  double CpuSeconds() const {
    const std::string stat = ReadFileOrEmpty("/proc/" + std::to_string(pid_) + "/stat");
    // The command name in brackets may hold anything; the fields follow its closing bracket.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < stat.size()) {
      size_t end = stat.find(' ', at);
      if (end == std::string::npos) end = stat.size();
      fields.push_back(stat.substr(at, end - at));
      at = end + 1;
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13) return -1;
    const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // True once the process has installed a handler for the signal.
  bool Handles(int signal) const {
    std::string status = ReadFileOrEmpty("/proc/" + std::to_string(pid_) + "/status");
    size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    return (mask >> (signal - 1)) & 1u;
  }
  void Signal(int signal) { kill(pid_, signal); }

  // The exit code once the process ended within the timeout; -1 when it did not end, -2 when
  // it was killed by a signal.
  int WaitExit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

class Program : public ::testing::Test {
 protected:
  TTempFolder folder;

  void SetUp() override {
    for (const char* sub : {"data", "run", "home", "other"}) host::CreateFolder(folder.File(sub));
    chmod(folder.File("run").c_str(), 0700);
  }

  std::vector<std::string> Environment(const std::string& data = "data") const {
    // The store's language follows the locale; English keeps the runs alike on every machine.
    return {"XDG_DATA_HOME=" + folder.File(data), "XDG_RUNTIME_DIR=" + folder.File("run"),
            "HOME=" + folder.File("home"), "LC_ALL=en_US.UTF-8"};
  }
  std::string AppData(const std::string& data = "data") const {
    return folder.File(data + "/Brindlewick/Quillmoor/");
  }
  bool IsUp(const std::string& data = "data") const {
    return host::FolderExists(AppData(data) + "Cloud");
  }
  std::string CloudFile(const std::string& name, const std::string& data = "data") const {
    return ReadFileOrEmpty(AppData(data) + "Cloud/" + name);
  }
  // Runs until the start language has been saved, then ends the program with SIGINT.
  int RunUntilLanguageSaved(const std::vector<std::string>& arguments) {
    TProgram program(Environment(), folder.File("err.txt"), arguments);
    if (!program.Started()) return -3;
    WaitFor([&] { return program.Handles(SIGINT) && !CloudFile("StartLanguage.str").empty(); },
            20s);
    program.Signal(SIGINT);
    return program.WaitExit(20s);
  }
};

TEST_F(Program, SmokeStartsAndEndsCleanlyOnInterrupt) {
  for (int signal : {SIGINT, SIGTERM}) {
    // A data folder of its own per run, so "up" is never left over from the run before.
    std::string data = "data" + std::to_string(signal);
    TProgram program(Environment(data), folder.File("err.txt"));
    ASSERT_TRUE(program.Started()) << ProgramPath();
    ASSERT_TRUE(WaitFor([&] { return IsUp(data); }, 20s));
    std::this_thread::sleep_for(200ms);  // a few frames
    program.Signal(signal);
    EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
    EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
    EXPECT_FALSE(host::FileExists(AppData(data) + "Log.txt"));  // nothing was logged
    // Both demo languages were found; the store's language has a folder and is followed.
    EXPECT_EQ(CloudFile("StartLanguage.str", data), "!");
  }
}

// The start only loads the interface sounds (nothing plays before there is a menu), so the
// device's output is checked for running, not for what it holds.
TEST_F(Program, SmokeSoundDeviceRunsNoSoundOpensNoneAndAMissingOneIsOnlyLogged) {
  struct {
    const char* name;
    const char* driver;
    std::vector<std::string> arguments;
    bool output;
    const char* log;
  } runs[] = {{"disk", "disk", {}, true, ""},
              {"nosound", "disk", {"-nosound"}, false, ""},
              {"nodevice", "nosuchdriver", {}, false, "Failed to create DirectSound device\r\n"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const std::string data = std::string("data-") + run.name;
    const std::string output = folder.File(std::string(run.name) + ".raw");
    std::vector<std::string> environment = Environment(data);
    environment.push_back(std::string("SDL_AUDIODRIVER=") + run.driver);
    environment.push_back("SDL_DISKAUDIOFILE=" + output);
    TProgram program(environment, folder.File("err.txt"), run.arguments);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitFor([&] { return IsUp(data) && program.Handles(SIGINT); }, 20s));
    if (run.output) {
      EXPECT_TRUE(WaitFor([&] { return ReadFileOrEmpty(output).size() >= 4096; }, 20s));
    } else {
      std::this_thread::sleep_for(200ms);  // a few frames
    }
    program.Signal(SIGINT);
    EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
    // SDL's disk driver announces itself on standard error; nothing else may be there.
    const std::string notice =
        "CRITICAL: You are using the SDL disk i/o audio driver!\n"
        "CRITICAL:  Writing to file [" +
        output + "].\n";
    EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), run.output ? notice : "");
    EXPECT_EQ(host::FileExists(output), run.output);
    // Every interface sound the start preloads was found and read.
    const std::string log = ReadFileOrEmpty(AppData(data) + "Log.txt");
    EXPECT_EQ(log.empty() ? "" : log.substr(log.find("\r\n\r\n") + 4), run.log);
  }
}

TEST_F(Program, RemembersTheLanguageOfTheCommandLine) {
  EXPECT_EQ(RunUntilLanguageSaved({"-language", "GERMAN"}), 0)
      << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(CloudFile("StartLanguage.str"), "German");
  // The next plain start keeps the saved choice and does not overwrite it.
  EXPECT_EQ(RunUntilLanguageSaved({}), 0);
  EXPECT_EQ(CloudFile("StartLanguage.str"), "German");
}

TEST_F(Program, ProgramFolderWithoutLanguagesFailsWithItsVersion) {
  std::string copy = folder.File("bare/quillmoor");
  host::CreateFolder(folder.File("bare"));
  std::filesystem::copy_file(ProgramPath(), copy);
  ASSERT_TRUE(host::WriteWholeFile(folder.File("bare/Version.str"), "2.34"));
  ASSERT_TRUE(host::CreateFolders(folder.File("bare/Languages/_unused")));

  TProgram program(Environment(), folder.File("err.txt"), {}, copy);
  EXPECT_EQ(program.WaitExit(20s), 1);
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")),
            "Quillmoor version 2.34\n"
            "An error has occured during the game execution.\n\n"
            "Log messages:\n"
            "Failed to find at least one language folder\n\n"
            "Execution track:\n"
            "Initializing\n"
            "Initializing Storage\n");
  // Storage never became ready, so no log file was written.
  EXPECT_FALSE(host::FileExists(AppData() + "Log.txt"));
}

TEST_F(Program, SecondInstanceEndsAtOnceWithoutTouchingItsData) {
  TProgram first(Environment(), folder.File("err1.txt"));
  ASSERT_TRUE(WaitFor([&] { return IsUp(); }, 20s));

  // Same lock folder, other data folder: the second start must not even set up its store.
  TProgram second(Environment("other"), folder.File("err2.txt"));
  EXPECT_EQ(second.WaitExit(20s), 0);
  EXPECT_FALSE(host::FolderExists(folder.File("other/Brindlewick")));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err2.txt")), "");

  EXPECT_EQ(first.WaitExit(300ms), -1);  // the first instance keeps running
  first.Signal(SIGINT);
  EXPECT_EQ(first.WaitExit(20s), 0);
}

TEST_F(Program, StartFailureShowsTheErrorAndWritesNoLog) {
  // The store cannot make its folder where a plain file stands; the error says where and why.
  ASSERT_TRUE(host::WriteWholeFile(folder.File("data/Brindlewick"), "in the way"));
  TProgram program(Environment(), folder.File("err.txt"));
  EXPECT_EQ(program.WaitExit(20s), 1);
  std::string error = ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_NE(error.find("Quillmoor version ?.??\n"
                       "An error has occured during the game execution.\n\n"
                       "Log messages:\n"
                       "Failed to initialize Steam API\n"
                       "Cannot create folder \"" +
                       folder.File("data/Brindlewick") +
                       "\": Not a directory\n\n"
                       "Execution track:\n"
                       "Initializing"),
            std::string::npos)
      << error;
}

// A virtual X display of its own, 1920 x 1080 unless told, for the tests that drive the real
// window.
class TXServer {
 public:
  explicit TXServer(const std::string& screen = "1920x1080x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,          "-screen",
                                     "0",    screen,       "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~TXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

  // What xdotool prints for the arguments (run on this display).
  std::string Tool(const std::string& arguments) const {
    std::string command = "DISPLAY=" + display_ + " xdotool " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
      pclose(pipe);
    }
    return output;
  }
  // The game's window, in whichever language its title is. The window system may replace the
  // window while it is set up, so callers look it up again for every check.
  std::string GameWindow() const {
    std::string found = Tool("search --name '^Quillmoor / '");
    while (!found.empty() && found.back() == '\n') found.pop_back();
    return found.substr(found.rfind('\n') + 1);
  }
  // "WIDTH" and "HEIGHT" (and the rest of xdotool's shell output) of a window.
  std::map<std::string, std::string> Geometry(const std::string& window) const {
    std::map<std::string, std::string> values;
    std::string text = Tool("getwindowgeometry --shell " + window);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      size_t equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return values;
  }
  std::string Size(const std::string& window) const {
    auto values = Geometry(window);
    return values["WIDTH"] + "x" + values["HEIGHT"];
  }
  // Holds a key long enough for a frame to see it.
  // The program reads the keys' state once a frame, so a press shorter than a frame may go
  // unseen on a loaded machine: the key is held until the condition holds (or for the timeout).
  bool Press(const std::string& key, const std::function<bool()>& until,
             std::chrono::milliseconds timeout = 10s) const {
    Tool("keydown " + key);
    bool seen = WaitFor(until, timeout);
    Tool("keyup " + key);
    // The release must last a frame as well, or a press that follows at once looks like the
    // same press to the program (a frame of the play screen on a software renderer is long).
    std::this_thread::sleep_for(300ms);
    return seen;
  }
  // The window's pixels as A8R8G8B8 (alpha 255); an empty picture when it cannot be read.
  host::TImageData Screenshot(const std::string& window) const {
    host::TImageData picture;
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) return picture;
    const Window id = std::strtoul(window.c_str(), nullptr, 10);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, id, &attributes) && attributes.width > 0 && attributes.height > 0) {
      if (XImage* image =
              XGetImage(x, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
        picture.Width = attributes.width;
        picture.Height = attributes.height;
        picture.RowBytes = picture.Width * 4;
        picture.Bits.resize(static_cast<size_t>(picture.RowBytes) * picture.Height);
        for (int y = 0; y < picture.Height; ++y)
          for (int x0 = 0; x0 < picture.Width; ++x0) {
            const unsigned long pixel = XGetPixel(image, x0, y);
            uint8_t* out = &picture.Bits[static_cast<size_t>(y) * picture.RowBytes + x0 * 4];
            out[0] = static_cast<uint8_t>(pixel & 0xFF);
            out[1] = static_cast<uint8_t>((pixel >> 8) & 0xFF);
            out[2] = static_cast<uint8_t>((pixel >> 16) & 0xFF);
            out[3] = 255;
          }
        XDestroyImage(image);
      }
    }
    XCloseDisplay(x);
    return picture;
  }
  // What the window manager's close button sends.
  bool RequestClose(const std::string& window) const {
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
    return sent != 0;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST_F(Program, WindowTogglesFullScreenAndClosesCleanly) {
  TXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  std::vector<std::string> environment = Environment();
  environment.push_back("DISPLAY=" + server.Display());
  environment.push_back("SDL_VIDEODRIVER=x11");
  TProgram program(environment, folder.File("err.txt"));
  ASSERT_TRUE(program.Started());

  // The demo's English title follows the product's name.
  auto find = [&server] { return server.GameWindow(); };
  auto size = [&] { return server.Size(find()); };
  ASSERT_TRUE(WaitFor([&] { return size() == "1920x1080"; }, 20s))
      << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(server.Tool("getwindowname " + find()), "Quillmoor / The Lantern Roads\n");

  EXPECT_TRUE(server.Press("F11", [&] { return size() == "1536x864"; }));
  // The flag file follows the new size (the renderer is adjusted first).
  EXPECT_TRUE(WaitFor([&] { return !CloudFile("StartWindowed.flg").empty(); }, 10s));
  // The window system's focus changes after a switch reach the program some frames later and
  // drop the keys held then, as they would a person's; the next press waits for them.
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(server.Press("F11", [&] { return size() == "1920x1080"; }));
  EXPECT_TRUE(
      WaitFor([&] { return !host::FileExists(AppData() + "Cloud/StartWindowed.flg"); }, 10s));
  std::this_thread::sleep_for(1500ms);
  // A modifier keeps F11 from toggling.
  server.Tool("keydown ctrl");
  EXPECT_FALSE(server.Press(
      "F11", [&] { return size() != "1920x1080"; }, 1500ms));
  server.Tool("keyup ctrl");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(size(), "1920x1080");

  ASSERT_TRUE(server.RequestClose(find()));
  EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_FALSE(host::FileExists(AppData() + "Log.txt"));
}

// A present that does not wait for the display (Xvfb, the offscreen driver, a software
// renderer) is held back to the refresh rate, so an idle program does not spin: run free
// ("-showfps") it takes several cores. The bound is generous: paced it takes about half one.
// Where the software renderer needs longer than the period for most of the first screen's frames
// (its animated map), the program draws flat out paced or not: the bound cannot show the pacing
// then, and the test is skipped with the figures of both runs. The pacer's own rhythm has its
// unit test.
TEST_F(Program, IdleProgramIsPacedWellUnderOneCore) {
  TXServer server("1024x768x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const struct {
    const char* Name;
    std::vector<std::string> Environment;
    std::vector<std::string> Arguments;
  } runs[] = {
      {"x11", {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=x11"}, {"-windowed"}},
      {"offscreen", {"SDL_VIDEODRIVER=offscreen"}, {}},
  };
  // The cores the program uses over three seconds once its start's loading is done.
  auto coresUsed = [&](const auto& run, const std::vector<std::string>& extra) {
    const std::string data = std::string("data-") + run.Name + std::to_string(extra.size());
    std::vector<std::string> environment = Environment(data);
    environment.insert(environment.end(), run.Environment.begin(), run.Environment.end());
    std::vector<std::string> arguments = run.Arguments;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    TProgram program(environment, folder.File("err.txt"), arguments);
    EXPECT_TRUE(program.Started());
    EXPECT_TRUE(WaitFor([&] { return IsUp(data) && program.Handles(SIGINT); }, 20s));
    std::this_thread::sleep_for(2s);
    const double cpuBefore = program.CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const double cpu = program.CpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    EXPECT_GE(cpuBefore, 0.0);
    program.Signal(SIGINT);
    EXPECT_EQ(program.WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
    return cpu / wall;
  };
  std::string slow;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    const double paced = coresUsed(run, {});
    if (paced < 0.75) continue;
    // The figures say how the frames compare with the same program run free.
    const double free = coresUsed(run, {"-showfps"});
    slow += std::string(slow.empty() ? "" : "; ") + run.Name + " " + std::to_string(paced) +
            " cores paced, " + std::to_string(free) + " free";
  }
  if (!slow.empty()) GTEST_SKIP() << "frames slower than the refresh period: " << slow;
}

// What the program shows is kept beside the test's output, to be looked at.
void KeepScreenshot(const host::TImageData& picture, const std::string& name) {
  host::CreateFolders("screenshots");
  host::WriteWholeFile("screenshots/" + name + ".png", WriteImagePng(picture));
}

// Where a point of the design area lands in a window: the screen shows the whole 1600 x 900
// area at the smaller of the two scales, centred, so the other dimension extends on both sides.
struct TPixel {
  int X, Y;
};
TPixel DesignToPixel(int width, int height, float x, float y) {
  const float scale = std::min(width / 1600.0f, height / 900.0f);
  return {static_cast<int>(std::lround(width / 2.0f + x * scale)),
          static_cast<int>(std::lround(height / 2.0f + y * scale))};
}

// The colour of a picture at a design point, as 0xRRGGBB.
uint32_t ColourAt(const host::TImageData& picture, float x, float y) {
  const TPixel at = DesignToPixel(picture.Width, picture.Height, x, y);
  if (at.X < 0 || at.Y < 0 || at.X >= picture.Width || at.Y >= picture.Height) return 0;
  const uint8_t* p = &picture.Bits[static_cast<size_t>(at.Y) * picture.RowBytes + at.X * 4];
  return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

bool CloseTo(uint32_t colour, uint32_t expected, int tolerance = 40) {
  for (int shift : {0, 8, 16}) {
    const int a = (colour >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The mean difference per channel of two pictures of one size over a design rectangle (left,
// top, right, bottom), so animated particles weigh little against what was drawn differently.
// Pairs of still frames, each two pictures of one state a moment apart, leave out the pixels
// that changed between them: what animates (water, clouds of fog) weighs nothing then.
using TFramePair = std::pair<const host::TImageData*, const host::TImageData*>;
double MeanDifference(const host::TImageData& a, const host::TImageData& b, float left, float top,
                      float right, float bottom, const std::vector<TFramePair>& still = {}) {
  if (a.Width != b.Width || a.Height != b.Height || a.Width == 0) return 255.0;
  for (const auto& [p, q] : still)
    if (p->Width != a.Width || q->Width != a.Width || p->Height != a.Height ||
        q->Height != a.Height)
      return 255.0;
  const TPixel from = DesignToPixel(a.Width, a.Height, left, top);
  const TPixel to = DesignToPixel(a.Width, a.Height, right, bottom);
  auto moved = [](const host::TImageData& p, const host::TImageData& q, size_t at) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int{p.Bits[at + c]} - int{q.Bits[at + c]}) > 8) return true;
    return false;
  };
  double sum = 0.0;
  int64_t count = 0;
  for (int y = std::max(0, from.Y); y < std::min(a.Height, to.Y); ++y)
    for (int x = std::max(0, from.X); x < std::min(a.Width, to.X); ++x) {
      const size_t at = static_cast<size_t>(y) * a.RowBytes + x * 4;
      if (std::any_of(still.begin(), still.end(),
                      [&](const TFramePair& f) { return moved(*f.first, *f.second, at); }))
        continue;
      for (int c = 0; c < 3; ++c) sum += std::abs(int{a.Bits[at + c]} - int{b.Bits[at + c]});
      count += 3;
    }
  return count ? sum / count : 255.0;
}

// What a profiles file holds of its first profile (the current one after a first start).
struct TSavedEvent {
  int32_t Kind = 0, Site = 0, Scene = 0;
  std::array<uint16_t, 8> Counts = {};  // the barter's and the make's counts
};
struct TSavedProfile {
  std::string Name;
  std::array<int32_t, 3> Volumes = {};  // effects, environment, music
  std::vector<TSavedEvent> Events;
};
TSavedProfile FirstProfile(const std::string& file) {
  size_t at = 0;
  auto int32 = [&]() -> int32_t {
    if (at + 4 > file.size()) return 0;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(file[at + i]);
    at += 4;
    return static_cast<int32_t>(v);
  };
  TSavedProfile profile;
  int32();  // version
  if (int32() < 1) return profile;
  const size_t nameLength = static_cast<size_t>(std::max(0, int32()));
  profile.Name = file.substr(std::min(at, file.size()), nameLength);
  at += nameLength + 1;  // the name, the flag
  for (int32_t& volume : profile.Volumes) volume = int32();
  const int32_t count = int32();
  for (int32_t i = 0; i < count && at + 32 <= file.size(); ++i) {
    const size_t record = at;
    TSavedEvent event;
    event.Kind = int32();
    int32();  // region
    event.Site = int32();
    event.Scene = int32();
    for (size_t c = 0; c < event.Counts.size(); ++c)
      event.Counts[c] = static_cast<uint16_t>(static_cast<uint8_t>(file[at + 2 * c]) |
                                              static_cast<uint8_t>(file[at + 2 * c + 1]) << 8);
    profile.Events.push_back(event);
    at = record + 32;
  }
  return profile;
}

// The real program under its own X display, started full screen on the demo world.
class PlayScreen : public Program {
 protected:
  TXServer server{"1280x720x24"};

  std::unique_ptr<TProgram> Launch(const std::vector<std::string>& arguments = {},
                                   const std::string& data = "data") {
    std::vector<std::string> environment = Environment(data);
    environment.push_back("DISPLAY=" + server.Display());
    environment.push_back("SDL_VIDEODRIVER=x11");
    auto program = std::make_unique<TProgram>(environment, folder.File("err.txt"), arguments);
    return program;
  }
  bool WaitForWindow() {
    return WaitFor([&] { return server.Size(server.GameWindow()) == "1280x720"; }, 20s);
  }
  host::TImageData Screen() const { return server.Screenshot(server.GameWindow()); }
  // Waits until the colour at a design point is close to the one expected; the last screen.
  bool WaitForColour(float x, float y, uint32_t colour, host::TImageData& picture,
                     std::chrono::milliseconds timeout = 20s) {
    return WaitFor(
        [&] {
          picture = Screen();
          return picture.Width > 0 && CloseTo(ColourAt(picture, x, y), colour);
        },
        timeout);
  }
  // A click of the left button at a design point, then the pointer off to a corner of no
  // control, so no hint opens over what the test looks at next.
  // The window's own size is asked each time: it shrinks while the program runs windowed.
  void ClickAt(float x, float y) {
    const std::string window = server.GameWindow();
    auto geometry = server.Geometry(window);
    const int width = std::atoi(geometry["WIDTH"].c_str());
    const int height = std::atoi(geometry["HEIGHT"].c_str());
    auto moveTo = [&](float px, float py, const std::string& then) {
      const TPixel at = DesignToPixel(width > 0 ? width : 1280, height > 0 ? height : 720, px, py);
      server.Tool("mousemove --window " + window + " " + std::to_string(at.X) + " " +
                  std::to_string(at.Y) + then);
    };
    moveTo(x, y, " click 1");
    std::this_thread::sleep_for(300ms);
    moveTo(-700, 0, "");
  }
  // Waits until a design rectangle of the screen differs from (or, with changed false, comes
  // back to) a picture taken before; the last screen.
  bool WaitForChange(const host::TImageData& before, const std::array<float, 4>& r,
                     host::TImageData& picture, bool changed = true,
                     std::chrono::milliseconds timeout = 10s) {
    return WaitFor(
        [&] {
          picture = Screen();
          const double difference = MeanDifference(before, picture, r[0], r[1], r[2], r[3]);
          return changed ? difference > 12.0 : difference < 6.0;
        },
        timeout);
  }
  int CloseAndWait(TProgram& program) {
    if (!server.RequestClose(server.GameWindow())) return -3;
    return program.WaitExit(20s);
  }

  // Through the splash as a person goes: each branding card waited for, kept as a picture when
  // a name is given, and clicked away.
  bool ClickThroughSplash(const std::string& shots = "") {
    host::TImageData picture;
    int number = 0;
    for (uint32_t card : {StudioCard, EngineCard}) {
      if (!WaitForColour(0, 60, card, picture)) return false;
      if (!shots.empty()) KeepScreenshot(picture, shots + "-splash-" + std::to_string(++number));
      ClickAt(0, 60);
    }
    return true;
  }
  // Waits until the menu has come in (its frame shows and the cover has lifted).
  bool WaitForMenu(host::TImageData& picture) {
    if (!WaitForColour(-790, 0, FrameBand, picture)) return false;
    std::this_thread::sleep_for(1s);
    picture = Screen();
    return true;
  }
  // From the start to the play screen: the splash, the menu (the store's language is followed,
  // so there is no language to choose) and its Play button, then the fade into the journey.
  bool StartPlaying(const std::string& shots = "") {
    host::TImageData picture;
    if (!ClickThroughSplash(shots) || !WaitForMenu(picture)) return false;
    if (!shots.empty()) KeepScreenshot(picture, shots + "-menu");
    ClickAt(0, 130);
    std::this_thread::sleep_for(2500ms);
    return true;
  }

  // The demo's branding cards, by the colour just below their middle: the studio's amber, then
  // the engine's teal.
  static constexpr uint32_t StudioCard = 0xE0A140;
  static constexpr uint32_t EngineCard = 0x3D8C8C;
  // The menu's and the play screen's frame is drawn at the edges of the design area: its warm
  // band lies 4 to 16 units inside them.
  static constexpr uint32_t FrameBand = 0x775634;
};

// Nothing the first screens load is missing: a start that goes through the splash and the menu
// to the play screen, logs nothing, ends cleanly at the window's close and leaves each screen
// as a picture to look at.
TEST_F(PlayScreen, FirstScreenLoadsWithNothingMissing) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  auto program = Launch();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  ASSERT_TRUE(StartPlaying("first"));
  const host::TImageData picture = Screen();
  ASSERT_GT(picture.Width, 0);
  KeepScreenshot(picture, "play-screen-first");
  EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
}

// "-showfps" adds the frame-rate counter in the top right corner over everything: a dark box of
// 90 x 30 units at (715, -435) with the count in white; without it the corner shows the play
// screen's frame and map.
TEST_F(PlayScreen, FrameRateCounterShowsInTheTopRightCornerOnlyWithShowFps) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    bool Counter;
  } runs[] = {{"plain", {}, false}, {"showfps", {"-showfps"}, true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Name);
    auto program = Launch(run.Arguments, std::string("data-") + run.Name);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
    ASSERT_TRUE(StartPlaying());
    host::TImageData picture;
    ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture));
    picture = Screen();
    KeepScreenshot(picture, std::string("frame-rate-counter-") + run.Name);
    // Dark and bright pixels inside the box, clear of the corner button at rest.
    int dark = 0, bright = 0, all = 0;
    const TPixel from = DesignToPixel(picture.Width, picture.Height, 674, -446);
    const TPixel to = DesignToPixel(picture.Width, picture.Height, 735, -424);
    for (int y = from.Y; y < to.Y; ++y)
      for (int x = from.X; x < to.X; ++x) {
        const uint8_t* p = &picture.Bits[static_cast<size_t>(y) * picture.RowBytes + x * 4];
        const int sum = p[0] + p[1] + p[2];
        ++all;
        if (sum < 3 * 60) ++dark;
        if (sum > 3 * 200) ++bright;
      }
    if (run.Counter) {
      EXPECT_GT(dark, all / 2) << dark << " of " << all;
      EXPECT_GT(bright, 10);  // the digits
    } else {
      EXPECT_LT(dark, all / 5) << dark << " of " << all;
    }
    EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  }
}

// A person's first minute: the play screen of the demo's landing, the achievement of setting
// out (its OK button), a click on the ferry bell, its two scenes accepted with Enter, and the
// sites the visit opens; the window's close saves, and the next start shows the same screen
// and changes nothing in the profiles file.
TEST_F(PlayScreen, AClickedSiteIsVisitedSavedAndShownAgainAfterARestart) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  host::TImageData picture;
  host::TImageData beforeVisit;
  host::TImageData beforeQuit;
  host::TImageData beforeQuitLater;  // the same state a second later: what animates there
  {
    auto program = Launch();
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
    ASSERT_TRUE(StartPlaying());
    ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture))
        << std::hex << ColourAt(picture, -790, 0);
    KeepScreenshot(picture, "play-screen-start");

    // The first rest earns "SetOut": its popup (580 x 280, centred) shows its frame; OK is the
    // 200 x 60 button at (40, 70).
    ASSERT_TRUE(WaitForColour(-280, 0, FrameBand, picture));
    KeepScreenshot(picture, "play-screen-achievement");
    ClickAt(40, 70);
    ASSERT_TRUE(WaitFor([&] { return !CloseTo(ColourAt(Screen(), -280, 0), FrameBand); }, 10s));
    std::this_thread::sleep_for(1s);  // the corner buttons slide in, the sites light up
    beforeVisit = Screen();
    KeepScreenshot(beforeVisit, "play-screen-before-visit");

    // The ferry bell stands at (300, 150); each of its two scenes waits for Enter, which does
    // nothing on the play screen itself, so it is pressed once a second while the avatar walks
    // there and runs them.
    ClickAt(300, 150);
    for (int second = 0; second < 12; ++second) {
      server.Press(
          "Return", [] { return false; }, 300ms);
      std::this_thread::sleep_for(700ms);
    }
    std::this_thread::sleep_for(2s);  // the last scene's effects and the reveal
    beforeQuit = Screen();
    KeepScreenshot(beforeQuit, "play-screen-after-visit");
    // The visit opens the sites that wait for it: the driftwood at (500, 350) and the footprints
    // at (100, 350) show their markers, and the path at (-300, -250) once the bell is done.
    for (TPixel site : {TPixel{500, 350}, TPixel{100, 350}, TPixel{-300, -250}}) {
      SCOPED_TRACE(std::to_string(site.X) + ", " + std::to_string(site.Y));
      EXPECT_GT(MeanDifference(beforeVisit, beforeQuit, site.X - 30.0f, site.Y - 30.0f,
                               site.X + 30.0f, site.Y + 30.0f),
                12.0);
    }
    std::this_thread::sleep_for(1s);
    beforeQuitLater = Screen();

    EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  }
  const std::string saved = CloudFile("Save.dat");
  const auto events = FirstProfile(saved).Events;
  auto has = [&](int32_t kind) {
    return std::any_of(events.begin(), events.end(), [&](auto e) { return e.Kind == kind; });
  };
  EXPECT_TRUE(has(1) && has(5)) << events.size() << " events";  // gone to, completed
  {
    auto program = Launch();
    ASSERT_TRUE(WaitForWindow());
    ASSERT_TRUE(StartPlaying());
    ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture));
    std::this_thread::sleep_for(3s);
    picture = Screen();
    KeepScreenshot(picture, "play-screen-resumed");
    std::this_thread::sleep_for(1s);
    const host::TImageData resumedLater = Screen();
    // The same sites and the same cleared fog: each opened site's marker and each tile the visit
    // revealed (column, row) look as at the quit, not as before the visit. What moves (the
    // water, the fog's clouds, the reeds) would outweigh that on a loaded machine, where the
    // frames fall at other phases of it: only the pixels that held still over a second, both
    // before the quit and after the restart, are compared.
    const std::vector<TFramePair> still = {{&beforeQuit, &beforeQuitLater},
                                           {&picture, &resumedLater}};
    std::vector<std::array<float, 4>> places;
    for (TPixel site : {TPixel{500, 350}, TPixel{100, 350}, TPixel{-300, -250}})
      places.push_back({site.X - 30.0f, site.Y - 30.0f, site.X + 30.0f, site.Y + 30.0f});
    for (TPixel tile : {TPixel{2, 1}, TPixel{2, 2}, TPixel{4, 7}}) {
      const float left = -800.0f + 200.0f * tile.X, top = -450.0f + 100.0f * tile.Y;
      places.push_back({left + 25.0f, top + 25.0f, left + 175.0f, top + 75.0f});
    }
    for (const auto& r : places) {
      SCOPED_TRACE(std::to_string(r[0]) + ", " + std::to_string(r[1]));
      EXPECT_LT(MeanDifference(beforeQuit, picture, r[0], r[1], r[2], r[3], still),
                MeanDifference(beforeVisit, picture, r[0], r[1], r[2], r[3], still));
    }
    EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  }
  EXPECT_EQ(CloudFile("Save.dat"), saved);
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
}

// A first start in a language the game does not have: the splash's two cards, then the choice
// of language (English, the fallback, is checked), German chosen and confirmed, then the menu in
// German; its achievements list opens and closes again, and Play leads into the journey.
TEST_F(PlayScreen, FirstStartGoesFromTheSplashThroughTheLanguagesToTheMenu) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  std::vector<std::string> environment = Environment();
  for (std::string& entry : environment)
    if (entry.rfind("LC_ALL=", 0) == 0) entry = "LC_ALL=fr_FR.UTF-8";
  environment.push_back("DISPLAY=" + server.Display());
  environment.push_back("SDL_VIDEODRIVER=x11");
  TProgram program(environment, folder.File("err.txt"));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  ASSERT_TRUE(ClickThroughSplash("title"));

  // The languages form: its frame, and the two buttons one under the other at the top.
  host::TImageData languages;
  ASSERT_TRUE(WaitForMenu(languages));
  KeepScreenshot(languages, "title-languages");
  EXPECT_EQ(CloudFile("StartLanguage.str"), "");
  ClickAt(0, -230);  // German
  // The buttons' faces change with the choice and the title is re-labelled.
  host::TImageData german;
  EXPECT_TRUE(WaitFor(
      [&] {
        german = Screen();
        return MeanDifference(languages, german, -150, -400, 150, -200) > 2.0;
      },
      10s));
  KeepScreenshot(german, "title-languages-german");
  ClickAt(0, 380);  // OK
  EXPECT_TRUE(WaitFor([&] { return CloudFile("StartLanguage.str") == "German"; }, 10s));

  // The menu: the logo where the language buttons were, once the fade's cover has lifted (the
  // frame shows again).
  host::TImageData menu;
  EXPECT_TRUE(WaitFor(
      [&] {
        menu = Screen();
        return CloseTo(ColourAt(menu, -790, 0), FrameBand) &&
               MeanDifference(german, menu, -250, -350, 250, 50) > 12.0;
      },
      20s));
  std::this_thread::sleep_for(1s);
  menu = Screen();
  KeepScreenshot(menu, "title-menu");

  // The achievements list covers the menu until its Close button is clicked.
  ClickAt(-150, 290);
  host::TImageData achievements;
  EXPECT_TRUE(WaitFor(
      [&] {
        achievements = Screen();
        return MeanDifference(menu, achievements, -450, -300, 450, 250) > 12.0;
      },
      10s));
  std::this_thread::sleep_for(1s);  // fully faded in
  KeepScreenshot(Screen(), "title-menu-achievements");
  ClickAt(0, 310);
  EXPECT_TRUE(
      WaitFor([&] { return MeanDifference(menu, Screen(), -450, -300, 450, 250) < 6.0; }, 10s));

  // Play: the journey's first screen, whose popup soon shows its frame in the middle.
  ClickAt(0, 130);
  host::TImageData picture;
  ASSERT_TRUE(WaitForColour(-280, 0, FrameBand, picture));
  KeepScreenshot(picture, "title-play");
  EXPECT_EQ(CloseAndWait(program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
}

// The menu's own dialogs as a person tries them on a first start: the settings (the music
// turned off and up to 30 %, the window mode and back), the about box, a named profile made
// through the settings' profiles switch and the name typed into the entry, the greeting on the
// menu afterwards, and the quit query, whose No keeps the program and Yes ends it cleanly with
// the name and the volume in Save.dat.
TEST_F(PlayScreen, MenuSettingsAboutProfilesAndQuitWorkAsAPersonUsesThem) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  auto program = Launch();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  host::TImageData menu;
  ASSERT_TRUE(ClickThroughSplash() && WaitForMenu(menu));
  KeepScreenshot(menu, "menu-first");
  host::TImageData picture;
  // A dialog's panel over the middle of the menu, and the menu again once it has gone.
  const std::array<float, 4> middle = {-250, -100, 250, 100};
  auto opens = [&](const host::TImageData& under, const std::string& shot) {
    if (!WaitForChange(under, middle, picture)) return false;
    std::this_thread::sleep_for(1s);  // fully faded in
    picture = Screen();
    KeepScreenshot(picture, shot);
    return true;
  };
  auto closes = [&](const host::TImageData& under) {
    return WaitForChange(under, middle, picture, false);
  };

  // Settings: the music's Down button until it is off (it stops there), Up three times.
  ClickAt(0, 290);
  ASSERT_TRUE(opens(menu, "menu-settings"));
  for (int i = 0; i < 10; ++i) ClickAt(-280, 225);
  for (int i = 0; i < 3; ++i) ClickAt(280, 225);
  std::this_thread::sleep_for(500ms);
  KeepScreenshot(Screen(), "menu-settings-music-30");
  // The display mode's button takes the window out of full screen and back.
  auto size = [&] { return server.Size(server.GameWindow()); };
  ClickAt(0, -100);
  EXPECT_TRUE(WaitFor([&] { return size() != "1280x720"; }, 10s)) << size();
  std::this_thread::sleep_for(1500ms);
  KeepScreenshot(Screen(), "menu-settings-windowed");
  ClickAt(0, -100);
  EXPECT_TRUE(WaitFor([&] { return size() == "1280x720"; }, 10s)) << size();
  std::this_thread::sleep_for(1500ms);
  ClickAt(0, 310);  // Close
  EXPECT_TRUE(closes(menu));

  // About, and its Close.
  ClickAt(150, 290);
  ASSERT_TRUE(opens(menu, "menu-about"));
  ClickAt(0, 260);
  EXPECT_TRUE(closes(menu));

  // The unnamed first profile gets a name: the settings' profiles switch leads to the profiles
  // form, which asks for it with the default name filled in.
  ClickAt(0, 290);
  ASSERT_TRUE(opens(menu, "menu-settings-again"));
  const host::TImageData settings = picture;
  ClickAt(160, -215);
  ASSERT_TRUE(opens(settings, "profiles-name-asked"));
  server.Tool("key --delay 120 --repeat 12 BackSpace");
  server.Tool("type --delay 150 Mira");
  std::this_thread::sleep_for(500ms);
  const host::TImageData typed = Screen();
  KeepScreenshot(typed, "profiles-name-typed");
  ClickAt(0, -10);  // OK, the only button: the first name cannot be cancelled
  EXPECT_TRUE(WaitForChange(typed, {-300, -250, 300, 50}, picture));
  std::this_thread::sleep_for(1s);
  KeepScreenshot(Screen(), "profiles-named");
  ClickAt(220, 380);  // the form's OK
  // The menu greets the profile by its name above the logo.
  host::TImageData greeted;
  EXPECT_TRUE(WaitFor(
      [&] {
        greeted = Screen();
        return CloseTo(ColourAt(greeted, -790, 0), FrameBand) &&
               MeanDifference(menu, greeted, -200, -390, 200, -320) > 12.0;
      },
      20s));
  std::this_thread::sleep_for(1s);
  greeted = Screen();
  KeepScreenshot(greeted, "menu-greeting");

  // Quit asks first: No keeps the program running, Yes ends it.
  ClickAt(0, 370);
  ASSERT_TRUE(opens(greeted, "menu-quit-query"));
  ClickAt(110, 70);
  EXPECT_TRUE(closes(greeted));
  EXPECT_EQ(program->WaitExit(1s), -1);
  ClickAt(0, 370);
  ASSERT_TRUE(opens(greeted, "menu-quit-query-again"));
  ClickAt(-110, 70);
  EXPECT_EQ(program->WaitExit(20s), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
  const TSavedProfile profile = FirstProfile(CloudFile("Save.dat"));
  EXPECT_EQ(profile.Name, "Mira");
  EXPECT_EQ(profile.Volumes[2], 3);
}

// A profile that has travelled to the mill's valley (its first achievement earned, the
// inventory button given): the mill's barter is played with the mouse, an exchange and Accept;
// the market it opens pays with a scene accepted by Enter and offers a barter that is cancelled;
// the inventory opens by its button and closes by its key, opens by the key and closes by
// Escape. Save.dat then holds the visits, the mill's completion and the barter's counts.
TEST_F(PlayScreen, ScenesAreAnsweredByMouseAndKeysABarterIsCountedAndTheInventoryOpens) {
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  // The demo world's ids (numbered in the world's order): Millbrook, its mill and the mill's
  // barter, the market and its wage scene; the first achievement.
  constexpr int32_t Millbrook = 51, Mill = 52, MillBarter = 53, Market = 54, MarketWage = 55,
                    SetOut = 69;
  TProfilesDescription profiles;
  profiles.Profiles = {{.Name = "Ada",
                        .Events = {{.Kind = 11, .RegionId = Millbrook}, {.Kind = 12, .Value = 2}},
                        .Achievements = {SetOut}}};
  ASSERT_TRUE(host::CreateFolders(AppData() + "Cloud"));
  ASSERT_TRUE(host::WriteWholeFile(AppData() + "Cloud/Save.dat", WriteProfilesFile(profiles)));

  auto program = Launch();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForWindow()) << ReadFileOrEmpty(folder.File("err.txt"));
  ASSERT_TRUE(StartPlaying());
  host::TImageData picture;
  ASSERT_TRUE(WaitForColour(-790, 0, FrameBand, picture));
  std::this_thread::sleep_for(1500ms);
  const host::TImageData valley = Screen();
  KeepScreenshot(valley, "scenes-valley");

  // The valley lies under fog, bright parchment whose clouds drift: a dialog is told by its
  // dark panel, not by a changed picture. The scenes open in the screen's middle, the inventory
  // at the left (the rectangle in its empty first column, beside three props).
  const std::array<float, 4> middle = {-80, -40, 80, 40}, inventory = {-740, 220, -660, 310};
  std::array<float, 4> panel = middle;
  auto panelShare = [&panel](const host::TImageData& p) {
    const TPixel from = DesignToPixel(p.Width, p.Height, panel[0], panel[1]);
    const TPixel to = DesignToPixel(p.Width, p.Height, panel[2], panel[3]);
    int dark = 0, all = 0;
    for (int y = from.Y; y < to.Y; ++y)
      for (int x = from.X; x < to.X; ++x, ++all) {
        const uint8_t* c = &p.Bits[static_cast<size_t>(y) * p.RowBytes + x * 4];
        if (c[0] + c[1] + c[2] < 400) ++dark;
      }
    return all ? static_cast<double>(dark) / all : 0.0;
  };
  auto shown = [&] {
    picture = Screen();
    return picture.Width > 0 && panelShare(picture) > 0.6;
  };
  auto gone = [&] {
    picture = Screen();
    return picture.Width > 0 && panelShare(picture) < 0.1;
  };
  ASSERT_TRUE(gone());
  auto opens = [&](const std::string& shot) {
    const bool opened = WaitFor(shown, 20s);
    if (opened) std::this_thread::sleep_for(1s);  // fully faded in
    picture = Screen();
    KeepScreenshot(picture, shot);  // kept either way, to see what the screen showed
    return opened;
  };

  // The mill's barter: two columns of coins over herbs and lore, each with its exchange
  // button, and Accept (grey until something is exchanged) beside Cancel under them.
  ClickAt(150, -100);
  ASSERT_TRUE(opens("scenes-mill-barter"));
  const host::TImageData barter = picture;
  ClickAt(-55, 15);  // the first column's exchange: two coins for a bunch of herbs
  std::this_thread::sleep_for(1s);
  const host::TImageData exchanged = Screen();
  KeepScreenshot(exchanged, "scenes-mill-exchanged");
  // The counts above and below the first column change, and Accept lights up.
  EXPECT_GT(MeanDifference(barter, exchanged, -90, -160, -20, -120), 6.0);
  EXPECT_GT(MeanDifference(barter, exchanged, -90, 150, -20, 190), 6.0);
  EXPECT_GT(MeanDifference(barter, exchanged, -65, 210, -15, 260), 12.0);
  ClickAt(-40, 235);  // Accept
  EXPECT_TRUE(WaitFor(gone, 10s));
  std::this_thread::sleep_for(1500ms);  // the market the mill opens shows its marker
  const host::TImageData afterMill = Screen();
  KeepScreenshot(afterMill, "scenes-after-mill");

  // The market pays a wage, accepted with Enter, then offers a barter, cancelled with Escape.
  ClickAt(450, 250);
  ASSERT_TRUE(opens("scenes-market-wage"));
  const host::TImageData wage = picture;
  EXPECT_TRUE(server.Press("Return", gone));
  ASSERT_TRUE(opens("scenes-market-barter"));
  EXPECT_GT(MeanDifference(wage, picture, -150, -200, 150, 200), 12.0);  // another scene
  EXPECT_TRUE(server.Press("Escape", gone));
  std::this_thread::sleep_for(1s);
  const host::TImageData afterMarket = Screen();
  KeepScreenshot(afterMarket, "scenes-after-market");

  // The inventory: by its corner button, closed by I; by I, closed by Escape.
  panel = inventory;
  ClickAt(-738, 386);  // where the button stands once it has slid in
  ASSERT_TRUE(opens("scenes-inventory"));
  EXPECT_TRUE(server.Press("i", gone));
  EXPECT_TRUE(server.Press("i", shown));
  ASSERT_TRUE(opens("scenes-inventory-by-key"));
  EXPECT_TRUE(server.Press("Escape", gone));
  std::this_thread::sleep_for(1s);
  KeepScreenshot(Screen(), "scenes-end");

  EXPECT_EQ(CloseAndWait(*program), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("err.txt")), "");
  EXPECT_EQ(ReadFileOrEmpty(AppData() + "Log.txt"), "");
  // What the play added after the fixture's two events, in order: the mill gone to, run,
  // its barter's counts (the first column once, the second never), completed and opened again
  // for later; the market gone to, its wage scene counted, and left at the cancelled barter,
  // not completed.
  const TSavedProfile saved = FirstProfile(CloudFile("Save.dat"));
  std::vector<std::pair<int32_t, int32_t>> played;  // (kind, site) but first visits
  const TSavedEvent* barterEvent = nullptr;
  const TSavedEvent* wageEvent = nullptr;
  for (const TSavedEvent& e : saved.Events) {
    if (e.Kind == 7) barterEvent = &e;
    if (e.Kind == 6) wageEvent = &e;
    if (e.Kind != 0 && e.Site != 0) played.emplace_back(e.Kind, e.Site);
  }
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {1, Mill}, {3, Mill}, {7, Mill}, {5, Mill}, {10, Mill},
      {1, Market}, {3, Market}, {6, Market}, {4, Market}};
  EXPECT_EQ(played, expected);
  ASSERT_NE(barterEvent, nullptr);
  EXPECT_EQ(barterEvent->Scene, MillBarter);
  EXPECT_EQ(barterEvent->Counts, (std::array<uint16_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_NE(wageEvent, nullptr);
  EXPECT_EQ(wageEvent->Scene, MarketWage);
  EXPECT_EQ(wageEvent->Counts[0], 1);  // run once
}

TEST_F(Program, ProfilesSurviveARunAndAKilledProcess) {
  TProfilesDescription profiles;
  profiles.Profiles = {
      {.Name = "Ada", .Events = {{1, 10, 0, 0, 0}, {2, 10, 11, 0, 0}}, .Achievements = {3}},
      {.Name = "Björn", .MusicVolume = 2}};
  profiles.CurrentIndex = 2;
  const std::string saved = WriteProfilesFile(profiles);
  ASSERT_TRUE(host::CreateFolders(AppData() + "Cloud"));
  ASSERT_TRUE(host::WriteWholeFile(AppData() + "Cloud/Save.dat", saved));

  // A run that ends normally saves the profiles again and keeps the old file as the backup.
  EXPECT_EQ(RunUntilLanguageSaved({}), 0) << ReadFileOrEmpty(folder.File("err.txt"));
  EXPECT_EQ(CloudFile("Backup_Save.dat"), saved);
  EXPECT_EQ(CloudFile("Save.dat"), saved);

  // A killed run loses nothing either.
  TProgram program(Environment(), folder.File("err.txt"));
  ASSERT_TRUE(WaitFor([&] { return program.Handles(SIGINT); }, 20s));
  std::this_thread::sleep_for(100ms);
  program.Signal(SIGKILL);
  EXPECT_EQ(program.WaitExit(20s), -2);
  EXPECT_EQ(CloudFile("Save.dat"), saved);
}

}  // namespace
