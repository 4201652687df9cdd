// One frame of the play screen on the demo world's region with the most sites: the map, a
// marker on every site, the four corner buttons slid in, the arrow at the recommended camp
// button, the cursor and the hint of the hovered inventory button. The GUI step alone and the
// whole frame on the recording device (the CPU's share; goal: under 1 ms a frame), and the
// whole frame on OpenGL (Mesa's llvmpipe, headless) at 1600 x 900. Compare with RenderBench's
// raw sprite frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <optional>

#include "bench/PlayRun.h"

namespace {

using bench_support::TPlayRun;

void Counters(benchmark::State& state, const TPlayRun& run) {
  state.counters["sprites"] = GetScreenCanvas()->Sprites->Count;
  state.counters["sites"] = run.Region()->Sites->Count;
  state.counters["hint"] = GetCurrentHint() != nullptr;
  state.SetLabel(run.Region()->Name);
}

void PlayFrameGuiStep(benchmark::State& state) {
  TPlayRun run(false);
  for (auto _ : state) run.Frame();
  Counters(state, run);
}
BENCHMARK(PlayFrameGuiStep)->Unit(benchmark::kMicrosecond);

// A whole frame: the GUI step, the effects and the render.
bool WholeFrame(TPlayRun& run) {
  run.Frame();
  UpdateEffects();
  return RenderFrame();
}

// The first frames upload the textures and build the shaders: a frame that slow, timed first,
// would be taken for the rate of every frame.
void WarmUp(TPlayRun& run) {
  for (int32_t i = 0; i < 3; ++i) WholeFrame(run);
}

void PlayFrameRecording(benchmark::State& state) {
  TPlayRun run(false);
  WarmUp(run);
  for (auto _ : state)
    if (!WholeFrame(run)) state.SkipWithError("no frame");
  Counters(state, run);
}
BENCHMARK(PlayFrameRecording)->Unit(benchmark::kMicrosecond);

void PlayFrameOpenGl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::optional<TPlayRun> run;
  try {
    run.emplace(true);
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
    return;
  }
  WarmUp(*run);
  for (auto _ : state)
    if (!WholeFrame(*run)) state.SkipWithError("no frame");
  Counters(state, *run);
  int32_t width = 0, height = 0;
  GetWindowSize(width, height);
  state.counters["pixels"] = static_cast<double>(width) * height;
}
BENCHMARK(PlayFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
