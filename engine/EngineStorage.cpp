#include "engine/EngineStorage.h"

#include <array>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/Application.h"
#include "engine/platform/EngineSteam.h"
#include "host/HostSystem.h"

namespace {

std::array<std::string, FolderCount> FolderPaths;
bool StorageReady = false;

std::string FolderOf(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return {};
  std::string folder = absolute.parent_path().string();
  if (folder.empty()) return {};
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string CloudName(const std::string& name, TExtension ext) {
  return name + ExtensionTexts[ext];
}

bool IsVersionText(const std::string& text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return text.size() == 4 && digit(text[0]) && text[1] == '.' && digit(text[2]) && digit(text[3]);
}

}  // namespace

std::string FormMainFolder() {
  std::string folder = FolderOf(host::System().GetExecutablePath());
  if (folder.empty()) folder = FolderOf(GetProgramArgumentZero());
  return folder;
}

std::string FormApplicationDataFolder() {
  std::string root = host::System().GetApplicationDataFolder();
  if (root.empty()) return FormMainFolder();
  return root + AppDataCompanyFolder + "/" + AppDataProductFolder + "/";
}

void InitializeStorage() {
  PushExecutionTrack("Initializing Storage");
  std::string main = FormMainFolder();
  if (main.empty()) throw std::runtime_error("Failed to get main folder");
  FolderPaths[folderMain] = main;

  std::string version = ReadStringFile(folderMain, "Version");
  if (IsVersionText(version)) {
    VersionMajor = version.substr(0, 1);
    VersionMinor = version.substr(2, 2);
  }

  FolderPaths[folderCommand] = main;
  FolderPaths[folderBranding] = main + "Branding/";
  FolderPaths[folderImplicitLanguage] = main + "Language/";
  FolderPaths[folderOrdinary] = main + "Ordinary/";

  std::string root = host::System().GetApplicationDataFolder();
  if (root.empty()) {
    FolderPaths[folderAppData] = main;
  } else {
    // A folder that cannot be made shows up later, when a file in it cannot be written.
    std::string product = root + AppDataCompanyFolder + "/" + AppDataProductFolder + "/";
    host::CreateFolders(product);
    FolderPaths[folderAppData] = product;
  }
  StorageReady = true;
  PopExecutionTrack();
}

void FinalizeStorage() {}

bool IsStorageReady() {
  return StorageReady;
}

TFolder GetSettingsFolder() {
  return folderCloud;
}

const std::string& GetFolderPath(TFolder folder) {
  return FolderPaths[folder];
}

std::string BuildFilePath(TFolder folder, const std::string& name, TExtension ext) {
  return FolderPaths[folder] + name + ExtensionTexts[ext];
}

bool FileExistsIn(TFolder folder, const std::string& name, TExtension ext) {
  if (folder == folderCloud) return SteamAPI_ISteamRemoteStorage_FileExists(CloudName(name, ext));
  return host::FileExists(BuildFilePath(folder, name, ext));
}

std::string ReadTextFile(TFolder folder, const std::string& name, TExtension ext) {
  std::string content;
  if (folder == folderCloud) {
    std::string cloudName = CloudName(name, ext);
    if (!SteamAPI_ISteamRemoteStorage_FileExists(cloudName))
      throw std::runtime_error("Cloud file \"" + cloudName + "\" not found");
    int32_t size = SteamAPI_ISteamRemoteStorage_GetFileSize(cloudName);
    content.resize(static_cast<size_t>(size > 0 ? size : 0));
    if (size > 0 && SteamAPI_ISteamRemoteStorage_FileRead(cloudName, content.data(), size) != size)
      throw std::runtime_error("Failed to read cloud file \"" + cloudName + "\"");
    return content;
  }
  std::string path = BuildFilePath(folder, name, ext);
  if (!host::ReadWholeFile(path, content))
    throw std::runtime_error("Failed to read file \"" + path + "\"");
  return content;
}

void WriteTextFile(TFolder folder, const std::string& name, TExtension ext,
                   const std::string& content) {
  if (folder == folderCloud) {
    std::string cloudName = CloudName(name, ext);
    if (!SteamAPI_ISteamRemoteStorage_FileWrite(cloudName, content.data(),
                                                static_cast<int32_t>(content.size())))
      throw std::runtime_error("Failed to save cloud file \"" + cloudName + "\".");
    return;
  }
  std::string path = BuildFilePath(folder, name, ext);
  if (!host::WriteWholeFile(path, content))
    throw std::runtime_error("Failed to write file \"" + path + "\"");
}

void DeleteFileIn(TFolder folder, const std::string& name, TExtension ext) {
  if (folder == folderCloud) {
    SteamAPI_ISteamRemoteStorage_FileDelete(CloudName(name, ext));
    return;
  }
  host::DeleteFile(BuildFilePath(folder, name, ext));
}

std::string ReadStringFile(TFolder folder, const std::string& name) {
  if (!FileExistsIn(folder, name, extString)) return {};
  return ReadTextFile(folder, name, extString);
}

void ResetStorageState() {
  for (std::string& path : FolderPaths) path.clear();
  StorageReady = false;
  VersionMajor = "?";
  VersionMinor = "??";
}
