// The sound writers read back by the program's own readers, the synthesiser, and the demo's
// sounds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "tools/DemoSounds.h"
#include "tools/SoundSynth.h"
#include "tools/SoundWriters.h"

namespace {

// Found starts as false and the numbers as 0, so a read that fills in nothing cannot pass for a
// sound.
struct TRead {
  bool Found = false;
  std::string Pcm;
  int32_t Channels = 0;
  int32_t Rate = 0;
};

// Wraps the bytes in a memory stream and picks the reader by format. The WAV branch takes no
// result from its reader and sets Found itself, so for WAV a failed read has to show in the
// channels, rate or samples.
TRead Read(const std::string& bytes, bool spx) {
  TMemoryStream stream;
  stream.Memory = bytes;
  TRead read;
  if (spx) {
    read.Found = ReadSpxSound(stream, read.Pcm, read.Channels, read.Rate);
  } else {
    ReadWavSound(stream, read.Pcm, read.Channels, read.Rate);
    read.Found = true;
  }
  return read;
}

// Joins each pair of bytes with the low one first. The casts to uint8_t stop a low byte such as
// 0xFF from filling the high half with ones; a lone last byte is dropped by the division.
std::vector<int16_t> Samples(const std::string& pcm) {
  std::vector<int16_t> samples(pcm.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(pcm[2 * i]) |
                                      static_cast<uint8_t>(pcm[2 * i + 1]) << 8);
  return samples;
}

TEST(SoundWriters, RoundTripThroughTheReaders) {
  // Holds both ends of the 16-bit range and values of either sign, so a lost sign or swapped bytes
  // would show. Eight samples also divide evenly into four stereo frames.
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
  const std::string pcm = PcmBytes(samples);
  // The length is given because the literal contains zero bytes, which would otherwise end the
  // string at once. The samples 0, 1, -1 and 32767 become 00 00, 01 00, FF FF and FF 7F.
  EXPECT_EQ(pcm.substr(0, 8), std::string("\0\0\1\0\xFF\xFF\xFF\x7F", 8));
  // The cases with extra chunks make the readers pass over what they do not need before they reach
  // the samples. Chunks of one and three bytes are among them, so odd lengths are covered too.
  struct {
    const char* name;
    std::string bytes;
    bool spx;
    int32_t channels, rate;
  } cases[] = {
      {"wav mono", WriteWavFile({.SamplesPerSecond = 8000, .Data = pcm}), false, 1, 8000},
      {"wav stereo with chunks",
       WriteWavFile({.Channels = 2,
                     .SamplesPerSecond = 44100,
                     .FormatExtra = "xyz",
                     .Between = {{"LIST", "a"}, {"fact", "abcd"}},
                     .Data = pcm}),
       false, 2, 44100},
      {"spx mono", WriteSpxFile({.SamplesPerSecond = 11025, .Pcm = pcm}), true, 1, 11025},
      {"spx stereo after chunks",
       WriteSpxFile({.Channels = 2,
                     .SamplesPerSecond = 22050,
                     .Pcm = pcm,
                     .Before = {{5, "odd"}, {16000, ""}}}),
       true, 2, 22050},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRead read = Read(c.bytes, c.spx);
    EXPECT_TRUE(read.Found);
    EXPECT_EQ(read.Channels, c.channels);
    EXPECT_EQ(read.Rate, c.rate);
    EXPECT_EQ(Samples(read.Pcm), samples);
  }
}

TEST(SoundWriters, LayOutTheirHeadsAsDescribed) {
  const std::string wav =
      WriteWavFile({.Channels = 2, .SamplesPerSecond = 22050, .Data = std::string(8, 'x')});
  // The RIFF length leaves out its own first eight bytes: 36 bytes of head after them plus 8 of
  // data is 44, or 0x2C.
  EXPECT_EQ(wav.substr(0, 12), std::string("RIFF\x2C\0\0\0WAVE", 12));
  // fmt: tag 1, 2 channels, 22050 Hz, 88200 bytes a second, 4 bytes a frame, 16 bits.
  EXPECT_EQ(wav.substr(12, 24),
            std::string("fmt \x10\0\0\0\1\0\2\0\x22\x56\0\0\x88\x58\1\0\4\0\x10\0", 24));
  EXPECT_EQ(wav.substr(36, 8), std::string("data\x08\0\0\0", 8));

  const std::string spx =
      WriteSpxFile({.Channels = 2, .SamplesPerSecond = 8000, .Pcm = std::string(12, 'x')});
  // Length 24 + 12, kind 16; then 3 frames, 2 channels, 4 bytes a frame, 8000 Hz, 16 bits, 0.
  EXPECT_EQ(spx.substr(0, 32), std::string("\x24\0\0\0\x10\0\0\0\3\0\0\0\2\0\0\0"
                                           "\4\0\0\0\x40\x1F\0\0\x10\0\0\0\0\0\0\0",
                                           32));
  // The head is 32 bytes, of which the first eight hold the length and the kind; that is why the
  // length counts 24 and not 32. Nothing follows the samples.
  EXPECT_EQ(spx.size(), 32u + 12u);
}

TEST(SoundSynth, NotesLastTheirTimeAndLoopBackToTheStart) {
  EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);
  EXPECT_FLOAT_EQ(NoteFrequency(81), 880.0f);
  // The note runs from 0.9 to 1.1 on a track of 1.0. At 1000 samples a second, 100 of its samples
  // fit and 100 go past the end: they are cut off in the plain track and wrap to the start in the
  // looped one.
  const std::vector<TNote> late = {{.Start = 0.9f, .Length = 0.2f, .Frequency = 100.0f}};
  auto loudness = [](const std::vector<float>& track, size_t from, size_t to) {
    float most = 0.0f;
    for (size_t i = from; i < to; ++i) most = std::max(most, std::abs(track[i]));
    return most;
  };
  std::vector<float> once = RenderNotes(1000, 1.0f, late, false);
  std::vector<float> looped = RenderNotes(1000, 1.0f, late, true);
  ASSERT_EQ(once.size(), 1000u);
  EXPECT_EQ(loudness(once, 0, 100), 0.0f);
  EXPECT_GT(loudness(looped, 0, 100), 0.3f);  // the note's second half comes round
  EXPECT_GT(loudness(once, 900, 1000), 0.3f);
  EXPECT_LE(loudness(looped, 0, 1000), 0.5f);

  // Tracks shorter than their blend or without any length stay inside themselves.
  EXPECT_EQ(RenderWind(1000, 0.2f, 0.5f).size(), 200u);
  // A track of no length has no sample onto which a looped tail could wrap, so the result must be
  // empty.
  EXPECT_TRUE(RenderNotes(1000, 0.0f, late, true).empty());

  // Values beyond 1 are clamped, and the scale is 32767 in both directions, so -2.0 gives -32767
  // and not -32768. 0.5 * 32767 is 16383.5, which rounds to 16384.
  const std::vector<int16_t> pcm = ToPcm16({2.0f, -2.0f, 0.5f, 0.0f});
  EXPECT_EQ(pcm, (std::vector<int16_t>{32767, -32767, 16384, 0}));
}

TEST(DemoSounds, AreReadableShortAndLoopWithoutASeam) {
  std::vector<TDemoFile> files = MakeDemoSounds();
  size_t bytes = 0;
  for (const TDemoFile& file : files) {
    SCOPED_TRACE(file.Path.string());
    EXPECT_EQ(file.Path.parent_path(), "Ordinary");
    bytes += file.Bytes.size();
    TRead read = Read(file.Bytes, file.Path.extension() == ".spx");
    // An assertion rather than an expectation, because the lines below divide by the rate and use
    // the first and last sample.
    ASSERT_TRUE(read.Found);
    EXPECT_EQ(read.Channels, 1);
    EXPECT_LE(read.Rate, 22050);
    std::vector<int16_t> samples = Samples(read.Pcm);
    // Samples divided by the rate is the duration just because the sound has one channel, as
    // expected above.
    const double seconds = static_cast<double>(samples.size()) / read.Rate;
    const std::string name = file.Path.stem().string();
    int16_t peak = 0;
    for (int16_t sample : samples) peak = std::max(peak, static_cast<int16_t>(std::abs(sample)));
    EXPECT_GT(peak, 3000);  // audible, not clipped
    EXPECT_LT(peak, 32767);
    if (name.starts_with("G8")) {
      EXPECT_LE(seconds, 1.0);
    }
    // The loops' last sample leads into their first as neighbours do.
    const bool jingle = name == "J9JingleFound";
    // The found jingle is left out: it shares the J9 prefix of the loops but is not held to their
    // limits.
    if ((name.starts_with("J9") && !jingle) || name.starts_with("K")) {
      EXPECT_LE(seconds, 5.0);
      // When a loop restarts, the last sample is followed by the first, and a large step there
      // would be heard as a click. 1500 is about 5% of full scale.
      EXPECT_LT(std::abs(samples.back() - samples.front()), 1500);
    }
  }
  // The limit of one mebibyte holds for all the sounds together, which is why the sizes are summed
  // over the loop.
  EXPECT_LT(bytes, 1024u * 1024u);
}

}  // namespace
