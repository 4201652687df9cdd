// Text layout on arbitrary text: language files are outside input. The first bytes choose the
// box, the flags, line spacings and edit mode; the rest is the text. Laying out and measuring
// must never crash, must agree on the line count, and must give finite places.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"

namespace {

// A range texture made in memory: glyph widths from 0 to 20 pixels (0 counts as no glyph),
// 25 high, with fewer segments than the range has code points now and then.
TTexture* MakeGlyphTexture(const std::string& name) {
  static std::vector<std::unique_ptr<TTexture>> made;
  auto texture = std::make_unique<TTexture>(name);
  const int32_t count = 40 + static_cast<int32_t>(name.size() % 7) * 20;
  texture->Width = 2048;
  texture->Height = 25;
  texture->Segments = std::make_shared<std::vector<TSegment>>();
  float x = 0;
  for (int32_t i = 0; i < count; ++i) {
    const float width = static_cast<float>((i * 7 + static_cast<int32_t>(name.size())) % 21);
    texture->Segments->push_back({width / 2048, 1, x / 2048, 0, width, 25});
    x += width;
  }
  made.push_back(std::move(texture));
  return made.back().get();
}

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  SetGlyphTextureFinder(MakeGlyphTexture);
  InitializeTexts();
}

bool Finite(TPoint p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Start();
  if (size < 6) return 0;
  const TFont font = data[0] & 1 ? font30Game : font25Engine;
  const uint8_t flags = data[1];
  const float width = static_cast<float>(data[2]) * 2;
  const float height = static_cast<float>(data[3]) * 2;
  const bool editMode = data[4] & 1;
  TLineSpacings spacings;
  for (int i = 0; i < (data[4] >> 1) % 4; ++i)
    spacings.push_back({static_cast<float>(data[5]) * (i + 1) / 2, static_cast<float>(i) * 3});
  const std::string content(reinterpret_cast<const char*>(data) + 6, size - 6);

  TText* text = nullptr;
  CreateText(text, nullptr, 0, {width, height}, font, flags, spacings);
  text->SetEditMode(editMode);
  text->SetText(content);
  for (TItem* it = text->Characters->GetFirst(); it != nullptr; it = it->GetNext()) {
    const auto* c = static_cast<const TCharacter*>(it);
    if (!std::isfinite(c->PosX) || !std::isfinite(c->PosY) || !std::isfinite(c->Advance))
      std::abort();
  }
  for (int32_t i = 0; i <= text->Characters->Count + 1; ++i)
    if (!Finite(text->GetCharPosition(i))) std::abort();
  if (!editMode && spacings.empty()) {
    const bool wrap = (flags & TextWordWrap) != 0;
    int32_t lines = -1;
    const TPoint measured = MeasureText(content, &lines, font, wrap ? width : 0.0f);
    if (!Finite(measured)) std::abort();
    // Wrapping at a width of 0 lays every word on a line of its own; measuring does not wrap.
    if ((!wrap || width > 0) && lines != text->LineCount) std::abort();
  }
  ReleaseText(text);
  return 0;
}
