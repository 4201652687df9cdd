#pragma once
// Operating-system services: single instance, clocks, folders, files and the message box.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The services behind a replaceable interface, so tests can script clocks, the message box and
// the instance lock. Everything else in this header is plain Linux code without a seam.
class TSystem {
 public:
  virtual ~TSystem() = default;

  // Takes the single-instance lock of that name for the life of the process; false when another
  // live process holds it.
  virtual bool AcquireInstanceLock(const std::string& name) = 0;
  // Asks the process holding the lock to bring its window forward. Best effort: nothing is
  // reported when it cannot be reached.
  virtual void SignalRunningInstance(const std::string& name) = 0;

  // Milliseconds since an arbitrary start; wraps like a 32-bit counter.
  virtual uint32_t GetTickCount() = 0;
  // Counts per second of the performance counter; false when there is none.
  virtual bool GetPerformanceFrequency(int64_t& frequency) = 0;
  virtual int64_t GetPerformanceCounter() = 0;

  // Full path of the running program, empty when it cannot be found.
  virtual std::string GetExecutablePath() = 0;
  // The user's application-data folder ($XDG_DATA_HOME or ~/.local/share) with a trailing '/',
  // empty when there is none. The folder is not created.
  virtual std::string GetApplicationDataFolder() = 0;

  // A modal box with a warning icon; standard error when there is no display.
  virtual void ShowMessageBox(const std::string& text) = 0;

  // The version reported to the start-up check.
  virtual void GetOsVersion(int& major, int& minor) = 0;
};

// The services in use: the Linux implementation unless a test installed its own.
TSystem& System();
// Installs a replacement (not owned); nullptr restores the Linux implementation.
void SetSystem(TSystem* system);
// The Linux implementation itself, for fakes that replace only some services.
TSystem& LinuxSystem();

// Files and folders. Paths are plain UTF-8 byte strings.
bool FileExists(const std::string& path);  // a plain file (not a folder)
bool FolderExists(const std::string& path);
// Modification time in nanoseconds since the epoch, -1 when the file is missing.
int64_t GetFileAge(const std::string& path);
// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);
// Creates or truncates the file and writes content; false on any failure.
bool WriteWholeFile(const std::string& path, const std::string& content);
// Writes through a temporary file in the same folder, flushed to disk and renamed over the
// target, so the target is always either the old or the new content.
bool WriteFileAtomically(const std::string& path, const std::string& content);
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// Creates one folder level; true when it exists afterwards.
bool CreateFolder(const std::string& path);
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// The same; when the folder is missing afterwards, failure names the first level that could
// not be made and the system's reason ("Cannot create folder "/x/y": Permission denied").
bool CreateFolders(const std::string& path, std::string& failure);

// The names of the plain files (folders: false) or of the folders (folders: true) directly in
// the folder, in the order the system lists them; false when the folder cannot be read.
bool ListFolder(const std::string& path, bool folders, std::vector<std::string>& names);

// An open file, closed when destroyed.
class TFile {
 public:
  // Opens an existing file for reading; nullptr when it cannot be opened.
  static std::unique_ptr<TFile> OpenRead(const std::string& path);
  // Creates the file or truncates it, for writing; nullptr when it cannot be opened.
  static std::unique_ptr<TFile> OpenWrite(const std::string& path);
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile();

  // The size in bytes, -1 when it cannot be told.
  int64_t GetSize() const;
  // Reads up to count bytes at position; the number read, -1 on failure.
  int64_t ReadAt(int64_t position, void* buffer, int64_t count) const;
  // Writes every byte at position; false on failure.
  bool WriteAt(int64_t position, const void* data, int64_t count);
  // Closes the file; false when the system reports a failure of the last writes.
  bool Close();

 private:
  explicit TFile(int fd) : fd_(fd) {}
  int fd_;
};

// Removes what WriteFileAtomically left in the folder when its process was killed before the
// rename: the temporary files of processes that no longer run. A file of a live process
// (another instance in the middle of a write) stays.
void RemoveStaleTemporaryFiles(const std::string& folder);

void SleepMilliseconds(uint32_t milliseconds);

// Holds a steady rhythm: each Wait returns no sooner than the period after the previous one
// returned, sleeping for the rest when it is called early. A late call does not wait.
class TFramePacer {
 public:
  void Wait(int64_t periodNanoseconds);
  void Reset() { last_ = 0; }

 private:
  int64_t last_ = 0;
};

}  // namespace host
