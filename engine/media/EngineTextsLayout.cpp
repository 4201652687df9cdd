// Text layout: one walk that places a text's items and breaks its lines (shared by the layout
// and by measuring, so both always agree on the lines), the positions, alignment and squeezing
// of the second pass, edit mode with its caret, and the setters that touch the glyph sprites.

#include <algorithm>
#include <string_view>

#include "engine/EngineUtils.h"
#include "engine/media/EngineTextsInternal.h"

namespace {

bool IsSeparator(uint32_t code) {
  return code == SpaceCode || code == ZeroWidthSpaceCode || code == IdeographicSpaceCode;
}

bool IsBreak(uint32_t code) {
  return IsSeparator(code) || code == LineFeedCode;
}

// What an item without glyph advances: the spaces their widths, everything else just the
// spacing, which placing side by side takes off again.
float AdvanceWithoutGlyph(const TFontData& font, uint32_t code) {
  if (code == SpaceCode) return font.SpaceWidth;
  if (code == IdeographicSpaceCode) return font.IdeographicSpaceWidth;
  return font.Spacing;
}

struct TBreakResult {
  int32_t Lines = 0;       // a line feed at the very end starts no line
  int32_t EmptyLines = 0;  // lines ended by a line feed that hold no glyph
  float Widest = 0.0f;
};

// Walks the text, placing an item for each character that gets one (through the sink) and
// turning the items where lines break into line feeds. The sink gives the handle of an item,
// its Advance, the width limit of a line, and makes an item a line feed.
template <class Sink>
TBreakResult BreakLines(std::string_view text, TFontData& font, bool wrap, bool editMode,
                        Sink& sink) {
  using THandle = typename Sink::THandle;
  const float spacing = font.Spacing;
  TBreakResult result;
  int32_t line = 0;
  float limit = sink.Limit(0);
  float lineWidth = 0.0f;  // W
  float wordWidth = 0.0f;  // w
  THandle separator{};     // B
  bool hasSeparator = false;
  bool wordMarked = false, lineMarked = false;
  bool lineHasItems = false;       // an item was placed since the last line end
  bool itemsAfterSeparator = false;
  auto place = [&](uint32_t code, TTexture* texture, int32_t glyph) {
    lineHasItems = itemsAfterSeparator = true;
    return sink.Place(code, texture, glyph);
  };
  auto nextLine = [&] {
    ++line;
    limit = sink.Limit(line);
  };
  auto joined = [&] {
    return lineWidth + (sink.Advance(separator) - spacing) + wordWidth;
  };
  // The item just placed ends the line, which is empty when it holds no glyph.
  auto endLineAtItem = [&](float width) {
    if (!lineMarked) ++result.EmptyLines;
    lineMarked = false;
    result.Widest = std::max(result.Widest, width);
    nextLine();
    lineHasItems = false;
  };
  // The word just ended goes after the line's last separator, or the line breaks there when
  // the word does not fit; true when it broke.
  auto endWord = [&] {
    if (hasSeparator && joined() > limit) {
      sink.MakeLineFeed(separator);
      result.Widest = std::max(result.Widest, lineWidth);
      lineWidth = wordWidth;
      nextLine();
      return true;
    }
    lineWidth = hasSeparator ? joined() : wordWidth;
    return false;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length = 1;
    uint32_t code = 0;
    const bool wellFormed = DecodeUtf8Char(text.data() + pos, text.size() - pos, length, code);
    pos += length;
    if (!wellFormed) continue;
    if (code > SpaceCode && !IsSeparator(code)) {
      TTexture* texture = nullptr;
      const int32_t glyph = GetGlyph(font, code, texture);
      if (glyph >= 0) {
        THandle item = place(code, texture, glyph);
        wordWidth += sink.Advance(item) - spacing;
        (wrap ? wordMarked : lineMarked) = true;
      } else if (editMode) {
        place(code, nullptr, -1);
      }
    } else if (IsBreak(code)) {
      THandle item = place(code, nullptr, -1);
      if (wrap) {
        if (endWord()) {
          if (!lineMarked) ++result.EmptyLines;
          lineMarked = wordMarked;
        } else if (wordMarked) {
          lineMarked = true;
        }
        wordMarked = false;
        if (lineWidth > limit || code == LineFeedCode) {
          sink.MakeLineFeed(item);
          endLineAtItem(lineWidth);
          lineWidth = 0.0f;
          hasSeparator = false;
        } else {
          separator = item;
          hasSeparator = true;
          itemsAfterSeparator = false;
        }
        wordWidth = 0.0f;
      } else if (code == LineFeedCode) {
        endLineAtItem(wordWidth);
        wordWidth = 0.0f;
      } else {
        wordWidth += sink.Advance(item) - spacing;
      }
    } else if (code == BackspaceCode) {
      place(code, nullptr, -1);
      wordWidth -= font.BackspaceWidth;
    } else if (editMode) {
      place(code, nullptr, -1);
    }
  }
  if (wrap) {
    if (endWord()) lineHasItems = itemsAfterSeparator;
    result.Widest = std::max(result.Widest, lineWidth);
  } else {
    result.Widest = std::max(result.Widest, wordWidth);
  }
  if (editMode) place(CaretCodepoint, nullptr, -1);
  result.Lines = line + (lineHasItems ? 1 : 0);
  return result;
}

// Measuring: items are just their advances.
struct TMeasureSink {
  using THandle = float;
  TFontData& Font;
  float MaxWidth;

  float Place(uint32_t code, TTexture* texture, int32_t glyph) const {
    if (texture != nullptr) return Font.Scale * texture->GetSegmentSize(glyph).X;
    return AdvanceWithoutGlyph(Font, code);
  }
  static float Advance(float advance) { return advance; }
  static void MakeLineFeed(float) {}
  float Limit(int32_t) const { return MaxWidth; }
};

// Layout: the text's items, reused in order.
struct TLayoutSink {
  using THandle = TCharacter*;
  TText& Text;
  TFontData& Font;
  TItem* Reuse;  // the next existing item to place again

  TCharacter* Place(uint32_t code, TTexture* texture, int32_t glyph) {
    TCharacter* item;
    if (Reuse != nullptr) {
      item = static_cast<TCharacter*>(Reuse);
      Reuse = Reuse->GetNext();
    } else {
      item = static_cast<TCharacter*>(Text.Characters->AddNew(false));
    }
    item->Codepoint = code;
    if (texture == nullptr) {
      ReleaseSprite(item->Sprite);
      item->Advance = AdvanceWithoutGlyph(Font, code);
      return item;
    }
    const TPoint size = texture->GetSegmentSize(glyph);
    if (item->Sprite == nullptr) {
      CreateSprite(item->Sprite, Text.Canvas, Text.Layer);
      if (item->Sprite != nullptr) {
        item->Sprite->Color = Text.Color;
        item->Sprite->Alpha = Text.Alpha;
      }
    }
    if (TSprite* sprite = item->Sprite) {
      sprite->Width = Font.Scale * size.X;
      sprite->Height = Font.Scale * size.Y;
      sprite->SetTexture(0, texture);
      sprite->SetSegment(0, glyph);
    }
    item->Advance = Font.Scale * size.X;
    return item;
  }
  static float Advance(const TCharacter* item) { return item->Advance; }
  static void MakeLineFeed(TCharacter* item) { item->Codepoint = LineFeedCode; }
  float Limit(int32_t line) const { return Spacing(line).Width; }
  // The width limit and offset of a line: the box width and none without line spacings.
  TLineSpacing Spacing(int32_t line) const {
    const TLineSpacings& spacings = Text.LineSpacings;
    if (spacings.empty()) return {Text.MaxWidth, 0.0f};
    return spacings[std::min(static_cast<size_t>(line), spacings.size() - 1)];
  }
};

// The items of the line being positioned; kept between layouts to spare allocations.
std::vector<TCharacter*> LineItems;

}  // namespace

// TCharacter

void TCharacter::Removed() {
  ReleaseSprite(Sprite);
}

// TText

TText::TText() : Characters(std::make_unique<TContainer>(false, GetCharacterCache())) {}

TText::~TText() {
  Characters.reset();
}

void TText::Added() {
  Color = ColorWhite;
  Alpha = 1.0f;
}

void TText::Removed() {
  Text.clear();
  LineSpacings.clear();
  EditMode = false;
  LineCount = 0;
  Characters->Clear();
}

void TText::SetText(const std::string& text) {
  if (text == Text) return;
  Text = text;
  Layout();
}

void TText::SetEditMode(bool editMode) {
  if (editMode == EditMode) return;
  EditMode = editMode;
  Layout();
}

void TText::SetPosition(TPoint position) {
  if (position.X == X && position.Y == Y) return;
  X = position.X;
  Y = position.Y;
  for (TItem* it = Characters->GetFirst(); it != nullptr; it = it->GetNext()) {
    auto* item = static_cast<TCharacter*>(it);
    if (item->Sprite == nullptr) continue;
    item->Sprite->X = X + item->PosX;
    item->Sprite->Y = Y + item->PosY;
  }
}

void TText::SetColor(TColor color) {
  if (color == Color) return;
  Color = color;
  for (TItem* it = Characters->GetFirst(); it != nullptr; it = it->GetNext())
    if (TSprite* sprite = static_cast<TCharacter*>(it)->Sprite) sprite->Color = Color;
}

void TText::SetAlpha(float alpha) {
  if (alpha == Alpha) return;
  Alpha = alpha;
  for (TItem* it = Characters->GetFirst(); it != nullptr; it = it->GetNext())
    if (TSprite* sprite = static_cast<TCharacter*>(it)->Sprite) sprite->Alpha = Alpha;
}

TPoint TText::GetCharPosition(int32_t index) const {
  if (!EditMode || Characters->Count == 0) return {X, Y};
  index = std::clamp(index, 1, Characters->Count);
  const auto* item = static_cast<const TCharacter*>(Characters->GetItem(index));
  const TFontData& font = GetFontData(Font);
  float x = item->PosX;
  if (item->Sprite != nullptr)
    x -= item->Sprite->Width / 2.0f;
  else if (IsSeparator(item->Codepoint))
    x -= font.SpaceWidth / 2.0f;
  else if (item->Codepoint == BackspaceCode)
    x += font.BackspaceWidth / 2.0f;
  return {X + x, Y + item->PosY};
}

void TText::Layout() {
  TFontData& font = GetFontData(Font);
  const float size = font.Size;
  const float spacing = font.Spacing;

  // Pass 1: the items and where lines break.
  TLayoutSink sink{*this, font, Characters->GetFirst()};
  const TBreakResult breaks = BreakLines(Text, font, (Flags & TextWordWrap) != 0, EditMode, sink);
  while (sink.Reuse != nullptr) sink.Reuse = sink.Reuse->DeleteAndGetNext();
  // Empty lines are the first to give way when the text is too tall.
  float emptySpacing = size;
  if (breaks.EmptyLines > 0 && static_cast<float>(breaks.Lines) * size > MaxHeight) {
    emptySpacing =
        size - (static_cast<float>(breaks.Lines) * size - MaxHeight) / breaks.EmptyLines;
    emptySpacing = std::max(emptySpacing, 0.0f);
  }
  LineCount = 0;
  if (Characters->Count == 0) return;

  // Pass 2: positions, line by line.
  float penX = 0.0f;
  float lineY = size / 2.0f;
  int32_t line = 0;
  int32_t lines = 0, emptyLines = 0;
  bool lineMarked = false;
  LineItems.clear();
  TItem* next = nullptr;
  for (TItem* it = Characters->GetFirst(); it != nullptr; it = next) {
    next = it->GetNext();
    auto* item = static_cast<TCharacter*>(it);
    const uint32_t code = item->Codepoint;
    bool endsLine = false, emptyLine = false, keep = true;
    if (code > SpaceCode && !IsSeparator(code)) {
      if (item->Sprite != nullptr) {
        item->PosX = penX + item->Sprite->Width / 2.0f;
        penX += item->Sprite->Width - spacing;
        lineMarked = true;
      } else {
        item->PosX = penX;
      }
    } else if (IsSeparator(code)) {
      keep = EditMode;
      item->PosX = penX + font.SpaceWidth / 2.0f;
      penX += item->Advance - spacing;
    } else if (code == LineFeedCode) {
      endsLine = true;
      emptyLine = !lineMarked;
      keep = EditMode;
      item->PosX = penX;
      lineMarked = false;
    } else if (code == BackspaceCode) {
      keep = EditMode;
      item->PosX = penX - font.BackspaceWidth / 2.0f;
      penX -= font.BackspaceWidth;
    } else {
      item->PosX = penX;
    }
    item->PosY = lineY;
    if (keep)
      LineItems.push_back(item);
    else
      Characters->Remove(item, true);
    if (!endsLine && next != nullptr) continue;

    const float width = penX + spacing;
    const auto [limit, offset] = sink.Spacing(line);
    if (width > limit) {
      const float f = limit / width;
      for (TCharacter* c : LineItems) {
        c->PosX = f * c->PosX - limit / 2.0f + offset;
        if (c->Sprite != nullptr) {
          c->Sprite->X = X + c->PosX;
          c->Sprite->Width *= f;
        }
      }
    } else {
      float shift = -width / 2.0f;
      if (Flags & TextAlignLeft)
        shift = -limit / 2.0f;
      else if (Flags & TextAlignRight)
        shift = limit / 2.0f - width;
      shift += offset;
      for (TCharacter* c : LineItems) {
        c->PosX += shift;
        if (c->Sprite != nullptr) c->Sprite->X = X + c->PosX;
      }
    }
    LineItems.clear();
    ++line;
    ++lines;
    if (emptyLine) ++emptyLines;
    penX = 0.0f;
    lineY += emptyLine ? emptySpacing : size;
  }

  LineCount = lines;
  const float height =
      static_cast<float>(lines - emptyLines) * size + static_cast<float>(emptyLines) * emptySpacing;
  if (height > MaxHeight) {
    const float f = MaxHeight / height;
    for (TItem* it = Characters->GetFirst(); it != nullptr; it = it->GetNext()) {
      auto* c = static_cast<TCharacter*>(it);
      c->PosY = f * c->PosY - MaxHeight / 2.0f;
      if (c->Sprite != nullptr) {
        c->Sprite->Y = Y + c->PosY;
        c->Sprite->Height *= f;
      }
    }
    return;
  }
  float shift = -height / 2.0f;
  if (Flags & TextAlignTop)
    shift = -MaxHeight / 2.0f;
  else if (Flags & TextAlignBottom)
    shift = MaxHeight / 2.0f - height;
  for (TItem* it = Characters->GetFirst(); it != nullptr; it = it->GetNext()) {
    auto* c = static_cast<TCharacter*>(it);
    c->PosY += shift;
    if (c->Sprite != nullptr) c->Sprite->Y = Y + c->PosY;
  }
}

// Create, release and measure

void CreateText(TText*& text, TCanvas* canvas, int32_t layer, TPoint maxSize, TFont font,
                uint8_t flags, const TLineSpacings& lineSpacings) {
  TText* made = TakeFree(text, GetTexts(), canvas, layer);
  if (made == nullptr) return;
  made->MaxWidth = maxSize.X;
  made->MaxHeight = maxSize.Y;
  made->Font = font < FontCount ? font : font25Engine;
  made->Flags = flags;
  made->LineSpacings = lineSpacings;
  GetTexts().Add(made, false);
  text = made;
}

void ReleaseText(TText*& text) {
  DeleteListed(text);
}

TPoint MeasureText(const std::string& text, int32_t* lines, TFont font, float maxWidth) {
  TFontData& data = GetFontData(font);
  TMeasureSink sink{data, maxWidth};
  const TBreakResult breaks = BreakLines(text, data, maxWidth > 0.0f, false, sink);
  if (lines != nullptr) *lines = breaks.Lines;
  // Measured widths leave out the margin of the line's last glyph.
  const float width = breaks.Lines > 0 ? breaks.Widest : 0.0f;
  return {width, static_cast<float>(breaks.Lines) * data.Size};
}
