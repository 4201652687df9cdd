/*
 * Writes glyph strips with matching segment files, and starts the texts unit on top of the video.
 */
#include "tests/support/TextsFixture.h"

#include <algorithm>

namespace testing_support {

void TextsTest::WriteGlyphTexture(const std::string& name, int32_t count,
                                  const std::function<int32_t(int32_t)>& width, int32_t height,
                                  bool withSegments) const {
  std::vector<TSegmentRect> segments;
  int32_t x = 0;
  for (int32_t i = 0; i < count; ++i) {
    segments.push_back({x, 0, width(i), height});
    x += width(i);
  }
  // With no glyphs x stays 0, and the image is still one pixel wide.
  WriteOrdinary(name, ".tpx", OneImage(std::max(x, 1), height, 0xFFFFFFFFu));
  if (withSegments) WriteOrdinary(name, ".tsg", WriteSegmentsFile(segments));
}

void TextsTest::WriteLatinFont(const std::string& font) const {
  // The 95 code points 0x20 to 0x7E make a row of 10 + 94 * 16 = 1514 pixels.
  WriteGlyphTexture(font + "00sdl", 0x7F - 0x20,
                    [](int32_t i) { return i == 0 ? SpaceGlyphWidth : GlyphWidth; });
}

void TextsTest::StartTexts() {
  StartVideo();
  InitializeTexts();
}

}  // namespace testing_support
