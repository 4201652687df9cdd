// The frame's effects step with 64 performers and about 2,000 live particles, on the tests'
// recording device: the CPU time of one UpdateEffects (goal: under 0.5 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/media/EngineEffects.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "tests/engine/EffectsFixture.h"
#include "tests/support/Fakes.h"
#include "tests/support/RecordingGpu.h"

namespace {

using namespace testing_support;

constexpr int PerformerCount = 64;
constexpr int64_t CountsPerSecond = 1'000'000;
constexpr int64_t CountsPerFrame = CountsPerSecond / 60;

// Every performer keeps about 31 particles alive: one burst every 0.032 s, each living 1 s,
// moving, growing, spinning and fading along their curves.
std::unique_ptr<TEffect> BenchEffect() {
  std::unique_ptr<TEmitor> emitter = TestEmitter();
  emitter->IntervalMin = 0.030f;
  emitter->IntervalMax = 0.034f;
  emitter->Life = 1.0f;
  emitter->StartMode = startPerformerRect;
  emitter->DirectionMode = directionSpread;
  emitter->AngleSpread = 90.0f;
  emitter->TravelMode = travelSpread;
  emitter->Travel = 80.0f;
  emitter->TravelSpread = 20.0f;
  emitter->RotationMode = rotationRandom;
  emitter->SpinMode = spinSpread;
  emitter->SpinSpread = 180.0f;
  emitter->ColorMode = colorRandom;
  emitter->ColorA = {1.0f, 0.8f, 0.2f};
  emitter->ColorB = {1.0f, 0.2f, 0.1f};
  emitter->MotionCurveMode = 1;
  emitter->MotionCurve = "0-1-1";
  emitter->ScaleCurveMode = 1;
  emitter->EndScale = 2.0f;  // from 8 x 8 to 16 x 16
  emitter->ScaleCurve = "0-1";
  emitter->SpinCurveMode = 1;
  emitter->SpinCurve = "0-1";
  emitter->ColorFadeMode = 1;
  emitter->EndColor = ColorGrey;
  emitter->AlphaCurveMode = 1;
  emitter->AlphaCurve = "0-1-1-0";
  std::vector<std::unique_ptr<TEmitor>> emitters;
  emitters.push_back(std::move(emitter));
  return TestEffect(std::move(emitters));
}

int32_t LiveParticles() {
  int32_t count = 0;
  for (TItem* p = GetPerformers()->GetFirst(); p != nullptr; p = p->GetNext())
    for (TItem* c = static_cast<TPerformer*>(p)->Clusters->GetFirst(); c != nullptr;
         c = c->GetNext())
      count += static_cast<TCluster*>(c)->Particles->Count;
  return count;
}

void UpdateEffectsRecording(benchmark::State& state) {
  TFakeSystem system;
  system.Frequency = CountsPerSecond;
  TFakeWindow window;
  TRecordingGpu gpu;
  gpu.RecordCalls = false;
  CreateLog();
  InitializeWindow();
  InitializeVideo();
  InitializeTimer();
  ResumeTimer();
  InitializeEffects();
  {
    std::unique_ptr<TEffect> effect = BenchEffect();
    for (int i = 0; i < PerformerCount; ++i)
      PlayEffect(nullptr, effect.get(), GetScreenCanvas(), i,
                 {static_cast<float>(i % 8 * 100 - 400), static_cast<float>(i / 8 * 100 - 400)});
    // Two seconds of frames: every performer has reached its steady number of particles.
    for (int frame = 0; frame < 120; ++frame) {
      system.Counter += CountsPerFrame;
      UpdateTimer();
      UpdateEffects();
    }
    // The timer's step is a few additions beside the update it paces.
    for (auto _ : state) {
      system.Counter += CountsPerFrame;
      UpdateTimer();
      UpdateEffects();
    }
    state.counters["particles"] = LiveParticles();
    state.counters["performers"] = GetPerformers()->Count;
    FinalizeEffects();
  }
  FinalizeVideo();
  FinalizeWindow();
  ResetApplicationState();
}
BENCHMARK(UpdateEffectsRecording)->Unit(benchmark::kMicrosecond);

}  // namespace
