// The mixer through its Render, and the SDL device headless: SDL's disk driver writes what
// would reach the speakers into a file.

#include "host/HostSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Fakes.h"
#include "tools/SoundWriters.h"

namespace {

using testing_support::ReadFileOrEmpty;
using testing_support::TEnvironment;
using testing_support::TTempFolder;

// Frame i of channel c holds 10 * i + c, so every output value tells where it came from.
std::vector<int16_t> Ramp(int32_t frames, int32_t channels = 1) {
  // Frames are interleaved, so Ramp(2, 2) gives 0, 1, 10, 11. The step of 10 leaves room for the
  // channel digit and for values between frames; a frame index above 3276 would no longer fit in
  // 16 bits.
  std::vector<int16_t> samples;
  for (int32_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(10 * i + c));
  return samples;
}

// The byte string dies when this returns, so the tests that render afterwards rely on the mixer
// having its own copy of the samples.
host::TSoundBuffer Create(host::TSoundMixer& mixer, const std::vector<int16_t>& samples,
                          int32_t channels, int32_t rate) {
  std::string bytes = PcmBytes(samples);
  return mixer.CreateBuffer(channels, rate, bytes.data(), static_cast<int64_t>(bytes.size()));
}

// A frame is a left and a right value, hence twice the frame count. The fill of -1 differs from
// silence, so a frame the mixer leaves unwritten fails the tests that expect zeros.
std::vector<int16_t> Render(host::TSoundMixer& mixer, int32_t frames) {
  std::vector<int16_t> out(2 * static_cast<size_t>(frames), -1);
  mixer.Render(out.data(), frames);
  return out;
}

// The left channel of output frames first .. first + count - 1 of a mono ramp.
std::vector<int16_t> RampValues(int32_t first, int32_t count) {
  std::vector<int16_t> values;
  for (int32_t i = 0; i < count; ++i) values.push_back(static_cast<int16_t>(10 * (first + i)));
  return values;
}

std::vector<int16_t> Left(const std::vector<int16_t>& out) {
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  return left;
}

TEST(SoundMixer, GainFollowsTheVolumeInHundredthsOfADecibel) {
  // The gain is 10 to the power volume / 2000: -602 gives 10^-0.301 = 0.50003, so 20000 comes out
  // near 10001. The lower end, -10000, is full silence, and volumes outside -10000 to 0 are stored
  // as the nearer limit.
  struct {
    int32_t volume, stored;
    double gain;
  } cases[] = {{0, 0, 1.0},           {-602, -602, 0.50003}, {-2000, -2000, 0.1},
               {-6000, -6000, 0.001}, {-10000, -10000, 0.0}, {500, 0, 1.0},
               {-20000, -10000, 0.0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.volume);
    host::TSoundMixer mixer(8000);
    host::TSoundBuffer buffer = Create(mixer, std::vector<int16_t>(16, 20000), 1, 8000);
    mixer.SetVolume(buffer, c.volume);
    EXPECT_EQ(mixer.GetVolume(buffer), c.stored);
    mixer.Play(buffer, false);
    for (int16_t value : Render(mixer, 4)) EXPECT_NEAR(value, 20000 * c.gain, 1.0);
  }
}

TEST(SoundMixer, OneShotEndsAfterItsLengthScaledByTheRate) {
  struct {
    int32_t rate, outputRate, frames;
  } cases[] = {{8000, 8000, 100},  {4000, 8000, 100},  {16000, 8000, 100},
               {22050, 44100, 90}, {11025, 8000, 441}, {48000, 44100, 480}};
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz into " + std::to_string(c.outputRate) + " Hz");
    host::TSoundMixer mixer(c.outputRate);
    host::TSoundBuffer buffer = Create(mixer, std::vector<int16_t>(c.frames, 1000), 1, c.rate);
    mixer.Play(buffer, false);
    // 441 frames at 11025 Hz into 8000 Hz last 441 * 8000 / 11025 = 320 output frames, and 480 at
    // 48000 Hz into 44100 Hz last 441.
    const auto length =
        static_cast<int32_t>(std::ceil(static_cast<double>(c.frames) * c.outputRate / c.rate));
    // Inexact rate ratios may take one output frame more.
    Render(mixer, length - 1);
    // One frame short of the computed length the sound must still run; the two frames rendered
    // next take it to length + 1, which covers the spare frame.
    EXPECT_TRUE(mixer.IsPlaying(buffer));
    Render(mixer, 2);
    EXPECT_FALSE(mixer.IsPlaying(buffer));
    // A sound that ran out is rewound, unlike a stopped one, which keeps its position.
    EXPECT_EQ(mixer.GetPosition(buffer), 0);
    for (int16_t value : Render(mixer, 10)) EXPECT_EQ(value, 0);
  }
}

TEST(SoundMixer, LoopWrapsToItsStart) {
  host::TSoundMixer mixer(8000);
  host::TSoundBuffer buffer = Create(mixer, Ramp(50), 1, 8000);
  mixer.Play(buffer, true);
  // Output 0 to 49 is the first pass and 50 to 59 the second, so the tail from 45 shows the seam:
  // 490 is followed directly by 0. The position ends at 60 - 50 = 10.
  std::vector<int16_t> left = Left(Render(mixer, 60));
  EXPECT_EQ(std::vector<int16_t>(left.begin() + 45, left.end()),
            (std::vector<int16_t>{450, 460, 470, 480, 490, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_TRUE(mixer.IsPlaying(buffer));
  EXPECT_EQ(mixer.GetPosition(buffer), 10);
}

TEST(SoundMixer, StopKeepsThePositionAndPlayGoesOnFromThere) {
  host::TSoundMixer mixer(8000);
  host::TSoundBuffer buffer = Create(mixer, Ramp(100), 1, 8000);
  mixer.Play(buffer, false);
  EXPECT_TRUE(mixer.IsPlaying(buffer));  // at once, before anything was mixed
  Render(mixer, 30);
  mixer.Stop(buffer);
  EXPECT_FALSE(mixer.IsPlaying(buffer));
  EXPECT_EQ(mixer.GetPosition(buffer), 30);
  for (int16_t value : Render(mixer, 10)) EXPECT_EQ(value, 0);
  mixer.Play(buffer, false);
  EXPECT_EQ(Left(Render(mixer, 5)), RampValues(30, 5));
  mixer.SetPosition(buffer, 90);
  EXPECT_EQ(Left(Render(mixer, 3)), RampValues(90, 3));
  mixer.SetPosition(buffer, 100);  // past the end: refused
  EXPECT_EQ(mixer.GetPosition(buffer), 93);
}

TEST(SoundMixer, DuplicatePlaysFromTheStartIndependently) {
  host::TSoundMixer mixer(8000);
  host::TSoundBuffer original = Create(mixer, Ramp(100), 1, 8000);
  mixer.SetVolume(original, -602);
  mixer.Play(original, false);
  Render(mixer, 30);
  // The original is playing at frame 30 here, so the checks below show what a duplicate takes
  // over: the volume, but neither the position nor the playing state.
  host::TSoundBuffer copy = mixer.DuplicateBuffer(original);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, original);
  EXPECT_EQ(mixer.GetPosition(copy), 0);
  EXPECT_FALSE(mixer.IsPlaying(copy));
  EXPECT_EQ(mixer.GetVolume(copy), -602);
  // The copy keeps the shared samples when the original goes.
  mixer.ReleaseBuffer(original);
  EXPECT_EQ(mixer.GetBufferCount(), 1);
  mixer.SetVolume(copy, 0);
  mixer.Play(copy, false);
  EXPECT_EQ(Left(Render(mixer, 5)), RampValues(0, 5));
  EXPECT_EQ(mixer.GetPosition(copy), 5);
  EXPECT_EQ(mixer.DuplicateBuffer(original), 0u);
}

TEST(SoundMixer, MonoReachesBothSidesAndStereoKeepsThemApart) {
  host::TSoundMixer mixer(8000);
  host::TSoundBuffer mono = Create(mixer, Ramp(8), 1, 8000);
  mixer.Play(mono, false);
  std::vector<int16_t> out = Render(mixer, 8);
  for (size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]) << i;

  // The mono sound has used up its eight frames in the render above, so it adds nothing to the
  // stereo values checked here.
  host::TSoundBuffer stereo = Create(mixer, Ramp(8, 2), 2, 8000);
  mixer.Play(stereo, false);
  out = Render(mixer, 8);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(out[2 * i], 10 * i);
    EXPECT_EQ(out[2 * i + 1], 10 * i + 1);
  }
}

TEST(SoundMixer, ResamplingInterpolatesBetweenFrames) {
  host::TSoundMixer mixer(8000);
  // At 4000 Hz into 8000 Hz each output frame moves half a source frame. Output 3 sits at 1.5,
  // halfway between 10 and 20, giving 15; output 7 sits at 3.5, where no next frame exists.
  host::TSoundBuffer buffer = Create(mixer, Ramp(4), 1, 4000);
  mixer.Play(buffer, false);
  // Half steps between 0, 10, 20, 30; past the last frame a sound that ends holds it.
  EXPECT_EQ(Left(Render(mixer, 8)), (std::vector<int16_t>{0, 5, 10, 15, 20, 25, 30, 30}));
}

TEST(SoundMixer, SumIsClippedToSixteenBits) {
  host::TSoundMixer mixer(8000);
  // Each buffer holds at least one frame, so a single rendered frame takes in all six sounds. The
  // exact sums are 60000 and -60000; without the clip they would wrap to -5536 and 5536.
  for (int16_t level : {30000, 30000}) mixer.Play(Create(mixer, {level, level}, 1, 8000), false);
  for (int i = 0; i < 4; ++i) mixer.Play(Create(mixer, {0, -30000}, 2, 8000), false);
  std::vector<int16_t> out = Render(mixer, 1);
  EXPECT_EQ(out[0], 32767);   // 30000 + 30000 on the left
  EXPECT_EQ(out[1], -32768);  // 30000 + 30000 - 4 x 30000 on the right
}

TEST(SoundMixer, RefusesBadBuffersAndIgnoresStaleHandles) {
  host::TSoundMixer mixer(8000);
  const std::string bytes = PcmBytes(Ramp(10));
  // Each row breaks one rule: channels other than 1 or 2, a rate too low or too high, or too few
  // bytes for one frame. A mono frame takes 2 bytes and a stereo frame 4, so 1 and 3 bytes fall
  // short.
  struct {
    int32_t channels, rate;
    int64_t bytes;
  } refused[] = {{0, 8000, 20}, {3, 8000, 20}, {1, 99, 20},  {1, 200001, 20},
                 {1, 8000, 0},  {1, 8000, 1},  {2, 8000, 3}, {1, 8000, -20}};
  for (auto c : refused)
    EXPECT_EQ(mixer.CreateBuffer(c.channels, c.rate, bytes.data(), c.bytes), 0u)
        << c.channels << " " << c.rate << " " << c.bytes;
  EXPECT_EQ(mixer.CreateBuffer(1, 8000, nullptr, 20), 0u);
  EXPECT_EQ(mixer.GetBufferCount(), 0);

  host::TSoundBuffer first = mixer.CreateBuffer(1, 100, bytes.data(), 3);  // one whole frame
  ASSERT_NE(first, 0u);
  mixer.ReleaseBuffer(first);
  host::TSoundBuffer second = mixer.CreateBuffer(1, 8000, bytes.data(), 20);
  EXPECT_NE(second, first);  // the slot is reused under a new handle
  for (host::TSoundBuffer stale : {first, host::TSoundBuffer{0}}) {
    mixer.Play(stale, true);
    mixer.SetVolume(stale, -100);
    EXPECT_FALSE(mixer.IsPlaying(stale));
    EXPECT_EQ(mixer.GetVolume(stale), 0);
    EXPECT_EQ(mixer.DuplicateBuffer(stale), 0u);
    mixer.ReleaseBuffer(stale);
  }
  EXPECT_EQ(mixer.GetVolume(second), 0);
  EXPECT_FALSE(mixer.IsPlaying(second));
  mixer.Close();
  EXPECT_EQ(mixer.GetBufferCount(), 0);
}

TEST(SoundMixer, HandleOfASlotReusedSixtyFiveThousandTimesIsStillStale) {
  host::TSoundMixer mixer(8000);
  const std::string bytes = PcmBytes(Ramp(10));
  const host::TSoundBuffer first = mixer.CreateBuffer(1, 8000, bytes.data(), 20);
  mixer.ReleaseBuffer(first);
  host::TSoundBuffer latest = 0;
  // As many reuses of the one slot as a 16-bit generation has values.
  for (int reuse = 0; reuse < 65536; ++reuse) {
    latest = mixer.CreateBuffer(1, 8000, bytes.data(), 20);
    if (reuse < 65535) mixer.ReleaseBuffer(latest);
  }
  ASSERT_EQ(mixer.GetBufferCount(), 1);
  // A generation cut to 16 bits would be back at its first value after 65536 steps, making both
  // handles equal and letting the calls below reach the live buffer.
  EXPECT_NE(latest, first);
  mixer.SetVolume(first, -500);
  mixer.Play(first, true);
  EXPECT_EQ(mixer.GetVolume(latest), 0);
  EXPECT_FALSE(mixer.IsPlaying(latest));
  mixer.ReleaseBuffer(first);
  EXPECT_EQ(mixer.GetBufferCount(), 1);
}

TEST(SoundDevice, TestsInstallTheirOwn) {
  host::TSoundMixer mixer;
  host::SetSoundDevice(&mixer);
  EXPECT_EQ(&host::SoundDevice(), &mixer);
  // The mixer is a local, so it has to be uninstalled before it goes out of scope; null brings
  // back the default device.
  host::SetSoundDevice(nullptr);
  EXPECT_NE(&host::SoundDevice(), &mixer);
}

// The first 16-bit value whose magnitude reaches the level, -1 when there is none.
long FirstLoudSample(const std::string& raw, int level) {
  // The file may be read while it is still being written: an empty one or an odd last byte is
  // passed over. memcpy avoids a misaligned 16-bit read.
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t value;
    std::memcpy(&value, raw.data() + i, 2);
    if (std::abs(value) >= level) return static_cast<long>(i / 2);
  }
  return -1;
}

TEST(SdlSound, PlayedToneReachesTheDiskOutput) {
  TTempFolder folder;
  TEnvironment environment;
  const std::string output = folder.File("out.raw");
  environment.Set("SDL_AUDIODRIVER", "disk");
  environment.Set("SDL_DISKAUDIOFILE", output.c_str());
  host::TSoundDevice& device = host::SoundDevice();
  std::string error;
  ASSERT_TRUE(device.Open(error)) << error;

  // Half a second at 22050 Hz holds 440 * 0.5 = 220 whole cycles, so the loop seam falls where the
  // wave repeats. The peak of 12000 leaves a margin above the 10000 looked for below.
  std::vector<int16_t> tone(11025);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * i / 22050.0));
  const std::string bytes = PcmBytes(tone);
  host::TSoundBuffer buffer =
      device.CreateBuffer(1, 22050, bytes.data(), static_cast<int64_t>(bytes.size()));
  ASSERT_NE(buffer, 0u);
  device.Play(buffer, true);
  bool heard = false;
  // The output arrives over time, so it is polled every 20 ms, with about 10 seconds of waiting at
  // most, ending at the first loud value.
  for (int i = 0; i < 500 && !heard; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    device.CheckDevice();
    heard = FirstLoudSample(ReadFileOrEmpty(output), 10000) >= 0;
  }
  device.Close();
  EXPECT_TRUE(heard);
  EXPECT_FALSE(device.IsPlaying(buffer));  // closing released every buffer
}

TEST(SdlSound, DriverThatDoesNotExistFailsWithTheReason) {
  TEnvironment environment;
  environment.Set("SDL_AUDIODRIVER", "nosuchdriver");
  std::string error;
  EXPECT_FALSE(host::SoundDevice().Open(error));
  EXPECT_FALSE(error.empty());
  host::SoundDevice().Close();
  host::SoundDevice().CheckDevice();  // nothing open: nothing to do
}

}  // namespace
