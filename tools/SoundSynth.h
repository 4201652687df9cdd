#pragma once
// A small synthesiser for the demo's sounds: notes of a few wave shapes with an attack and a
// release, summed into a mono track of floats (-1..1) and then made 16-bit.

#include <cstdint>
#include <vector>

enum TWave : uint8_t { waveSine, waveTriangle, waveSquare, waveNoise };

struct TNote {
  float Start = 0.0f;   // seconds
  float Length = 0.1f;  // seconds at full level before the release
  float Frequency = 440.0f;
  float EndFrequency = 0.0f;  // a sweep towards it over the length; 0 holds the frequency
  float Volume = 0.5f;
  TWave Wave = waveSine;
  float Attack = 0.005f;  // seconds
  float Release = 0.05f;  // seconds
};

// The frequency of a MIDI note number (69 is A 440 Hz).
float NoteFrequency(int32_t note);

// seconds x rate samples of the notes. With loop, whatever sounds past the end comes back at
// the start, so the track repeats without a seam.
std::vector<float> RenderNotes(int32_t rate, float seconds, const std::vector<TNote>& notes,
                               bool loop);

// Noise through a low pass whose opening swells and falls over the track: wind. The end is
// blended into the start, so the track repeats without a seam.
std::vector<float> RenderWind(int32_t rate, float seconds, float volume);

// Clamped to -1..1 and scaled to 16 bits.
std::vector<int16_t> ToPcm16(const std::vector<float>& track);
