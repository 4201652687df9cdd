#include "tools/DemoSounds.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "tools/SoundSynth.h"
#include "tools/SoundWriters.h"

namespace {

constexpr int32_t ClipRate = 22050;
constexpr int32_t WindRate = 11025;
// The music loops are plain synth lines whose highest notes lie below 1 kHz: a low rate keeps
// seven of them small.
constexpr int32_t MusicRate = 8000;

std::string Pcm(const std::vector<float>& track) {
  return PcmBytes(ToPcm16(track));
}

// Start and length in seconds, the frequency and the one it sweeps to (0: none), volume, shape
// and release.
TNote Tone(float start, float length, float frequency, float sweepTo, float volume,
           TWave wave = waveSine, float release = 0.05f) {
  return {.Start = start,
          .Length = length,
          .Frequency = frequency,
          .EndFrequency = sweepTo,
          .Volume = volume,
          .Wave = wave,
          .Attack = std::min(0.005f, length / 2),
          .Release = release};
}

// A note of a track at 120 beats a minute: its beat, its beats and its MIDI note.
TNote Beat(float beat, float beats, int32_t note, float volume, TWave wave) {
  TNote tone = Tone(beat * 0.5f, beats * 0.5f - 0.06f, NoteFrequency(note), 0, volume, wave, 0.12f);
  tone.Attack = 0.01f;
  return tone;
}

// Eight beats of a melody over a bass line, each note a (beat, beats, MIDI note) triple.
std::vector<float> Track(std::initializer_list<std::initializer_list<float>> melody,
                         std::initializer_list<std::initializer_list<float>> bass) {
  std::vector<TNote> notes;
  auto add = [&notes](auto line, float volume, TWave wave) {
    for (auto note : line) {
      const float* n = note.begin();
      notes.push_back(Beat(n[0], n[1], static_cast<int32_t>(n[2]), volume, wave));
    }
  };
  add(melody, 0.22f, waveTriangle);
  add(bass, 0.3f, waveSine);
  return RenderNotes(MusicRate, 4.0f, notes, true);
}

// A small generator of its own, so the sounds come out the same at every build.
class TScatter {
 public:
  explicit TScatter(uint32_t seed) : state_(seed) {}
  float Next() {  // 0 to 1
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  uint32_t state_;
};

// count short notes at scattered times over a looping track, each from make(scatter).
template <class Make>
std::vector<TNote> Scattered(int count, float seconds, uint32_t seed, Make make) {
  TScatter scatter(seed);
  std::vector<TNote> notes;
  for (int i = 0; i < count; ++i) {
    TNote note = make(scatter);
    note.Start = scatter.Next() * seconds;
    notes.push_back(note);
  }
  return notes;
}

// A loop of wind of that volume with count short notes from make scattered over it.
template <class Make>
std::vector<float> AmbientLoop(float seconds, float windVolume, int count, uint32_t seed,
                               Make make) {
  std::vector<float> track = RenderWind(WindRate, seconds, windVolume);
  const std::vector<float> notes =
      RenderNotes(WindRate, seconds, Scattered(count, seconds, seed, make), true);
  for (size_t i = 0; i < track.size() && i < notes.size(); ++i) track[i] += notes[i];
  return track;
}

struct TClip {
  const char* Name;
  float Seconds;
  std::vector<TNote> Notes;
};

}  // namespace

std::vector<TDemoFile> MakeDemoSounds() {
  const TClip clips[] = {
      {"G8ButtonFocus", 0.06f, {Tone(0, 0.01f, 1800, 0, 0.25f, waveSine, 0.04f)}},
      {"G8ButtonClick",
       0.08f,
       {Tone(0, 0.02f, 900, 600, 0.35f, waveSquare, 0.04f),
        Tone(0, 0.005f, 0, 0, 0.2f, waveNoise, 0.01f)}},
      {"G8InputKey",
       0.04f,
       {Tone(0, 0.004f, 0, 0, 0.25f, waveNoise, 0.015f), Tone(0, 0.005f, 2400, 0, 0.15f)}},
      {"G8SceneDialogOpen", 0.35f, {Tone(0, 0.25f, 300, 900, 0.3f, waveTriangle, 0.08f)}},
      {"G8Reward",
       0.5f,
       {Tone(0, 0.08f, NoteFrequency(88), 0, 0.3f),
        Tone(0.1f, 0.15f, NoteFrequency(93), 0, 0.3f, waveSine, 0.2f)}},
      {"G8RewardPop", 0.1f, {Tone(0, 0.04f, 600, 1200, 0.35f, waveSine, 0.04f)}},
      {"G8AchievementEarned",
       0.9f,
       {Tone(0, 0.08f, NoteFrequency(72), 0, 0.3f, waveTriangle),
        Tone(0.1f, 0.08f, NoteFrequency(76), 0, 0.3f, waveTriangle),
        Tone(0.2f, 0.08f, NoteFrequency(79), 0, 0.3f, waveTriangle),
        Tone(0.3f, 0.35f, NoteFrequency(84), 0, 0.3f, waveTriangle, 0.2f)}},
      {"G8MapOpen", 0.4f, {Tone(0, 0.3f, 200, 600, 0.3f, waveTriangle)}},
      {"G8MapClose", 0.4f, {Tone(0, 0.3f, 600, 200, 0.3f, waveTriangle)}},
      {"G8Reveal",
       0.3f,
       {Tone(0, 0.03f, 2000, 0, 0.15f), Tone(0.05f, 0.03f, 2600, 0, 0.15f),
        Tone(0.1f, 0.03f, 3100, 0, 0.15f, waveSine, 0.1f)}},
  };
  std::vector<TDemoFile> files;
  for (const TClip& clip : clips) {
    files.push_back(
        {std::string("Ordinary/") + clip.Name + ".spx",
         WriteSpxFile({.SamplesPerSecond = ClipRate,
                       .Pcm = Pcm(RenderNotes(ClipRate, clip.Seconds, clip.Notes, false))})});
  }

  auto wav = [&files](const char* name, int32_t rate, const std::vector<float>& track) {
    files.push_back(
        {std::string("Ordinary/") + name + ".wav",
         WriteWavFile({.SamplesPerSecond = static_cast<uint32_t>(rate), .Data = Pcm(track)})});
  };
  // A short fanfare for the music channel; it does not loop.
  wav("J9JingleFound", ClipRate,
      RenderNotes(
          ClipRate, 2.0f,
          {Beat(0.0f, 0.4f, 67, 0.25f, waveTriangle), Beat(0.4f, 0.4f, 72, 0.25f, waveTriangle),
           Beat(0.8f, 0.4f, 76, 0.25f, waveTriangle), Beat(1.2f, 1.6f, 79, 0.2f, waveTriangle),
           Beat(1.2f, 1.6f, 76, 0.15f, waveSine), Beat(1.2f, 1.6f, 72, 0.15f, waveSine)},
          false));
  // The menu's track and a travelling track, four seconds each.
  wav("J9OnAlertFull", MusicRate,
      Track({{0, 1, 69},
             {1, 1, 72},
             {2, 1, 76},
             {3, 1, 74},
             {4, 1.5f, 72},
             {5.5f, 0.5f, 71},
             {6, 2, 69}},
            {{0, 2, 45}, {2, 2, 41}, {4, 2, 43}, {6, 2, 40}}));
  wav("J9LanternRoads", MusicRate,
      Track({{0, 1, 72},
             {1, 0.5f, 74},
             {1.5f, 0.5f, 76},
             {2, 2, 79},
             {4, 1, 77},
             {5, 1, 76},
             {6, 2, 74}},
            {{0, 2, 48}, {2, 2, 53}, {4, 2, 55}, {6, 2, 43}}));
  // One track for each region of the demo world, four seconds each, in keys and paces of
  // their own: the camp slow and warm, the mist in a minor mode, the mill busy, the moor sparse
  // and high, the world map wide.
  wav("J9CampEmbers", MusicRate,
      Track({{0, 2, 65}, {2, 1, 69}, {3, 1, 67}, {4, 2, 65}, {6, 2, 60}},
            {{0, 4, 41}, {4, 4, 36}}));
  wav("J9MistHollow", MusicRate,
      Track({{0, 1.5f, 62},
             {1.5f, 0.5f, 65},
             {2, 1, 69},
             {3, 1, 67},
             {4, 2, 65},
             {6, 1, 64},
             {7, 1, 62}},
            {{0, 2, 38}, {2, 2, 43}, {4, 2, 41}, {6, 2, 45}}));
  wav("J9MillWheel", MusicRate,
      Track({{0, 0.5f, 67},
             {0.5f, 0.5f, 71},
             {1, 0.5f, 74},
             {1.5f, 0.5f, 71},
             {2, 1, 72},
             {3, 1, 76},
             {4, 0.5f, 74},
             {4.5f, 0.5f, 72},
             {5, 1, 71},
             {6, 2, 67}},
            {{0, 1, 43}, {1, 1, 50}, {2, 1, 48}, {3, 1, 52}, {4, 1, 50}, {5, 1, 47}, {6, 2, 43}}));
  wav("J9MoorWind", MusicRate,
      Track({{0, 3, 81}, {3, 1, 79}, {4, 3, 76}, {7, 1, 74}}, {{0, 4, 45}, {4, 4, 40}}));
  wav("J9OpenRoads", MusicRate,
      Track({{0, 1, 60}, {1, 1, 67}, {2, 2, 72}, {4, 1, 71}, {5, 1, 67}, {6, 2, 69}},
            {{0, 2, 36}, {2, 2, 43}, {4, 2, 41}, {6, 2, 38}}));
  // Wind for the environment channel, at a lower rate.
  wav("K9WindLoop", WindRate, RenderWind(WindRate, 3.0f, 0.5f));
  // Ambient loops of the maps, on the environment channel too: a river's rush with bubbles
  // rising through it, and a fire's low roar with its crackle.
  wav("K9RiverLoop", WindRate, AmbientLoop(4.0f, 0.3f, 40, 17, [](TScatter& s) {
        const float from = 350.0f + 300.0f * s.Next();
        return Tone(0, 0.025f, from, from * 1.8f, 0.05f, waveSine, 0.02f);
      }));
  wav("K9FireLoop", WindRate, AmbientLoop(3.0f, 0.2f, 30, 29, [](TScatter& s) {
        return Tone(0, 0.003f, 0, 0, 0.15f + 0.2f * s.Next(), waveNoise, 0.01f);
      }));
  // A bird's call, played now and then by the plots that name it.
  files.push_back(
      {"Ordinary/K9BirdCall.spx",
       WriteSpxFile({.SamplesPerSecond = ClipRate,
                     .Pcm = Pcm(RenderNotes(
                         ClipRate, 0.6f,
                         {Tone(0.0f, 0.05f, 2600, 3400, 0.2f), Tone(0.1f, 0.05f, 2700, 3600, 0.2f),
                          Tone(0.25f, 0.12f, 3200, 2400, 0.18f, waveSine, 0.08f)},
                         false))})});
  return files;
}
