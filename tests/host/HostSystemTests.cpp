/*
 * Runs the host's system layer against the real operating system: locks, signals, clocks,
 * environment variables and files. Behaviour between processes is tested with forked children,
 * which report through pipes or their exit status. Variables such as the runtime folder are set
 * before the fork, so that the children inherit them. The file tests work in a temporary folder
 * and also check what is left in it after a failure.
 */
#include "host/HostSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/HostWindow.h"
#include "tests/support/Fakes.h"

namespace {

using testing_support::ReadFileOrEmpty;
using testing_support::TTempFolder;

using testing_support::TEnvironment;

// Retries when a signal interrupts the wait. A child killed by a signal gives -1, so it cannot
// pass for exit code 0.
int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tries the lock from a fresh process, so this test process never holds it.
bool AcquireInChild(const std::string& name) {
  pid_t pid = fork();
  if (pid == 0) _exit(host::LinuxSystem().AcquireInstanceLock(name) ? 0 : 1);
  return WaitForExit(pid) == 0;
}

// A process that holds the lock until Release.
class THolder {
 public:
  explicit THolder(const std::string& name) {
    // The ready pipe carries one byte from the child saying whether it got the lock. The release
    // pipe carries no data; closing its write end is what tells the child to stop.
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) std::abort();
    Pid = fork();
    if (Pid == 0) {
      close(ready[0]);
      // Without this the child would hold a write end itself, and its read below would never see
      // end of file.
      close(release[1]);
      char acquired = host::LinuxSystem().AcquireInstanceLock(name) ? 1 : 0;
      (void)!write(ready[1], &acquired, 1);
      char byte;
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    // With the parent's copy closed, the read below returns 0 instead of blocking if the child
    // dies before it reports.
    close(ready[1]);
    close(release[0]);
    releaseFd_ = release[1];
    char acquired = 0;
    Acquired = read(ready[0], &acquired, 1) == 1 && acquired == 1;
    close(ready[0]);
  }
  ~THolder() { Release(); }
  void Release() {
    if (releaseFd_ < 0) return;
    close(releaseFd_);
    releaseFd_ = -1;
    // Waiting here makes sure that the process, and its lock, are gone before Release returns.
    WaitForExit(Pid);
  }

  pid_t Pid = -1;
  bool Acquired = false;

 private:
  int releaseFd_ = -1;
};

class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override { env.Set("XDG_RUNTIME_DIR", folder.Path().c_str()); }

  TTempFolder folder;
  TEnvironment env;
};

TEST_F(InstanceLockTest, SecondProcessIsRefusedUntilTheHolderEnds) {
  THolder holder("Game");
  ASSERT_TRUE(holder.Acquired);
  EXPECT_EQ(ReadFileOrEmpty(folder.File("Game.lock")), std::to_string(holder.Pid) + "\n");
  EXPECT_FALSE(AcquireInChild("Game"));
  EXPECT_TRUE(AcquireInChild("Other"));

  holder.Release();
  EXPECT_TRUE(AcquireInChild("Game"));
}

TEST_F(InstanceLockTest, OwnLockCanBeAskedForAgainButNotByAChild) {
  EXPECT_TRUE(host::LinuxSystem().AcquireInstanceLock("Own"));
  EXPECT_TRUE(host::LinuxSystem().AcquireInstanceLock("Own"));
  // The forked child inherits whatever this process remembers about owning the lock, and still
  // must be refused.
  EXPECT_FALSE(AcquireInChild("Own"));
}

TEST_F(InstanceLockTest, NamesBecomeOnePlainFileName) {
  // Characters other than letters, digits, - and _ turn into _, one for one: ../x y becomes
  // ___x_y, which cannot lead out of the folder. An empty name becomes a single _.
  const std::pair<const char*, const char*> cases[] = {
      {"Quill-moor_2", "Quill-moor_2.lock"},
      {"a/b", "a_b.lock"},
      {"../x y", "___x_y.lock"},
      {"", "_.lock"},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(AcquireInChild(name));
    EXPECT_TRUE(host::FileExists(folder.File(file)));
  }
}

TEST_F(InstanceLockTest, WithoutRuntimeFolderTheTempFolderIsUsed) {
  env.Set("TMPDIR", folder.Path().c_str());
  const std::string missing = folder.File("missing");
  for (const char* runtime : {missing.c_str(), static_cast<const char*>(nullptr)}) {
    env.Set("XDG_RUNTIME_DIR", runtime);
    // The file of the previous round is removed, so its presence afterwards proves that a new one
    // was made.
    host::DeleteFile(folder.File("Temp.lock"));
    EXPECT_TRUE(AcquireInChild("Temp"));
    EXPECT_TRUE(host::FileExists(folder.File("Temp.lock")));
  }
}

TEST_F(InstanceLockTest, SignalReachesTheRunningInstance) {
  host::TMessage drained;
  // The child inherits the queue, and a message left in it would be taken for the answer to the
  // signal.
  while (host::MessageQueue().PeekMessage(drained)) {
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);  // never hang the suite when the signal does not come
    // Handlers and lock come before the ready byte: by default SIGUSR1 ends a process, and the
    // sender finds its target through the lock file.
    host::InstallSignalHandlers();
    bool acquired = host::LinuxSystem().AcquireInstanceLock("Signal");
    (void)!write(ready[1], "x", 1);
    host::TMessage message;
    do {
      host::MessageQueue().WaitMessage();
    } while (!host::MessageQueue().PeekMessage(message));
    _exit(acquired && message.Kind == host::msgActivateRequest ? 0 : 1);
  }
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);

  host::LinuxSystem().SignalRunningInstance("Signal");
  EXPECT_EQ(WaitForExit(pid), 0);
}

TEST_F(InstanceLockTest, NothingIsSignalledButOurOwnProgram) {
  // Another program under a recorded pid: SIGUSR1 would end it.
  int execed[2];
  // Until exec the child still runs this program and could rightly be signalled, so the test must
  // wait for it. Close-on-exec shuts the write end at that moment, and the read below sees end of
  // file.
  ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
  pid_t other = fork();
  if (other == 0) {
    execl("/bin/sleep", "sleep", "10", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(execed[1]);
  char byte;
  ASSERT_EQ(read(execed[0], &byte, 1), 0);  // end of file once exec closed the pipe
  close(execed[0]);

  // Asked from a process in a group of its own: a pid of 0 or its own would end it, and
  // nothing else.
  pid_t asker = fork();
  if (asker == 0) {
    setpgid(0, 0);
    // The contents name a live foreign process, no number at all, zero, and the asker itself; none
    // may lead to a signal. If one ended the asker, WaitForExit below would give -1.
    const std::string contents[] = {std::to_string(other) + "\n", "", "abc", "0\n",
                                    std::to_string(getpid()) + "\n"};
    for (const std::string& content : contents) {
      if (!host::WriteWholeFile(folder.File("Stale.lock"), content)) _exit(1);
      host::LinuxSystem().SignalRunningInstance("Stale");
    }
    host::LinuxSystem().SignalRunningInstance("Missing");
    _exit(0);
  }
  EXPECT_EQ(WaitForExit(asker), 0);
  host::SleepMilliseconds(50);

  int status = 0;
  // With WNOHANG a result of 0 means the child is still running; the pause before it gives a
  // wrongly sent signal time to arrive.
  EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "the other program was signalled";
  kill(other, SIGKILL);
  waitpid(other, &status, 0);
}

TEST(HostSystemTest, ClocksAdvanceWithSleep) {
  host::TSystem& system = host::LinuxSystem();
  int64_t frequency = 0;
  ASSERT_TRUE(system.GetPerformanceFrequency(frequency));
  EXPECT_EQ(frequency, 1000000000);

  uint32_t tick = system.GetTickCount();
  int64_t counter = system.GetPerformanceCounter();
  host::SleepMilliseconds(20);
  // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 14 is 20.
  EXPECT_GE(static_cast<uint32_t>(system.GetTickCount() - tick), 20u);
  EXPECT_GE(system.GetPerformanceCounter() - counter, 20000000);
}

// Early calls are held back to the period after the previous return; a late one returns at once
// and starts the rhythm anew from its own return.
TEST(HostSystemTest, FramePacerHoldsEarlyCallsToThePeriod) {
  host::TSystem& system = host::LinuxSystem();
  constexpr int64_t period = 20000000;
  host::TFramePacer pacer;
  pacer.Wait(period);  // the first call only sets the rhythm
  const int64_t start = system.GetPerformanceCounter();
  for (int i = 0; i < 4; ++i) pacer.Wait(period);
  EXPECT_GE(system.GetPerformanceCounter() - start, 4 * period);

  host::SleepMilliseconds(50);  // late: no wait
  const int64_t late = system.GetPerformanceCounter();
  pacer.Wait(period);
  const int64_t afterLate = system.GetPerformanceCounter();
  EXPECT_LT(afterLate - late, period);
  pacer.Wait(period);
  // The clock was read a moment after Wait set its new rhythm, so slightly less than a full period
  // may remain; 1 ms is allowed for that.
  EXPECT_GE(system.GetPerformanceCounter() - afterLate, period - 1000000);
}

TEST(HostSystemTest, ReportsThisProgramAndVersionTen) {
  std::string path = host::LinuxSystem().GetExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(host::FileExists(path));
  // The name of the test program is fixed here, so renaming it breaks this check.
  EXPECT_EQ(std::filesystem::path(path).filename(), "HostTests");

  int major = 0;
  int minor = -1;
  host::LinuxSystem().GetOsVersion(major, minor);
  EXPECT_EQ(major, 10);
  EXPECT_EQ(minor, 0);
}

TEST(HostSystemTest, InstalledSystemReplacesTheLinuxOne) {
  {
    testing_support::TFakeSystem fake;
    EXPECT_EQ(&host::System(), &fake);
  }
  EXPECT_EQ(&host::System(), &host::LinuxSystem());
}

TEST(HostSystemTest, ApplicationDataFolder) {
  struct TCase {
    const char* DataHome;  // nullptr: unset
    const char* Home;
    const char* Expected;
  };
  // An absolute XDG_DATA_HOME wins; an empty or relative one is passed over for HOME plus
  // .local/share. Folders end in exactly one slash, even for a HOME of /, and with neither
  // variable usable the result is empty.
  const TCase cases[] = {
      {"/data/x", "/home/u", "/data/x/"},
      {"/data/x/", "/home/u", "/data/x/"},
      {"relative/x", "/home/u", "/home/u/.local/share/"},
      {"", "/home/u", "/home/u/.local/share/"},
      {nullptr, "/home/u/", "/home/u/.local/share/"},
      {nullptr, "/", "/.local/share/"},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.DataHome ? c.DataHome : "(unset)") + " " +
                 (c.Home ? c.Home : "(unset)"));
    TEnvironment env;
    env.Set("XDG_DATA_HOME", c.DataHome);
    env.Set("HOME", c.Home);
    EXPECT_EQ(host::LinuxSystem().GetApplicationDataFolder(), c.Expected);
  }
}

TEST(HostSystemTest, MessageBoxWithoutDisplayGoesToStandardError) {
  struct TCase {
    const char* Display;
    const char* Wayland;
    const char* Driver;
  };
  // Empty display variables count as unset, and a driver without a screen sends the text to
  // standard error even where a display is named.
  const TCase cases[] = {
      {nullptr, nullptr, nullptr},
      {"", "", nullptr},
      {":0", nullptr, "offscreen"},
      {nullptr, "wayland-0", "dummy"},
  };
  TTempFolder folder;
  for (const TCase& c : cases) {
    TEnvironment env;
    env.Set("DISPLAY", c.Display);
    env.Set("WAYLAND_DISPLAY", c.Wayland);
    env.Set("SDL_VIDEODRIVER", c.Driver);

    std::string capture = folder.File("stderr");
    int saved = dup(STDERR_FILENO);
    int file = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    // No assertion may return between the two dup2 calls, or standard error would stay redirected
    // for the tests that follow.
    host::LinuxSystem().ShowMessageBox("Failed to start\r\nline two\rthree");
    dup2(saved, STDERR_FILENO);
    close(saved);

    // A carriage return before a line feed is dropped, a lone one stays, and a final newline is
    // added.
    EXPECT_EQ(ReadFileOrEmpty(capture), "Failed to start\nline two\rthree\n");
  }
}

class HostFilesTest : public testing::Test {
 protected:
  TTempFolder folder;

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(HostFilesTest, KindsOfPath) {
  ASSERT_TRUE(host::WriteWholeFile(folder.File("file"), "x"));
  ASSERT_TRUE(host::CreateFolder(folder.File("sub")));
  struct TCase {
    std::string Path;
    bool File;
    bool Folder;
    bool HasAge;
  };
  const TCase cases[] = {
      {folder.File("file"), true, false, true},
      {folder.File("sub"), false, true, true},
      {folder.File("missing"), false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(host::FileExists(c.Path), c.File);
    EXPECT_EQ(host::FolderExists(c.Path), c.Folder);
    EXPECT_EQ(host::GetFileAge(c.Path) > 0, c.HasAge);
    if (!c.HasAge) {
      EXPECT_EQ(host::GetFileAge(c.Path), -1);
    }
  }
}

TEST_F(HostFilesTest, WholeFileRoundTripKeepsEveryByte) {
  const std::string content("a\0b\r\n\xff", 6);
  ASSERT_TRUE(host::WriteWholeFile(folder.File("data"), content));
  ASSERT_TRUE(host::WriteWholeFile(folder.File("data"), content));  // truncates, not appends
  std::string read;
  ASSERT_TRUE(host::ReadWholeFile(folder.File("data"), read));
  EXPECT_EQ(read, content);
}

TEST_F(HostFilesTest, FailedReadsAndWritesLeaveNothing) {
  std::string content = "unchanged";
  EXPECT_FALSE(host::ReadWholeFile(folder.File("missing"), content));
  ASSERT_TRUE(host::CreateFolder(folder.File("sub")));
  EXPECT_FALSE(host::ReadWholeFile(folder.File("sub"), content));
  // A failed read must leave the caller's string as it was.
  EXPECT_EQ(content, "unchanged");

  EXPECT_FALSE(host::WriteWholeFile(folder.File("none/file"), "x"));
  EXPECT_FALSE(host::WriteFileAtomically(folder.File("none/file"), "x"));
  EXPECT_FALSE(host::WriteFileAtomically(folder.File("sub"), "x"));  // cannot replace a folder
  // The listing shows that neither failed atomic write left its temporary file behind.
  EXPECT_EQ(Listing(), std::vector<std::string>{"sub"});
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("sub")));
}

TEST_F(HostFilesTest, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFile) {
  // The old text is longer on purpose: writing over it without truncation would leave new content,
  // longer instead of new.
  ASSERT_TRUE(host::WriteWholeFile(folder.File("Save.dat"), "old content, longer"));
  ASSERT_TRUE(host::WriteFileAtomically(folder.File("Save.dat"), "new"));
  EXPECT_EQ(ReadFileOrEmpty(folder.File("Save.dat")), "new");
  ASSERT_TRUE(host::WriteFileAtomically(folder.File("Fresh.dat"), ""));
  EXPECT_TRUE(host::FileExists(folder.File("Fresh.dat")));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Fresh.dat", "Save.dat"}));
}

TEST_F(HostFilesTest, DeleteRenameAndCreateFolder) {
  ASSERT_TRUE(host::WriteWholeFile(folder.File("a"), "x"));
  EXPECT_TRUE(host::RenameFile(folder.File("a"), folder.File("b")));
  EXPECT_FALSE(host::RenameFile(folder.File("a"), folder.File("c")));
  EXPECT_TRUE(host::DeleteFile(folder.File("b")));
  EXPECT_FALSE(host::DeleteFile(folder.File("b")));

  EXPECT_TRUE(host::CreateFolder(folder.File("new")));
  EXPECT_TRUE(host::CreateFolder(folder.File("new/")));  // already there
  // Unlike CreateFolders, this makes one level only, so a missing parent is a failure.
  EXPECT_FALSE(host::CreateFolder(folder.File("missing/new")));
  ASSERT_TRUE(host::WriteWholeFile(folder.File("plain"), "x"));
  EXPECT_FALSE(host::CreateFolder(folder.File("plain")));
}

}  // namespace
