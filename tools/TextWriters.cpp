/*
 * Builds flat XML text and proves it by parsing it again before handing it out. WriteXmlItems
 * checks the keys, writes the items, runs ParseXmlItems over the result and compares the two
 * lists; a mismatch goes to Refuse, which asks DescribeChange for a reason and throws. The
 * language and text table writers only fix the tags. WriteVersionFile stands apart and checks its
 * characters itself.
 */
#include "tools/TextWriters.h"

#include <set>

#include "engine/EngineUtils.h"

namespace {

// What the reader keeps of an attribute value and of an item's text.
constexpr size_t MaxIdBytes = 512;
constexpr size_t MaxTextBytes = 8192;

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again: "a<b" becomes "a&lt;b", while an input of "&lt;" becomes "&amp;lt;".
void AppendEscaped(std::string& out, std::string_view value, bool inAttribute) {
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        // Only an attribute value is delimited by double quotes, so in an item's text a quote can
        // stand as it is.
        if (inAttribute) {
          out += "&quot;";
          break;
        }
        out += c;
        break;
      default:
        out += c;
    }
  }
}

// Names the first thing in value that the reader changes, for the refusal message. The reader
// itself decides what is refused; this only explains it, so it may come back empty.
std::string DescribeChange(std::string_view value, size_t maxBytes) {
  // Returning here also keeps front() and back() below from being called on an empty view, which
  // is undefined.
  if (value.empty()) return {};
  if (value.size() > maxBytes) return "longer than " + std::to_string(maxBytes) + " bytes";
  for (size_t i = 0; i < value.size();) {
    size_t length = 1;
    if (!CheckUtf8Char(value.data() + i, value.size() - i, length)) return "malformed UTF-8";
    i += length;
  }
  for (char c : value) {
    if (c == '\r') return "a carriage return";
    if (c == '\t') return "a tab";
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // pass for a control code.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') return "a control code";
  }
  if (static_cast<unsigned char>(value.front()) <= 0x20 ||
      static_cast<unsigned char>(value.back()) <= 0x20) {
    return "white space at the start or end";
  }
  if (value.find("  ") != std::string_view::npos) return "a double space";
  if (value.find(" \n") != std::string_view::npos || value.find("\n ") != std::string_view::npos) {
    return "a space beside a line break";
  }
  if (value.find("\n\n\n") != std::string_view::npos) return "more than one empty line in a row";
  return {};
}

[[noreturn]] void Refuse(size_t index, const std::string& key, const std::string& what,
                         std::string_view value, size_t maxBytes) {
  std::string message = "key " + Quoted(key) + ": " + what + " would not read back unchanged";
  std::string reason = DescribeChange(value, maxBytes);
  if (!reason.empty()) message += " (" + reason + ")";
  throw TXmlItemError(index, message);
}

// The context is the vector that WriteXmlItems passes as the last argument of ParseXmlItems. The
// cast is unchecked, so both places must agree on the type.
void CollectItem(void* context, const std::string& id, const std::string& text) {
  static_cast<std::vector<TXmlItem>*>(context)->push_back({id, text});
}

}  // namespace

std::string WriteXmlItems(std::string_view rootTag, std::string_view itemTag,
                          const std::vector<TXmlItem>& items) {
  // The views point into the strings of items, which stay unchanged for the whole call, so no key
  // is copied.
  std::set<std::string_view> keys;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Id.empty()) {
      // The message counts from 1 but the exception's Index from 0: the first item is "item 1"
      // with Index 0.
      throw TXmlItemError(i, "item " + std::to_string(i + 1) + " has an empty key");
    }
    if (!keys.insert(items[i].Id).second) {
      throw TXmlItemError(i, "key " + Quoted(items[i].Id) + " is given twice");
    }
  }

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<" + std::string(rootTag) + ">\n";
  for (const TXmlItem& item : items) {
    out += "  <" + std::string(itemTag) + " id=\"";
    AppendEscaped(out, item.Id, true);
    out += "\">";
    AppendEscaped(out, item.Text, false);
    out += "</" + std::string(itemTag) + ">\n";
  }
  out += "</" + std::string(rootTag) + ">\n";

  // The reader is the judge: every item must come back as it went in. An item whose key reads
  // back empty is skipped by the reader, so the first difference is the item at fault.
  std::vector<TXmlItem> readBack;
  bool complete = ParseXmlItems(out, rootTag, itemTag, CollectItem, &readBack);
  // With keys a, b, c where b is skipped in reading, readBack holds a, c; at i = 1 "c" differs
  // from "b", and b is blamed. The size test comes first because readBack may be shorter than
  // items.
  for (size_t i = 0; i < items.size(); ++i) {
    if (i >= readBack.size() || readBack[i].Id != items[i].Id) {
      Refuse(i, items[i].Id, "the key", items[i].Id, MaxIdBytes);
    }
    if (readBack[i].Text != items[i].Text) {
      Refuse(i, items[i].Id, "the text", items[i].Text, MaxTextBytes);
    }
  }
  // Tested after the loop so that a fault of a single item is reported with its index first. By
  // now each item has matched, so a differing size can only mean extra items.
  if (!complete || readBack.size() != items.size()) {
    throw std::invalid_argument("the file does not read back whole (root or item tag not plain)");
  }
  return out;
}

std::string WriteLanguageSettings(const std::vector<TXmlItem>& items) {
  return WriteXmlItems("language", "setting", items);
}

std::string WriteTextTable(const std::vector<TXmlItem>& items) {
  return WriteXmlItems("script", "text", items);
}

std::string WriteVersionFile(std::string_view version) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The size test comes first and keeps the indexing in range. "1.00" passes, "1.0" fails on size,
  // and "10.0" has four characters but fails on the point.
  if (version.size() != 4 || !digit(version[0]) || version[1] != '.' || !digit(version[2]) ||
      !digit(version[3])) {
    throw std::invalid_argument("version " + Quoted(version) +
                                " is not a digit, a point and two digits (such as 1.00)");
  }
  return std::string(version);
}
