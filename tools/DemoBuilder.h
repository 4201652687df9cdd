#pragma once
// The demo builder: reads the demo world's sources (content/demo/, described in its README)
// and writes the demo program folder the program runs from.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A generated file of the demo folder.
struct TDemoFile {
  std::filesystem::path Path;  // inside the program folder
  std::string Bytes;
};

// One "Key = text" line of a text source, with escapes resolved.
struct TSourceItem {
  std::string Id;
  std::string Text;
  int Line = 0;
};

// Reads a text source: "Key = text" lines; blank lines and lines starting with "#" are skipped;
// in a text, "\n" stands for a line break and "\\" for a backslash. Throws std::runtime_error
// "fileName:line: what is wrong" for a line without "=", an empty key, a key holding white
// space, an unknown escape or a key given twice.
std::vector<TSourceItem> ParseTextSource(std::string_view source, const std::string& fileName);

// Checks every source, then writes the program folder's version file, language folders,
// textures drawn by code, glyph textures of the fonts, synthesised sounds, particle effects and,
// from "World.json" when there is one, the scenario file.
// A file whose content is already right is left untouched; the result is the number of files
// written. Throws std::runtime_error naming the file (and line and key where there is one) of
// the first bad source, or every key that one language has and another lacks; nothing is written
// then. With code folders (the program's engine/ and game/), every texture, sound, effect and
// text key their code asks for by name must be in the folder too, else it throws naming each
// missing name and the line that asks for it (tools/DemoAssetCheck.h).
int BuildDemoFolder(const std::filesystem::path& sourceFolder,
                    const std::filesystem::path& programFolder,
                    const std::vector<std::filesystem::path>& codeFolders = {});
