/*
 * Renders sounds as float tracks that ToPcm16 turns into 16-bit samples at the end. RenderNotes
 * adds each note into the track, sample by sample, as volume times envelope times wave; RenderWind
 * filters noise instead. Sums may pass 1 on the way, since only ToPcm16 clamps. Each render call
 * starts its own TNoise, so equal arguments repeat the same noise, while the noise notes of one
 * call draw from it in turn and depend on their order.
 */
#include "tools/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A fixed generator, so the demo's bytes are the same on every build.
class TNoise {
 public:
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly and map 0..16777215 to -1 up to just below 1.
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

float WaveAt(TWave wave, double phase, TNoise& noise) {
  const double cycle = phase - std::floor(phase);
  switch (wave) {
    case waveSine:
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
    case waveTriangle:
      // Rises from -1 at cycle 0 to 1 at 0.5 and falls back, passing 0 at 0.25 and 0.75.
      return static_cast<float>(cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle);
    case waveSquare:
      return cycle < 0.5 ? 0.6f : -0.6f;  // softer than a full square
    case waveNoise:
      return noise.Next();
  }
  return 0.0f;
}

float EnvelopeAt(const TNote& note, double t) {
  if (t < note.Attack) return static_cast<float>(t / note.Attack);
  if (t < note.Length) return 1.0f;
  // The fade is squared: with Length 0.1 and Release 0.05, t = 0.125 is halfway and gives 0.25.
  const double fade = (t - note.Length) / note.Release;
  return fade < 1.0 ? static_cast<float>((1.0 - fade) * (1.0 - fade)) : 0.0f;
}

}  // namespace

float NoteFrequency(int32_t note) {
  return static_cast<float>(440.0 * std::pow(2.0, (note - 69) / 12.0));
}

std::vector<float> RenderNotes(int32_t rate, float seconds, const std::vector<TNote>& notes,
                               bool loop) {
  const auto size = static_cast<size_t>(seconds * rate);
  std::vector<float> track(size, 0.0f);
  if (size == 0) return track;  // nothing to wrap round to
  TNoise noise;
  for (const TNote& note : notes) {
    const auto first = static_cast<size_t>(note.Start * rate);
    const auto count = static_cast<size_t>((note.Length + note.Release) * rate);
    const double endFrequency = note.EndFrequency > 0.0f ? note.EndFrequency : note.Frequency;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
      size_t at = first + i;
      if (at >= size) {
        if (!loop) break;
        // In a track of 100 samples, a note from 90 puts its sample 15 at 105 - 100 = 5. A tail
        // longer than the track wraps more than once.
        at %= size;
      }
      const double t = static_cast<double>(i) / rate;
      const double sweep = std::min(t / note.Length, 1.0);
      const double frequency = note.Frequency + (endFrequency - note.Frequency) * sweep;
      track[at] += note.Volume * EnvelopeAt(note, t) * WaveAt(note.Wave, phase, noise);
      // Phase is summed step by step, in cycles, so a changing frequency bends the wave without a
      // jump.
      phase += frequency / rate;
    }
  }
  return track;
}

std::vector<float> RenderWind(int32_t rate, float seconds, float volume) {
  const auto size = static_cast<size_t>(seconds * rate);
  // Half a second of blend, or the whole of a shorter track.
  const size_t overlap = std::min(static_cast<size_t>(rate) / 2, size);
  std::vector<float> raw(size + overlap);
  TNoise noise;
  float low = 0.0f;
  for (size_t i = 0; i < raw.size(); ++i) {
    const double phase = static_cast<double>(i) / static_cast<double>(size);
    // Opens from 0.02 at the ends to 0.08 in the middle. The cosine repeats after size samples, so
    // the overlap carries the swell on smoothly.
    const float opening =
        0.02f + 0.06f * static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * phase));
    low += opening * (noise.Next() - low);
    raw[i] = low * volume * 4.0f;
  }
  // The overlap past the end fades out over the start as the start fades in.
  std::vector<float> track(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(size));
  // At i = 0 the track takes raw[size], the sample that followed its last one, raw[size - 1], so
  // the repeat continues the noise.
  for (size_t i = 0; i < overlap; ++i) {
    const float in = static_cast<float>(i) / static_cast<float>(overlap);
    track[i] = raw[i] * in + raw[size + i] * (1.0f - in);
  }
  return track;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& track) {
  std::vector<int16_t> pcm(track.size());
  for (size_t i = 0; i < track.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(track[i], -1.0f, 1.0f) * 32767.0f));
  return pcm;
}
