// The mixer's cost: 1024 output frames at 44100 Hz with 32 looping voices of mixed rates and
// channel counts, the load of a busy scene. "RealTime%" is the share of the frames' own playing
// time the mixing takes. Goal: under 2 %.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/HostSound.h"

namespace {

constexpr int32_t OutputFrames = 1024;
constexpr int32_t VoiceCount = 32;
constexpr int32_t Rates[] = {11025, 22050, 44100, 48000, 32000, 16000, 8000, 96000};

// Two seconds of a tone as little-endian bytes.
std::string Tone(int32_t rate, int32_t channels) {
  std::string bytes;
  const int32_t frames = 2 * rate;
  bytes.reserve(static_cast<size_t>(frames * channels * 2));
  for (int32_t i = 0; i < frames; ++i) {
    const auto value = static_cast<int16_t>(8000 * std::sin(0.05 * i));
    for (int32_t c = 0; c < channels; ++c) {
      bytes += static_cast<char>(value & 0xFF);
      bytes += static_cast<char>((value >> 8) & 0xFF);
    }
  }
  return bytes;
}

void MixerRender(benchmark::State& state) {
  host::TSoundMixer mixer(host::SoundOutputRate);
  for (int32_t v = 0; v < VoiceCount; ++v) {
    const int32_t rate = Rates[v % std::size(Rates)];
    const int32_t channels = 1 + v % 2;
    const std::string pcm = Tone(rate, channels);
    host::TSoundBuffer buffer =
        mixer.CreateBuffer(channels, rate, pcm.data(), static_cast<int64_t>(pcm.size()));
    mixer.SetVolume(buffer, -100 * v);
    mixer.Play(buffer, true);
  }
  std::vector<int16_t> out(2 * OutputFrames);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    mixer.Render(out.data(), OutputFrames);
    benchmark::DoNotOptimize(out.data());
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  const double soundSeconds =
      static_cast<double>(state.iterations()) * OutputFrames / host::SoundOutputRate;
  state.counters["RealTime%"] = 100.0 * spent.count() / soundSeconds;
}
BENCHMARK(MixerRender)->Unit(benchmark::kMicrosecond);

}  // namespace
