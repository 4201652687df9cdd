// Text layout on the standard test font (space 10, glyphs 16 by 20, spacing 3, line height 25):
// where the glyph sprites land for each alignment, wrap, squeeze and line spacing, the caret
// positions of edit mode, and measuring that agrees with the layout on the lines.

#include <gtest/gtest.h>

#include <random>

#include "tests/support/TextsFixture.h"

using namespace testing_support;

namespace {

// Lays texts out through the engine's own text calls and compares sprites, caret places and line
// counts with numbers worked out by hand. The fixture's helper drops the former text and builds a
// new one, and the sprites are then read back in item order. The expected numbers rest on an
// advance of 13 a glyph (16 less 3) and 7 a space (10 less 3), so a change to the test font upsets
// the tables. The random test has no table: layout and measuring must count the same lines.
struct TGlyphBox {
  float X, Y, Width, Height;
};

class TextsLayout : public TextsTest {
 protected:
  TText* text = nullptr;

  void SetUp() override {
    TextsTest::SetUp();
    WriteLatinFont();
    StartTexts();
  }

  TText* Make(const std::string& content, uint8_t flags, TPoint box,
              const TLineSpacings& spacings = {}, bool editMode = false) {
    // CreateText leaves a text that exists as it is, as the setters test shows, so without this
    // release a second case would keep the box and flags of the first.
    ReleaseText(text);
    CreateText(text, GetScreenCanvas(), 7, box, font25Engine, flags, spacings);
    text->SetEditMode(editMode);
    text->SetText(content);
    return text;
  }

  std::vector<TGlyphBox> Glyphs() const {
    std::vector<TGlyphBox> boxes;
    for (TItem* it = text->Characters->GetFirst(); it != nullptr; it = it->GetNext())
      if (const TSprite* s = static_cast<TCharacter*>(it)->Sprite)
        boxes.push_back({s->X, s->Y, s->Width, s->Height});
    return boxes;
  }
};

TEST_F(TextsLayout, GlyphsLandWhereAlignmentWrapAndSqueezeSay) {
  // A line is as wide as its advances plus 3, since nothing overlaps its last glyph: 4 * 13 + 3 =
  // 55. The centres at 8, 21, 34 and 47 are scaled by f and then moved left by half the box, 20.
  constexpr float f = 40.0f / 55.0f;  // four glyphs in a box of 40
  struct Case {
    const char* name;
    std::string content;
    uint8_t flags;
    TPoint box;
    TLineSpacings spacings;
    std::vector<TGlyphBox> glyphs;
    int32_t lines;
  };
  // Places are glyph centres measured from the centre of the box. "AB" is 29 wide, so its first
  // centre is -14.5 + 8 = -6.5, or -100 + 8 = -92 when aligned left. "A\n\nB" needs a height of
  // 75: in a box of 60 the empty line alone gives way, 25 + 10 + 25, which sets the glyphs 35
  // apart; in a box of 40 it shrinks to nothing and the other 50 are scaled by 0.8, so the glyphs
  // are 16 high.
  const Case cases[] = {
      {"Centred", "AB", 0, {200, 100}, {}, {{-6.5f, 0, 16, 20}, {6.5f, 0, 16, 20}}, 1},
      {"Left", "AB", TextAlignLeft, {200, 100}, {}, {{-92, 0, 16, 20}, {-79, 0, 16, 20}}, 1},
      {"RightBottom", "AB", TextAlignRight | TextAlignBottom, {200, 100}, {},
       {{79, 37.5f, 16, 20}, {92, 37.5f, 16, 20}}, 1},
      {"Top", "A", TextAlignTop, {200, 100}, {}, {{0, -37.5f, 16, 20}}, 1},
      {"WrapAtTheSpace", "AB AB", TextWordWrap, {40, 100}, {},
       {{-6.5f, -12.5f, 16, 20}, {6.5f, -12.5f, 16, 20}, {-6.5f, 12.5f, 16, 20},
        {6.5f, 12.5f, 16, 20}}, 2},
      {"NoWrapKeepsTheSpace", "A A", 0, {200, 100}, {},
       {{-10, 0, 16, 20}, {10, 0, 16, 20}}, 1},
      {"SqueezedLine", "ABCD", 0, {40, 100}, {},
       {{8 * f - 20, 0, 16 * f, 20}, {21 * f - 20, 0, 16 * f, 20}, {34 * f - 20, 0, 16 * f, 20},
        {47 * f - 20, 0, 16 * f, 20}}, 1},
      {"LongWordStaysAndIsSqueezed", "X ABCD", TextWordWrap, {40, 100}, {},
       {{0, -12.5f, 16, 20}, {8 * f - 20, 12.5f, 16 * f, 20}, {21 * f - 20, 12.5f, 16 * f, 20},
        {34 * f - 20, 12.5f, 16 * f, 20}, {47 * f - 20, 12.5f, 16 * f, 20}}, 2},
      {"TrailingLineFeed", "AB\n", 0, {200, 100}, {}, {{-6.5f, 0, 16, 20}, {6.5f, 0, 16, 20}}, 1},
      {"EmptyLineShrinksFirst", "A\n\nB", 0, {200, 60}, {},
       {{0, -17.5f, 16, 20}, {0, 17.5f, 16, 20}}, 3},
      {"ThenTheWholeTextIsSqueezed", "A\n\nB", 0, {200, 40}, {},
       {{0, -10, 16, 16}, {0, 10, 16, 16}}, 3},
      {"BreakHintsWrapWithoutGap", "AB\xE2\x80\x8B" "AB", TextWordWrap, {40, 100}, {},
       {{-6.5f, -12.5f, 16, 20}, {6.5f, -12.5f, 16, 20}, {-6.5f, 12.5f, 16, 20},
        {6.5f, 12.5f, 16, 20}}, 2},
      {"BreakHintsShowNoGap", "AB\xE2\x80\x8B" "AB", 0, {200, 100}, {},
       {{-19.5f, 0, 16, 20}, {-6.5f, 0, 16, 20}, {6.5f, 0, 16, 20}, {19.5f, 0, 16, 20}}, 1},
      {"BackspaceOverlaps", "A\bB", 0, {200, 100}, {}, {{0, 0, 16, 20}, {0, 0, 16, 20}}, 1},
      {"LineSpacings", "AB\nAB", TextAlignLeft, {200, 100}, {{100, 0}, {300, 50}},
       {{-42, -12.5f, 16, 20}, {-29, -12.5f, 16, 20}, {-92, 12.5f, 16, 20},
        {-79, 12.5f, 16, 20}}, 2},
      {"MissingGlyphTakesNoWidth", "A\xC3\xA9" "B", 0, {200, 100}, {},
       {{-6.5f, 0, 16, 20}, {6.5f, 0, 16, 20}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.content, c.flags, c.box, c.spacings);
    // Moving the text after its layout must carry the sprites along, hence the 100 and 50 added
    // below.
    text->SetPosition({100, 50});
    const std::vector<TGlyphBox> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), c.glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(glyphs[i].X, 100 + c.glyphs[i].X, 1e-3f);
      EXPECT_NEAR(glyphs[i].Y, 50 + c.glyphs[i].Y, 1e-3f);
      EXPECT_NEAR(glyphs[i].Width, c.glyphs[i].Width, 1e-3f);
      EXPECT_NEAR(glyphs[i].Height, c.glyphs[i].Height, 1e-3f);
    }
    EXPECT_EQ(text->LineCount, c.lines);
    // Outside edit mode only glyphs keep items.
    EXPECT_EQ(text->Characters->Count, static_cast<int32_t>(c.glyphs.size()));
  }
}

TEST_F(TextsLayout, EditModeKeepsAnItemPerCharacterAndPlacesTheCaret) {
  struct Case {
    std::string content;
    int32_t items;
    std::vector<float> carets;  // GetCharPosition(0 .. items + 1), x only
  };
  // Positions count from 1, and an index of 0 or one past the end gives the nearest item. The
  // values are left edges: "A B" is 13 + 7 + 13 + 3 = 36 wide, so A starts at -18, the space at
  // -5, B at 2 and the caret at 15. A backspace takes back the advance before it, which puts B on
  // A's place at -8.
  const Case cases[] = {
      {"", 1, {-1.5f, -1.5f, -1.5f}},
      {"AB", 3, {-14.5f, -14.5f, -1.5f, 11.5f, 11.5f}},
      {"A B", 4, {-18, -18, -5, 2, 15, 15}},
      {"A\bB", 4, {-8, -8, 5, -8, 5, 5}},
      {"A\xC3\xA9", 3, {-8, -8, 5, 5, 5}},  // the missing glyph keeps its place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    Make(c.content, 0, {200, 100}, {}, true);
    text->SetPosition({10, 20});
    ASSERT_EQ(text->Characters->Count, c.items);
    EXPECT_EQ(static_cast<TCharacter*>(text->Characters->GetLast())->Codepoint, CaretCodepoint);
    for (size_t i = 0; i < c.carets.size(); ++i) {
      SCOPED_TRACE(i);
      const TPoint at = text->GetCharPosition(static_cast<int32_t>(i));
      EXPECT_NEAR(at.X, 10 + c.carets[i], 1e-3f);
      EXPECT_NEAR(at.Y, 20, 1e-3f);
    }
  }
  // Leaving edit mode lays out again without the caret; the own position comes back.
  text->SetEditMode(false);
  // The text is still that of the last case, where the missing glyph and the caret had items; both
  // go and A alone stays.
  EXPECT_EQ(text->Characters->Count, 1);
  EXPECT_EQ(text->GetCharPosition(1).X, 10.0f);
}

TEST_F(TextsLayout, SettersTouchOnlyTheSpritesAndReuseThem) {
  Make("AB", 0, {200, 100});
  TSprite* first = static_cast<TCharacter*>(text->Characters->GetFirst())->Sprite;
  text->SetColor({0.5f, 0.25f, 1});
  text->SetAlpha(0.5f);
  text->SetPosition({-30, 40});
  for (const TGlyphBox& g : Glyphs()) EXPECT_NEAR(g.Y, 40, 1e-3f);
  EXPECT_NEAR(first->X, -36.5f, 1e-3f);
  EXPECT_EQ(first->Color, (TColor{0.5f, 0.25f, 1}));
  EXPECT_EQ(first->Alpha, 0.5f);
  EXPECT_EQ(first->Layer, 7);
  EXPECT_EQ(first->GetTexture(0)->Name, "F0FontEngine00sdl");
  EXPECT_EQ(first->GetSegment(0), 'A' - 0x20);

  // A longer text reuses the items and sprites in order; new sprites take the colour too.
  const int32_t spritesBefore = GetScreenCanvas()->Sprites->Count;
  text->SetText("ABC");
  EXPECT_EQ(static_cast<TCharacter*>(text->Characters->GetFirst())->Sprite, first);
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, spritesBefore + 1);
  const auto* third = static_cast<TCharacter*>(text->Characters->GetLast());
  EXPECT_EQ(third->Sprite->Alpha, 0.5f);
  EXPECT_NEAR(third->Sprite->Y, 40, 1e-3f);

  // A second create changes nothing; a release gives every sprite back.
  TText* same = text;
  CreateText(text, nullptr, 0, {1, 1}, font30Game, TextAlignLeft);
  EXPECT_EQ(text, same);
  EXPECT_EQ(text->Flags, 0);
  ReleaseText(text);
  EXPECT_EQ(text, nullptr);
  // The count was taken with the two sprites of "AB" in place, so it ends two lower, the later
  // third sprite being gone as well.
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, spritesBefore - 2);
  EXPECT_EQ(GetTexts().Count, 0);
}

TEST_F(TextsLayout, MeasuringGivesTheSizeTheTextNeeds) {
  struct Case {
    std::string content;
    float maxWidth;
    TPoint size;
    int32_t lines;
  };
  // The measured width is the plain sum of the advances, without the 3 the layout adds for the
  // last glyph: 2 * 13 = 26 for "AB", 4 * 13 + 7 = 59 for "AB AB". An empty line inside the text
  // counts its full 25, and a limit of 0 means no wrapping.
  const Case cases[] = {
      {"", 0, {0, 0}, 0},
      {"AB", 0, {26, 25}, 1},
      {"AB\n", 0, {26, 25}, 1},
      {"AB\n\nA", 0, {26, 75}, 3},
      {"AB AB", 0, {59, 25}, 1},
      {"AB AB", 40, {26, 50}, 2},
      {"A\bB", 0, {13, 25}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content + "/" + std::to_string(c.maxWidth));
    int32_t lines = -1;
    const TPoint size = MeasureText(c.content, &lines, font25Engine, c.maxWidth);
    EXPECT_FLOAT_EQ(size.X, c.size.X);
    EXPECT_FLOAT_EQ(size.Y, c.size.Y);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(TextsLayout, MeasuringAndLayoutAgreeOnTheLinesOfAnyText) {
  const char* const pieces[] = {"A", "B", " ", "\n", "\xE2\x80\x8B", "\b", "\xC3\xA9",
                                "\xE3\x80\x80", "\x01", "\xFF"};
  // The seed is fixed and the standard sets this generator's sequence, so a failing round comes
  // back on the next run.
  std::mt19937 random(12345);
  for (int round = 0; round < 400; ++round) {
    std::string content;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) content += pieces[random() % std::size(pieces)];
    const float width = static_cast<float>(random() % 80);
    const bool wrap = width > 0;
    SCOPED_TRACE(::testing::PrintToString(content) + " in " + std::to_string(width));
    Make(content, wrap ? TextWordWrap : 0, {width, 1000});
    int32_t lines = -1;
    MeasureText(content, &lines, font25Engine, width);
    EXPECT_EQ(lines, text->LineCount);
  }
}

}  // namespace
