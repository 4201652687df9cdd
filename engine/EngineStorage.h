#pragma once
// Where every file of the program lives, and the one way to test, read, write, copy, delete and
// list them: a file is named by a folder, a name without extension and an extension. The cloud
// folder is the store's remote storage, where a file is always read and written whole. The
// unit also reads the version file and keeps the languages.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineClasses.h"
#include "engine/EngineTypes.h"

namespace host {
class TFile;
}

// The version texts read from the program folder's "Version.str"; "?" and "??" until then.
inline std::string VersionMajor = "?";
inline std::string VersionMinor = "??";

// The two folder levels of the program's application data.
inline constexpr const char* AppDataCompanyFolder = "Brindlewick";
inline constexpr const char* AppDataProductFolder = "Quillmoor";

// A sequence of bytes with a position: a file, or a file held in memory.
class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  virtual int64_t GetSize() const = 0;
  virtual int64_t GetPosition() const = 0;
  // Positions beyond the end are allowed; reads there give nothing.
  virtual void SetPosition(int64_t position) = 0;
  // Reads up to count bytes at the position and moves past them; the number read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes at the position and moves past them; raises when they cannot be written.
  virtual void Write(const void* data, int64_t count) = 0;
  // Finishes a write stream: the content becomes the file. Raises when it cannot be saved. A
  // write stream dropped without a commit leaves a cloud file as it was.
  virtual void Commit() {}

  int64_t GetBytesLeft() const;
  // Reads exactly count bytes or raises "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
  // Replaces bytes with exactly count bytes read at the position, or raises "Stream read error"
  // before anything is allocated when fewer are left.
  virtual void ReadString(std::string& bytes, int64_t count);
};

// Raises "Stream read error" unless count bytes are left: a count read from a file is checked
// with it before anything is allocated.
void CheckBytesLeft(const TStream& stream, int64_t count);
// The next length bytes as a string (none for a length of 0 or less), checked first.
std::string ReadBytes(TStream& stream, int64_t length);
// Little-endian numbers of the binary files. A short read raises "Stream read error".
int32_t ReadInt32(TStream& stream);
uint32_t ReadUInt32(TStream& stream);
uint16_t ReadUInt16(TStream& stream);
float ReadSingle(TStream& stream);
void WriteInt32(TStream& stream, int32_t value);
// The same numbers within bytes in memory, for lists read or written in one piece.
int32_t Int32At(const std::string& bytes, size_t at);
void AppendInt32Bytes(std::string& bytes, int32_t value);

// Bytes in memory, grown by writes.
class TMemoryStream : public TStream {
 public:
  std::string Memory;

  int64_t GetSize() const override { return static_cast<int64_t>(Memory.size()); }
  int64_t GetPosition() const override { return Position; }
  void SetPosition(int64_t position) override { Position = position < 0 ? 0 : position; }
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* data, int64_t count) override;
  // Copies the bytes once, straight from memory.
  void ReadString(std::string& bytes, int64_t count) override;

 protected:
  int64_t Position = 0;
};

// A cloud file held in memory: read whole when created for reading, handed to the store whole
// by Commit when created for writing.
class TCloudStream : public TMemoryStream {
 public:
  bool ForWrite;
  TFolder Folder;
  std::string Name;
  TExtension Ext;

  // For reading, raises "Cloud file "<name>" not found" when the file does not exist, and a
  // failed read when the store's size or byte count is wrong.
  TCloudStream(bool forWrite, TFolder folder, std::string name, TExtension ext);
  // A large buffer is kept for the next cloud stream.
  ~TCloudStream() override;
  // A stream holding at least one byte replaces the cloud file; raises "Failed to save cloud
  // file "<name>"." when the store refuses. An empty stream leaves the file as it was.
  void Commit() override;
};

// A kept buffer of at least capacity bytes and at most twice that, its old bytes still in it (so
// resizing it up to its old size fills nothing); an empty string when none fits or capacity is
// small.
std::string TakeSpareBuffer(size_t capacity);
// Keeps a large buffer for a later TakeSpareBuffer, in place of a smaller one; a small buffer
// is simply freed.
void KeepSpareBuffer(std::string&& buffer);

// A file of the file system.
class TFileStream : public TStream {
 public:
  TFileStream(std::unique_ptr<host::TFile> file, std::string path);
  ~TFileStream() override;

  int64_t GetSize() const override;
  int64_t GetPosition() const override { return Position; }
  void SetPosition(int64_t position) override { Position = position < 0 ? 0 : position; }
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* data, int64_t count) override;
  void Commit() override;

 private:
  std::unique_ptr<host::TFile> File;
  std::string Path;
  int64_t Position = 0;
};

// A name that may become part of a path: 1 to 255 letters, digits, '_', '-' and '.', not
// starting with '.', so it can name neither a folder above nor one below. Operations given any
// other name treat the file as missing.
bool IsPlainName(const std::string& name);
// A plain name without any '.': letters, digits, '_' and '-' only (names read from data files).
bool IsPlainDataName(const std::string& name);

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
// The extension whose text equals text in lower case; extUnknown for any other.
TExtension ExtensionFromText(const std::string& text);

bool FileExistsIn(TFolder folder, const std::string& name, TExtension ext);
// The modification stamp, for equality tests only; -1 when missing, 0 for the cloud.
int64_t GetFileAgeIn(TFolder folder, const std::string& name, TExtension ext);
// A stream at position 0; raises when the file is missing or cannot be read.
std::unique_ptr<TStream> OpenFileRead(TFolder folder, const std::string& name, TExtension ext);
// An empty stream whose Commit makes its content the file; raises when the file cannot be
// created. A file of the file system is created (or truncated) at once.
std::unique_ptr<TStream> OpenFileWrite(TFolder folder, const std::string& name, TExtension ext);
// The whole file as bytes; raises when it is missing or cannot be read.
std::string ReadTextFile(TFolder folder, const std::string& name, TExtension ext);
// Creates or replaces the file with content; raises when it cannot be written.
void WriteTextFile(TFolder folder, const std::string& name, TExtension ext,
                   const std::string& content);
// The same, taking the content: a cloud file is handed to the store from it without another
// copy (empty content leaves a cloud file as it was, as an empty write stream does).
void WriteTextFile(TFolder folder, const std::string& name, TExtension ext, std::string&& content);
// Copies the whole file; false when the source is missing or is the target itself.
bool CopyFileBetween(TFolder fromFolder, const std::string& name, TExtension ext, TFolder toFolder,
                     const std::string& toName);
// Deletes the file; a failure is not reported.
void DeleteFileIn(TFolder folder, const std::string& name, TExtension ext);
// Name + ".flg": false deletes it; true creates it with one byte unless it exists.
void SetFlagFile(TFolder folder, const std::string& name, bool value);
// Content of name + ".str", empty when the file does not exist.
std::string ReadStringFile(TFolder folder, const std::string& name);
// The empty value deletes name + ".str"; otherwise the file is written only when its content
// differs, holding exactly the value's bytes.
void WriteStringFile(TFolder folder, const std::string& name, const std::string& value);
// Lists the folder's plain files one per call: the name without its last extension and the
// extension. The first call starts the listing, later calls continue it whatever folder they
// pass, until EndFindFile. False at the end, and always for the cloud.
bool FindNextFileIn(TFolder folder, std::string& name, TExtension& ext);
void EndFindFile();

// What a language's settings file sets, with the values of a language without one.
struct TLanguageSettings {
  std::string LanguageName = "Unknown";
  std::string DecimalSymbol = ".";
  std::string DigitGroupingSymbol = ",";
  int32_t DigitGroupingAboveValue = 999;
  std::string ColonSymbol = ":";
  std::string PercentSymbol = "%";
  bool IsSpaceless = false;
  std::string WordSeparator = " ";
  float SubtitleDurationPerChar = 0.17f;
};

// One language: a language folder, or an alias ("?" the implicit language, "!" the store's
// language) sharing another entry's folder.
class TLanguage : public TNamedItem, public TLanguageSettings {
 public:
  std::string Folder;  // with a trailing '/'
  bool Loaded = false;

  TLanguage(std::string name, std::string folder);
  // Reads "LanguageSettings.xml" once; later calls change nothing.
  void LoadSettings();
  // Applies one setting of the settings file; unknown keys are ignored.
  static void ApplySetting(void* context, const std::string& id, const std::string& value);
};

// Sorted by name, so "!" and "?" come first.
TContainer& GetLanguages();
// True when name names a language that was not current and it has become current; its
// settings are then published and, with remember, its name is saved as the start language.
bool SetCurrentLanguage(const std::string& name, bool remember);
TLanguage* GetCurrentLanguage();
// The current language's key ("!" or "?" included); empty before any.
std::string GetCurrentLanguageName();
// True when no start language could be decided and the player must choose one.
bool IsLanguageChoiceNeeded();
// Ends the choice and saves the current language as the start language.
void ConfirmCurrentLanguage();
// The display name of a language, reading its settings first; empty for an unknown name.
std::string GetLanguageDisplayName(const std::string& name);

// Forgets every folder, the languages and the version (tests only).
void ResetStorageState();
