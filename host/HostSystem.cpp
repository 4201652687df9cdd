#include "host/HostSystem.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

namespace host {
namespace {

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Lock names become file names: keep them to one harmless path component.
std::string SanitiseLockName(const std::string& name) {
  if (name.empty()) return "_";
  std::string result = name;
  for (char& c : result) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-';
    if (!plain) c = '_';
  }
  return result;
}

std::string LockFolder() {
  std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (!runtime.empty() && FolderExists(runtime)) return runtime;
  std::error_code error;
  std::string temp = std::filesystem::temp_directory_path(error).string();
  return error || temp.empty() ? std::string("/tmp") : temp;
}

std::string LockFilePath(const std::string& name) {
  std::string folder = LockFolder();
  if (folder.back() != '/') folder += '/';
  return folder + SanitiseLockName(name) + ".lock";
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool HasDisplay() {
  std::string driver = Environment("SDL_VIDEODRIVER");
  if (driver == "offscreen" || driver == "dummy") return false;
  return !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

class TLinuxSystem final : public TSystem {
 public:
  bool AcquireInstanceLock(const std::string& name) override {
    std::string path = LockFilePath(name);
    // A second request for a lock this process already holds must not fail against itself:
    // flock locks belong to the open file, not to the process. A forked child inherits the
    // record but not the ownership.
    auto held = heldLocks_.find(path);
    if (held != heldLocks_.end() && held->second.Owner == getpid()) return true;
    // The temp folder is shared: never follow a link someone else placed under our name.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return true;  // no place for a lock: run rather than refuse to start
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      bool busy = errno == EWOULDBLOCK;
      close(fd);
      return !busy;
    }
    // The pid lets a second start find us; the fd stays open until the process ends.
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
    heldLocks_[path] = {fd, getpid()};
    return true;
  }

  void SignalRunningInstance(const std::string& name) override {
    std::string content;
    if (!ReadWholeFile(LockFilePath(name), content)) return;
    long pid = 0;
    size_t digits = 0;
    while (digits < content.size() && digits < 10 && content[digits] >= '0' &&
           content[digits] <= '9') {
      pid = pid * 10 + (content[digits] - '0');
      ++digits;
    }
    bool longer = digits < content.size() && content[digits] >= '0' && content[digits] <= '9';
    if (digits == 0 || longer || pid <= 0 || pid == getpid()) return;
    // Only our own program gets the signal: a stale pid may belong to anything by now.
    struct stat theirs {};
    struct stat ours {};
    std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    if (stat(exe.c_str(), &theirs) != 0 || stat("/proc/self/exe", &ours) != 0) return;
    if (theirs.st_dev != ours.st_dev || theirs.st_ino != ours.st_ino) return;
    kill(static_cast<pid_t>(pid), SIGUSR1);
  }

  uint32_t GetTickCount() override {
    return static_cast<uint32_t>(static_cast<uint64_t>(MonotonicNanoseconds() / 1000000));
  }

  bool GetPerformanceFrequency(int64_t& frequency) override {
    frequency = 1000000000;
    return true;
  }

  int64_t GetPerformanceCounter() override { return MonotonicNanoseconds(); }

  std::string GetExecutablePath() override {
    std::vector<char> buffer(4096);
    for (;;) {
      ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
      if (length < 0) return "";
      if (static_cast<size_t>(length) < buffer.size()) {
        return std::string(buffer.data(), static_cast<size_t>(length));
      }
      buffer.resize(buffer.size() * 2);
    }
  }

  std::string GetApplicationDataFolder() override {
    std::string folder = Environment("XDG_DATA_HOME");
    // A relative value is invalid by the XDG rules and falls back to the default.
    if (folder.empty() || folder.front() != '/') {
      std::string home = Environment("HOME");
      if (home.empty()) return "";
      while (home.size() > 1 && home.back() == '/') home.pop_back();
      if (home == "/") home.clear();
      folder = home + "/.local/share";
    }
    if (folder.back() != '/') folder += '/';
    return folder;
  }

  void ShowMessageBox(const std::string& text) override {
    if (HasDisplay() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Error", text.c_str(), nullptr) == 0) {
      return;
    }
    std::string plain;
    plain.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      plain += text[i];
    }
    plain += '\n';
    WriteAll(STDERR_FILENO, plain.data(), plain.size());
  }

  void GetOsVersion(int& major, int& minor) override {
    major = 10;
    minor = 0;
  }

 private:
  struct THeldLock {
    int Fd;
    pid_t Owner;
  };
  std::map<std::string, THeldLock> heldLocks_;
};

TLinuxSystem linuxSystem;
TSystem* installedSystem = nullptr;

}  // namespace

TSystem& System() {
  return installedSystem ? *installedSystem : linuxSystem;
}
void SetSystem(TSystem* system) {
  installedSystem = system;
}
TSystem& LinuxSystem() {
  return linuxSystem;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int64_t GetFileAge(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string result;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (count == 0) break;
    result.append(chunk, static_cast<size_t>(count));
  }
  close(fd);
  if (ok) content.swap(result);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& content) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content.data(), content.size());
  // close can report a delayed write error (NFS, full disk).
  if (close(fd) != 0) ok = false;
  return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  std::string temp = path + ".tmp-" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content.data(), content.size()) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // Makes the rename itself durable. Some file systems cannot sync a folder; the new content
  // is in place either way, so that is not a failure.
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool DeleteFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

bool CreateFolder(const std::string& path) {
  mkdir(path.c_str(), 0755);
  return FolderExists(path);
}

bool CreateFolders(const std::string& path) {
  std::string failure;
  return CreateFolders(path, failure);
}

bool CreateFolders(const std::string& path, std::string& failure) {
  failure.clear();
  auto make = [&failure](const std::string& level) {
    if (level.empty() || mkdir(level.c_str(), 0755) == 0 || FolderExists(level)) return;
    // Something that is not a folder standing in the way reports EEXIST, which reads as if
    // all were well.
    const int error = errno == EEXIST ? ENOTDIR : errno;
    if (failure.empty())
      failure = "Cannot create folder \"" + level + "\": " + std::generic_category().message(error);
  };
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    make(path.substr(0, slash));
  make(path);
  if (FolderExists(path)) {
    failure.clear();
    return true;
  }
  if (failure.empty()) failure = "Cannot create folder \"" + path + "\"";
  return false;
}

bool ListFolder(const std::string& path, bool folders, std::vector<std::string>& names) {
  names.clear();
  DIR* folder = opendir(path.c_str());
  if (!folder) return false;
  std::string base = path;
  if (!base.empty() && base.back() != '/') base += '/';
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Links count as what they point to, like every other file operation here.
    bool isFolder = FolderExists(base + name);
    bool isFile = !isFolder && FileExists(base + name);
    if (folders ? isFolder : isFile) names.push_back(std::move(name));
  }
  closedir(folder);
  return true;
}

std::unique_ptr<TFile> TFile::OpenRead(const std::string& path) {
  if (!FileExists(path)) return nullptr;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TFile>(new TFile(fd));
}

std::unique_ptr<TFile> TFile::OpenWrite(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TFile>(new TFile(fd));
}

TFile::~TFile() {
  Close();
}

int64_t TFile::GetSize() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

int64_t TFile::ReadAt(int64_t position, void* buffer, int64_t count) const {
  if (fd_ < 0 || position < 0 || count < 0) return -1;
  int64_t done = 0;
  char* bytes = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t got = pread(fd_, bytes + done, static_cast<size_t>(count - done), position + done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool TFile::WriteAt(int64_t position, const void* data, int64_t count) {
  if (fd_ < 0 || position < 0 || count < 0) return false;
  if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return false;
  return WriteAll(fd_, static_cast<const char*>(data), static_cast<size_t>(count));
}

bool TFile::Close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  fd_ = -1;
  return close(fd) == 0;
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
  static constexpr std::string_view Marker = ".tmp-";
  std::vector<std::string> names;
  if (!ListFolder(folder, false, names)) return;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  for (const std::string& name : names) {
    const size_t at = name.rfind(Marker);
    if (at == std::string::npos || at == 0) continue;
    const std::string digits = name.substr(at + Marker.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Our own pid cannot have a write under way yet: such a file is an earlier process's.
    // Any other pid that exists may be an instance writing right now.
    if (pid <= 0 || (pid != getpid() && (kill(pid, 0) == 0 || errno != ESRCH))) continue;
    unlink((base + name).c_str());
  }
}

void TFramePacer::Wait(int64_t periodNanoseconds) {
  const int64_t now = MonotonicNanoseconds();
  const int64_t due = last_ + periodNanoseconds;
  if (last_ != 0 && now < due) {
    const int64_t rest = due - now;
    timespec remaining{static_cast<time_t>(rest / 1000000000),
                       static_cast<long>(rest % 1000000000)};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
  }
  last_ = MonotonicNanoseconds();
}

void SleepMilliseconds(uint32_t milliseconds) {
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace host
