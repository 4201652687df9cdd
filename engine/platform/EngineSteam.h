#pragma once
// The store client's services as the engine uses them. The interfaces are obtained once at
// start-up; every operation is safe to call when they were not (it then reports failure).

#include <cstdint>
#include <string>

bool SteamAPI_Init();
// Why the store could not start (the folder it could not make and the system's reason); empty
// when it gave none.
std::string GetStoreInitFailure();
bool InitializeSteamInterfaces();
void SteamAPI_RunCallbacks();
void SteamAPI_Shutdown();

std::string SteamAPI_ISteamApps_GetCurrentGameLanguage();

bool SteamAPI_ISteamRemoteStorage_FileExists(const std::string& name);
int32_t SteamAPI_ISteamRemoteStorage_GetFileSize(const std::string& name);
int32_t SteamAPI_ISteamRemoteStorage_FileRead(const std::string& name, void* buffer, int32_t size);
bool SteamAPI_ISteamRemoteStorage_FileWrite(const std::string& name, const void* data,
                                            int32_t size);
bool SteamAPI_ISteamRemoteStorage_FileDelete(const std::string& name);

bool SteamAPI_ISteamUserStats_RequestCurrentStats();
bool SteamAPI_ISteamUserStats_GetAchievement(const std::string& name, bool& achieved);
bool SteamAPI_ISteamUserStats_SetAchievement(const std::string& name);
bool SteamAPI_ISteamUserStats_StoreStats();
