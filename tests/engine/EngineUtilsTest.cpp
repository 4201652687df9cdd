/*
 * Checks the engine's text and number helpers: UTF-8 coding and editing, trimming, break hints,
 * number formatting, level curves and small vector sums. The tests with a table of cases loop over
 * it and name the current row with SCOPED_TRACE, so one failing row can be found without stopping
 * the others. Character indices count from 1, and malformed bytes are passed over in counting. The
 * digit grouping settings are global variables, so the test that changes them does so through a
 * guard that puts them back.
 */
#include "engine/EngineUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"

namespace {

// InsertBreakHints is expected to put this zero-width character wherever a line may be broken.
const std::string Hint = "\xE2\x80\x8B";  // U+200B

// The text of the given code points.
std::string Text(std::initializer_list<uint32_t> codes) {
  std::string text;
  // EncodeUtf8 gives an empty string above U+10FFFF, so such a code would silently drop out of the
  // text.
  for (uint32_t code : codes) text += EncodeUtf8(code);
  return text;
}

TEST(Utf8Test, EncodeUsesTheShortestFormUpToTheLastCodePoint) {
  struct Case {
    uint32_t code;
    std::string bytes;
  };
  // The rows sit on both sides of each change in length: 0x7F is the last one-byte code, and 0x80
  // becomes 0xC0 | 2 and 0x80 | 0. The zero row builds its string by count, because a literal "\0"
  // would be taken as an empty C string.
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, ""},
      {0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(EncodeUtf8(c.code), c.bytes);
  }
}

TEST(Utf8Test, DecodeReadsOnlyTheBytesLeft) {
  struct Case {
    const char* bytes;
    size_t left;
    bool wellFormed;
    size_t length;
    uint32_t code;
  };
  // Each byte string continues past left where that would complete the sequence.
  const Case cases[] = {
      {"A", 1, true, 1, 0x41},
      {"\xC3\xA9", 2, true, 2, 0xE9},
      {"\xC3\xA9", 1, false, 1, 0},
      {"\xE2\x82\xAC", 3, true, 3, 0x20AC},
      {"\xE2\x82\xAC", 2, false, 1, 0},
      {"\xF0\x9F\x98\x80", 4, true, 4, 0x1F600},
      {"\xF0\x9F\x98\x80", 3, false, 1, 0},
      {"\x80\x80", 2, false, 1, 0},
      {"\xBF", 1, false, 1, 0},
      {"\xC3"
       "A",
       2, false, 1, 0},
      {"\xE2\x82"
       "A",
       3, false, 1, 0},
      {"\xF8\x88\x80\x80\x80", 5, false, 1, 0},
      {"\xFF", 1, false, 1, 0},
      // Over-long forms, surrogates and values past U+10FFFF are taken as they are spelt.
      {"\xC0\xAF", 2, true, 2, 0x2F},
      {"\xED\xA0\x80", 3, true, 3, 0xD800},
      {"\xF7\xBF\xBF\xBF", 4, true, 4, 0x1FFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes, c.left)));
    // An exact-size copy lets the address sanitizer see any read past left.
    auto bytes = std::make_unique<char[]>(c.left);
    std::memcpy(bytes.get(), c.bytes, c.left);
    // 99 is a length no case expects, so it shows that the function writes the length on failure
    // too. The code is compared only for well-formed input.
    size_t length = 99;
    uint32_t code = 0;
    EXPECT_EQ(DecodeUtf8Char(bytes.get(), c.left, length, code), c.wellFormed);
    EXPECT_EQ(length, c.length);
    if (c.wellFormed) {
      EXPECT_EQ(code, c.code);
    }
    length = 99;
    // The check without decoding must agree with the decoder on both the verdict and the length.
    EXPECT_EQ(CheckUtf8Char(bytes.get(), c.left, length), c.wellFormed);
    EXPECT_EQ(length, c.length);
  }
}

TEST(Utf8Test, EncodedCodePointsDecodeBack) {
  for (uint32_t code : {0x0u, 0x41u, 0x7FFu, 0x800u, 0x3000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    SCOPED_TRACE(code);
    const std::string bytes = EncodeUtf8(code);
    size_t length = 0;
    uint32_t decoded = 0;
    // Stops the test on failure, since the two comparisons below mean nothing without a decoded
    // character.
    ASSERT_TRUE(DecodeUtf8Char(bytes.data(), bytes.size(), length, decoded));
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(decoded, code);
  }
}

TEST(Utf8Test, LengthsSkipMalformedBytes) {
  struct Case {
    std::string text;
    int32_t length;
    int32_t visible;
  };
  // Utf8Length counts each well-formed character. The visible length leaves out back space, line
  // feed and the four kinds of space, so the long row has 8 characters but only "a" and "b" are
  // visible. Tab and carriage return do count as visible.
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"a\x80"
       "b",
       2, 2},
      {"\xE2\x82\xAC\xE2\x82", 1, 1},  // a euro sign, then a cut one
      {"\xC3\xA9t\xC3\xA9", 3, 3},
      // Back space, line feed, space, no-break space, zero-width space, ideographic space.
      {"a\b\n \xC2\xA0\xE2\x80\x8B\xE3\x80\x80"
       "b",
       8, 2},
      {"\t\r", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Utf8Length(c.text), c.length);
    EXPECT_EQ(Utf8VisibleLength(c.text), c.visible);
  }
}

TEST(Utf8Test, CharAtCountsWellFormedCharactersOnly) {
  const std::string text =
      "a\x80\xE2\x82\xAC\xBF"
      "b\xE2\x82";
  struct Case {
    int32_t index;
    uint32_t code;
  };
  // The stray 0x80 and 0xBF and the cut sequence at the end take no index: "a" is 1, the euro sign
  // 2 and "b" 3. An index outside 1 to 3 gives 0.
  const Case cases[] = {{-1, 0}, {0, 0}, {1, 'a'}, {2, 0x20AC}, {3, 'b'}, {4, 0}, {100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Utf8CharAt(text, c.index), c.code);
  }
  EXPECT_EQ(Utf8CharAt("", 1), 0u);
}

TEST(Utf8Test, DeleteRemovesCharactersNotBytes) {
  struct Case {
    std::string text;
    int32_t index;
    int32_t count;
    std::string result;
  };
  // An index below 1 or past the last character, or a count below 1, changes nothing. The cut
  // starts right behind the previous character and ends right behind the last one deleted, which
  // decides what happens to stray bytes. A count that runs past the end takes everything left, so
  // "ab\x80" from 2 loses its stray byte as well.
  const Case cases[] = {
      {"abc", 0, 1, "abc"},
      {"abc", -2, 1, "abc"},
      {"abc", 1, 0, "abc"},
      {"abc", 2, -1, "abc"},
      {"", 1, 1, ""},
      {"abc", 1, 1, "bc"},
      {"abc", 2, 1, "ac"},
      {"abc", 2, 100, "a"},
      {"abc", 4, 1, "abc"},
      {"abc", 100, 1, "abc"},
      {"a\xE2\x82\xAC"
       "b",
       2, 1, "ab"},
      // A stray byte in front of the character goes with it; one behind it stays.
      {"a\x80"
       "bc",
       2, 1, "ac"},
      {"a\x80"
       "bc",
       1, 1,
       "\x80"
       "bc"},
      {"\x80"
       "abc",
       1, 2, "c"},
      {"ab\x80", 2, 5, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " at " + std::to_string(c.index) + " count " +
                 std::to_string(c.count));
    // Utf8Delete edits its argument in place, so it works on a copy and the table stays as it is.
    std::string text = c.text;
    Utf8Delete(text, c.index, c.count);
    EXPECT_EQ(text, c.result);
  }
}

TEST(Utf8Test, InsertGoesBeforeTheIndexedCharacter) {
  struct Case {
    std::string part;
    std::string text;
    int32_t index;
    std::string result;
  };
  // An index below 1 changes nothing, while one past the end appends. The part goes in right
  // behind character index - 1: with "a\x80b" and index 2 that is directly after "a", in front of
  // the stray byte. For index 1 it is the very start of the text.
  const Case cases[] = {
      {"X", "abc", 0, "abc"},
      {"X", "abc", -1, "abc"},
      {"", "abc", 1, "abc"},
      {"X", "", 0, ""},
      {"X", "", 1, "X"},
      {"X", "", 5, "X"},
      {"X", "abc", 1, "Xabc"},
      {"X", "abc", 3, "abXc"},
      {"X", "abc", 4, "abcX"},
      {"X", "abc", 100, "abcX"},
      {"\xC3\xA9", "\xE2\x82\xAC\xE2\x82\xAC", 2, "\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC"},
      // Stray bytes are not counted and stay behind the character before them.
      {"X",
       "a\x80"
       "b",
       2,
       "aX\x80"
       "b"},
      {"X",
       "a\x80"
       "b",
       3,
       "a\x80"
       "bX"},
      {"X",
       "\x80"
       "ab",
       1,
       "X\x80"
       "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " at " + std::to_string(c.index));
    std::string text = c.text;
    Utf8Insert(c.part, text, c.index);
    EXPECT_EQ(text, c.result);
  }
}

TEST(EngineUtilsTest, TrimTextRemovesControlBytesAndBlanksAtBothEnds) {
  struct Case {
    std::string text;
    std::string result;
  };
  // Blanks inside the text stay. A no-break space is the bytes C2 A0, both above the ASCII blank,
  // so trimming by byte leaves it whole.
  const Case cases[] = {
      {"", ""},
      {" \n \n\n  ", ""},
      {"  a  b \r\n", "a  b"},
      {"\x01\tword\x1F", "word"},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // no-break spaces are not blanks here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(TrimText(c.text), c.result);
  }
}

TEST(EngineUtilsTest, CapitaliseFirstTouchesOnlyALowerCaseAsciiFirstByte) {
  struct Case {
    std::string text;
    std::string result;
  };
  // "aBc" and "zulu" test both ends of the range a to z. An accented first letter starts with the
  // byte 0xC3, which lies outside that range and must not be altered.
  const Case cases[] = {
      {"english", "English"},         {"zulu", "Zulu"}, {"aBc", "ABc"}, {"German", "German"},
      {"\xC3\xA9tat", "\xC3\xA9tat"}, {"1st", "1st"},   {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CapitaliseFirst(c.text), c.result);
  }
}

TEST(EngineUtilsTest, BreakHintsKeepThreeIdeographsInFrontAndTwoBehind) {
  // Six different ideographs.
  const std::string i1 = EncodeUtf8(0x4E00), i2 = EncodeUtf8(0x4E8C), i3 = EncodeUtf8(0x4E09),
                    i4 = EncodeUtf8(0x56DB), i5 = EncodeUtf8(0x4E94), i6 = EncodeUtf8(0x516D);
  const std::string stop = EncodeUtf8(0x3002);
  struct Case {
    const char* name;
    std::string text;
    std::string result;
  };
  // A hint needs at least three ideographs of the run before it and two after it. Six therefore
  // get hints after the third and the fourth, five get one after the third, and four get none. A
  // space starts the count again; otherwise the first run of five would also be broken after its
  // fourth. Full-width stops and commas follow their own rule: a hint comes after them whatever
  // the count, except before a space or at the end.
  const Case cases[] = {
      {"four ideographs", i1 + i2 + i3 + i4, i1 + i2 + i3 + i4},
      {"six ideographs", i1 + i2 + i3 + i4 + i5 + i6, i1 + i2 + i3 + Hint + i4 + Hint + i5 + i6},
      {"after a space", " " + i1 + i2 + i3 + i4 + i5 + i6,
       " " + i1 + i2 + i3 + Hint + i4 + Hint + i5 + i6},
      {"space ends a run", i1 + i2 + i3 + i4 + i5 + " " + i1 + i2 + i3 + i4 + i5 + i6,
       i1 + i2 + i3 + Hint + i4 + i5 + " " + i1 + i2 + i3 + Hint + i4 + Hint + i5 + i6},
      {"latin letters do not end a run", i1 + i2 + "a" + i3 + i4 + i5,
       i1 + i2 + "a" + i3 + Hint + i4 + i5},
      {"stop before an ideograph", i1 + stop + i2, i1 + stop + Hint + i2},
      {"stop before a space", i1 + stop + " " + i2, i1 + stop + " " + i2},
      {"stop at the end", i1 + stop, i1 + stop},
      {"stop before an ideographic space", stop + Text({0x3000}) + i1, stop + Text({0x3000}) + i1},
      {"full-width comma before a letter", Text({0xFF0C}) + "a", Text({0xFF0C}) + Hint + "a"},
      {"no hint", "plain words, nothing else", "plain words, nothing else"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InsertBreakHints(c.text), c.result);
  }
}

// Sets the digit grouping for one test and puts the previous one back.
class TDigitGrouping {
 public:
  // The initialiser list saves the current settings before the body overwrites them; saving in the
  // body after the assignments would keep the new values instead.
  TDigitGrouping(std::string symbol, int32_t aboveValue)
      : SavedSymbol(DigitGroupingSymbol), SavedAboveValue(DigitGroupingAboveValue) {
    DigitGroupingSymbol = std::move(symbol);
    DigitGroupingAboveValue = aboveValue;
  }
  // Runs at the end of the scope, so each loop pass that uses this class starts again from the
  // original settings.
  ~TDigitGrouping() {
    DigitGroupingSymbol = SavedSymbol;
    DigitGroupingAboveValue = SavedAboveValue;
  }

 private:
  std::string SavedSymbol;
  int32_t SavedAboveValue;
};

TEST(EngineUtilsTest, FormatIntegerInsertsOneGroupingSymbol) {
  struct Case {
    int32_t value;
    std::string symbol;
    int32_t aboveValue;
    std::string result;
  };
  // The symbol goes in once, before the last three digits, so 1234567 becomes "1234,567". The
  // value must be greater than the limit: 1000 with a limit of 1000 stays plain. Numbers under
  // four digits are never split, even with a limit of 5, and the minus sign does not count as a
  // digit, as -420 shows. The lowest int32_t has no positive counterpart in its type and is
  // expected without a symbol.
  const Case cases[] = {
      {0, ",", 999, "0"},
      {999, ",", 999, "999"},
      {-999, ",", 999, "-999"},
      {1000, ",", 999, "1,000"},
      {-1000, ",", 999, "-1,000"},
      {1000, ",", 9999, "1000"},
      {1000, ",", 1000, "1000"},
      {1234567, ",", 999, "1234,567"},
      {std::numeric_limits<int32_t>::max(), ",", 999, "2147483,647"},
      {std::numeric_limits<int32_t>::min(), ",", 999, "-2147483648"},
      {12345, "\xC2\xA0", 999,
       "12\xC2\xA0"
       "345"},
      {42, ",", 5, "42"},
      {-42, ",", 5, "-42"},
      {-420, ",", 5, "-420"},
      {4200, ",", 5, "4,200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " above " + std::to_string(c.aboveValue));
    // Needs a name: an unnamed temporary would be destroyed at the end of this line, before
    // FormatInteger reads the settings.
    const TDigitGrouping grouping(c.symbol, c.aboveValue);
    EXPECT_EQ(FormatInteger(c.value), c.result);
  }
  // Shows that the guard has put the starting values back after the last row.
  EXPECT_EQ(DigitGroupingSymbol, ",");
  EXPECT_EQ(DigitGroupingAboveValue, 999);
}

TEST(EngineUtilsTest, FormatHexHasNoLeadingZeros) {
  struct Case {
    uint32_t value;
    std::string result;
  };
  // Zero must still give one digit. The last two rows have the top bit set, so they would go wrong
  // if the value were treated as signed.
  const Case cases[] = {
      {0, "0"},
      {0xA, "A"},
      {0x10, "10"},
      {0xABC, "ABC"},
      {0x80000000, "80000000"},
      {0xFFFFFFFF, "FFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(FormatHex(c.value), c.result);
  }
}

TEST(EngineUtilsTest, EvaluateCurve) {
  struct Case {
    std::string curve;
    float phase;
    float level;
  };
  // Levels and modes alternate, one character each: "-" is a straight line and "|" a jump just
  // after the middle of its segment. The segments share the phase equally. "0-1-1-0" has three, so
  // 0.875 * 3 = 2.625 lies 0.625 into the last, which falls from 1 to 0 and gives 0.375. A digit
  // from 2 to 9 would be tenths, as 5 and 9 show, while "1" is full and "o" is 0.1. An empty curve
  // returns the phase itself.
  const Case cases[] = {
      {"0-1-1-0", 0.0f, 0.0f},
      {"0-1-1-0", 0.25f, 0.75f},
      {"0-1-1-0", 0.5f, 1.0f},
      {"0-1-1-0", 0.875f, 0.375f},
      {"0-1-1-0", 1.0f, 0.0f},
      {"0|1", 0.5f, 0.0f},
      {"0|1", 0.51f, 1.0f},
      {"", 0.3f, 0.3f},
      {"", -2.0f, -2.0f},
      {"5", 0.3f, 0.3f},  // a lone character is the mode between 0 and 1
      {"|", 0.5f, 0.0f},
      {"|", 0.6f, 1.0f},
      {"-1", 0.25f, 0.25f},
      {"|5", 0.7f, 0.5f},
      {"o-1", 0.0f, 0.1f},
      {"0-o", 1.0f, 0.1f},
      {"0-9", 1.0f, 0.9f},
      {"0-x", 1.0f, 1.0f},  // unknown levels are full
      {"0|0", 0.7f, 0.0f},
      {"5-5", 0.3f, 0.5f},
      // Even length: an implied "0" in front.
      {"-1-0", 0.25f, 0.5f},
      {"-1-0", 0.6f, 0.8f},
      // The last segment carries on past 1, the first below 0.
      {"0-1", 1.5f, 1.5f},
      {"0-1-0", 2.0f, -1.0f},
      {"0-1-0", -0.25f, -0.5f},
      {"1-0", -0.5f, 1.5f},
      {"-1-0", -0.25f, -0.5f},
      {"0|1-0", -0.25f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve + " at " + std::to_string(c.phase));
    EXPECT_FLOAT_EQ(EvaluateCurve(c.curve, c.phase), c.level);
  }
}

TEST(EngineUtilsTest, EvaluateCurveWithoutANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // No segment can be computed from a phase that is not a number, and converting it to an integer
  // is undefined in C++, so the choice of segment must not depend on such a conversion.
  EXPECT_TRUE(std::isnan(EvaluateCurve("", nan)));
  EXPECT_TRUE(std::isnan(EvaluateCurve("-1", nan)));
  EXPECT_TRUE(std::isnan(EvaluateCurve("1-0-1", nan)));
  // Not a number takes the last segment, whose step is past its middle.
  EXPECT_EQ(EvaluateCurve("1-1|0", nan), 0.0f);
  // The last segment has equal levels and must return them directly, because interpolating with a
  // NaN fraction would give NaN even for a difference of 0.
  EXPECT_EQ(EvaluateCurve("0-0-1-1", nan), 1.0f);
}

TEST(EngineUtilsTest, EvaluateCurveJustBelowOneStaysOnTheCurve) {
  // "0-1-0-1-...-0-1" of 1000 segments in an exact-size buffer, so the sanitizer sees overreads.
  const size_t length = 2001;
  auto curve = std::make_unique<char[]>(length);
  // Even places hold the levels, 0 and 1 in turn, and odd places the modes: 1001 levels and 1000
  // modes make 2001 characters, with no terminator behind them.
  for (size_t i = 0; i < length; i++) curve[i] = i % 2 == 1 ? '-' : (i / 2 % 2 == 0 ? '0' : '1');
  const float below = std::nextafter(1.0f, 0.0f);
  EXPECT_EQ(below, 0.99999994f);
  // The phase times 1000 is about 999.99994, so the segment index must be 999; an index of 1000
  // would look for a level behind the buffer.
  const float level = EvaluateCurve(std::string_view(curve.get(), length), below);
  EXPECT_GE(level, 0.0f);
  EXPECT_LE(level, 1.0f);
  EXPECT_NEAR(level, 0.0f, 1e-3f);  // the last segment falls from 1 to 0
}

TEST(EngineUtilsTest, DirectionFromAngleIsClockwiseFromUp) {
  struct Case {
    float degrees;
    TPoint direction;
  };
  // Y grows downwards, so up is -1. A negative angle turns the other way, and -90 matches 270.
  const Case cases[] = {
      {0.0f, {0.0f, -1.0f}},   {90.0f, {1.0f, 0.0f}},   {180.0f, {0.0f, 1.0f}},
      {270.0f, {-1.0f, 0.0f}}, {-90.0f, {-1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const TPoint direction = DirectionFromAngle(c.degrees);
    // Uses an absolute tolerance because sine and cosine at these angles may miss zero by a tiny
    // amount, which a comparison relative to zero would reject.
    EXPECT_NEAR(direction.X, c.direction.X, 1e-6f);
    EXPECT_NEAR(direction.Y, c.direction.Y, 1e-6f);
  }
}

TEST(EngineUtilsTest, NormaliseVector) {
  struct Case {
    TPoint vector;
    TPoint result;
  };
  // 3, 4 has length 5 and becomes 0.6, 0.8. A zero vector must come back as zero, not as the NaN
  // of 0 / 0. The square of 1e-30 underflows to 0 in single precision, so that vector is treated
  // the same way.
  const Case cases[] =
      {
          {{3.0f, 4.0f}, {0.6f, 0.8f}},   {{0.0f, -2.0f}, {0.0f, -1.0f}},
          {{0.0f, 0.0f}, {0.0f, 0.0f}},   {{-0.0f, 0.0f}, {0.0f, 0.0f}},
          {{1e-30f, 0.0f}, {0.0f, 0.0f}},  // its square has no length left
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vector.X << ", " << c.vector.Y);
    const TPoint result = NormaliseVector(c.vector);
    EXPECT_FLOAT_EQ(result.X, c.result.X);
    EXPECT_FLOAT_EQ(result.Y, c.result.Y);
  }
}

TEST(EngineUtilsTest, FitInsideFitsTheAxisWithTheLargerExcess) {
  struct Case {
    TPoint size;
    TPoint bounds;
    TPoint result;
  };
  // The excess is the difference between size and bound, not their ratio. For 200x100 in 150x10 it
  // is 50 across and 90 down, so the height decides and both sides shrink to a tenth. With no
  // excess the size is returned as it is and never enlarged. In the last row both excesses are 20,
  // and the width sets the scale: 100 / 120 turns 60 into 50.
  const Case cases[] = {
      {{200.0f, 100.0f}, {150.0f, 10.0f}, {20.0f, 10.0f}},
      {{100.0f, 50.0f}, {150.0f, 60.0f}, {100.0f, 50.0f}},
      {{150.0f, 60.0f}, {150.0f, 60.0f}, {150.0f, 60.0f}},
      {{300.0f, 100.0f}, {150.0f, 100.0f}, {150.0f, 50.0f}},
      {{200.0f, 50.0f}, {100.0f, 100.0f}, {100.0f, 25.0f}},
      {{120.0f, 60.0f}, {100.0f, 40.0f}, {100.0f, 50.0f}},  // equal excesses: the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.X << "x" << c.size.Y);
    const TPoint result = FitInside(c.size, c.bounds);
    EXPECT_FLOAT_EQ(result.X, c.result.X);
    EXPECT_FLOAT_EQ(result.Y, c.result.Y);
  }
}

}  // namespace
