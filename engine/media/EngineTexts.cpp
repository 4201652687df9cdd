// Fonts and glyphs: the code-point ranges and their shared search order, the glyph look-up that
// finds a range's texture the first time it is needed, the fonts' metrics, and the start and
// stop of the texts component with its free lists.

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/EngineStorage.h"
#include "engine/media/EngineTextsInternal.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"

namespace {

constexpr int32_t CharacterCacheSize = 512;
constexpr int32_t TextCacheSize = 64;
constexpr int32_t SquareCacheSize = 8;
constexpr int32_t BallonCacheSize = 2;

struct TRangeRow {
  uint32_t First, Last;
  const char* Suffix;
};
constexpr TRangeRow RangeRows[CodepointRangeCount] = {
    {0x0020, 0x007E, "00sdl"}, {0x00A0, 0x00FF, "01sl"},  {0x0100, 0x017F, "02"},
    {0x0200, 0x021B, "03ascr"}, {0x0370, 0x03FF, "07"},   {0x0400, 0x045F, "08le"},
    {0x048A, 0x04F9, "08e"},   {0x2010, 0x2027, "30hq"},  {0x3000, 0x303F, "40"},
    {0x4E00, 0x5E53, "49p1"},  {0x5E54, 0x6EA7, "49p2"},  {0x6EA8, 0x7EFB, "49p3"},
    {0x7EFC, 0x8F4F, "49p4"},  {0x8F50, 0x9FA5, "49p5"},  {0xE000, 0xE00F, "90bi"},
    {0xE010, 0xE02F, "90eia"}, {0xE030, 0xE04F, "90eib"}, {0xFF01, 0xFF1F, "99ap"},
};

TCodepointRangeData Ranges[CodepointRangeCount];
TCodepointRangeData* FirstRange = nullptr;

TFontData Fonts[FontCount];
TGlyphTextureFinder Finder = FindGlyphTexture;
bool Initialized = false;

// Declared in the order they are made; freed in the reverse.
std::unique_ptr<TCache> CharacterCache;
std::unique_ptr<TContainer> TextList;
std::unique_ptr<TContainer> SquareList;
std::unique_ptr<TContainer> BallonList;

void ResetRangeOrder() {
  for (int i = 0; i < CodepointRangeCount; ++i) {
    Ranges[i].First = RangeRows[i].First;
    Ranges[i].Last = RangeRows[i].Last;
    Ranges[i].Suffix = RangeRows[i].Suffix;
    Ranges[i].Range = static_cast<TCodepointRange>(i);
    Ranges[i].Next = i + 1 < CodepointRangeCount ? &Ranges[i + 1] : nullptr;
  }
  FirstRange = &Ranges[0];
}

// The advance of a code point's glyph, or fallback times the size when the font has none.
float GlyphWidthOr(TFontData& font, uint32_t code, float fallback) {
  TTexture* texture = nullptr;
  const int32_t glyph = GetGlyph(font, code, texture);
  if (glyph >= 0) return font.Scale * texture->GetSegmentSize(glyph).X;
  return font.Size * fallback * font.Scale;
}

void SetupFont(TFont font) {
  TFontData& data = Fonts[font];
  data = TFontData();
  const TFontInfo& info = FontInfos[font];
  data.Name = info.Name;
  data.Scale = info.Scale;
  data.Size = info.Size;
  data.SpaceWidth = GlyphWidthOr(data, SpaceCode, 0.3333f);
  data.IdeographicSpaceWidth = GlyphWidthOr(data, IdeographicSpaceCode, 0.8667f);
  data.BackspaceWidth = data.SpaceWidth * 1.3f;
  data.Spacing = info.Spacing;
}

void FreeLists() {
  BallonList.reset();
  SquareList.reset();
  TextList.reset();
  CharacterCache.reset();
}

TContainer& ListOrNone(const std::unique_ptr<TContainer>& list) {
  static TContainer none(false, false);
  return list ? *list : none;
}

}  // namespace

TCache* GetCharacterCache() {
  return CharacterCache.get();
}

void InitializeTexts() {
  PushExecutionTrack("Initializing Texts");
  ResetRangeOrder();
  SetupFont(font25Engine);
  SetupFont(font30Game);
  FreeLists();
  CharacterCache = std::make_unique<TCache>(CreateItemOf<TCharacter>, CharacterCacheSize);
  TextList = std::make_unique<TContainer>(false, CreateItemOf<TText>, TextCacheSize);
  SquareList = std::make_unique<TContainer>(false, CreateItemOf<TSquare>, SquareCacheSize);
  BallonList = std::make_unique<TContainer>(false, CreateItemOf<TBallon>, BallonCacheSize);
  SetTextInputGlyphCheck([](TFont font, uint32_t code) { return FontHasGlyph(code, font); });
  Initialized = true;
  PopExecutionTrack();
}

void UpdateTexts() {
  PushExecutionTrack("Updating Texts");
  PopExecutionTrack();
}

void FinalizeTexts() {
  if (Initialized) SetTextInputGlyphCheck(nullptr);
  Initialized = false;
  FreeLists();
  // The glyph textures go with the video, which stops next: no font keeps pointing at them,
  // and a later look-up finds its range again.
  for (TFontData& font : Fonts) {
    std::fill(std::begin(font.Textures), std::end(font.Textures), nullptr);
    std::fill(std::begin(font.Tried), std::end(font.Tried), false);
  }
}

bool IsTextsInitialized() {
  return Initialized;
}

TFontData& GetFontData(TFont font) {
  return Fonts[font < FontCount ? font : font25Engine];
}

int32_t GetGlyph(TFontData& font, uint32_t codePoint, TTexture*& texture) {
  if (FirstRange == nullptr) ResetRangeOrder();
  TCodepointRangeData* previous = nullptr;
  TCodepointRangeData* range = FirstRange;
  while (range != nullptr && !(range->First <= codePoint && codePoint <= range->Last)) {
    previous = range;
    range = range->Next;
  }
  if (range == nullptr) return -1;
  // Runs of one range find it first.
  if (previous != nullptr) {
    previous->Next = range->Next;
    range->Next = FirstRange;
    FirstRange = range;
  }
  const int32_t r = range->Range;
  if (font.Textures[r] == nullptr && !font.Tried[r]) {
    font.Tried[r] = true;
    font.Textures[r] = Finder(font.Name + range->Suffix);
  }
  texture = font.Textures[r];
  if (texture == nullptr) return -1;
  // A glyph needs a segment of its own with a size: a texture with too few segments, empty
  // ones or none at all (a file that failed to load) has no glyph there, never the whole atlas.
  const int32_t index = static_cast<int32_t>(codePoint - range->First);
  const TSegment* segment = texture->GetSegment(index);
  if (segment == nullptr || !(segment->Width > 0.0f) || !(segment->Height > 0.0f)) {
    texture = nullptr;
    return -1;
  }
  return index;
}

float GetFontLineHeight(TFont font) {
  return GetFontData(font).Size;
}

bool FontHasGlyph(uint32_t codePoint, TFont font) {
  TTexture* texture = nullptr;
  return GetGlyph(GetFontData(font), codePoint, texture) >= 0;
}

std::vector<TCodepointRange> GetCodepointRangeOrder() {
  if (FirstRange == nullptr) ResetRangeOrder();
  std::vector<TCodepointRange> order;
  for (const TCodepointRangeData* range = FirstRange; range != nullptr; range = range->Next)
    order.push_back(range->Range);
  return order;
}

TTexture* FindGlyphTexture(const std::string& name) {
  if (TNamedItem* listed = GetTextures().Find(name)) return static_cast<TTexture*>(listed);
  if (!FileExistsIn(folderOrdinary, name, extTextureTPX)) return nullptr;
  return GetTexture(name);
}

void SetGlyphTextureFinder(TGlyphTextureFinder finder) {
  Finder = finder ? std::move(finder) : FindGlyphTexture;
}

TContainer& GetTexts() {
  return ListOrNone(TextList);
}

TContainer& GetSquares() {
  return ListOrNone(SquareList);
}

TContainer& GetBallons() {
  return ListOrNone(BallonList);
}

void ResetTextsState() {
  FinalizeTexts();
  SetGlyphTextureFinder(nullptr);
  ResetRangeOrder();
  for (TFontData& font : Fonts) font = TFontData();
}
