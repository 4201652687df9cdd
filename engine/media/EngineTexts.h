#pragma once
// Text on screen. A font is a family of glyph textures, one per range of code points, each glyph
// one segment of its range's texture (EngineTexts.cpp). A TText lays a UTF-8 string out in a box
// and shows it as one sprite per glyph (EngineTextsLayout.cpp). Squares and balloons are frames
// of sprites cut from one texture each (EngineTextsFrames.cpp). Texts, their characters, squares
// and balloons come from free lists made at start-up.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/EngineGame.h"
#include "engine/EngineTypes.h"
#include "engine/media/EngineVideo.h"

// ---------------------------------------------------------------------------------------------
// Fonts and glyphs (EngineTexts.cpp)

enum TCodepointRange : uint8_t {
  codepointRange00sdl,
  codepointRange01sl,
  codepointRange02,
  codepointRange03ascr,
  codepointRange07,
  codepointRange08le,
  codepointRange08e,
  codepointRange30hq,
  codepointRange40,
  codepointRange49p1,
  codepointRange49p2,
  codepointRange49p3,
  codepointRange49p4,
  codepointRange49p5,
  codepointRange90bi,
  codepointRange90eia,
  codepointRange90eib,
  codepointRange99ap,
};
inline constexpr int CodepointRangeCount = 18;

struct TCodepointRangeData {
  uint32_t First = 0, Last = 0;  // inclusive
  const char* Suffix = "";       // the range's texture is the font's Name followed by this
  TCodepointRange Range = codepointRange00sdl;
  TCodepointRangeData* Next = nullptr;  // the following range in the search order
};

struct TFontData {
  std::string Name;
  TTexture* Textures[CodepointRangeCount] = {};  // found range textures
  bool Tried[CodepointRangeCount] = {};          // the range's texture has been looked for
  float Scale = 1.0f;
  float Size = 0.0f;  // also the height of one line
  float SpaceWidth = 0.0f;
  float IdeographicSpaceWidth = 0.0f;
  float BackspaceWidth = 0.0f;  // how far U+0008 moves back
  float Spacing = 0.0f;  // margin of the glyph textures, taken off every advance
};

// Start and stop routines of the texts component; the frame step only marks the track.
void InitializeTexts();
void UpdateTexts();
void FinalizeTexts();
bool IsTextsInitialized();

TFontData& GetFontData(TFont font);
// The glyph's segment number in its range texture, which goes to texture; -1 without a glyph
// (texture is then left alone when the code point lies in no range, else emptied).
int32_t GetGlyph(TFontData& font, uint32_t codePoint, TTexture*& texture);
float GetFontLineHeight(TFont font);
bool FontHasGlyph(uint32_t codePoint, TFont font);
// The ranges in their current search order, most recently used first.
std::vector<TCodepointRange> GetCodepointRangeOrder();

// How a range texture is found by name: the listed texture or the file's, nullptr when neither
// exists. Tests wrap the default to count the file tests.
using TGlyphTextureFinder = std::function<TTexture*(const std::string& name)>;
TTexture* FindGlyphTexture(const std::string& name);
// An empty finder restores FindGlyphTexture.
void SetGlyphTextureFinder(TGlyphTextureFinder finder);

// ---------------------------------------------------------------------------------------------
// Text layout (EngineTextsLayout.cpp)

// Text flags.
inline constexpr uint8_t TextAlignLeft = 1;
inline constexpr uint8_t TextAlignTop = 2;
inline constexpr uint8_t TextAlignRight = 4;
inline constexpr uint8_t TextAlignBottom = 8;
inline constexpr uint8_t TextWordWrap = 16;

// U+0003: the code of the caret item of edit mode.
inline constexpr uint32_t CaretCodepoint = 3;

struct TLineSpacing {
  float Width = 0.0f;   // the width line i may use
  float Offset = 0.0f;  // added to its horizontal placement
};
// Line i uses entry i, later lines the last one; none: the box width and no offset.
using TLineSpacings = std::vector<TLineSpacing>;

// One laid-out item of a text.
class TCharacter : public TItem {
 public:
  uint32_t Codepoint = 0;
  float PosX = 0.0f, PosY = 0.0f;  // relative to the text's X and Y; a glyph's centre
  TSprite* Sprite = nullptr;
  float Advance = 0.0f;

  void Removed() override;
};

class TText : public TItem {
 public:
  std::unique_ptr<TContainer> Characters;  // shares the character cache
  std::string Text;
  TFont Font = font25Engine;
  uint8_t Flags = 0;
  TLineSpacings LineSpacings;
  bool EditMode = false;
  TCanvas* Canvas = nullptr;
  int32_t Layer = 0;
  float X = 0.0f, Y = 0.0f;  // the box's centre
  float MaxWidth = 0.0f, MaxHeight = 0.0f;
  TColor Color = ColorWhite;
  float Alpha = 1.0f;
  int32_t LineCount = 0;  // the lines the last layout showed

  TText();
  ~TText() override;

  void Added() override;
  void Removed() override;

  void SetText(const std::string& text);
  void SetEditMode(bool editMode);
  void SetPosition(TPoint position);
  void SetColor(TColor color);
  void SetAlpha(float alpha);
  // The canvas position of the left edge of item index (1-based) in edit mode; the text's own
  // position otherwise.
  TPoint GetCharPosition(int32_t index) const;
  void Layout();
};

// Does nothing when text already holds a text.
void CreateText(TText*& text, TCanvas* canvas, int32_t layer, TPoint maxSize, TFont font,
                uint8_t flags, const TLineSpacings& lineSpacings = {});
// Deletes the text from the visible texts and empties the variable.
void ReleaseText(TText*& text);
// The width and height the text needs, wrapping at maxWidth when it is above 0; lines, when
// given, gets the line count.
TPoint MeasureText(const std::string& text, int32_t* lines, TFont font, float maxWidth);
TContainer& GetTexts();

// ---------------------------------------------------------------------------------------------
// Squares and balloons (EngineTextsFrames.cpp)

// What squares and balloons share: a flat centre one layer below a border of pieces, border
// piece i drawn with segment i of the frame's texture (directions as in Directions), and the
// setters that move and paint every piece the frame has.
class TFrame : public TItem {
 public:
  TSprite* Centre = nullptr;
  TSprite* Border[DirectionCount] = {};
  TCanvas* Canvas = nullptr;
  int32_t Layer = 0;
  float X = 0.0f, Y = 0.0f;
  float Width = 0.0f, Height = 0.0f;
  TColor Color = ColorWhite;
  float Alpha = 1.0f;

  // White and opaque.
  void Added() override;
  // Releases every piece and puts the frame back at (0, 0).
  void Removed() override;

  // The centre goes to the point, every other piece moves by the change.
  void SetPosition(TPoint position);
  void SetColor(TColor color);
  void SetAlpha(float alpha);

 protected:
  // Every piece but the centre, as places to release; slots a frame does not use stay nullptr.
  using TOutline = std::array<TSprite**, DirectionCount + 2>;
  virtual TOutline Outline();
};

class TSquare : public TFrame {
 public:
  int32_t BorderSize = 0;

  // Also 3 by 3 border sizes.
  void Added() override;

  void Build(const std::string& textureName, bool withCentre);
  // Sizes below twice the border stretch pieces negatively; callers keep to at least that.
  void SetSize(TPoint size);
};

// A speech balloon: its border is broken on one edge by a tail (segment 8 + side / 2); the tail
// side's Border piece is the edge's first part.
class TBallon : public TFrame {
 public:
  TSprite* Tail = nullptr;
  TSprite* SplitEdge = nullptr;  // the second part of the tail side's edge

  void Build(TPoint tailPosition, int32_t tailSide, int32_t borderSize, int32_t tailSize,
             const std::string& textureName, bool withCentre);

 protected:
  TOutline Outline() override;
};

// Create routines do nothing when the variable already holds a frame; release routines delete
// the frame from its list and empty the variable.
void CreateSquare(TSquare*& square, TCanvas* canvas, int32_t layer, int32_t borderSize,
                  const std::string& textureName, bool withCentre);
void ReleaseSquare(TSquare*& square);
void CreateBallon(TBallon*& ballon, TCanvas* canvas, int32_t layer, TPoint size,
                  int32_t borderSize, int32_t tailSize, TPoint tailPosition, int32_t tailSide,
                  const std::string& textureName, bool withCentre);
void ReleaseBallon(TBallon*& ballon);
TContainer& GetSquares();
TContainer& GetBallons();

// Puts the unit back to its state before the first start (tests only).
void ResetTextsState();
