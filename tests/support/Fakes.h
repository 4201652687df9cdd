#pragma once
// Stand-ins for the host services: a scriptable system, an in-memory store, a scripted message
// queue and a temporary folder. Each installs itself for its lifetime.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/HostStore.h"
#include "host/HostSystem.h"
#include "host/HostWindow.h"

namespace testing_support {

// Clocks, lock, folders and the message box under the test's control; files stay real.
class TFakeSystem : public host::TSystem {
 public:
  bool LockResult = true;
  int LockCalls = 0;
  int SignalCalls = 0;
  uint32_t Tick = 1000;
  bool HasFrequency = true;
  int64_t Frequency = 1000;
  int64_t Counter = 0;
  std::string ExecutablePath;  // of a program inside a temporary folder
  std::string AppDataFolder;   // with a trailing '/'; empty means none
  std::vector<std::string> MessageBoxes;
  int OsMajor = 10;
  int OsMinor = 0;

  TFakeSystem();
  ~TFakeSystem() override;

  bool AcquireInstanceLock(const std::string& name) override;
  void SignalRunningInstance(const std::string& name) override;
  uint32_t GetTickCount() override { return Tick; }
  bool GetPerformanceFrequency(int64_t& frequency) override;
  int64_t GetPerformanceCounter() override { return Counter; }
  std::string GetExecutablePath() override { return ExecutablePath; }
  std::string GetApplicationDataFolder() override { return AppDataFolder; }
  void ShowMessageBox(const std::string& text) override { MessageBoxes.push_back(text); }
  void GetOsVersion(int& major, int& minor) override;
};

// The store in memory, with refusals to order. Installed as the store for its lifetime.
class TMemoryStore : public host::TStore {
 public:
  bool InitResult = true;
  std::string InitFailure;  // the reason a failed Init gives
  int32_t User = 1;
  int32_t Pipe = 1;
  std::set<std::string> MissingInterfaces;
  std::string Language = "english";
  std::map<std::string, std::string> Files;
  bool RefuseWrites = false;
  int WriteCalls = 0;
  // Faults of a store that gets its files wrong: the size it reports is off by SizeError, and
  // reads deliver ReadShortfall bytes fewer than asked.
  int32_t SizeError = 0;
  int32_t ReadShortfall = 0;
  std::set<std::string> Achieved;
  bool RefuseSetAchievement = false;
  int InitCalls = 0;
  int ShutdownCalls = 0;
  int CallbackRuns = 0;
  int RequestStatsCalls = 0;
  int StoreStatsCalls = 0;
  // When set, life-cycle calls are appended here ("Store.Init", "Store.Shutdown").
  std::vector<std::string>* Journal = nullptr;

  bool Init() override;
  std::string GetInitFailure() override { return InitFailure; }
  void Shutdown() override;
  void RunCallbacks() override { ++CallbackRuns; }
  int32_t GetUser() override { return User; }
  int32_t GetPipe() override { return Pipe; }
  bool GetInterface(const std::string& version) override;
  std::string GetCurrentGameLanguage() override { return Language; }
  bool FileExists(const std::string& name) override;
  int32_t GetFileSize(const std::string& name) override;
  int32_t FileRead(const std::string& name, void* buffer, int32_t size) override;
  bool FileWrite(const std::string& name, const void* data, int32_t size) override;
  bool FileDelete(const std::string& name) override;
  bool RequestCurrentStats() override;
  bool GetAchievement(const std::string& name, bool& achieved) override;
  bool SetAchievement(const std::string& name) override;
  bool StoreStats() override;
};

// Hands a store to the host for the scope's lifetime and takes it away again.
class TStoreScope {
 public:
  TStoreScope();
  ~TStoreScope();
  TMemoryStore& Store() { return *store_; }

 private:
  TMemoryStore* store_;
};

// Delivers the scripted messages; when it would block with nothing pending it calls OnIdle,
// and when that adds nothing either it posts a quit message so a faulty loop cannot hang.
class TScriptedQueue : public host::TMessageQueue {
 public:
  std::deque<host::TMessage> Pending;
  std::function<void()> OnIdle;
  int WaitCalls = 0;

  TScriptedQueue();
  ~TScriptedQueue() override;
  void WaitMessage() override;
  bool PeekMessage(host::TMessage& message) override;
  void PostMessage(const host::TMessage& message) override { Pending.push_back(message); }
};

// A window that only writes down what it was asked, with keys held as the test says.
// Installed as the game window for its lifetime.
class TFakeWindow : public host::TGameWindow {
 public:
  int32_t DisplayWidth = 1920;
  int32_t DisplayHeight = 1080;
  bool OpenResult = true;
  bool CreateResult = true;
  std::set<host::TKey> Keys;
  bool TextInput = false;
  bool Created = false;
  std::string Title;
  // "Open", "Create", "Close", "FullScreen 1920x1080", "Windowed 1536x864", "Raise", "Paint".
  std::vector<std::string> Calls;
  // Runs inside Raise, after the call is written down (a test's failure to raise, say).
  std::function<void()> OnRaise;

  TFakeWindow();
  ~TFakeWindow() override;
  bool Open(std::string& error) override;
  bool Create(std::string& error) override;
  void Close() override;
  void GetDisplaySize(int32_t& width, int32_t& height) override;
  void ShowFullScreen(int32_t width, int32_t height) override;
  void ShowWindowed(int32_t width, int32_t height) override;
  void SetTitle(const std::string& text) override { Title = text; }
  void Raise() override {
    Calls.push_back("Raise");
    if (OnRaise) OnRaise();
  }
  void PaintBlack() override { Calls.push_back("Paint"); }
  bool IsKeyDown(host::TKey key) override { return Keys.count(key) != 0; }
  void SetTextInput(bool on) override { TextInput = on; }
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  // The path with a trailing '/'.
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Sets environment variables for one test and puts the old values back.
class TEnvironment {
 public:
  TEnvironment() = default;
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;
  ~TEnvironment();
  // nullptr removes the variable.
  void Set(const char* name, const char* value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string ReadFileOrEmpty(const std::string& path);

// The message of the std::runtime_error that run throws, or "(nothing thrown)".
std::string MessageOf(const std::function<void()>& run);

}  // namespace testing_support
