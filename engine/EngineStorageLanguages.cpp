// The languages: which folders count, their settings files, the start language and the
// settings the rest of the program reads.

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/EngineStorageInternal.h"
#include "engine/EngineUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSteam.h"
#include "host/HostSystem.h"

namespace {

constexpr const char* SettingsFileName = "LanguageSettings.xml";
constexpr const char* StartLanguageFile = "StartLanguage";

// TLanguage objects are reached only through this list, and CurrentLanguage points into it without
// owning anything. Replacing or freeing the list therefore has to clear that pointer as well,
// which is what FreeLanguages does.
std::unique_ptr<TContainer> Languages;
TLanguage* CurrentLanguage = nullptr;
bool LanguageChoiceNeeded = false;

// Created on first use, so a lookup before CollectLanguages or after FreeLanguages finds an empty
// list, not a null pointer.
TContainer& LanguageList() {
  if (!Languages) Languages = std::make_unique<TContainer>(true, true);
  return *Languages;
}

// An empty name finds nothing, so a missing StartLanguage file simply lets ChooseStartLanguage
// move on to its next candidate. The cast relies on the list holding TLanguage objects only.
TLanguage* FindLanguage(const std::string& name) {
  if (name.empty()) return nullptr;
  return static_cast<TLanguage*>(LanguageList().Find(name));
}

void AddLanguage(const std::string& name, const std::string& folder) {
  LanguageList().Add(new TLanguage(name, folder), true);
}

// CheckUtf8Char measures the first character, which must fill the whole text. A no-break space (2
// bytes, length 2) passes; ".," (2 bytes, length 1) does not.
bool IsOneCharacter(const std::string& text) {
  size_t length = 0;
  return !text.empty() && CheckUtf8Char(text.data(), text.size(), length) && length == text.size();
}

// A folder of "Languages" counts when its name starts with a letter and has no dot; it must
// also be a plain name, since it becomes part of every language file's path.
bool IsLanguageFolderName(const std::string& name) {
  if (!IsPlainDataName(name)) return false;
  char first = name[0];
  return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

// Copies the values into the globals of EngineTypes.h. A TLanguage changed afterwards has no
// effect on them until it is published again.
void Publish(const TLanguageSettings& language) {
  LanguageName = language.LanguageName;
  DecimalSymbol = language.DecimalSymbol;
  DigitGroupingSymbol = language.DigitGroupingSymbol;
  DigitGroupingAboveValue = language.DigitGroupingAboveValue;
  ColonSymbol = language.ColonSymbol;
  PercentSymbol = language.PercentSymbol;
  IsSpaceless = language.IsSpaceless;
  WordSeparator = language.WordSeparator;
  SubtitleDurationPerChar = language.SubtitleDurationPerChar;
}

}  // namespace

TLanguage::TLanguage(std::string name, std::string folder)
    : TNamedItem(std::move(name)), Folder(std::move(folder)) {}

void TLanguage::LoadSettings() {
  PushExecutionTrack("Loading language settings");
  if (!Loaded) {
    // Set before reading, so a file that could not be read is not tried again and the language
    // keeps its defaults.
    Loaded = true;
    static_cast<TLanguageSettings&>(*this) = TLanguageSettings();
    std::string path = Folder + SettingsFileName;
    if (host::FileExists(path)) {
      std::string content;
      if (!host::ReadWholeFile(path, content))
        throw std::runtime_error("Cannot open file \"" + path + "\"");
      // Settings read before a malformed part are kept; the file is named in the log when
      // it is malformed or no settings file at all.
      bool rootFound = false;
      if (!ParseXmlItems(content, "language", "setting", ApplySetting, this, &rootFound) ||
          !rootFound)
        AddLogMessage("Failed to load language settings " + Quoted(path));
    }
  }
  PopExecutionTrack();
}

void TLanguage::ApplySetting(void* context, const std::string& id, const std::string& value) {
  TLanguage& language = *static_cast<TLanguage*>(context);
  if (id == "LanguageName") {
    language.LanguageName = value;
  } else if (id == "DecimalSymbol") {
    if (IsOneCharacter(value)) language.DecimalSymbol = value;
  } else if (id == "DigitGroupingSymbol") {
    if (IsOneCharacter(value)) language.DigitGroupingSymbol = value;
  } else if (id == "DigitGroupingAboveValue") {
    // On text that is no integer ParseInteger leaves its target alone, so the default of 999
    // stays.
    ParseInteger(value, language.DigitGroupingAboveValue);
  } else if (id == "ColonSymbol") {
    language.ColonSymbol = value;
  } else if (id == "PercentSymbol") {
    language.PercentSymbol = value;
  } else if (id == "IsSpaceless") {
    // Case does not matter. Any value but "yes" leaves both fields at their defaults.
    if (UpperCase(value) == "YES") {
      language.IsSpaceless = true;
      language.WordSeparator = "\xE2\x80\x8B";  // U+200B
    }
  } else if (id == "SubtitleDurationPerCharMS") {
    int32_t milliseconds = 170;
    if (!ParseInteger(value, milliseconds)) milliseconds = 170;
    // Milliseconds become seconds: "250" gives 0.25, and unreadable text gives 0.17.
    language.SubtitleDurationPerChar = static_cast<float>(milliseconds) * 0.001f;
  }
}

void CollectLanguages() {
  FreeLanguages();
  LanguageList();
  const std::string& implicit = GetFolderPath(folderImplicitLanguage);
  if (!implicit.empty() && host::FileExists(implicit + SettingsFileName))
    AddLanguage("?", implicit);

  std::string folders = GetFolderPath(folderMain) + "Languages/";
  std::vector<std::string> names;
  host::ListFolder(folders, true, names);
  for (const std::string& name : names) {
    if (!IsLanguageFolderName(name)) continue;
    std::string folder = folders + name + "/";
    // The key is capitalised but the path keeps the folder's own spelling: "french" is listed as
    // "French". The store's name is capitalised the same way below, so the two match.
    if (host::FileExists(folder + SettingsFileName)) AddLanguage(CapitaliseFirst(name), folder);
  }
  if (LanguageList().Count == 0)
    throw std::runtime_error("Failed to find at least one language folder");

  TLanguage* store = FindLanguage(CapitaliseFirst(SteamAPI_ISteamApps_GetCurrentGameLanguage()));
  // The alias is a separate entry that loads its own settings, so switching between "!" and the
  // language it stands for counts as a change.
  if (store) AddLanguage("!", store->Folder);
}

// Expects no current language, as CollectLanguages leaves it, because SetCurrentLanguage also
// returns false for the one already current. Saving "!" stores the alias, so a later start follows
// whatever language the store then reports.
void ChooseStartLanguage() {
  if (SetCurrentLanguage(GetCommandLanguage(), true)) return;
  if (SetCurrentLanguage(ReadStringFile(folderCloud, StartLanguageFile), false)) return;
  if (SetCurrentLanguage("!", true)) return;
  if (SetCurrentLanguage("?", true)) return;
  // A fallback is only a guess, so it is not saved here. With a single language there is nothing
  // to choose and it is confirmed at once; otherwise the player is asked.
  if (!SetCurrentLanguage("English", false)) {
    auto* first = static_cast<TLanguage*>(LanguageList().GetFirst());
    if (first) SetCurrentLanguage(first->Name, false);
  }
  if (LanguageList().Count == 1)
    ConfirmCurrentLanguage();
  else
    LanguageChoiceNeeded = true;
}

// Leaves the published settings as they are; PublishDefaultLanguageSettings resets those.
void FreeLanguages() {
  CurrentLanguage = nullptr;
  LanguageChoiceNeeded = false;
  Languages.reset();
  SetFolderPath(folderLanguage, "");
}

void PublishDefaultLanguageSettings() {
  Publish(TLanguageSettings());
}

// The reference is valid only until the next CollectLanguages or FreeLanguages, which destroy the
// list.
TContainer& GetLanguages() {
  return LanguageList();
}

bool SetCurrentLanguage(const std::string& name, bool remember) {
  PushExecutionTrack("Trying to set current langauge");
  TLanguage* language = FindLanguage(name);
  // Choosing the current language again saves nothing even with remember; ConfirmCurrentLanguage
  // does that.
  bool changed = language && language != CurrentLanguage;
  if (changed) {
    CurrentLanguage = language;
    SetFolderPath(folderLanguage, language->Folder);
    // Must come before Publish, or a language used for the first time would publish only defaults.
    language->LoadSettings();
    Publish(*language);
    if (remember) WriteStringFile(folderCloud, StartLanguageFile, language->Name);
  }
  PopExecutionTrack();
  return changed;
}

TLanguage* GetCurrentLanguage() {
  return CurrentLanguage;
}

std::string GetCurrentLanguageName() {
  return CurrentLanguage ? CurrentLanguage->Name : std::string();
}

bool IsLanguageChoiceNeeded() {
  return LanguageChoiceNeeded;
}

void ConfirmCurrentLanguage() {
  PushExecutionTrack("Making current language certain");
  LanguageChoiceNeeded = false;
  if (CurrentLanguage) WriteStringFile(folderCloud, StartLanguageFile, CurrentLanguage->Name);
  PopExecutionTrack();
}

// Loads the settings without publishing them, so names can be shown for a choice while the current
// language stays in force.
std::string GetLanguageDisplayName(const std::string& name) {
  TLanguage* language = FindLanguage(name);
  if (!language) return {};
  language->LoadSettings();
  return language->LanguageName;
}
