/*
 * Fakes of the host's system, store, message queue and window keep their state in public fields,
 * which a test sets to script answers and reads to see which calls came. Construction (of the
 * scope, for the store) fills the host's slot and destruction puts null there, not an earlier
 * fake, so two of one kind must not overlap. The other helpers undo their changes to disk and
 * environment, or turn a file or an exception into a string.
 */
#include "tests/support/Fakes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TFakeSystem::TFakeSystem() {
  host::SetSystem(this);
}
TFakeSystem::~TFakeSystem() {
  host::SetSystem(nullptr);
}

bool TFakeSystem::AcquireInstanceLock(const std::string&) {
  ++LockCalls;
  return LockResult;
}

void TFakeSystem::SignalRunningInstance(const std::string&) {
  ++SignalCalls;
}

bool TFakeSystem::GetPerformanceFrequency(int64_t& frequency) {
  if (!HasFrequency) return false;
  frequency = Frequency;
  return true;
}

void TFakeSystem::GetOsVersion(int& major, int& minor) {
  major = OsMajor;
  minor = OsMinor;
}

bool TMemoryStore::Init() {
  // Counted and journalled whatever the result, so a failed Init shows up too.
  ++InitCalls;
  if (Journal) Journal->push_back("Store.Init");
  return InitResult;
}

void TMemoryStore::Shutdown() {
  ++ShutdownCalls;
  if (Journal) Journal->push_back("Store.Shutdown");
}

bool TMemoryStore::GetInterface(const std::string& version) {
  return MissingInterfaces.count(version) == 0;
}

bool TMemoryStore::FileExists(const std::string& name) {
  return host::IsBareFileName(name) && Files.count(name) != 0;
}

int32_t TMemoryStore::GetFileSize(const std::string& name) {
  auto it = Files.find(name);
  // A missing file is 0 bytes whatever SizeError says; a 10-byte one with SizeError -2 reports 8.
  return it == Files.end() ? 0 : static_cast<int32_t>(it->second.size()) + SizeError;
}

int32_t TMemoryStore::FileRead(const std::string& name, void* buffer, int32_t size) {
  auto it = Files.find(name);
  if (it == Files.end() || size <= 0) return 0;
  // The shortfall comes off what could be delivered, not off the request: 8 bytes asked of a
  // 10-byte file with ReadShortfall 3 gives 8, then 5. The floor of 0 keeps a negative count from
  // memcpy.
  int32_t count = std::min<int32_t>(size, static_cast<int32_t>(it->second.size()));
  count = std::max<int32_t>(count - ReadShortfall, 0);
  std::memcpy(buffer, it->second.data(), static_cast<size_t>(count));
  return count;
}

bool TMemoryStore::FileWrite(const std::string& name, const void* data, int32_t size) {
  ++WriteCalls;
  if (RefuseWrites || !host::IsBareFileName(name) || size < 0) return false;
  Files[name].assign(static_cast<const char*>(data), static_cast<size_t>(size));
  return true;
}

bool TMemoryStore::FileDelete(const std::string& name) {
  return Files.erase(name) != 0;
}

bool TMemoryStore::RequestCurrentStats() {
  ++RequestStatsCalls;
  return true;
}

bool TMemoryStore::GetAchievement(const std::string& name, bool& achieved) {
  achieved = Achieved.count(name) != 0;
  return true;
}

bool TMemoryStore::SetAchievement(const std::string& name) {
  if (RefuseSetAchievement) return false;
  Achieved.insert(name);
  return true;
}

bool TMemoryStore::StoreStats() {
  ++StoreStatsCalls;
  return true;
}

TStoreScope::TStoreScope() {
  auto store = std::make_unique<TMemoryStore>();
  // The raw pointer is taken before the move empties store; the host owns the object from then on,
  // so Store() is good only while it stays in the slot.
  store_ = store.get();
  host::SetStore(std::move(store));
}

TStoreScope::~TStoreScope() {
  host::SetStore(nullptr);
}

TScriptedQueue::TScriptedQueue() {
  host::SetMessageQueue(this);
}
TScriptedQueue::~TScriptedQueue() {
  host::SetMessageQueue(nullptr);
}

void TScriptedQueue::WaitMessage() {
  ++WaitCalls;
  // OnIdle may post a message, hence the second check. Nothing is taken out here; PeekMessage does
  // that.
  if (Pending.empty() && OnIdle) OnIdle();
  if (Pending.empty()) Pending.push_back({host::msgQuit, 0, 0});
}

bool TScriptedQueue::PeekMessage(host::TMessage& message) {
  if (Pending.empty()) return false;
  message = Pending.front();
  Pending.pop_front();
  return true;
}

TFakeWindow::TFakeWindow() {
  host::SetGameWindow(this);
}
TFakeWindow::~TFakeWindow() {
  host::SetGameWindow(nullptr);
}

bool TFakeWindow::Open(std::string& error) {
  Calls.push_back("Open");
  if (!OpenResult) error = "no display";
  return OpenResult;
}

bool TFakeWindow::Create(std::string& error) {
  Calls.push_back("Create");
  if (!CreateResult) error = "no window";
  Created = CreateResult;
  return CreateResult;
}

void TFakeWindow::Close() {
  Calls.push_back("Close");
  Created = false;
}

void TFakeWindow::GetDisplaySize(int32_t& width, int32_t& height) {
  width = DisplayWidth;
  height = DisplayHeight;
}

void TFakeWindow::ShowFullScreen(int32_t width, int32_t height) {
  Calls.push_back("FullScreen " + std::to_string(width) + "x" + std::to_string(height));
}

void TFakeWindow::ShowWindowed(int32_t width, int32_t height) {
  Calls.push_back("Windowed " + std::to_string(width) + "x" + std::to_string(height));
}

TTempFolder::TTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = std::string(buffer.data()) + "/";
}

TTempFolder::~TTempFolder() {
  std::error_code error;
  // The error_code overload reports a failed removal instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, error);
}

namespace {

void PutEnvironment(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

}  // namespace

TEnvironment::~TEnvironment() {
  // Newest first, so a variable set twice ends at its oldest value: going from "a" to "b" to "c"
  // saves a, b and restores b, a.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    PutEnvironment(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
}

void TEnvironment::Set(const char* name, const char* value) {
  const char* old = std::getenv(name);
  // Copied before the change, since setenv may invalidate what getenv returned; nullopt records
  // that the variable was unset.
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  PutEnvironment(name, value);
}

std::string ReadFileOrEmpty(const std::string& path) {
  std::string content;
  host::ReadWholeFile(path, content);
  return content;
}

std::string MessageOf(const std::function<void()>& run) {
  // Exceptions of other types pass through to the caller.
  try {
    run();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(nothing thrown)";
}

}  // namespace testing_support
