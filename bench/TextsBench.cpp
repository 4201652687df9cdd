// Text layout on the recording device, with glyph textures written by the texture writers: one
// wrapped text of 2,000 characters (goal: under 0.2 ms a layout) and 64 short captions.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchTexts.h"
#include "engine/media/EngineTexts.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"

namespace {

using namespace testing_support;
using bench_support::LatinFont;
using bench_support::Prose;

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
