#pragma once
// Small stateless helpers shared by every unit: UTF-8 walking and editing, trimming, line-break
// hints for languages written without spaces, number texts, level curves, vector helpers, and
// the reader of the program's flat XML files.
//
// Strings are UTF-8 byte strings; character positions are 1-based and count well-formed
// characters only (a malformed byte is stepped over and never counted).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/EngineTypes.h"

// The UTF-8 text of one code point; empty above U+10FFFF.
std::string EncodeUtf8(uint32_t codePoint);
// True when a well-formed sequence starts at bytes (with left bytes available); length is the
// sequence's byte count, or 1 when malformed. Never reads past left bytes.
bool CheckUtf8Char(const char* bytes, size_t left, size_t& length);
// As CheckUtf8Char, and on success the code point.
bool DecodeUtf8Char(const char* bytes, size_t left, size_t& length, uint32_t& codePoint);

int32_t Utf8Length(std::string_view text);
// Characters other than U+0008, U+000A, U+0020, U+00A0, U+200B and U+3000.
int32_t Utf8VisibleLength(std::string_view text);
// The code point of the index-th character; 0 when index is below 1 or past the end.
uint32_t Utf8CharAt(std::string_view text, int32_t index);
// Deletes count characters from the index-th on; a count past the end deletes to the end.
void Utf8Delete(std::string& text, int32_t index, int32_t count);
// Inserts part before the index-th character; an index past the end appends.
void Utf8Insert(const std::string& part, std::string& text, int32_t index);

// Without the bytes 0x00 to 0x20 at both ends.
std::string TrimText(const std::string& text);
// The text in double quotation marks, as messages name files and keys.
std::string Quoted(std::string_view text);
// Only the ASCII letters change case; other bytes stay as they are.
std::string LowerCase(std::string text);
std::string UpperCase(std::string text);
// Upper-cases the first byte when it is 'a' to 'z'.
std::string CapitaliseFirst(const std::string& text);
// U+200B inserted where text written without spaces may break.
std::string InsertBreakHints(const std::string& text);

// Decimal text with the current language's digit-grouping symbol before the last three
// characters when the magnitude is above DigitGroupingAboveValue.
std::string FormatInteger(int32_t value);
// A decimal integer with an optional sign that fits 32 bits; false (value untouched) for
// anything else.
bool ParseInteger(std::string_view text, int32_t& value);
// Upper-case hexadecimal without leading zeros (at least one digit); the value's 32 bits.
std::string FormatHex(uint32_t value);
// The nearest integer, halves to the even neighbour; saturates at the ends of the range.
int64_t RoundHalfEven(double value);
// The level of a curve such as "0-1-1-0" at a phase from 0 to 1.
float EvaluateCurve(std::string_view curve, float phase);

// (sin a, -cos a): 0 degrees points up on screen, 90 degrees to the right.
TPoint DirectionFromAngle(float degrees);
// The vector scaled to length 1; a zero vector comes back as the zero vector.
TPoint NormaliseVector(TPoint vector);
// A size no larger than the bounds, shape kept.
TPoint FitInside(TPoint size, TPoint bounds);

// Receives one item of a flat XML file: its "id" attribute and its cleaned-up text.
using TXmlItemCallback = void (*)(void* context, const std::string& id, const std::string& text);

// Reads the items named itemTag directly inside one element named rootTag, handing each
// completed item with a non-empty id to callback in document order. Item texts are normalised:
// white-space runs collapse, line breaks become single line feeds with at most one empty line,
// the standard entities are decoded, the text is trimmed. True when the text ended with nothing
// left open; an empty text or no callback gives true at once. With rootFound, it also tells
// whether the root element was there at all (a file of anything else reads as complete).
bool ParseXmlItems(std::string_view text, std::string_view rootTag, std::string_view itemTag,
                   TXmlItemCallback callback, void* context, bool* rootFound = nullptr);
