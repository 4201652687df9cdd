#pragma once
// The store client: cloud files, achievements and statistics, and the game language.

#include <cstdint>
#include <memory>
#include <string>

namespace host {

// Interface version texts the engine asks for.
inline constexpr const char* StoreClientVersion = "SteamClient017";
inline constexpr const char* StoreAppsVersion = "STEAMAPPS_INTERFACE_VERSION008";
inline constexpr const char* StoreRemoteStorageVersion = "STEAMREMOTESTORAGE_INTERFACE_VERSION014";
inline constexpr const char* StoreUserStatsVersion = "STEAMUSERSTATS_INTERFACE_VERSION011";

class TStore {
 public:
  virtual ~TStore() = default;

  // Life cycle.
  virtual bool Init() = 0;
  // After a failed Init: why, for the user to act on; empty when there is nothing to tell.
  virtual std::string GetInitFailure() { return {}; }
  virtual void Shutdown() = 0;
  virtual void RunCallbacks() = 0;

  // Connection and interfaces: a pipe of 0 is no connection; GetInterface is false when the
  // store does not offer the interface of that version text.
  virtual int32_t GetUser() = 0;
  virtual int32_t GetPipe() = 0;
  virtual bool GetInterface(const std::string& version) = 0;

  // Apps.
  virtual std::string GetCurrentGameLanguage() = 0;

  // Remote storage. Names are bare file names ("Save.dat"); anything else is refused: it does
  // not exist, reads nothing and cannot be written.
  virtual bool FileExists(const std::string& name) = 0;
  virtual int32_t GetFileSize(const std::string& name) = 0;
  // Copies up to size bytes into buffer; returns the count copied (0 when it cannot be read).
  virtual int32_t FileRead(const std::string& name, void* buffer, int32_t size) = 0;
  // Stores the whole file at once; false when refused.
  virtual bool FileWrite(const std::string& name, const void* data, int32_t size) = 0;
  virtual bool FileDelete(const std::string& name) = 0;

  // User statistics and achievements.
  virtual bool RequestCurrentStats() = 0;
  virtual bool GetAchievement(const std::string& name, bool& achieved) = 0;
  virtual bool SetAchievement(const std::string& name) = 0;
  virtual bool StoreStats() = 0;
};

// A bare file name: not empty, no '/', no NUL, not "." or "..".
bool IsBareFileName(const std::string& name);

// The game language for a locale text such as "de_DE.UTF-8": "german", "french", ...,
// "english" for anything unknown or empty.
std::string LanguageFromLocale(const std::string& locale);

// The store kept on this machine: cloud files in <folder>Cloud/, achievements in
// <folder>Achievements.txt. The folder ends with '/'. Its start removes the temporary files
// that writes of processes no longer running left behind.
std::unique_ptr<TStore> CreateLocalStore(const std::string& folder);

// The store in use; SetStore takes ownership (nullptr removes it). Store() needs one set.
bool HasStore();
TStore& Store();
void SetStore(std::unique_ptr<TStore> store);

}  // namespace host
