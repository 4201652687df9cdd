/*
 * Builds the demo program folder from a folder of plain text sources and from asset files
 * generated in code. BuildDemoFolder drives the work: ParseTextSource turns each language file
 * into items, the languages are compared, the generated files are gathered, and BuildWorld adds
 * the scenario and extra text keys. The language items and the list of generated files are shared
 * state held in memory, and BuildWorld reads the one and extends the other, so it has to run
 * between gathering and serialising. Problems found here end the build with a std::runtime_error
 * that names the file, and the line where one is known.
 */
#include "tools/DemoBuilder.h"

#include "engine/EngineUtils.h"
#include "host/HostSystem.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "tools/DemoAssetCheck.h"
#include "tools/DemoEffects.h"
#include "tools/DemoFonts.h"
#include "tools/DemoGuiArt.h"
#include "tools/DemoMapArt.h"
#include "tools/DemoSounds.h"
#include "tools/DemoTextures.h"
#include "tools/DemoWorld.h"
#include "tools/ScenarioWriter.h"
#include "tools/TextWriters.h"

namespace fs = std::filesystem;

namespace {

// The files of a language folder, in the order they are checked and written. The first is the
// settings file; the others are the text tables, which must hold the same keys in every language
// (the settings may differ: a language written without spaces adds one, for instance).
constexpr std::array<const char*, 4> LanguageFiles = {"LanguageSettings", "ScriptCommon",
                                                      "ScriptGame", "ScriptScenario"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, so it lives only as long as they do. Text
// made only of blanks gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::string At(const std::string& fileName, int line) {
  return fileName + ":" + std::to_string(line);
}

std::string ReadWholeFile(const fs::path& path) {
  std::string content;
  if (!host::ReadWholeFile(path.string(), content)) Fail(path.string(), "cannot be read");
  return content;
}

// Leaves a file whose bytes are already right alone, so its time stamp only moves on a change.
// A changed file is written beside the target and renamed over it, so an interrupted build
// leaves no torn file.
bool WriteIfChanged(const fs::path& path, const std::string& bytes) {
  std::string old;
  // A target that cannot be read, such as one that does not exist yet, counts as changed and goes
  // on to be written.
  if (host::ReadWholeFile(path.string(), old) && old == bytes) return false;
  if (!host::CreateFolders(path.parent_path().string()) ||
      !host::WriteFileAtomically(path.string(), bytes))
    Fail(path.string(), "cannot be written");
  return true;
}

bool IsLanguageFolderName(const std::string& name) {
  // An empty name becomes '\0' here, which is no letter, so it is refused without calling front()
  // on an empty string.
  char first = name.empty() ? '\0' : name.front();
  bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return letter && name.find('.') == std::string::npos;
}

struct TSourceFile {
  std::string FileName;  // for messages
  std::vector<TSourceItem> Items;
};

struct TLanguageSource {
  std::string Name;
  // Parallel to LanguageFiles: index 0 holds the settings, 1 to 3 the text tables.
  std::array<TSourceFile, LanguageFiles.size()> Files;
};

// Works in two passes: the first refuses any .txt file with an unexpected name, so a misspelt
// table is reported as such, and the second reads the four expected files in their fixed order.
TLanguageSource ReadLanguage(const fs::path& folder) {
  TLanguageSource language;
  language.Name = folder.filename().string();
  if (!IsLanguageFolderName(language.Name)) {
    Fail(folder.string(), "a language folder's name must begin with a letter and hold no \".\"");
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const fs::path& path = entry.path();
    // Files with other extensions, and entries without one, are passed over without complaint.
    if (path.extension() != ".txt") continue;
    bool known = std::any_of(LanguageFiles.begin(), LanguageFiles.end(),
                             [&](const char* name) { return path.stem() == name; });
    if (!known) {
      Fail(path.string(),
           "not a file of a language folder (LanguageSettings, ScriptCommon, ScriptGame or "
           "ScriptScenario .txt)");
    }
  }
  for (size_t i = 0; i < LanguageFiles.size(); ++i) {
    fs::path path = folder / (std::string(LanguageFiles[i]) + ".txt");
    TSourceFile& file = language.Files[i];
    file.FileName = path.string();
    if (!fs::is_regular_file(path)) Fail(file.FileName, "missing");
    file.Items = ParseTextSource(ReadWholeFile(path), file.FileName);
  }
  return language;
}

// Every key one language's table has and another's lacks, one message line each.
void CheckSameKeys(const std::vector<TLanguageSource>& languages) {
  std::string problems;
  const TLanguageSource& first = languages.front();
  // Comparing each language with the first is enough: if all of them match its keys, they also
  // match each other. With a single language the loop does not run.
  for (size_t l = 1; l < languages.size(); ++l) {
    const TLanguageSource& other = languages[l];
    // Starts at 1 to leave out the settings file, whose keys may differ between languages.
    for (size_t t = 1; t < LanguageFiles.size(); ++t) {
      const TSourceFile& a = first.Files[t];
      const TSourceFile& b = other.Files[t];
      auto holds = [](const TSourceFile& file, const std::string& id) {
        return std::any_of(file.Items.begin(), file.Items.end(),
                           [&](const TSourceItem& item) { return item.Id == id; });
      };
      // A key the other file lacks has no line there, so this message names only the file; the
      // reverse case below can point at the line of the surplus key.
      for (const TSourceItem& item : a.Items) {
        if (!holds(b, item.Id)) {
          problems +=
              b.FileName + ": key " + Quoted(item.Id) + " is missing (" + first.Name + " has it)\n";
        }
      }
      for (const TSourceItem& item : b.Items) {
        if (!holds(a, item.Id)) {
          problems += At(b.FileName, item.Line) + ": key " + Quoted(item.Id) + " is not in " +
                      first.Name + "\n";
        }
      }
    }
  }
  if (!problems.empty()) {
    // Drops the line break after the last problem, since each entry added above ends with one.
    problems.pop_back();
    throw std::runtime_error(problems);
  }
}

std::string WriteLanguageFile(size_t index, const TSourceFile& file) {
  std::vector<TXmlItem> items;
  items.reserve(file.Items.size());
  // Keeps the order of file.Items, so that error.Index below picks the source line of the item
  // that was refused.
  for (const TSourceItem& item : file.Items) items.push_back({item.Id, item.Text});
  try {
    return index == 0 ? WriteLanguageSettings(items) : WriteTextTable(items);
  } catch (const TXmlItemError& error) {
    Fail(At(file.FileName, file.Items[error.Index].Line), error.what());
  }
}

// Index of ScriptScenario in LanguageFiles. The tables of TDemoContents leave out the settings, so
// the same table has index 2 there.
constexpr size_t ScenarioTable = 3;

// The demo world, when its source is there (without it the game makes do with one empty
// region). Its names are checked against the files made by code and the scenario text table;
// the texts the game finds by id are added to every language's scenario table.
std::optional<TDemoFile> BuildWorld(const fs::path& sourceFolder,
                                    const std::vector<TDemoFile>& made,
                                    std::vector<TLanguageSource>& languages) {
  fs::path path = sourceFolder / "World.json";
  if (!fs::exists(path)) return std::nullopt;
  TDemoWorldResources resources;
  for (const TDemoFile& file : made) {
    // Only files directly in Ordinary can be named by the world. "Ordinary/G2Mask.tpx" is entered
    // as the picture "G2Mask", without folder or extension.
    if (file.Path.parent_path() != "Ordinary") continue;
    std::string name = file.Path.stem().string();
    fs::path extension = file.Path.extension();
    if (extension == ".tpx") resources.Pictures.insert(name);
    if (extension == ".spx" || extension == ".wav") resources.Sounds.insert(name);
    if (extension == ".emt") resources.Effectors.insert(name);
  }
  // The map view draws every region with these, whatever the world names.
  for (const char* texture : {"G2Mask", "G2BackgroundMap"})
    if (!resources.Pictures.count(texture))
      Fail(path.string(), "the map view needs the texture " + Quoted(texture));
  if (!resources.Effectors.count("G2MapFog"))
    Fail(path.string(), "the map view needs the effect " + Quoted("G2MapFog"));
  // The first language can stand for all of them because CheckSameKeys has already shown that
  // their tables hold the same keys. The list of languages must not be empty.
  TSourceFile& scenarioTable = languages.front().Files[ScenarioTable];
  for (const TSourceItem& item : scenarioTable.Items) {
    for (std::string_view prefix : {SceneLegendPrefix, AchievementLegendPrefix}) {
      // These prefixes are reserved: a hand-written key using one could collide with a legend key
      // appended further down, after the parser's check for duplicates has run.
      if (item.Id.starts_with(prefix)) {
        Fail(At(scenarioTable.FileName, item.Line),
             "key " + Quoted(item.Id) + ": keys beginning with " + Quoted(prefix) +
                 " are made from the ids of World.json's legends");
      }
    }
    resources.TextKeys.insert(item.Id);
  }
  TDemoWorld world = ReadDemoWorld(ReadWholeFile(path), path.string(), resources);
  std::string bytes;
  try {
    bytes = WriteScenario(world.World);
  } catch (const TScenarioWorldError& error) {
    Fail(path.string(), error.what());
  }
  // Each legend takes its text from an existing key of the same language, so the generated key is
  // translated wherever its source key is.
  for (TLanguageSource& language : languages) {
    std::vector<TSourceItem>& items = language.Files[ScenarioTable].Items;
    for (const TDemoLegend& legend : world.Legends) {
      // Searched afresh for each legend, because the push_back below may reallocate items and
      // leave earlier iterators invalid.
      auto source = std::find_if(items.begin(), items.end(), [&](const TSourceItem& item) {
        return item.Id == legend.SourceKey;
      });
      if (source == items.end())
        Fail(language.Files[ScenarioTable].FileName, "no key " + Quoted(legend.SourceKey));
      // The copy keeps the line of its source key, so an error while writing the table leads to
      // the text that caused it.
      items.push_back({legend.Key, source->Text, source->Line});
    }
  }
  return TDemoFile{"Ordinary/S0Scenario.dat", std::move(bytes)};
}

// What the folder about to be written holds, for the check of what the code asks for.
TDemoContents ContentsOf(const std::vector<TDemoFile>& made,
                         const std::vector<TLanguageSource>& languages) {
  // The loop below reads Files[t + 1], so table 0 is ScriptCommon at index 1. This stops the build
  // if either list grows without the other.
  static_assert(LanguageFiles.size() == TextTableCount + 1, "the settings, then the text tables");
  TDemoContents contents;
  // The generic form has forward slashes on every platform, as in the paths the asset check looks
  // up.
  for (const TDemoFile& file : made) contents.Files.insert(file.Path.generic_string());
  for (const TLanguageSource& language : languages) {
    // The entry is created even if no key follows, so a language with empty tables still takes
    // part in the check.
    auto& tables = contents.Keys[language.Name];
    for (size_t t = 0; t < tables.size(); ++t) {
      for (const TSourceItem& item : language.Files[t + 1].Items)
        if (!item.Text.empty()) tables[t].insert(item.Id);
    }
  }
  return contents;
}

}  // namespace

// Reads one "Key = text" per line and returns the items in file order with their line numbers,
// counted from 1. Blank lines and lines whose first visible character is "#" are skipped but still
// counted; a later "#" belongs to the text.
std::vector<TSourceItem> ParseTextSource(std::string_view source, const std::string& fileName) {
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first key, or hide a "#" at the start of the
  // file.
  if (source.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
    source.remove_prefix(ByteOrderMark.size());
  }
  std::vector<TSourceItem> items;
  // The transparent comparison lets find take a string_view without building a string for each
  // lookup.
  std::map<std::string, int, std::less<>> lineOfKey;
  int lineNumber = 0;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    // A last line without a line break has end at npos; substr then took all that remained, and
    // this empties the source so the loop ends.
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    ++lineNumber;
    // Has to come before TrimBlanks, which does not treat a carriage return as blank and would
    // keep it, and any blanks before it, in the text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view content = TrimBlanks(line);
    if (content.empty() || content.front() == '#') continue;

    std::string where = At(fileName, lineNumber);
    // The first "=" divides the line, so the text may hold more of them: "A = b=c" gives the key
    // "A" and the text "b=c".
    size_t equals = content.find('=');
    if (equals == std::string_view::npos) Fail(where, "expected \"Key = text\"");
    std::string_view key = TrimBlanks(content.substr(0, equals));
    if (key.empty()) Fail(where, "no key before \"=\"");
    if (std::any_of(key.begin(), key.end(), IsBlank)) {
      Fail(where, "key " + Quoted(key) + " holds white space");
    }
    if (auto found = lineOfKey.find(key); found != lineOfKey.end()) {
      Fail(where,
           "key " + Quoted(key) + " is already given on line " + std::to_string(found->second));
    }

    // May be empty: a key without text is accepted and kept as an item.
    std::string_view raw = TrimBlanks(content.substr(equals + 1));
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        text += raw[i];
        continue;
      }
      // A backslash at the very end has no partner; the '\0' matches neither escape, so it is
      // reported as unknown.
      char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
      if (next == 'n') {
        text += '\n';
      } else if (next == '\\') {
        text += '\\';
      } else {
        Fail(where,
             "key " + Quoted(key) + ": unknown escape (\\n is a line break, \\\\ a backslash)");
      }
      // Steps over the character after the backslash; the loop's own increment then moves on. In
      // "a\nb" the backslash is at 1, i becomes 2 here, and reading resumes with "b" at 3.
      ++i;
    }
    lineOfKey.emplace(key, lineNumber);
    items.push_back({std::string(key), std::move(text), lineNumber});
  }
  return items;
}

// Returns how many files were actually written, so a second run on unchanged input gives 0. With
// no code folders the check of requested assets is skipped.
int BuildDemoFolder(const fs::path& sourceFolder, const fs::path& programFolder,
                    const std::vector<fs::path>& codeFolders) {
  // Everything is read and checked before the first file is written.
  fs::path versionPath = sourceFolder / "Version.txt";
  std::string version = ReadWholeFile(versionPath);
  // Removes one line end, "\n" before "\r" so that both kinds are handled. Further line breaks
  // stay and reach WriteVersionFile.
  if (version.ends_with('\n')) version.pop_back();
  if (version.ends_with('\r')) version.pop_back();
  try {
    version = WriteVersionFile(version);
  } catch (const std::invalid_argument& error) {
    Fail(At(versionPath.string(), 1), error.what());
  }

  fs::path languagesFolder = sourceFolder / "Languages";
  if (!fs::is_directory(languagesFolder)) Fail(languagesFolder.string(), "missing");
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(languagesFolder)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  // Directory iteration has no set order. Sorting makes the language that serves as the reference
  // for key comparison, and the order of messages, the same on each run.
  std::sort(folders.begin(), folders.end());
  if (folders.empty()) Fail(languagesFolder.string(), "holds no language folder");

  std::vector<TLanguageSource> languages;
  for (const fs::path& folder : folders) languages.push_back(ReadLanguage(folder));
  // Must precede BuildWorld, which checks only the first language's scenario keys.
  CheckSameKeys(languages);

  std::vector<std::pair<fs::path, std::string>> outputs;
  outputs.emplace_back(programFolder / "Version.str", version);
  std::vector<TDemoFile> made;
  // Elements of an initializer list are const, so files is a copy by value, and the moves in the
  // inner loop take from that copy.
  for (std::vector<TDemoFile> files :
       {DemoTextureFiles(), DemoMapArtFiles(), DemoFontFiles(), MakeDemoSounds(), DemoEffectFiles(),
        DemoControlArtFiles(), DemoPropArtFiles(), DemoScreenArtFiles(), DemoAchievementArtFiles(),
        DemoSceneArtFiles(), DemoInventoryArtFiles(), DemoTitleArtFiles(), DemoDialogArtFiles()}) {
    for (TDemoFile& file : files) made.push_back(std::move(file));
  }
  // Needs the complete list of generated files to check the world's names, and adds legend keys to
  // languages, which the asset check and the XML tables below must both see.
  if (std::optional<TDemoFile> scenario = BuildWorld(sourceFolder, made, languages)) {
    made.push_back(std::move(*scenario));
  }
  if (!codeFolders.empty()) CheckDemoAssets(codeFolders, ContentsOf(made, languages));
  for (const TLanguageSource& language : languages) {
    fs::path folder = programFolder / "Languages" / language.Name;
    for (size_t i = 0; i < LanguageFiles.size(); ++i) {
      outputs.emplace_back(folder / (std::string(LanguageFiles[i]) + ".xml"),
                           WriteLanguageFile(i, language.Files[i]));
    }
  }

  // Moves the bytes out of made, so this comes after the last use of its contents.
  for (TDemoFile& file : made)
    outputs.emplace_back(programFolder / file.Path, std::move(file.Bytes));

  int written = 0;
  for (const auto& [path, bytes] : outputs) {
    // A failed write throws and ends the loop; files already replaced by then stay in place.
    if (WriteIfChanged(path, bytes)) ++written;
  }
  return written;
}
