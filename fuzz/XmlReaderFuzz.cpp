// The flat XML reader on arbitrary bytes: it must never read outside the text, and whatever it
// hands over must already be in the normalised form every caller relies on.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/EngineUtils.h"

namespace {

bool IsWellFormed(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    if (!CheckUtf8Char(text.data() + i, text.size() - i, length)) return false;
    i += length;
  }
  return true;
}

bool IsNormalised(const std::string& text, size_t limit) {
  if (text.size() > limit || !IsWellFormed(text)) return false;
  if (!text.empty() && (static_cast<unsigned char>(text.front()) <= 0x20 ||
                        static_cast<unsigned char>(text.back()) <= 0x20))
    return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') return false;
  return text.find("\n\n\n") == std::string::npos && text.find("  ") == std::string::npos &&
         text.find(" \n") == std::string::npos;
}

void Check(void*, const std::string& id, const std::string& text) {
  if (id.empty() || !IsNormalised(id, 512) || !IsNormalised(text, 8192)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseXmlItems(text, "script", "text", Check, nullptr);
  ParseXmlItems(text, "language", "setting", Check, nullptr);
  return 0;
}
