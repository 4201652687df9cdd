// The reader of the program's flat XML files: items with an "id" attribute and a text, directly
// inside one root element. One pass, no tree; anything outside that shape is skipped or ends the
// reading with a false result.

#include "engine/EngineUtils.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr size_t NameBufferSize = 512;   // element names, attribute names and values
constexpr size_t TextBufferSize = 8192;  // the text of one item

// Walks the text one well-formed character at a time; malformed bytes are never seen.
class TXmlScanner {
 public:
  explicit TXmlScanner(std::string_view text) : Text(text) { Load(); }

  bool AtEnd() const { return Length == 0; }
  bool Is(uint32_t code) const { return !AtEnd() && Current == code; }
  uint32_t Code() const { return Current; }
  // The character stepped over last, for the "/>" and CR LF checks.
  uint32_t PreviousCode() const { return Previous; }
  std::string_view Bytes() const { return Text.substr(Position, Length); }

  void Next() {
    if (AtEnd()) return;
    Previous = Current;
    Position += Length;
    Load();
  }
  void SkipTo(uint32_t code) {
    while (!AtEnd() && Current != code) Next();
  }
  void SkipPast(uint32_t code) {
    SkipTo(code);
    Next();
  }
  void SkipWhiteSpace() {
    while (!AtEnd() && Current <= 0x20) Next();
  }

 private:
  void Load() {
    while (Position < Text.size()) {
      size_t length = 1;
      uint32_t code = 0;
      if (DecodeUtf8Char(Text.data() + Position, Text.size() - Position, length, code)) {
        Current = code;
        Length = length;
        return;
      }
      Position += length;
    }
    Current = 0;
    Length = 0;
  }

  std::string_view Text;
  size_t Position = 0;
  size_t Length = 0;
  uint32_t Current = 0;
  uint32_t Previous = 0;
};

// A character that does not fit whole is dropped, so a cut text stays well-formed UTF-8.
void Append(std::string& buffer, size_t capacity, std::string_view bytes) {
  if (buffer.size() + bytes.size() <= capacity) buffer.append(bytes);
}

bool EndsWithTwoLineFeeds(const std::string& buffer) {
  const size_t size = buffer.size();
  return size >= 2 && buffer[size - 1] == '\n' && buffer[size - 2] == '\n';
}

// Only the first letter (or two, after "a") is looked at: the files use the five standard
// entities and nothing else is worth a table.
void ReadEntity(TXmlScanner& scanner, std::string& buffer, size_t capacity) {
  scanner.Next();  // the ampersand
  char chosen = 0;
  if (scanner.Is('l')) {
    chosen = '<';
  } else if (scanner.Is('g')) {
    chosen = '>';
  } else if (scanner.Is('q')) {
    chosen = '"';
  } else if (scanner.Is('a')) {
    scanner.Next();
    if (scanner.Is('m')) {
      chosen = '&';
    } else if (scanner.Is('p')) {
      chosen = '\'';
    }
  }
  scanner.SkipPast(';');
  if (chosen != 0) Append(buffer, capacity, std::string_view(&chosen, 1));
}

// Appends up to (not including) stop, the end of the text or, with stopAtControl, any code of
// 0x20 or below. Spaces collapse, every line-break form becomes one line feed, and no more than
// one empty line is kept in a row.
void ReadInto(TXmlScanner& scanner, std::string& buffer, size_t capacity, uint32_t stop,
              bool stopAtControl) {
  while (!scanner.AtEnd()) {
    const uint32_t code = scanner.Code();
    if (code == stop || (stopAtControl && code <= 0x20)) return;
    if (code == '&') {
      ReadEntity(scanner, buffer, capacity);
      continue;
    }
    if (code > 0x20) {
      Append(buffer, capacity, scanner.Bytes());
    } else if (code == ' ') {
      if (buffer.empty() || static_cast<unsigned char>(buffer.back()) > 0x20) {
        Append(buffer, capacity, " ");
      }
    } else if (code == '\r' || (code == '\n' && scanner.PreviousCode() != '\r')) {
      if (!buffer.empty() && buffer.back() == ' ') buffer.pop_back();
      if (!EndsWithTwoLineFeeds(buffer)) Append(buffer, capacity, "\n");
    }
    scanner.Next();
  }
}

// Steps past the tag's ">"; true when it closed the element at once ("/>").
bool SkipTagEnd(TXmlScanner& scanner) {
  scanner.SkipTo('>');
  const bool selfClosing = scanner.Is('>') && scanner.PreviousCode() == '/';
  scanner.Next();
  return selfClosing;
}

// Reads the attributes of an item's start tag up to its id. Anything after the id is left to
// the skip to ">", which is all the files need.
std::string ReadItemId(TXmlScanner& scanner, std::string& buffer) {
  scanner.SkipWhiteSpace();
  while (!scanner.AtEnd() && !scanner.Is('>') && !scanner.Is('/')) {
    buffer.clear();
    ReadInto(scanner, buffer, NameBufferSize, '=', true);
    const bool isId = buffer == "id";  // names hold no blanks
    while (!scanner.AtEnd() && !scanner.Is('"') && !scanner.Is('\'')) scanner.Next();
    const uint32_t quote = scanner.Code();
    scanner.Next();
    buffer.clear();
    ReadInto(scanner, buffer, NameBufferSize, quote, false);
    if (isId) return TrimText(buffer);
    scanner.Next();  // the closing quote
    scanner.SkipWhiteSpace();
  }
  return std::string();
}

}  // namespace

bool ParseXmlItems(std::string_view text, std::string_view rootTag, std::string_view itemTag,
                   TXmlItemCallback callback, void* context, bool* rootFound) {
  if (rootFound) *rootFound = false;
  if (text.empty() || callback == nullptr) return true;
  TXmlScanner scanner(text);
  std::string name;
  name.reserve(NameBufferSize);
  std::string itemText;
  itemText.reserve(TextBufferSize);
  std::string id;
  int32_t depth = 0;
  bool inRoot = false;
  bool inItem = false;
  // Only the outermost element inside an item or between items is followed; its inner markup
  // raises the depth but cannot close it.
  bool inForeign = false;
  int32_t foreignDepth = 0;

  auto readItemText = [&] { ReadInto(scanner, itemText, TextBufferSize, '<', false); };

  for (;;) {
    scanner.SkipTo('<');
    if (scanner.AtEnd()) break;
    scanner.Next();
    if (scanner.Is('/')) {
      // End-tag names are not compared: the depth alone says what closes.
      scanner.SkipPast('>');
      if (inItem && depth == 2) {
        if (!id.empty()) callback(context, id, TrimText(itemText));
        inItem = false;
        depth = 1;
      } else if (inRoot && depth == 1) {
        inRoot = false;
        depth = 0;
      } else if (inForeign && depth == foreignDepth) {
        inForeign = false;
        depth--;
        if (inItem) readItemText();
      }
    } else if (scanner.Is('!') || scanner.Is('?')) {
      scanner.SkipPast('>');
      if (inItem && !inForeign) readItemText();
    } else {
      name.clear();
      ReadInto(scanner, name, NameBufferSize, '>', true);
      if (inRoot && depth == 1 && name == itemTag) {
        id = ReadItemId(scanner, name);
        if (!SkipTagEnd(scanner)) {
          depth = 2;
          inItem = true;
          itemText.clear();
          readItemText();
        }
      } else if (depth == 0 && name == rootTag) {
        if (rootFound) *rootFound = true;
        if (!SkipTagEnd(scanner)) {
          depth = 1;
          inRoot = true;
        }
      } else {
        if (!SkipTagEnd(scanner)) {
          depth++;
          if (!inForeign) {
            inForeign = true;
            foreignDepth = depth;
          }
        }
        // A self-closing tag inside an item (a line break, say) adds nothing to its text.
        if (inItem && !inForeign) readItemText();
      }
    }
  }
  return depth == 0 && !inRoot && !inItem && !inForeign;
}
