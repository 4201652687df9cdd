// The UTF-8 helpers on arbitrary bytes: no read outside the string, and the editing routines
// keep their counts straight around malformed bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/EngineUtils.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Two control bytes, then the text and a part to insert, split at the third byte's share.
  int32_t index = static_cast<int8_t>(data[0]);
  int32_t count = static_cast<int8_t>(data[1]);
  size_t split = 3 + (size - 3) * data[2] / 256;
  std::string text(reinterpret_cast<const char*>(data) + 3, split - 3);
  std::string part(reinterpret_cast<const char*>(data) + split, size - split);

  int32_t length = Utf8Length(text);
  Require(Utf8VisibleLength(text) <= length);
  Require(Utf8CharAt(text, 0) == 0 && Utf8CharAt(text, length + 1) == 0);

  std::string deleted = text;
  Utf8Delete(deleted, index, count);
  Require(deleted.size() <= text.size());
  Require(Utf8Length(deleted) <= length);

  std::string inserted = text;
  Utf8Insert(part, inserted, index);
  Require(inserted.size() == text.size() + (index >= 1 ? part.size() : 0));

  std::string hinted = InsertBreakHints(text);
  Require(Utf8Length(hinted) >= length);
  Require(TrimText(text).size() <= text.size());

  float phase = 0;
  std::memcpy(&phase, data, sizeof phase);
  EvaluateCurve(text, phase);
  EvaluateCurve(part, phase / 1e6f);
  int32_t value = 0;
  std::memcpy(&value, data, sizeof value);
  Require(!FormatInteger(value).empty());
  return 0;
}
