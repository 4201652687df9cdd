// Folders, files, streams and the cloud; the languages are in EngineStorageLanguages.cpp.

#include "engine/EngineStorage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/EngineStorageInternal.h"
#include "engine/EngineUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSteam.h"
#include "host/HostSystem.h"

namespace {

std::array<std::string, FolderCount> FolderPaths;
bool StorageReady = false;

// One listing at a time, taken whole when it starts.
bool ListingOpen = false;
std::vector<std::string> ListingNames;
size_t ListingIndex = 0;

// Memory reserved beyond a cloud file's old size for its rewrite.
constexpr size_t CloudWriteReserve = 10240;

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

// A folder without a path has no files: an unset folder must never turn into a path relative
// to wherever the program was started.
bool IsReachable(TFolder folder, const std::string& name) {
  return IsPlainName(name) && (folder == folderCloud || !FolderPaths[folder].empty());
}

// Large buffers kept from one use for the next: a big file read or rewritten again takes
// pages already held, where a new buffer of that size would come fresh from the system (page
// faults on every load and save), and a kept buffer needs no zero fill up to its old size. A
// save holds two cloud buffers at once (the new content, the old file for the backup); the
// rest is for the profiles' state blocks.
constexpr size_t SpareBufferMinimum = size_t{1} << 20;
std::array<std::string, 8> SpareBuffers;

void FreeSpareBuffers() {
  for (std::string& spare : SpareBuffers) spare = std::string();
}

// Hands the whole content to the store as one file; content that is empty changes nothing.
void CommitCloudFile(const std::string& name, TExtension ext, const std::string& content) {
  if (content.empty()) return;
  std::string cloudName = CloudName(name, ext);
  if (!IsPlainName(name) || content.size() > INT32_MAX ||
      !SteamAPI_ISteamRemoteStorage_FileWrite(cloudName, content.data(),
                                              static_cast<int32_t>(content.size())))
    throw std::runtime_error("Failed to save cloud file " + Quoted(cloudName) + ".");
}

}  // namespace

std::string TakeSpareBuffer(size_t capacity) {
  if (capacity < SpareBufferMinimum) return {};
  // A spare more than twice the size asked for stays for a use that needs it.
  std::string* best = nullptr;
  for (std::string& spare : SpareBuffers) {
    if (spare.capacity() >= capacity && spare.capacity() / 2 <= capacity &&
        (!best || spare.capacity() < best->capacity()))
      best = &spare;
  }
  return best ? std::exchange(*best, std::string()) : std::string();
}

void KeepSpareBuffer(std::string&& buffer) {
  if (buffer.capacity() < SpareBufferMinimum) return;
  std::string* smallest = &SpareBuffers[0];
  for (std::string& spare : SpareBuffers)
    if (spare.capacity() < smallest->capacity()) smallest = &spare;
  if (smallest->capacity() < buffer.capacity()) *smallest = std::move(buffer);
}

int64_t TStream::GetBytesLeft() const {
  int64_t left = GetSize() - GetPosition();
  return left > 0 ? left : 0;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count < 0 || count > GetBytesLeft() || Read(buffer, count) != count)
    throw std::runtime_error("Stream read error");
}

void TStream::ReadString(std::string& bytes, int64_t count) {
  CheckBytesLeft(*this, count);
  bytes.resize(static_cast<size_t>(count > 0 ? count : 0));
  ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void CheckBytesLeft(const TStream& stream, int64_t count) {
  if (count > stream.GetBytesLeft()) throw std::runtime_error("Stream read error");
}

std::string ReadBytes(TStream& stream, int64_t length) {
  if (length <= 0) return {};
  std::string bytes;
  stream.ReadString(bytes, length);
  return bytes;
}

namespace {

uint32_t UInt32Of(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

}  // namespace

uint32_t ReadUInt32(TStream& stream) {
  uint8_t bytes[4];
  stream.ReadBuffer(bytes, 4);
  return UInt32Of(bytes);
}

int32_t Int32At(const std::string& bytes, size_t at) {
  return static_cast<int32_t>(UInt32Of(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
}

namespace {

std::array<char, 4> Int32Bytes(int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
          static_cast<char>(bits >> 24)};
}

}  // namespace

void AppendInt32Bytes(std::string& bytes, int32_t value) {
  const std::array<char, 4> little = Int32Bytes(value);
  bytes.append(little.data(), little.size());
}

int32_t ReadInt32(TStream& stream) {
  return static_cast<int32_t>(ReadUInt32(stream));
}

uint16_t ReadUInt16(TStream& stream) {
  uint8_t bytes[2];
  stream.ReadBuffer(bytes, 2);
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

float ReadSingle(TStream& stream) {
  const uint32_t bits = ReadUInt32(stream);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void WriteInt32(TStream& stream, int32_t value) {
  const std::array<char, 4> little = Int32Bytes(value);
  stream.Write(little.data(), 4);
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t left = GetSize() - Position;
  if (count <= 0 || left <= 0) return 0;
  if (count > left) count = left;
  std::memcpy(buffer, Memory.data() + Position, static_cast<size_t>(count));
  Position += count;
  return count;
}

void TMemoryStream::ReadString(std::string& bytes, int64_t count) {
  CheckBytesLeft(*this, count);
  if (count <= 0) {
    bytes.clear();
    return;
  }
  bytes.assign(Memory, static_cast<size_t>(Position), static_cast<size_t>(count));
  Position += count;
}

void TMemoryStream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  const auto* bytes = static_cast<const char*>(data);
  auto position = static_cast<size_t>(Position);
  auto length = static_cast<size_t>(count);
  // A position past the end leaves zeros up to it.
  if (position > Memory.size()) Memory.append(position - Memory.size(), '\0');
  // Bytes over the old content are overwritten, the rest appended: growth never fills with
  // zeros what the copy then overwrites, and it grows the capacity geometrically.
  size_t over = std::min(length, Memory.size() - position);
  std::memcpy(Memory.data() + position, bytes, over);
  Memory.append(bytes + over, length - over);
  Position += count;
}

TCloudStream::TCloudStream(bool forWrite, TFolder folder, std::string name, TExtension ext)
    : ForWrite(forWrite), Folder(folder), Name(std::move(name)), Ext(ext) {
  std::string cloudName = CloudName(Name, Ext);
  bool exists = IsPlainName(Name) && SteamAPI_ISteamRemoteStorage_FileExists(cloudName);
  int32_t size = exists ? SteamAPI_ISteamRemoteStorage_GetFileSize(cloudName) : 0;
  if (ForWrite) {
    const size_t reserve = (size > 0 ? static_cast<size_t>(size) : 0) + CloudWriteReserve;
    Memory = TakeSpareBuffer(reserve);
    Memory.clear();
    Memory.reserve(reserve);
    return;
  }
  if (!exists) throw std::runtime_error("Cloud file " + Quoted(cloudName) + " not found");
  // A size or count the store gets wrong must fail the read: a buffer padded with zeros would
  // be parsed as if it were the file.
  if (size < 0) throw std::runtime_error("Failed to read cloud file " + Quoted(cloudName));
  // The whole buffer is overwritten by the read, or the read fails: a kept buffer's old bytes
  // are never parsed.
  Memory = TakeSpareBuffer(static_cast<size_t>(size));
  Memory.resize(static_cast<size_t>(size));
  if (size > 0 && SteamAPI_ISteamRemoteStorage_FileRead(cloudName, Memory.data(), size) != size)
    throw std::runtime_error("Failed to read cloud file " + Quoted(cloudName));
}

TCloudStream::~TCloudStream() {
  KeepSpareBuffer(std::move(Memory));
}

void TCloudStream::Commit() {
  if (ForWrite) CommitCloudFile(Name, Ext, Memory);
}

TFileStream::TFileStream(std::unique_ptr<host::TFile> file, std::string path)
    : File(std::move(file)), Path(std::move(path)) {}

TFileStream::~TFileStream() = default;

int64_t TFileStream::GetSize() const {
  return File ? File->GetSize() : 0;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (!File || count <= 0) return 0;
  int64_t got = File->ReadAt(Position, buffer, count);
  if (got < 0) throw std::runtime_error("Stream read error");
  Position += got;
  return got;
}

void TFileStream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  if (!File || !File->WriteAt(Position, data, count))
    throw std::runtime_error("Stream write error in " + Quoted(Path));
  Position += count;
}

void TFileStream::Commit() {
  if (File && !File->Close()) throw std::runtime_error("Stream write error in " + Quoted(Path));
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool IsPlainDataName(const std::string& name) {
  return IsPlainName(name) && name.find('.') == std::string::npos;
}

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

void SetFolderPath(TFolder folder, const std::string& path) {
  FolderPaths[folder] = path;
}

void InitializeStorage() {
  PushExecutionTrack("Initializing Storage");
  FreeLanguages();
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
  CollectLanguages();

  FolderPaths[folderOrdinary] = main + "Ordinary/";
  std::string appData = FormApplicationDataFolder();
  // A folder that cannot be made shows up later, when a file in it cannot be written.
  if (appData != main) host::CreateFolders(appData);
  FolderPaths[folderAppData] = appData;

  StorageReady = true;
  ChooseStartLanguage();
  PopExecutionTrack();
}

void FinalizeStorage() {
  EndFindFile();
  FreeSpareBuffers();
  FreeLanguages();
}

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

TExtension ExtensionFromText(const std::string& text) {
  std::string lower = LowerCase(text);
  for (int i = 0; i < ExtensionCount; ++i)
    if (lower == ExtensionTexts[i]) return static_cast<TExtension>(i);
  return extUnknown;
}

bool FileExistsIn(TFolder folder, const std::string& name, TExtension ext) {
  if (!IsReachable(folder, name)) return false;
  if (folder == folderCloud) return SteamAPI_ISteamRemoteStorage_FileExists(CloudName(name, ext));
  return host::FileExists(BuildFilePath(folder, name, ext));
}

int64_t GetFileAgeIn(TFolder folder, const std::string& name, TExtension ext) {
  if (folder == folderCloud) return 0;
  if (!IsReachable(folder, name)) return -1;
  return host::GetFileAge(BuildFilePath(folder, name, ext));
}

std::unique_ptr<TStream> OpenFileRead(TFolder folder, const std::string& name, TExtension ext) {
  if (folder == folderCloud) return std::make_unique<TCloudStream>(false, folder, name, ext);
  std::string path = BuildFilePath(folder, name, ext);
  std::unique_ptr<host::TFile> file;
  if (IsReachable(folder, name)) file = host::TFile::OpenRead(path);
  if (!file) throw std::runtime_error("Cannot open file " + Quoted(path));
  return std::make_unique<TFileStream>(std::move(file), path);
}

std::unique_ptr<TStream> OpenFileWrite(TFolder folder, const std::string& name, TExtension ext) {
  if (folder == folderCloud) return std::make_unique<TCloudStream>(true, folder, name, ext);
  std::string path = BuildFilePath(folder, name, ext);
  std::unique_ptr<host::TFile> file;
  if (IsReachable(folder, name)) file = host::TFile::OpenWrite(path);
  if (!file) throw std::runtime_error("Cannot create file " + Quoted(path));
  return std::make_unique<TFileStream>(std::move(file), path);
}

std::string ReadTextFile(TFolder folder, const std::string& name, TExtension ext) {
  if (folder == folderCloud) {
    TCloudStream stream(false, folder, name, ext);
    return std::move(stream.Memory);
  }
  std::string path = BuildFilePath(folder, name, ext);
  std::string content;
  if (!IsReachable(folder, name) || !host::FileExists(path) || !host::ReadWholeFile(path, content))
    throw std::runtime_error("Cannot open file " + Quoted(path));
  return content;
}

void WriteTextFile(TFolder folder, const std::string& name, TExtension ext,
                   const std::string& content) {
  std::unique_ptr<TStream> stream = OpenFileWrite(folder, name, ext);
  stream->Write(content.data(), static_cast<int64_t>(content.size()));
  stream->Commit();
}

void WriteTextFile(TFolder folder, const std::string& name, TExtension ext, std::string&& content) {
  if (folder != folderCloud) {
    WriteTextFile(folder, name, ext, std::as_const(content));
    return;
  }
  CommitCloudFile(name, ext, content);
  KeepSpareBuffer(std::move(content));
}

bool CopyFileBetween(TFolder fromFolder, const std::string& name, TExtension ext, TFolder toFolder,
                     const std::string& toName) {
  if (!FileExistsIn(fromFolder, name, ext)) return false;
  if (fromFolder == toFolder && name == toName) return false;
  // The whole source is read before the target is opened, so a target that turns out to be
  // the source itself (two folders with one path) cannot be truncated under the read.
  WriteTextFile(toFolder, toName, ext, ReadTextFile(fromFolder, name, ext));
  return true;
}

void DeleteFileIn(TFolder folder, const std::string& name, TExtension ext) {
  if (!IsReachable(folder, name)) return;
  if (folder == folderCloud) {
    SteamAPI_ISteamRemoteStorage_FileDelete(CloudName(name, ext));
    return;
  }
  host::DeleteFile(BuildFilePath(folder, name, ext));
}

void SetFlagFile(TFolder folder, const std::string& name, bool value) {
  if (!value) {
    DeleteFileIn(folder, name, extFlag);
    return;
  }
  if (FileExistsIn(folder, name, extFlag)) return;
  WriteTextFile(folder, name, extFlag, std::string(1, '\x01'));
}

std::string ReadStringFile(TFolder folder, const std::string& name) {
  if (!FileExistsIn(folder, name, extString)) return {};
  return ReadTextFile(folder, name, extString);
}

void WriteStringFile(TFolder folder, const std::string& name, const std::string& value) {
  if (value.empty()) {
    DeleteFileIn(folder, name, extString);
    return;
  }
  if (FileExistsIn(folder, name, extString) && ReadTextFile(folder, name, extString) == value)
    return;
  WriteTextFile(folder, name, extString, value);
}

bool FindNextFileIn(TFolder folder, std::string& name, TExtension& ext) {
  if (folder == folderCloud) return false;
  if (!ListingOpen) {
    ListingOpen = true;
    ListingIndex = 0;
    ListingNames.clear();
    if (!FolderPaths[folder].empty()) host::ListFolder(FolderPaths[folder], false, ListingNames);
  }
  while (ListingIndex < ListingNames.size()) {
    const std::string& file = ListingNames[ListingIndex++];
    size_t dot = file.rfind('.');
    std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    // A name that could not be opened again later is not listed at all.
    if (!IsPlainName(base)) continue;
    name = base;
    ext = dot == std::string::npos ? extUnknown : ExtensionFromText(file.substr(dot));
    return true;
  }
  return false;
}

void EndFindFile() {
  ListingOpen = false;
  ListingNames.clear();
  ListingIndex = 0;
}

void ResetStorageState() {
  for (std::string& path : FolderPaths) path.clear();
  StorageReady = false;
  VersionMajor = "?";
  VersionMinor = "??";
  EndFindFile();
  FreeSpareBuffers();
  FreeLanguages();
  PublishDefaultLanguageSettings();
}
