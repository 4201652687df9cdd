// The line editor of the input field, driven by code points as the window procedure hands them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineGame.h"
#include "engine/EngineUtils.h"
#include "engine/platform/EngineWindow.h"

namespace {

// Keys go one code point at a time to TextInputKey, where these four codes edit or move and other
// codes are inserted or refused. Tests start a field with BeginTextInput and EnableTextInput, send
// codes, then compare the text and the caret. The caret counts characters from 1, so it is 1 in an
// empty field and one past the length at the end. The editor's state is global, which is why the
// fixture resets it around each test.
constexpr uint32_t Backspace = 8;
constexpr uint32_t Right = 14;
constexpr uint32_t Left = 15;
constexpr uint32_t Delete = 127;

class TextInput : public ::testing::Test {
 protected:
  void SetUp() override { ResetTextInputState(); }
  void TearDown() override { ResetTextInputState(); }

  // Starts an active field with the caret moved left from the end.
  static void Start(const std::string& text, int32_t maxLength, bool filter, int lefts = 0,
                    bool multiline = false, bool sound = false) {
    // The argument order differs from that of Start: filter comes last here. BeginTextInput leaves
    // the field inactive, so EnableTextInput has to follow before the lefts are sent.
    BeginTextInput(font25Engine, text, maxLength, multiline, sound, filter);
    EnableTextInput();
    for (int i = 0; i < lefts; i++) TextInputKey(Left);
  }

  // Hands each character of text to the editor as its code point.
  static void Type(const std::string& text) {
    size_t position = 0;
    while (position < text.size()) {
      size_t length = 1;
      uint32_t code = 0;
      // A failed ASSERT returns from Type alone; the calling test goes on with the characters
      // typed so far.
      ASSERT_TRUE(DecodeUtf8Char(text.data() + position, text.size() - position, length, code));
      TextInputKey(code);
      position += length;
    }
  }
};

// The limit is the magnitude of maxLength, raised to 3 when smaller: 0 and -2 both allow three
// characters, -5 allows five.
TEST_F(TextInput, BeginKeepsAtLeastThreeCharactersAndPutsTheCaretAtTheEnd) {
  struct Case {
    int32_t maxLength;
    std::string text;
    std::string kept;
    int32_t caret;
    std::string afterTyping;  // "xxxx" typed at the end
  };
  // Length is counted in characters, not bytes: the fifth text loses its fourth character although
  // the three it keeps take seven bytes. The lowest int32_t has no positive counterpart, so the
  // last case catches a plain negation that overflows.
  const Case cases[] = {
      {0, "", "", 1, "xxx"},
      {-2, "a", "a", 2, "axx"},
      {5, "abcdefg", "abcde", 6, "abcde"},
      {-5, "abcdefg", "abcde", 6, "abcde"},
      {3, "\u00e4\u00f6\u20ac\u00df", "\u00e4\u00f6\u20ac", 4, "\u00e4\u00f6\u20ac"},
      {std::numeric_limits<int32_t>::min(), "ab", "ab", 3, "abxxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxLength);
    // The case before left the field active; without this reset the inactive check below would not
    // start from a clean state.
    ResetTextInputState();
    BeginTextInput(font30Game, c.text, c.maxLength, false, false, false);
    EXPECT_FALSE(IsTextInputActive());
    EXPECT_EQ(GetInputText(), c.kept);
    EXPECT_EQ(GetTextCursor(), c.caret);
    EnableTextInput();
    EXPECT_TRUE(IsTextInputActive());
    Type("xxxx");
    EXPECT_EQ(GetInputText(), c.afterTyping);
  }
}

TEST_F(TextInput, EditingCodesAtTheStartTheMiddleAndTheEnd) {
  struct Case {
    int lefts;  // from the end of "aéc"
    uint32_t code;
    std::string text;
    int32_t caret;
  };
  // The middle character takes two bytes in UTF-8, so an editor that stepped or deleted by bytes
  // would fail here. With three characters the caret starts at 4, and three lefts bring it to 1.
  const std::string start = "a\u00e9c";
  const Case cases[] = {
      {3, Backspace, start, 1},  {2, Backspace, "\u00e9c", 1}, {0, Backspace, "a\u00e9", 3},
      {3, Delete, "\u00e9c", 1}, {2, Delete, "ac", 2},         {0, Delete, start, 4},
      {3, Left, start, 1},       {2, Left, start, 1},          {0, Left, start, 3},
      {3, Right, start, 2},      {2, Right, start, 3},         {0, Right, start, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " after " << c.lefts << " lefts");
    Start(start, 10, false, c.lefts);
    TextInputKey(c.code);
    EXPECT_EQ(GetInputText(), c.text);
    EXPECT_EQ(GetTextCursor(), c.caret);
  }
  // In an empty field the start is also the end, so no editing code may move the caret off 1.
  for (uint32_t code : {Backspace, Delete, Left, Right}) {
    Start("", 10, false);
    TextInputKey(code);
    EXPECT_EQ(GetInputText(), "");
    EXPECT_EQ(GetTextCursor(), 1);
  }
}

// One left puts the caret at 2, between the letters, so an accepted code must land there and push
// the caret to 3, while a refused one leaves it at 2.
TEST_F(TextInput, WhichCodesAreInserted) {
  struct Case {
    bool multiline;
    uint32_t code;
    std::string inserted;  // empty when refused
  };
  // Both 10 and 13 are stored as a line feed, and only in a multi-line field. The high values sit
  // on either side of the surrogate range and of the last code point, 0x10FFFF.
  const Case cases[] = {
      {false, 10, ""},
      {false, 13, ""},
      {true, 10, "\n"},
      {true, 13, "\n"},
      {true, 0, ""},
      {true, 9, ""},
      {true, 31, ""},
      {true, 32, " "},
      {true, 0xD7FF, "\xED\x9F\xBF"},
      {true, 0xD800, ""},
      {true, 0xDFFF, ""},
      {true, 0xE000, "\xEE\x80\x80"},
      {true, 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {true, 0x110000, ""},
      {true, 0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << (c.multiline ? " multi-line" : ""));
    Start("ab", 10, false, 1, c.multiline);
    TextInputKey(c.code);
    EXPECT_EQ(GetInputText(), "a" + c.inserted + "b");
    EXPECT_EQ(GetTextCursor(), c.inserted.empty() ? 2 : 3);
  }
}

TEST_F(TextInput, NothingIsInsertedAtTheMaximumLength) {
  Start("\u00e4\u00e4", 3, false, 0, true);
  Type("\u20ac");
  EXPECT_EQ(GetInputText(), "\u00e4\u00e4\u20ac");
  TextInputKey('x');
  // A line break counts as a character, so a full field refuses it even though the field is
  // multi-line.
  TextInputKey(10);
  EXPECT_EQ(GetInputText(), "\u00e4\u00e4\u20ac");
  EXPECT_EQ(GetTextCursor(), 4);
  // Removing one character makes room for exactly one line break.
  TextInputKey(Backspace);
  TextInputKey(10);
  EXPECT_EQ(GetInputText(), "\u00e4\u00e4\n");
}

// A blank needs a character before it that is neither blank nor line break, and no blank after it;
// dots follow the same pattern. Symbols such as '!' are refused, while line breaks get in even
// after a blank or a dot.
TEST_F(TextInput, FilterRefusesStrayBlanksDotsAndSymbols) {
  struct Case {
    std::string text;
    int lefts;
    uint32_t code;
    bool accepted;
  };
  // With "a b", one left tests the blank before the caret and two lefts the blank after it.
  const Case cases[] = {
      {"", 0, ' ', false},    {"ab", 2, ' ', false},  {"ab", 1, ' ', true},
      {"ab", 0, ' ', true},   {"a ", 0, ' ', false},  {"a b", 1, ' ', false},
      {"a b", 2, ' ', false}, {"a\n", 0, ' ', false}, {"", 0, '.', false},
      {"a ", 0, '.', false},  {"a.", 0, '.', false},  {"a.b", 2, '.', false},
      {"a\n", 0, '.', false}, {"a", 0, '.', true},    {"ab", 1, '.', true},
      {"ab", 1, '!', false},  {"ab", 1, 'x', true},   {"", 0, 0x4E00, true},
      {"a.", 0, 10, true},    {"a ", 0, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << c.lefts << " lefts, " << c.code);
    Start(c.text, 10, true, c.lefts, true);
    TextInputKey(c.code);
    // The starting text keeps its trailing blank or dot, so a change in length can come only from
    // the typed code.
    EXPECT_EQ(Utf8Length(GetInputText()), Utf8Length(c.text) + (c.accepted ? 1 : 0));
  }
}

TEST_F(TextInput, WordCharactersEndAtTheEdgesOfTheSymbolRanges) {
  struct Case {
    uint32_t code;
    bool word;
  };
  // Pairs of neighbours pin each edge: 47 is a symbol and 48 a word character. Control codes count
  // as word characters here; it is the insertion that refuses them.
  const Case cases[] = {
      {0, true},    {10, true},    {32, true},    {33, false},  {47, false},    {48, true},
      {57, true},   {58, false},   {64, false},   {65, true},   {90, true},     {91, false},
      {96, false},  {97, true},    {122, true},   {123, false}, {191, false},   {192, true},
      {214, true},  {215, false},  {216, true},   {246, true},  {247, false},   {248, true},
      {8191, true}, {8192, false}, {8303, false}, {8304, true}, {0x4E00, true}, {0x10FFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsWordCharacter(c.code), c.word);
  }
}

// A deletion can bring two blanks or dots together or leave a blank at the end; with the filter
// on, the surplus goes in the same key press.
TEST_F(TextInput, DeletingTidiesAFilteredTextAndPullsTheCaretBackToTheEnd) {
  struct Case {
    bool filter;
    std::string text;
    int lefts;
    uint32_t code;
    std::string tidied;
    int32_t caret;
  };
  // In "a b c" two lefts put the caret at 4; Backspace removes the b and leaves "a  c" with the
  // caret at 3, then one blank goes. In "a b" with one left, Delete leaves "a ", and trimming it
  // to "a" would strand the caret at 3, so it drops to 2.
  const Case cases[] = {
      {true, "a b c", 2, Backspace, "a c", 3}, {false, "a b c", 2, Backspace, "a  c", 3},
      {true, "a b", 0, Backspace, "a", 2},     {true, "a b", 1, Delete, "a", 2},
      {true, "a.b.c", 2, Backspace, "a.c", 3}, {true, "ab c", 2, Backspace, "a c", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << c.lefts << " lefts, " << c.code);
    Start(c.text, 10, c.filter, c.lefts);
    TextInputKey(c.code);
    EXPECT_EQ(GetInputText(), c.tidied);
    EXPECT_EQ(GetTextCursor(), c.caret);
  }
}

// Two stages: the filter tidies the edited text itself, then the returned copy loses its outer
// white space. Without the filter the edited text stays as typed.
TEST_F(TextInput, EndTrimsTheResultButNotTheEditedText) {
  struct Case {
    bool filter;
    std::string text;
    std::string edited;  // after the end
    std::string result;
  };
  const Case cases[] = {
      {false, " a  b .", " a  b .", "a  b ."},
      {true, " a  b ", "a b", "a b"},
      {true, "..a..b.", "a.b.", "a.b."},
      {true, "a .b", "a b", "a b"},
      {true, "a \n b", "a\nb", "a\nb"},
      // The walk does not step back: the space before a removed final dot stays.
      {true, "a .", "a ", "a"},
      {true, "\n\t", "\n\t", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"' << (c.filter ? " filtered" : ""));
    Start(c.text, 20, c.filter, 0, true);
    EXPECT_EQ(EndTextInput(), c.result);
    EXPECT_FALSE(IsTextInputActive());
    EXPECT_EQ(GetInputText(), c.edited);
  }
}

// Caret 0 means there is no place to edit, unlike 1 in an empty field, so even a printable
// character is ignored.
TEST_F(TextInput, ResetLeavesNoCaretToEditAt) {
  Start("abc", 10, false, 0, true);
  ResetTextInput();
  for (uint32_t code : {uint32_t{'x'}, Backspace, Delete, Left, Right, uint32_t{10}}) {
    TextInputKey(code);
    EXPECT_EQ(GetInputText(), "");
    EXPECT_EQ(GetTextCursor(), 0);
  }
  // The multi-line flag outlives the reset, so the line break above was refused for want of a
  // caret, not because the field was single-line.
  EXPECT_TRUE(IsTextInputMultiline());
}

TEST_F(TextInput, FieldsFontDecidesWhichCharactersAreDrawable) {
  std::vector<TFont> fonts;
  // The check holds a reference to the local vector, so it must be dropped before the test
  // returns.
  SetTextInputGlyphCheck([&fonts](TFont font, uint32_t code) {
    fonts.push_back(font);
    return code != 'q';
  });
  BeginTextInput(font30Game, "", 10, true, false, false);
  EnableTextInput();
  Type("pqr");
  TextInputKey(10);
  EXPECT_EQ(GetInputText(), "pr\n");
  // Three calls for four keys: the refused q was asked about too, but the line break is never
  // checked for a glyph.
  EXPECT_EQ(fonts, std::vector<TFont>(3, font30Game));

  // The full reset also drops the glyph check, so q is accepted afterwards.
  ResetTextInputState();
  Start("", 10, false);
  Type("q");
  EXPECT_EQ(GetInputText(), "q");
}

// The steps build on one another, so their order matters: 'd' is silent because 'c' filled the
// field, and the last Backspace because the two before it emptied it. Caret moves make no sound.
TEST_F(TextInput, KeySoundOncePerAcceptedEdit) {
  struct Step {
    uint32_t code;
    int sounds;
  };
  // On "ab" at most 3 characters long, single-line.
  const Step steps[] = {
      {'c', 1},    {'d', 0},  {Left, 0},      {Right, 0},     {Backspace, 1},
      {Delete, 0}, {Left, 0}, {Delete, 1},    {10, 0},        {1, 0},
      {0xD800, 0}, {'!', 1},  {Backspace, 1}, {Backspace, 1}, {Backspace, 0},
  };
  for (bool sound : {true, false}) {
    int played = 0;
    // Each round installs a callback for its own counter before any key is sent, since the
    // previous counter is gone by then.
    SetTextInputKeySound([&played] { played++; });
    Start("ab", 3, false, 0, false, sound);
    for (const Step& s : steps) {
      SCOPED_TRACE(testing::Message() << s.code << (sound ? " with sound" : " silent"));
      const int before = played;
      TextInputKey(s.code);
      EXPECT_EQ(played - before, sound ? s.sounds : 0);
    }
  }
}

}  // namespace
