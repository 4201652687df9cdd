#pragma once
// The check that every texture, sound, effect and text key the program's code asks for by a
// literal name is in the demo program folder, so the demo never shows a key in place of a text
// or logs a missing file. The code is read as text: a name is a string literal that follows
// the naming of resources (a capital, a digit and a letter: "G2Mask", "G8Reveal", "J9...") or
// of text keys ("ButtonOK", "HintExit", "LabelCost", ...), or that is handed straight to a
// text lookup; what it names is told by the call or the constant it is given to.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

enum TAssetKind : uint8_t {
  assetResource,  // a texture, sound or effect; the code does not tell which
  assetTexture,
  assetSound,
  assetEffect,
  assetFont,      // the glyph textures of a font: the name followed by a code-point range
  assetScenario,  // the scenario file
  assetText,      // a key of the text tables
};

// The text tables, in the order of the engine's TScript.
inline constexpr int TextTableCount = 3;
inline constexpr std::array<const char*, TextTableCount> TextTableNames = {
    "ScriptCommon", "ScriptGame", "ScriptScenario"};

// One name the code asks for, and where.
struct TAssetRequest {
  std::string Name;
  TAssetKind Kind = assetResource;
  int Table = -1;    // a text key looked up in one table only (its index above); -1 any table
  std::string File;  // the source file, relative to the parent of its code folder
  int Line = 0;
};

// Every request of the .h and .cpp files under the code folders (searched recursively, in path
// order). Throws std::runtime_error "file:line: ..." for a resource name built from a prefix
// whose names the check cannot work out.
std::vector<TAssetRequest> ScanCodeRequests(const std::vector<std::filesystem::path>& codeFolders);

// What a demo program folder holds.
struct TDemoContents {
  std::set<std::string> Files;  // paths inside the program folder: "Ordinary/G2Mask.tpx"
  // Per language folder, per text table: the keys that have a text (an empty text is looked up
  // as a missing key).
  std::map<std::string, std::array<std::set<std::string>, TextTableCount>> Keys;
};

// One line per request that the contents cannot answer, each "file:line: what is missing";
// empty when everything is there.
std::string FindMissingAssets(const std::vector<TAssetRequest>& requests,
                              const TDemoContents& contents);

// Scans the code folders and throws std::runtime_error with every missing name.
void CheckDemoAssets(const std::vector<std::filesystem::path>& codeFolders,
                     const TDemoContents& contents);
