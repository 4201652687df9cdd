// Text layout on the recording device, with glyph textures written by the texture writers: one
// wrapped text of 2,000 characters (goal: under 0.2 ms a layout) and 64 short captions.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/media/EngineTexts.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"
#include "tools/TextureWriters.h"

namespace {

using namespace testing_support;

// The engine font's Latin range: 95 glyphs of 9 to 18 pixels, 28 high, one segment each.
std::vector<std::string> LatinFont() {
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

// The video on the recording device and the texts, with the engine font's Latin range.
class TTextsRun {
 public:
  TTextsRun() {
    gpu_.RecordCalls = false;
    const std::vector<std::string> font = LatinFont();
    host::WriteWholeFile(run_.Program("Ordinary/F0FontEngine00sdl.tpx"), font[0]);
    host::WriteWholeFile(run_.Program("Ordinary/F0FontEngine00sdl.tsg"), font[1]);
    run_.Start();
    InitializeVideo();
    InitializeTexts();
  }
  ~TTextsRun() { FinalizeTexts(); }

 private:
  TRecordingGpu gpu_;
  TEngineRun run_;
};

// Words of 2 to 9 letters, now and then a comma or a paragraph break.
std::string Prose(size_t length) {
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

void LayoutLongText(benchmark::State& state) {
  TTextsRun run;
  TText* text = nullptr;
  CreateText(text, GetScreenCanvas(), 0, {900, 800}, font25Engine,
             TextAlignLeft | TextAlignTop | TextWordWrap);
  text->SetText(Prose(2000));
  for (auto _ : state) text->Layout();
  state.counters["lines"] = text->LineCount;
  state.counters["glyphs"] = text->Characters->Count;
  ReleaseText(text);
}
BENCHMARK(LayoutLongText)->Unit(benchmark::kMicrosecond);

void LayoutCaptions(benchmark::State& state) {
  TTextsRun run;
  std::vector<TText*> texts(64, nullptr);
  for (size_t i = 0; i < texts.size(); ++i) {
    CreateText(texts[i], GetScreenCanvas(), 0, {240, 40}, font25Engine, 0);
    texts[i]->SetText("Caption " + std::to_string(i + 1));
  }
  for (auto _ : state)
    for (TText* text : texts) text->Layout();
  for (TText*& text : texts) ReleaseText(text);
}
BENCHMARK(LayoutCaptions)->Unit(benchmark::kMicrosecond);

}  // namespace
