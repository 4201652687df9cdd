/*
 * Forwards store requests to the host's store object, with three flags deciding which groups of
 * requests may reach it. SteamAPI_Init must come first, since it makes sure a store exists and
 * starts it; InitializeSteamInterfaces then obtains the interfaces and raises the flags. While a
 * flag is down, the operations behind it answer false, 0 or an empty string without touching the
 * store. Callbacks, shutdown and the failure text depend only on whether a store exists.
 */
#include "engine/platform/EngineSteam.h"

#include "engine/EngineStorage.h"
#include "host/HostStore.h"

namespace {

// A flag rises only after a store was found, which is why the operations behind it call
// host::Store() directly instead of going through StoreOrNull.
bool HasApps = false;
bool HasRemoteStorage = false;
bool HasUserStats = false;

host::TStore* StoreOrNull() {
  return host::HasStore() ? &host::Store() : nullptr;
}

}  // namespace

bool SteamAPI_Init() {
  // Flags from an earlier start are dropped, so InitializeSteamInterfaces has to run again after
  // each SteamAPI_Init.
  HasApps = HasRemoteStorage = HasUserStats = false;
  // The program keeps its store beside its own application data unless one was handed in.
  if (!host::HasStore()) host::SetStore(host::CreateLocalStore(FormApplicationDataFolder()));
  return host::Store().Init();
}

std::string GetStoreInitFailure() {
  host::TStore* store = StoreOrNull();
  return store ? store->GetInitFailure() : std::string();
}

bool InitializeSteamInterfaces() {
  host::TStore* store = StoreOrNull();
  if (!store) return false;
  store->GetUser();
  // A pipe of 0 counts as no connection, and set-up stops before any flag is raised.
  if (store->GetPipe() == 0) return false;
  if (!store->GetInterface(host::StoreClientVersion)) return false;
  // The interfaces are requested in a fixed order and the first refusal ends the sequence. Flags
  // already raised stay up: if only user stats are refused, the result is false, yet the language
  // and remote files still work.
  HasApps = store->GetInterface(host::StoreAppsVersion);
  if (!HasApps) return false;
  HasRemoteStorage = store->GetInterface(host::StoreRemoteStorageVersion);
  if (!HasRemoteStorage) return false;
  HasUserStats = store->GetInterface(host::StoreUserStatsVersion);
  return HasUserStats;
}

void SteamAPI_RunCallbacks() {
  if (host::TStore* store = StoreOrNull()) store->RunCallbacks();
}

void SteamAPI_Shutdown() {
  if (host::TStore* store = StoreOrNull()) store->Shutdown();
  // Lowering the flags makes later calls fail quietly instead of reaching a store that has been
  // shut down.
  HasApps = HasRemoteStorage = HasUserStats = false;
}

std::string SteamAPI_ISteamApps_GetCurrentGameLanguage() {
  return HasApps ? host::Store().GetCurrentGameLanguage() : std::string();
}

bool SteamAPI_ISteamRemoteStorage_FileExists(const std::string& name) {
  return HasRemoteStorage && host::Store().FileExists(name);
}

int32_t SteamAPI_ISteamRemoteStorage_GetFileSize(const std::string& name) {
  return HasRemoteStorage ? host::Store().GetFileSize(name) : 0;
}

int32_t SteamAPI_ISteamRemoteStorage_FileRead(const std::string& name, void* buffer, int32_t size) {
  return HasRemoteStorage ? host::Store().FileRead(name, buffer, size) : 0;
}

bool SteamAPI_ISteamRemoteStorage_FileWrite(const std::string& name, const void* data,
                                            int32_t size) {
  return HasRemoteStorage && host::Store().FileWrite(name, data, size);
}

bool SteamAPI_ISteamRemoteStorage_FileDelete(const std::string& name) {
  return HasRemoteStorage && host::Store().FileDelete(name);
}

bool SteamAPI_ISteamUserStats_RequestCurrentStats() {
  return HasUserStats && host::Store().RequestCurrentStats();
}

bool SteamAPI_ISteamUserStats_GetAchievement(const std::string& name, bool& achieved) {
  // Set first, so the caller reads a definite false even when the store is not asked.
  achieved = false;
  return HasUserStats && host::Store().GetAchievement(name, achieved);
}

bool SteamAPI_ISteamUserStats_SetAchievement(const std::string& name) {
  return HasUserStats && host::Store().SetAchievement(name);
}

bool SteamAPI_ISteamUserStats_StoreStats() {
  return HasUserStats && host::Store().StoreStats();
}
