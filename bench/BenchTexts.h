#pragma once
// What the text benchmarks draw: the engine font's Latin range as a texture and its segments,
// and prose of a given length.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/TextureWriters.h"

namespace bench_support {

// The engine font's Latin range: 95 glyphs of 9 to 18 pixels, 28 high, one segment each.
inline std::vector<std::string> LatinFont() {
  std::vector<TSegmentRect> segments;
  int32_t x = 0;
  for (int32_t i = 0; i < 95; ++i) {
    const int32_t width = 9 + (i * 7) % 10;
    segments.push_back({x, 0, width, 28});
    x += width;
  }
  return {WriteArgbTexture(x, 28, std::vector<uint32_t>(static_cast<size_t>(x) * 28, 0xFFFFFFFFu)),
          WriteSegmentsFile(segments)};
}

// Words of 2 to 9 letters, now and then a comma or a paragraph break.
inline std::string Prose(size_t length) {
  std::string text;
  uint32_t seed = 7;
  while (text.size() < length) {
    seed = seed * 1103515245u + 12345u;
    const int letters = 2 + static_cast<int>((seed >> 16) % 8);
    for (int i = 0; i < letters; ++i) text += static_cast<char>('a' + (seed >> (i + 3)) % 26);
    text += (seed >> 24) % 17 == 0 ? "\n" : ((seed >> 24) % 5 == 0 ? ", " : " ");
  }
  text.resize(length);
  return text;
}

}  // namespace bench_support
