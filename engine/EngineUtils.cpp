#include "engine/EngineUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool IsContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Breaks the current run of text written without spaces.
bool IsBreakReset(uint32_t code) {
  return code == 0x000A || code == 0x0020 || code == 0x00A0 || code == 0x200B || code == 0x3000;
}

bool IsCjkPunctuation(uint32_t code) {
  switch (code) {
    case 0x3001:
    case 0x3002:
    case 0x3006:
    case 0xFF01:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
      return true;
    default:
      return false;
  }
}

bool IsIdeograph(uint32_t code) {
  return code >= 0x4E00 && code <= 0x9FA5;
}

// One well-formed character of a walk; Length 0 once the text is used up (Code is then 0).
struct TWalkedChar {
  uint32_t Code;
  size_t Start;
  size_t Length;
};

TWalkedChar NextWellFormedChar(std::string_view text, size_t position) {
  while (position < text.size()) {
    size_t length = 1;
    uint32_t code = 0;
    if (DecodeUtf8Char(text.data() + position, text.size() - position, length, code)) {
      return {code, position, length};
    }
    position += length;
  }
  return {0, text.size(), 0};
}

// The byte offset of the index-th character. Malformed bytes that follow the previous character
// stay in front of the offset, so an edit there keeps them before the edited character.
size_t BytePositionOf(std::string_view text, int32_t index) {
  size_t position = 0;
  while (index > 1 && position < text.size()) {
    size_t length = 1;
    if (CheckUtf8Char(text.data() + position, text.size() - position, length)) index--;
    position += length;
  }
  return position;
}

float CurveLevel(char c) {
  if (c == '0') return 0.0f;
  if (c == 'o') return 0.1f;
  if (c >= '2' && c <= '9') return static_cast<float>(c - '0') * 0.1f;
  return 1.0f;
}

float CurveSegment(char left, char mode, char right, float t) {
  if (left == right) return CurveLevel(left);
  const float from = CurveLevel(left);
  const float to = CurveLevel(right);
  if (mode == '|') return t <= 0.5f ? from : to;
  return from + (to - from) * t;
}

}  // namespace

std::string EncodeUtf8(uint32_t codePoint) {
  std::string result;
  if (codePoint <= 0x7F) {
    result += static_cast<char>(codePoint);
  } else if (codePoint <= 0x7FF) {
    result += static_cast<char>(0xC0 | (codePoint >> 6));
    result += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint <= 0xFFFF) {
    result += static_cast<char>(0xE0 | (codePoint >> 12));
    result += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    result += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint <= 0x10FFFF) {
    result += static_cast<char>(0xF0 | (codePoint >> 18));
    result += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    result += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    result += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return result;
}

bool CheckUtf8Char(const char* bytes, size_t left, size_t& length) {
  length = 1;
  if (left == 0) return false;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t count;
  if (lead < 0x80) {
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    count = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4;
  } else {
    return false;
  }
  if (count > left) return false;
  for (size_t i = 1; i < count; i++) {
    if (!IsContinuationByte(static_cast<unsigned char>(bytes[i]))) return false;
  }
  length = count;
  return true;
}

bool DecodeUtf8Char(const char* bytes, size_t left, size_t& length, uint32_t& codePoint) {
  if (!CheckUtf8Char(bytes, left, length)) return false;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  // Over-long forms and surrogates are not rejected: the payload bits are taken as they stand.
  static constexpr unsigned char LeadMasks[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  uint32_t code = lead & LeadMasks[length];
  for (size_t i = 1; i < length; i++) {
    code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  codePoint = code;
  return true;
}

int32_t Utf8Length(std::string_view text) {
  int32_t count = 0;
  size_t position = 0;
  while (position < text.size()) {
    size_t length = 1;
    if (CheckUtf8Char(text.data() + position, text.size() - position, length)) count++;
    position += length;
  }
  return count;
}

int32_t Utf8VisibleLength(std::string_view text) {
  int32_t count = 0;
  for (TWalkedChar c = NextWellFormedChar(text, 0); c.Length > 0;
       c = NextWellFormedChar(text, c.Start + c.Length)) {
    if (c.Code != 0x0008 && !IsBreakReset(c.Code)) count++;
  }
  return count;
}

uint32_t Utf8CharAt(std::string_view text, int32_t index) {
  if (index < 1) return 0;
  for (TWalkedChar c = NextWellFormedChar(text, 0); c.Length > 0;
       c = NextWellFormedChar(text, c.Start + c.Length)) {
    if (--index == 0) return c.Code;
  }
  return 0;
}

void Utf8Delete(std::string& text, int32_t index, int32_t count) {
  if (text.empty() || index <= 0 || count <= 0) return;
  const size_t start = BytePositionOf(text, index);
  size_t end = start;
  while (count > 0 && end < text.size()) {
    size_t length = 1;
    if (CheckUtf8Char(text.data() + end, text.size() - end, length)) count--;
    end += length;
  }
  text.erase(start, end - start);
}

void Utf8Insert(const std::string& part, std::string& text, int32_t index) {
  if (part.empty() || index <= 0) return;
  if (text.empty()) {
    text = part;
    return;
  }
  text.insert(BytePositionOf(text, index), part);
}

std::string TrimText(const std::string& text) {
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && isBlank(text[first])) first++;
  while (last > first && isBlank(text[last - 1])) last--;
  if (first == 0 && last == text.size()) return text;
  return text.substr(first, last - first);
}

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string CapitaliseFirst(const std::string& text) {
  std::string result = text;
  if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') {
    result[0] = static_cast<char>(result[0] - 'a' + 'A');
  }
  return result;
}

std::string InsertBreakHints(const std::string& text) {
  static constexpr std::string_view Hint = "\xE2\x80\x8B";  // U+200B
  std::string output;
  // A hint only ever follows a three-byte character, so twice the input always suffices.
  output.reserve(text.size() * 2);
  bool inserted = false;
  // The first three characters of a run stay together, and so do its last two.
  int counter = 2;
  TWalkedChar current = NextWellFormedChar(text, 0);
  TWalkedChar next = NextWellFormedChar(text, current.Start + current.Length);
  TWalkedChar after = NextWellFormedChar(text, next.Start + next.Length);
  while (current.Length > 0) {
    output.append(text, current.Start, current.Length);
    const uint32_t code = current.Code;
    if (IsBreakReset(code)) {
      counter = 2;
    } else if (IsCjkPunctuation(code)) {
      if (next.Code > 0x20 && next.Code != 0x3000 && next.Code != 0x200B) {
        output.append(Hint);
        inserted = true;
      }
      counter = 2;
    } else if (IsIdeograph(code)) {
      if (counter > 0) {
        counter--;
      } else if (IsIdeograph(next.Code) && IsIdeograph(after.Code)) {
        output.append(Hint);
        inserted = true;
      }
    }
    current = next;
    next = after;
    after = NextWellFormedChar(text, after.Start + after.Length);
  }
  if (!inserted) return text;
  return output;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

bool ParseInteger(std::string_view text, int32_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // One sign at most: from_chars takes a minus of its own, so none may follow the plus.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return false;
  }
  int32_t parsed = 0;
  auto [end, error] = std::from_chars(first, last, parsed);
  if (first == last || error != std::errc() || end != last) return false;
  value = parsed;
  return true;
}

std::string FormatInteger(int32_t value) {
  std::string result = std::to_string(value);
  // The smallest value has no positive counterpart to compare.
  if (value == std::numeric_limits<int32_t>::min()) return result;
  if (std::abs(value) > DigitGroupingAboveValue) {
    const size_t digits = result.size() - (value < 0 ? 1 : 0);
    // A threshold below 999 must not put the symbol in front of the digits or the sign.
    if (digits > 3) result.insert(result.size() - 3, DigitGroupingSymbol);
  }
  return result;
}

int64_t RoundHalfEven(double value) {
  constexpr double limit = 9.2e18;
  if (std::isnan(value)) return 0;
  if (value >= limit) return std::numeric_limits<int64_t>::max();
  if (value <= -limit) return std::numeric_limits<int64_t>::min();
  // The process rounds to nearest with ties to even (set once at start).
  return static_cast<int64_t>(std::nearbyint(value));
}

std::string FormatHex(uint32_t value) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  char buffer[8];
  size_t count = 0;
  do {
    buffer[count++] = Digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string result;
  while (count > 0) result += buffer[--count];
  return result;
}

float EvaluateCurve(std::string_view curve, float phase) {
  const size_t n = curve.size();
  if (n == 0) return phase;
  if (n == 1) return CurveSegment('0', curve[0], '1', phase);
  if (n == 2) return CurveSegment('0', curve[0], curve[1], phase);
  if (phase >= 1.0f || std::isnan(phase)) {
    return CurveSegment(curve[n - 3], curve[n - 2], curve[n - 1], phase);
  }
  const size_t segments = n / 2;
  const float x = static_cast<float>(segments) * phase;
  size_t segment = 0;
  float t = x;
  // Below 0 the first segment carries on, as the last one does past 1.
  if (x > 0.0f) {
    segment = static_cast<size_t>(x);
    // A product that rounds up to the segment count still belongs to the last segment.
    if (segment > segments - 1) segment = segments - 1;
    t = x - static_cast<float>(segment);
  }
  // A curve of even length starts at an implied level "0" in front of its first mode character.
  const size_t mode = n % 2 + 2 * segment;  // zero-based
  const char left = mode > 0 ? curve[mode - 1] : '0';
  return CurveSegment(left, curve[mode], curve[mode + 1], t);
}

TPoint DirectionFromAngle(float degrees) {
  const float radians = degrees * (3.14159265358979f / 180.0f);
  return {std::sin(radians), -std::cos(radians)};
}

TPoint NormaliseVector(TPoint vector) {
  const float length = std::sqrt(vector.X * vector.X + vector.Y * vector.Y);
  if (length == 0.0f) return ZeroVector;
  const float scale = 1.0f / length;
  return {vector.X * scale, vector.Y * scale};
}

TPoint FitInside(TPoint size, TPoint bounds) {
  if (size.X <= bounds.X && size.Y <= bounds.Y) return size;
  // The larger excess decides which axis is fitted exactly; the other follows the shape.
  if (size.Y - bounds.Y > size.X - bounds.X) {
    return {size.X / size.Y * bounds.Y, bounds.Y};
  }
  return {bounds.X, size.Y / size.X * bounds.X};
}
