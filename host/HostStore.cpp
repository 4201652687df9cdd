#include "host/HostStore.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>

#include "host/HostSystem.h"

namespace host {
namespace {

struct TLanguageCode {
  const char* Code;
  const char* Language;
};

// The store's language names for the locale's language codes.
constexpr TLanguageCode LanguageCodes[] = {
    {"de", "german"},    {"en", "english"},   {"fr", "french"},    {"es", "spanish"},
    {"it", "italian"},   {"pl", "polish"},    {"ru", "russian"},   {"pt", "portuguese"},
    {"nl", "dutch"},     {"ja", "japanese"},  {"ko", "koreana"},   {"zh", "schinese"},
    {"cs", "czech"},     {"hu", "hungarian"}, {"tr", "turkish"},   {"sv", "swedish"},
    {"da", "danish"},    {"fi", "finnish"},   {"no", "norwegian"}, {"nb", "norwegian"},
    {"uk", "ukrainian"},
};

constexpr const char* AchievementsFileName = "Achievements.txt";

// An achievement name is one line of the achievements file.
bool IsAchievementName(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

class TLocalStore final : public TStore {
 public:
  explicit TLocalStore(std::string folder)
      : folder_(std::move(folder)), cloud_(folder_ + "Cloud/") {}

  bool Init() override {
    failure_.clear();
    if (!CreateFolders(cloud_, failure_)) return false;
    RemoveStaleTemporaryFiles(folder_);
    RemoveStaleTemporaryFiles(cloud_);
    LoadAchievements();
    return true;
  }

  std::string GetInitFailure() override { return failure_; }

  void Shutdown() override {}
  void RunCallbacks() override {}

  int32_t GetUser() override { return 1; }
  int32_t GetPipe() override { return 1; }

  bool GetInterface(const std::string& version) override {
    return version == StoreClientVersion || version == StoreAppsVersion ||
           version == StoreRemoteStorageVersion || version == StoreUserStatsVersion;
  }

  std::string GetCurrentGameLanguage() override {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value && *value) return LanguageFromLocale(value);
    }
    return LanguageFromLocale("");
  }

  bool FileExists(const std::string& name) override {
    return IsBareFileName(name) && host::FileExists(cloud_ + name);
  }

  int32_t GetFileSize(const std::string& name) override {
    struct stat info {};
    if (!IsBareFileName(name) || stat((cloud_ + name).c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode) || info.st_size > INT32_MAX) {
      return 0;
    }
    return static_cast<int32_t>(info.st_size);
  }

  int32_t FileRead(const std::string& name, void* buffer, int32_t size) override {
    if (!FileExists(name) || !buffer || size <= 0) return 0;
    std::ifstream in(cloud_ + name, std::ios::binary);
    in.read(static_cast<char*>(buffer), size);
    return static_cast<int32_t>(in.gcount());
  }

  bool FileWrite(const std::string& name, const void* data, int32_t size) override {
    if (!IsBareFileName(name) || size < 0 || (size > 0 && !data)) return false;
    std::string content(static_cast<const char*>(data), static_cast<size_t>(size));
    return WriteFileAtomically(cloud_ + name, content);
  }

  bool FileDelete(const std::string& name) override {
    return IsBareFileName(name) && DeleteFile(cloud_ + name);
  }

  bool RequestCurrentStats() override { return true; }

  bool GetAchievement(const std::string& name, bool& achieved) override {
    achieved = achieved_.count(name) != 0;
    return true;
  }

  bool SetAchievement(const std::string& name) override {
    if (!IsAchievementName(name)) return false;
    achieved_.insert(name);
    return true;
  }

  bool StoreStats() override {
    std::string content;
    for (const std::string& name : achieved_) content += name + "\n";
    return WriteFileAtomically(folder_ + AchievementsFileName, content);
  }

 private:
  void LoadAchievements() {
    achieved_.clear();
    std::string content;
    if (!ReadWholeFile(folder_ + AchievementsFileName, content)) return;
    size_t start = 0;
    while (start < content.size()) {
      size_t end = content.find('\n', start);
      if (end == std::string::npos) end = content.size();
      std::string line = content.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (IsAchievementName(line)) achieved_.insert(line);
      start = end + 1;
    }
  }

  std::string folder_;
  std::string cloud_;
  std::string failure_;
  std::set<std::string> achieved_;  // sorted, so the stored file is too
};

std::unique_ptr<TStore> currentStore;

}  // namespace

bool IsBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::string LanguageFromLocale(const std::string& locale) {
  std::string code = locale.substr(0, locale.find_first_of("_.@"));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const TLanguageCode& entry : LanguageCodes) {
    if (code == entry.Code) return entry.Language;
  }
  return "english";
}

std::unique_ptr<TStore> CreateLocalStore(const std::string& folder) {
  std::string withSlash = folder;
  if (!withSlash.empty() && withSlash.back() != '/') withSlash += '/';
  return std::make_unique<TLocalStore>(withSlash);
}

bool HasStore() {
  return currentStore != nullptr;
}

TStore& Store() {
  if (!currentStore) throw std::logic_error("No store is in use");
  return *currentStore;
}

void SetStore(std::unique_ptr<TStore> store) {
  currentStore = std::move(store);
}

}  // namespace host
