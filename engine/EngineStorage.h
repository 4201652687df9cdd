#pragma once
// Where every file of the program lives, and whole-file access to them.

#include <string>

#include "engine/EngineTypes.h"

// The version texts read from the program folder's "Version.str"; "?" and "??" until then.
inline std::string VersionMajor = "?";
inline std::string VersionMinor = "??";

// The two folder levels of the program's application data.
inline constexpr const char* AppDataCompanyFolder = "Brindlewick";
inline constexpr const char* AppDataProductFolder = "Quillmoor";

void InitializeStorage();
void FinalizeStorage();
bool IsStorageReady();
// Where the setting files and the profiles live.
TFolder GetSettingsFolder();

// The folder's path with a trailing '/'; empty for the cloud and for an unset folder.
const std::string& GetFolderPath(TFolder folder);
// The folder's path, the name and the extension text joined (for the cloud: name and text).
std::string BuildFilePath(TFolder folder, const std::string& name, TExtension ext);
// The program folder: the running program's folder, else the folder of argument 0.
std::string FormMainFolder();
// The application-data folder with its two levels (not created); the program folder when the
// user has none.
std::string FormApplicationDataFolder();

bool FileExistsIn(TFolder folder, const std::string& name, TExtension ext);
// The whole file as bytes; raises when it cannot be read.
std::string ReadTextFile(TFolder folder, const std::string& name, TExtension ext);
// Creates or replaces the file with content; raises when it cannot be written.
void WriteTextFile(TFolder folder, const std::string& name, TExtension ext,
                   const std::string& content);
// Deletes the file; a failure is not reported.
void DeleteFileIn(TFolder folder, const std::string& name, TExtension ext);
// Content of name + ".str", empty when the file does not exist.
std::string ReadStringFile(TFolder folder, const std::string& name);

// Forgets every folder and the version (tests only).
void ResetStorageState();
