#pragma once
// The texts unit on the recording drawing device, with glyph textures written by the texture
// writers: one segment per code point of a range, laid side by side in one row.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/EngineTexts.h"
#include "tests/support/VideoFixture.h"

namespace testing_support {

class TextsTest : public VideoTest {
 protected:
  // Glyph widths of the standard test font: a space of 10, every other glyph 16, all 20 high.
  static constexpr int32_t SpaceGlyphWidth = 10;
  static constexpr int32_t GlyphWidth = 16;
  static constexpr int32_t GlyphHeight = 20;

  // "Ordinary/<name>.tpx" with count glyphs of width(i) by height and, unless told otherwise,
  // its "<name>.tsg" with one segment each.
  void WriteGlyphTexture(const std::string& name, int32_t count,
                         const std::function<int32_t(int32_t)>& width, int32_t height = GlyphHeight,
                         bool withSegments = true) const;
  // The engine font's "00sdl" range in the standard widths.
  void WriteLatinFont(const std::string& font = "F0FontEngine") const;
  // The video (on a full-screen fake window), then the texts.
  void StartTexts();
};

}  // namespace testing_support
