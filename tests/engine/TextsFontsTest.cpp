// Fonts and glyphs: the glyph look-up and its file tests, the ranges' search order, the fonts'
// metrics and their fallbacks, glyph textures that cannot give glyphs, and the component's
// place in the application.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/TextsFixture.h"

using namespace testing_support;

namespace {

class TextsFonts : public TextsTest {
 protected:
  std::vector<std::string> finds;  // every range texture the fonts looked for

  void CountFinds() {
    SetGlyphTextureFinder([this](const std::string& name) {
      finds.push_back(name);
      return FindGlyphTexture(name);
    });
  }
};

TEST_F(TextsFonts, MissingRangesCostOneFileTestPerFont) {
  WriteLatinFont("F0FontEngine");
  WriteLatinFont("F2FontGame");
  CountFinds();
  StartTexts();
  // The start looks up the two spaces of both fonts.
  EXPECT_EQ(finds, (std::vector<std::string>{"F0FontEngine00sdl", "F0FontEngine40",
                                             "F2FontGame00sdl", "F2FontGame40"}));
  finds.clear();

  TFontData& engine = GetFontData(font25Engine);
  TTexture* texture = nullptr;
  EXPECT_EQ(GetGlyph(engine, 'A', texture), 'A' - 0x20);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Name, "F0FontEngine00sdl");
  EXPECT_EQ(texture->GetSegmentSize('A' - 0x20).X, 16.0f);

  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(FontHasGlyph(0xE9, font25Engine));  // "01sl" is missing
    EXPECT_FALSE(FontHasGlyph(0xE9, font30Game));
    EXPECT_FALSE(FontHasGlyph(0xA0, font25Engine));
  }
  EXPECT_EQ(finds, (std::vector<std::string>{"F0FontEngine01sl", "F2FontGame01sl"}));
  EXPECT_TRUE(engine.Tried[codepointRange01sl]);
  EXPECT_EQ(engine.Textures[codepointRange01sl], nullptr);

  // Outside every range: no glyph, no file test, and the texture is left as it was.
  finds.clear();
  for (uint32_t code : {0x7Fu, 0x1Fu, 0x10FFFFu, 0x2028u}) {
    texture = GetEmptyTexture();
    EXPECT_EQ(GetGlyph(engine, code, texture), -1) << code;
    EXPECT_EQ(texture, GetEmptyTexture());
  }
  EXPECT_TRUE(finds.empty());
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

TEST_F(TextsFonts, MetricsComeFromTheSpaceGlyphsOrFractionsOfTheSize) {
  WriteLatinFont("F0FontEngine");
  WriteGlyphTexture("F0FontEngine40", 0x40, [](int32_t i) { return i == 0 ? 22 : 30; });
  StartTexts();
  const TFontData& engine = GetFontData(font25Engine);
  EXPECT_EQ(engine.Name, "F0FontEngine");
  EXPECT_EQ(engine.Size, 25.0f);
  EXPECT_EQ(engine.Scale, 1.0f);
  EXPECT_EQ(engine.Spacing, 3.0f);
  EXPECT_EQ(engine.SpaceWidth, 10.0f);
  EXPECT_EQ(engine.IdeographicSpaceWidth, 22.0f);
  EXPECT_FLOAT_EQ(engine.BackspaceWidth, 13.0f);
  // The game font has no glyph textures at all.
  const TFontData& game = GetFontData(font30Game);
  EXPECT_FLOAT_EQ(game.SpaceWidth, 30.0f * 0.3333f);
  EXPECT_FLOAT_EQ(game.IdeographicSpaceWidth, 30.0f * 0.8667f);
  EXPECT_FLOAT_EQ(game.BackspaceWidth, 30.0f * 0.3333f * 1.3f);
  EXPECT_EQ(GetFontLineHeight(font25Engine), 25.0f);
  EXPECT_EQ(GetFontLineHeight(font30Game), 30.0f);
}

TEST_F(TextsFonts, RangeOfTheLastHitMovesToTheFront) {
  StartTexts();
  // The start looked up U+0020, then U+3000.
  std::vector<TCodepointRange> order = GetCodepointRangeOrder();
  ASSERT_EQ(order.size(), 18u);
  EXPECT_EQ(order[0], codepointRange40);
  EXPECT_EQ(order[1], codepointRange00sdl);
  EXPECT_EQ(order[2], codepointRange01sl);

  FontHasGlyph(0x6000, font25Engine);  // an ideograph of "49p2"
  order = GetCodepointRangeOrder();
  EXPECT_EQ(order[0], codepointRange49p2);
  EXPECT_EQ(order[1], codepointRange40);
  EXPECT_EQ(order[2], codepointRange00sdl);

  FontHasGlyph('x', font30Game);  // the order is shared by both fonts
  order = GetCodepointRangeOrder();
  EXPECT_EQ(order[0], codepointRange00sdl);
  EXPECT_EQ(order[1], codepointRange49p2);
  EXPECT_EQ(order[2], codepointRange40);
  EXPECT_EQ(order[3], codepointRange01sl);
  EXPECT_EQ(order[17], codepointRange99ap);
}

// A glyph texture that cannot give a glyph its own rectangle gives none, never the whole atlas.
TEST_F(TextsFonts, GlyphsWithoutRectangleOfTheirOwnAreMissing) {
  struct Case {
    const char* name;
    int32_t segments;
    bool withSegmentFile;
    int32_t zeroWidthAt;
  };
  // The segment file stays for the cases after the first.
  const Case cases[] = {
      {"NoSegmentFile", 40, false, -1},
      {"TooFewSegments", 10, true, -1},
      {"ZeroWidthSegment", 40, true, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteGlyphTexture(
        "F0FontEngine00sdl", c.segments, [&](int32_t i) { return i == c.zeroWidthAt ? 0 : 16; },
        20, c.withSegmentFile);
    StartTexts();
    TTexture* texture = GetEmptyTexture();
    EXPECT_EQ(GetGlyph(GetFontData(font25Engine), 0x20 + 20, texture), -1);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(GetFontData(font25Engine).SpaceWidth, c.withSegmentFile ? 16.0f : 25.0f * 0.3333f);
    // It takes no width and gets no sprite.
    int32_t lines = 0;
    EXPECT_EQ(MeasureText("4", &lines, font25Engine, 0).X, 0.0f);
    EXPECT_EQ(lines, 0);
    TText* text = nullptr;
    CreateText(text, GetScreenCanvas(), 0, {200, 100}, font25Engine, 0);
    text->SetText("4");
    EXPECT_EQ(text->Characters->Count, 0);
    ReleaseText(text);
    FinalizeTexts();
    FinalizeVideo();
    FinalizeWindow();
    FinalizeStorage();
  }
}

TEST_F(TextsFonts, ComponentMakesItsFreeListsAndChecksTypedGlyphs) {
  WriteLatinFont();
  StartTexts();
  EXPECT_TRUE(IsTextsInitialized());
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
  EXPECT_EQ(GetTexts().Cache->Count, 64);
  EXPECT_EQ(GetSquares().Cache->Count, 8);
  EXPECT_EQ(GetBallons().Cache->Count, 2);
  UpdateTexts();
  EXPECT_EQ(GetExecutionTrackDepth(), 0);

  // The text input refuses what the field's font cannot draw.
  BeginTextInput(font25Engine, "", 10, false, false, false);
  EnableTextInput();
  TextInputKey(0xE9);
  TextInputKey('a');
  EXPECT_EQ(GetInputText(), "a");
  FinalizeTexts();
  EXPECT_FALSE(IsTextsInitialized());
  TextInputKey(0xE9);
  EXPECT_EQ(GetInputText(), "a\xC3\xA9");
  FinalizeTexts();  // a second stop does nothing
}

// The glyph textures go when the video stops after the texts: a look-up after a new start of
// the video finds the range again instead of a freed texture.
TEST_F(TextsFonts, NoFontKeepsGlyphTexturesPastTheStop) {
  WriteLatinFont();
  StartTexts();
  EXPECT_TRUE(FontHasGlyph('A', font25Engine));
  FinalizeTexts();
  FinalizeVideo();
  InitializeVideo();
  TTexture* texture = nullptr;
  EXPECT_EQ(GetGlyph(GetFontData(font25Engine), 'A', texture), 'A' - 0x20);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetSegmentSize('A' - 0x20).X, 16.0f);
}

TEST_F(TextsFonts, StartsRightAfterVideo) {
  std::vector<std::string> names;
  for (const TComponentRoutines& component : StandardComponents()) names.push_back(component.Name);
  auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name); };
  ASSERT_NE(at("Texts"), names.end());
  EXPECT_EQ(at("Texts") - at("Video"), 1);
  EXPECT_LT(at("Texts"), at("Players"));
}

}  // namespace
