#pragma once
// Writers of the program's text files: the flat XML files (language settings and the text
// tables) and the version file. A writer refuses any content the program's reader would not
// give back unchanged, so what a fixture or the demo holds is exactly what the program sees.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One item of a flat XML file: its key (the "id" attribute) and its text.
struct TXmlItem {
  std::string Id;
  std::string Text;
};

// Why an item was refused; Index is the item's position in the list handed to the writer.
class TXmlItemError : public std::invalid_argument {
 public:
  TXmlItemError(size_t index, const std::string& message)
      : std::invalid_argument(message), Index(index) {}
  size_t Index;
};

// The bytes of a file with one rootTag element holding one itemTag element per item, in order.
// Line feeds in a text are written as line breaks. Throws TXmlItemError for an empty key, a
// key given twice, or a key or text that would not read back unchanged (white space the reader
// collapses or trims, a tab or other control code, more than one empty line in a row, malformed
// UTF-8, a key above 512 or a text above 8192 bytes).
std::string WriteXmlItems(std::string_view rootTag, std::string_view itemTag,
                          const std::vector<TXmlItem>& items);

// "LanguageSettings.xml": root "language", items "setting".
std::string WriteLanguageSettings(const std::vector<TXmlItem>& items);
// "ScriptCommon.xml", "ScriptGame.xml", "ScriptScenario.xml": root "script", items "text".
std::string WriteTextTable(const std::vector<TXmlItem>& items);

// "Version.str": exactly a digit, ".", and two digits, no line end. Throws
// std::invalid_argument for anything else.
std::string WriteVersionFile(std::string_view version);
