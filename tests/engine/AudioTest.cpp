// Sound: the volume law, the channels and their sources, samples with their readers and search
// order, and the music with a scripted frame time. The device is the mixer itself, rendered by
// the tests at 1000 frames a second, so that a sound's time is the frames' time.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/InterfaceData.h"
#include "tests/support/RecordingGpu.h"
#include "tests/support/StorageFixture.h"
#include "tools/SoundWriters.h"

using namespace testing_support;

namespace {

// Frame advances the timer by the same count it renders, so a quarter second is 250 both on the
// timer and in a buffer position.
constexpr int32_t Rate = 1000;

// Holds `frames * channels` samples, so 0.5 s of stereo at 1000 Hz is 500 frames in 1000 values.
// The level is constant and never zero; the tests judge sounds by length and position, not by
// content.
std::string ConstantPcm(float seconds, int32_t rate = Rate, int32_t channels = 1) {
  // Rounding instead of truncating keeps a length such as 0.1 s at 100 frames, even if the float
  // product falls a hair short.
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  return PcmBytes(std::vector<int16_t>(frames * channels, 8000));
}

// The header gets the same rate as the data, so the duration a reader works out equals `seconds`.
std::string Wav(float seconds, int32_t rate = Rate) {
  return WriteWavFile(
      {.SamplesPerSecond = static_cast<uint32_t>(rate), .Data = ConstantPcm(seconds, rate)});
}

// A mixer that can refuse to open and counts the attempts.
class TCountingMixer : public host::TSoundMixer {
 public:
  using TSoundMixer::TSoundMixer;
  // Set to false before Start to play a machine without sound; the reason written to `error` goes
  // with the refusal.
  bool OpenResult = true;
  int Opens = 0;
  // Does not call the base class, so nothing but the tests' own Render calls moves the mixer
  // forward.
  bool Open(std::string& error) override {
    ++Opens;
    if (!OpenResult) error = "no device here";
    return OpenResult;
  }
};

class Audio : public StorageTest {
 protected:
  TCountingMixer mixer{Rate};

  // Installs the mixer but does not start the audio: a test can still write files, make the mixer
  // refuse or take it away before it calls Start.
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
    CreateLog();
    host::SetSoundDevice(&mixer);
  }

  // The audio state is reset while the mixer is still installed, and the global device pointer is
  // cleared before the fixture, which owns the mixer, is destroyed.
  void TearDown() override {
    ResetAudioState();
    host::SetSoundDevice(nullptr);
    StorageTest::TearDown();
  }

  // The arguments reach the audio through the storage start, which is how "-nosound" is passed.
  // Samples are read from storage and fades need frame times, so both of those are up before the
  // audio.
  void Start(const std::vector<std::string>& arguments = {}) {
    StartStorage(arguments);
    InitializeTimer();
    ResumeTimer();
    InitializeAudio();
  }

  // A sound file of a constant level in the program folder.
  void Put(const std::string& name, float seconds, const std::string& folder = "Ordinary",
           const std::string& ext = ".wav") {
    // Any extension other than ".wav" is written in the spx format.
    if (ext == ".wav")
      WriteProgramFile(folder + "/" + name + ext, Wav(seconds));
    else
      WriteProgramFile(folder + "/" + name + ext,
                       WriteSpxFile({.SamplesPerSecond = Rate, .Pcm = ConstantPcm(seconds)}));
  }

  // One frame: the device plays its time, then the frame update runs.
  void Frame(float seconds = 0.25f) {
    // For 0.25 s this is 250 counts, and `out` below needs 500 values because Render writes two
    // channels.
    const auto counts = static_cast<int32_t>(std::lround(seconds * Rate));
    system.Counter += counts;
    UpdateTimer();
    std::vector<int16_t> out(2 * static_cast<size_t>(counts));
    // Rendering comes before the audio update, so a sound that ends within this frame is already
    // finished when UpdateAudio looks at it and goes in the same frame.
    mixer.Render(out.data(), counts);
    UpdateAudio();
  }

  // Needs a started audio: after FinalizeAudio the list is null.
  static int32_t SourceCount() { return GetSources()->Count; }

  // A held source playing the sample on the channel.
  static TSource* Hold(const std::string& name, int32_t channel, bool loop = false) {
    // Must start as null, because CreateSource leaves an existing source alone.
    TSource* source = nullptr;
    CreateSource(source);
    source->SetLoop(loop);
    source->SetChannel(channel);
    // SetSampleName leaves the source not playing, so SetPlaying has to come after it. The frame
    // update never removes a held source; the test has to hand it to ReleaseSource.
    source->SetSampleName(name);
    source->SetPlaying(true);
    return source;
  }

  // The newest source is at the end of the list, so this is the sound just made, provided that
  // PlaySound made one.
  static TSource* LastSource() { return static_cast<TSource*>(GetSources()->GetLast()); }

  // Asks the device, not the source. The two differ on purpose: a muted or paused source keeps
  // `Playing` true while its buffer stands still.
  bool BufferPlays(const TSource* source) { return mixer.IsPlaying(source->Buffer); }
  int64_t Position(const TSource* source) { return mixer.GetPosition(source->Buffer); }
};

// The volume law

TEST(AudioLaw, VolumeToDecibels) {
  // The unit is a hundredth of a decibel, 2000 * log10(v): 0.5 gives -602.06, rounded to -602, and
  // 0.525 gives -559.7, rounded to -560. Above 1 the result stays 0. Zero, negative values and NaN
  // give -10000, yet a tiny positive value is not held there: 0.000001 gives -12000.
  struct {
    float v;
    int32_t decibels;
  } cases[] = {
      {1.0f, 0},       {1.5f, 0},           {0.5f, -602},
      {0.1f, -2000},   {0.525f, -560},      {0.0f, -10000},
      {-1.0f, -10000}, {0.000001f, -12000}, {std::numeric_limits<float>::quiet_NaN(), -10000}};
  for (auto c : cases) EXPECT_EQ(VolumeToDecibels(c.v), c.decibels) << c.v;
}

TEST(AudioLaw, BufferVolumeOfALevelAndTwoFactors) {
  // Channel levels are global, so they are reset here and again at the end to keep this test and
  // the others apart.
  ResetAudioState();
  // The level counts as tenths and is multiplied by both factors: level 7 with 0.75 is 0.525,
  // hence -560; level 10 with 0.5 and 0.5 is 0.25, hence -1204. A zero in any of the three is
  // silence, and so is a channel that does not exist, such as 7.
  struct {
    int32_t channel, level;
    float source, sample;
    int32_t decibels;
  } cases[] = {
      {0, 10, 1.0f, 1.0f, 0},      {0, 5, 1.0f, 1.0f, -602},   {1, 1, 1.0f, 1.0f, -2000},
      {2, 7, 0.75f, 1.0f, -560},   {0, 0, 1.0f, 1.0f, -10000}, {0, 10, 0.0f, 1.0f, -10000},
      {1, 10, 1.0f, 0.0f, -10000}, {2, 10, 0.5f, 0.5f, -1204}, {7, 10, 1.0f, 1.0f, -10000}};
  for (auto c : cases) {
    SetChannelVolume(c.channel, c.level);
    EXPECT_EQ(ComputeBufferVolume(c.channel, c.source, c.sample), c.decibels)
        << c.channel << " " << c.level << " " << c.source << " " << c.sample;
  }
  ResetAudioState();
}

// Device, channels and sources

TEST_F(Audio, StartsWithTheDefaultLevelsEveryChannelAudibleAndTheKeySound) {
  Start();
  EXPECT_EQ(mixer.Opens, 1);
  EXPECT_TRUE(IsAudioDeviceCreated());
  EXPECT_EQ(GetEffectsVolume(), 10);
  EXPECT_EQ(GetEnvironmentVolume(), 10);
  EXPECT_EQ(GetMusicVolume(), 7);
  EXPECT_TRUE(IsEffectsAudible() && IsEnvironmentAudible() && IsMusicAudible());
  // Channels run from 0 to 2; a number outside them counts as not audible.
  EXPECT_FALSE(IsChannelAudible(3));
  EXPECT_EQ(GetExecutionTrackDepth(), 0);

  // Written after the start, so the key sound is found only because its sample is looked up when
  // the key is pressed.
  Put("G8InputKey", 0.1f, "Ordinary", ".spx");
  BeginTextInput(font25Engine, "", 10, false, true, false);
  EnableTextInput();
  TextInputKey('a');
  ASSERT_EQ(SourceCount(), 1);
  EXPECT_EQ(LastSource()->Sample->Name, "G8InputKey");
  EXPECT_EQ(LastSource()->Channel, 0);
  EXPECT_FALSE(LastSource()->Loop);
  EXPECT_TRUE(BufferPlays(LastSource()));

  FinalizeAudio();
  EXPECT_EQ(mixer.GetBufferCount(), 0);
  TextInputKey('b');  // the key sound went with the audio
  EXPECT_EQ(GetInputText(), "ab");
  // The input state is not part of the audio and outlives FinalizeAudio, so it is cleared by hand.
  ResetTextInputState();
}

// Two ways to have no device: an open that fails is tried once and logged, while "-nosound" never
// tries and logs nothing. From there both must behave alike.
TEST_F(Audio, WithoutADeviceEverythingIsBookkeepingAndSilent) {
  struct {
    const char* name;
    std::vector<std::string> arguments;
    bool openResult;
    int opens;
    const char* log;
  } cases[] = {{"refused", {}, false, 1, "Failed to create DirectSound device"},
               {"nosound", {"-nosound"}, true, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mixer.OpenResult = c.openResult;
    // Both passes share one mixer, so the count starts over; the new log likewise drops the first
    // pass's message.
    mixer.Opens = 0;
    CreateLog();
    Start(c.arguments);
    EXPECT_EQ(mixer.Opens, c.opens);
    EXPECT_EQ(GetLogText(), c.log);
    EXPECT_FALSE(IsAudioDeviceCreated());
    SetMusicVolume(9);
    // The level is stored although no channel is audible without a device.
    EXPECT_EQ(GetMusicVolume(), 9);
    EXPECT_FALSE(IsEffectsAudible() || IsEnvironmentAudible() || IsMusicAudible());

    Put("G8Click", 0.1f);
    TSample* sample = GetSample("G8Click");
    EXPECT_FALSE(sample->Missing);  // nothing was even searched
    EXPECT_FALSE(sample->Loaded);
    PlaySound(nullptr, "G8Click", false, 0);
    // A one-shot that cannot be heard is not made at all, while a looping sound below still gets a
    // source, with buffer 0 and `Playing` set.
    EXPECT_EQ(SourceCount(), 0);
    PlaySound(nullptr, "G8Click", true, 0);
    ASSERT_EQ(SourceCount(), 1);
    EXPECT_EQ(LastSource()->Buffer, 0u);
    EXPECT_TRUE(LastSource()->Playing);
    Frame();
    // With no buffer playing, the looping sound counts as finished and the first frame update
    // drops it.
    EXPECT_EQ(SourceCount(), 0);
    EXPECT_EQ(mixer.GetBufferCount(), 0);
    FinalizeAudio();
    FinalizeStorage();
  }
}

TEST_F(Audio, RealDeviceThatCannotOpenIsLoggedAndTheGameRunsSilent) {
  // Without an installed device the audio opens a real one through SDL, and a driver name that
  // does not exist makes that fail on any machine.
  host::SetSoundDevice(nullptr);
  TEnvironment environment;
  environment.Set("SDL_AUDIODRIVER", "nosuchdriver");
  Start();
  EXPECT_EQ(GetLogText(), "Failed to create DirectSound device");
  EXPECT_FALSE(IsAudioDeviceCreated());
  EXPECT_FALSE(IsEffectsAudible());
}

TEST_F(Audio, LevelsAreClampedAndAnEqualLevelTouchesNoSource) {
  Start();
  Put("E", 2.0f);
  TSource* held = Hold("E", 0);
  // Traced on one held sound: -3 is stored as 0 and stops it, 14 is stored as 10 and gives 0, 5
  // gives -602. Before the second 5 a volume of -1234 is planted in the buffer; finding it
  // unchanged afterwards shows that an equal level returns without touching the sources.
  struct {
    int32_t level, stored, volume;
    // Muting stops the sound and leaves its volume; the next positive level sets it again.
  } steps[] = {{-3, 0, 0}, {14, 10, 0}, {5, 5, -602}, {5, 5, -1234}};
  for (auto step : steps) {
    if (step.volume == -1234) mixer.SetVolume(held->Buffer, -1234);  // equal level: untouched
    SetChannelVolume(0, step.level);
    EXPECT_EQ(GetEffectsVolume(), step.stored);
    EXPECT_EQ(mixer.GetVolume(held->Buffer), step.volume) << step.level;
  }
  // Channel numbers out of range are ignored and must not spill over to a neighbouring channel.
  SetChannelVolume(3, 0);
  SetChannelVolume(-1, 0);
  EXPECT_TRUE(IsEnvironmentAudible() && IsMusicAudible());
  ReleaseSource(held);
  EXPECT_EQ(held, nullptr);
}

// Four sources cover the cases: a one-shot, a looping fire-and-forget sound and a held one on
// channel 0, and a held one on channel 1 that must not notice.
TEST_F(Audio, MutingRemovesOneShotsAndStopsHeldAndLoopingSounds) {
  Start();
  Put("E", 2.0f);
  PlaySound(nullptr, "E", false, 0);
  PlaySound(nullptr, "E", true, 0);
  TSource* looping = LastSource();
  TSource* held = Hold("E", 0);
  TSource* other = Hold("E", 1);
  Frame();
  ASSERT_EQ(SourceCount(), 4);

  SetEffectsVolume(0);
  EXPECT_EQ(SourceCount(), 3);  // the one-shot at once
  EXPECT_FALSE(BufferPlays(held));
  EXPECT_FALSE(BufferPlays(looping));
  // `Playing` survives the muting; it is what lets a held sound go on once the channel is audible
  // again.
  EXPECT_TRUE(held->Playing && looping->Playing);
  EXPECT_TRUE(BufferPlays(other));
  // One frame has played, so this is 250. The buffer is stopped without a rewind, and unmuting
  // goes on from the same place.
  const int64_t stoppedAt = Position(held);
  Frame();
  EXPECT_EQ(SourceCount(), 2);  // the looping fire-and-forget sound is finished now
  EXPECT_EQ(Position(held), stoppedAt);

  SetEffectsVolume(6);
  EXPECT_TRUE(BufferPlays(held));
  EXPECT_EQ(Position(held), stoppedAt);
  EXPECT_EQ(mixer.GetVolume(held->Buffer), ComputeBufferVolume(0, 1.0f, 1.0f));
  // Level 6 is a factor of 0.6, and 2000 * log10(0.6) is -443.7. The line above compares with the
  // program's own formula, this one with a fixed number, so an error in the formula shows too.
  EXPECT_EQ(mixer.GetVolume(held->Buffer), -444);
  // Between two positive levels only the volume changes.
  SetEffectsVolume(8);
  EXPECT_TRUE(BufferPlays(held));
  EXPECT_EQ(mixer.GetVolume(held->Buffer), -194);
  EXPECT_EQ(mixer.GetVolume(other->Buffer), 0);
  ReleaseSource(held);
  ReleaseSource(other);
}

TEST_F(Audio, SoundsLoopingOnMutedChannelsDoNotPileUp) {
  Start();
  Put("E", 0.5f);
  for (int32_t channel = 0; channel < ChannelCount; ++channel) SetChannelVolume(channel, 0);
  // On a muted channel a looping sound still gets a source, which the following frame removes as
  // finished. If it stayed, fifty would have gathered by the end.
  for (int i = 0; i < 50; ++i) {
    PlaySound(nullptr, "E", true, i % 3);
    PlaySound(nullptr, "E", false, i % 3);  // not even made
    Frame();
    EXPECT_LE(SourceCount(), 1);
  }
  EXPECT_EQ(SourceCount(), 0);
}

TEST_F(Audio, FinishedOneShotsAreReleasedByTheFrameUpdate) {
  Start();
  Put("E", 0.6f);
  PlaySound(nullptr, "E", false, 0);
  // The update that finds the sound finished releases this source, so the pointer must not be
  // followed after the last Frame.
  TSource* source = LastSource();
  EXPECT_TRUE(BufferPlays(source));  // at once
  Frame();
  Frame();
  EXPECT_EQ(SourceCount(), 1);
  Frame();  // 0.75 s played
  EXPECT_EQ(SourceCount(), 0);
}

TEST_F(Audio, PauseStopsEverySoundAndResumeGoesOnOnAudibleChannels) {
  Start();
  Put("E", 1.0f);
  PlaySound(nullptr, "E", true, 0);
  TSource* looping = LastSource();
  PlaySound(nullptr, "E", false, 1);
  TSource* oneShot = LastSource();
  // Started while channel 2 is still audible and muted afterwards, so it has `Playing` set with a
  // stopped buffer. ResumeAudio must not take that flag alone as a reason to start it.
  TSource* muted = Hold("E", 2);
  SetMusicVolume(0);
  Frame();
  Frame();
  const int64_t loopAt = Position(looping);
  const int64_t oneShotAt = Position(oneShot);
  EXPECT_EQ(oneShotAt, 500);

  PauseAudio();
  EXPECT_FALSE(BufferPlays(looping) || BufferPlays(oneShot));
  // Pausing stops the buffers and keeps the flags, so ResumeAudio can tell which sounds to start
  // again.
  EXPECT_TRUE(looping->Playing && oneShot->Playing && muted->Playing);
  std::vector<int16_t> out(200);
  mixer.Render(out.data(), 100);  // the device runs on; nothing moves
  EXPECT_EQ(Position(looping), loopAt);

  ResumeAudio();
  EXPECT_TRUE(BufferPlays(looping) && BufferPlays(oneShot));
  EXPECT_FALSE(BufferPlays(muted));
  EXPECT_EQ(Position(oneShot), oneShotAt);
  Frame();
  Frame();  // the one-shot's remaining half has played
  // IndexOf counts from one; 0 means that the source is no longer in the list.
  EXPECT_EQ(GetSources()->IndexOf(oneShot), 0);
  EXPECT_NE(GetSources()->IndexOf(looping), 0);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
  ReleaseSource(muted);
}

TEST_F(Audio, StopSoundsStopsOnlyFireAndForgetSoundsOfItsKey) {
  Start();
  Put("E", 2.0f);
  // Only the addresses matter: a key is compared as a pointer and the values are not used.
  int a = 0, b = 0;
  PlaySound(&a, "E", false, 0);
  TSource* first = LastSource();
  PlaySound(&b, "E", true, 1);
  TSource* second = LastSource();
  TSource* held = Hold("E", 0);
  // With the same key as the first sound, only being held protects this source from StopSounds.
  held->Key = &a;
  StopSounds(&a);
  // StopSounds clears the flag and stops the buffer at once, but the source stays in the list
  // until the next frame update.
  EXPECT_FALSE(first->Playing);
  EXPECT_FALSE(BufferPlays(first));
  EXPECT_TRUE(BufferPlays(second));
  EXPECT_TRUE(BufferPlays(held));
  Frame();
  EXPECT_EQ(GetSources()->IndexOf(first), 0);
  EXPECT_EQ(SourceCount(), 2);
  ReleaseSource(held);
}

// A sample owns one buffer, which the first source takes. A second source playing at the same time
// needs its own position, so it gets a duplicate buffer with the same duration.
TEST_F(Audio, SecondPlayOfASampleGetsADuplicateFromItsStart) {
  Start();
  Put("E", 2.0f);
  PlaySound(nullptr, "E", false, 0);
  TSource* first = LastSource();
  Frame();
  PlaySound(nullptr, "E", false, 0);
  TSource* second = LastSource();
  TSample* sample = GetSample("E");
  EXPECT_TRUE(first->UsesSampleBuffer);
  EXPECT_EQ(first->Buffer, sample->Buffer);
  EXPECT_FALSE(second->UsesSampleBuffer);
  EXPECT_NE(second->Buffer, sample->Buffer);
  EXPECT_EQ(Position(first), 250);
  EXPECT_EQ(Position(second), 0);
  EXPECT_EQ(mixer.GetBufferCount(), 2);
  EXPECT_FLOAT_EQ(second->Duration, 2.0f);

  // Once the first lets the sample's own buffer go, the next sound takes it again.
  StopSounds(nullptr);
  // The sounds were played with a null key, so StopSounds(nullptr) matched both. The frame then
  // releases their sources: the duplicate buffer is freed and the sample keeps its own.
  Frame();
  EXPECT_EQ(mixer.GetBufferCount(), 1);
  EXPECT_FALSE(sample->BufferTaken);
  PlaySound(nullptr, "E", false, 0);
  EXPECT_EQ(LastSource()->Buffer, sample->Buffer);
  // The buffer was left at 250 when the first sound stopped, so taking it again has to rewind it.
  EXPECT_EQ(Position(LastSource()), 0);
}

TEST_F(Audio, MissingSampleIsSilentLoggedOnceAndNeverDuplicated) {
  Start();
  PlaySound(nullptr, "Nowhere", false, 0);
  PlaySound(nullptr, "Nowhere", false, 0);
  PlaySound(nullptr, "", false, 0);
  // A missing sample still gets a source, with buffer 0, and the empty name gets none; hence two
  // sources from three calls.
  ASSERT_EQ(SourceCount(), 2);
  EXPECT_EQ(LastSource()->Buffer, 0u);
  EXPECT_EQ(mixer.GetBufferCount(), 0);
  EXPECT_EQ(GetLogText(), "Missing audio sample file \"Nowhere\"");
  Frame();
  // A source without a buffer has nothing to play and goes with the next update.
  EXPECT_EQ(SourceCount(), 0);
}

TEST_F(Audio, HeldSourceFollowsItsSetters) {
  Start();
  Put("E", 0.5f);
  Put("F", 0.5f);
  TSource* source = Hold("E", 0);
  TSource* kept = source;
  CreateSource(source);
  EXPECT_EQ(source, kept);  // an existing source is left alone

  // Volumes are clamped to 0 to 1, and NaN, which passes no ordinary comparison, must end up as 0.
  struct {
    float given, stored;
  } volumes[] = {
      {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (auto v : volumes) {
    source->SetVolume(v.given);
    EXPECT_EQ(source->Volume, v.stored) << v.given;
  }
  source->SetVolume(0.5f);
  EXPECT_EQ(mixer.GetVolume(source->Buffer), -602);

  source->SetLoop(true);  // the playing buffer takes the flag
  Frame();
  Frame();
  Frame();
  EXPECT_TRUE(BufferPlays(source));
  // The file lasts 500 frames and 750 have been rendered, so the loop has wrapped once and stands
  // at 250.
  EXPECT_EQ(Position(source), 250);

  SetEnvironmentVolume(0);
  source->SetChannel(1);
  EXPECT_FALSE(BufferPlays(source));
  // Moving a source to a muted channel sets its volume to silence as well as stopping it, unlike
  // muting the channel it is on, which leaves the volume alone.
  EXPECT_EQ(mixer.GetVolume(source->Buffer), -10000);
  source->SetChannel(0);
  EXPECT_TRUE(BufferPlays(source));

  source->SetSampleName("F");
  EXPECT_EQ(source->Sample->Name, "F");
  // A new sample stops the source and gives the old sample its buffer back; the caller has to
  // start it again. An empty name changes nothing.
  EXPECT_FALSE(source->Playing);
  EXPECT_FALSE(GetSample("E")->BufferTaken);
  source->SetSampleName("");
  EXPECT_EQ(source->Sample->Name, "F");

  Frame();
  EXPECT_EQ(SourceCount(), 1);  // held sources stay, finished or not
  ReleaseSource(source);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(SourceCount(), 0);
  EXPECT_FALSE(GetSample("F")->BufferTaken);
}

// Samples

struct ReaderCase {
  const char* name;
  const char* ext;
  std::string bytes;
  const char* error;  // nullptr: loads
  float duration;
};

std::string Cut(const std::string& bytes, size_t keep) {
  return bytes.substr(0, keep);
}

// The cases start from the same second of sound and mostly differ from a good file in one
// property, so the reason logged can be put down to that property. Marked as stereo, the same
// bytes are half as many frames, hence 0.5 s.
std::vector<ReaderCase> ReaderCases() {
  const std::string second = ConstantPcm(1.0f, 22050);
  const TWavDescription mono = {.Data = second};
  // Works on a copy of the description, so a change made for one case does not leak into the next.
  auto wav = [&](auto change) {
    TWavDescription d = mono;
    change(d);
    return WriteWavFile(d);
  };
  auto spx = [&](auto change) {
    TSpxDescription d = {.Pcm = second};
    change(d);
    return WriteSpxFile(d);
  };
  auto none = [](auto&) {};
  return {
      {"WavMono", ".wav", wav(none), nullptr, 1.0f},
      {"WavStereo", ".wav", wav([](auto& d) { d.Channels = 2; }), nullptr, 0.5f},
      {"WavOddChunkWithPad", ".wav", wav([](auto& d) {
         // RIFF chunks are padded to an even length. "odd" has three bytes, so a reader that
         // forgets the pad byte starts one byte early and finds neither "junk" nor the data.
         d.Between = {{"LIST", "odd"}, {"junk", "ab"}};
       }),
       nullptr, 1.0f},
      {"WavFormatOf18Bytes", ".wav", wav([](auto& d) { d.FormatExtra = std::string(2, '\0'); }),
       nullptr, 1.0f},
      {"WavFormatOf19Bytes", ".wav", wav([](auto& d) { d.FormatExtra = "abc"; }), nullptr, 1.0f},
      {"WavNotRiff", ".wav", wav([](auto& d) { d.RiffId = "RIFX"; }), "Invalid file type", 0},
      {"WavNotWave", ".wav", wav([](auto& d) { d.WaveId = "AVI "; }), "Invalid file type", 0},
      {"WavFormatNotFirst", ".wav", wav([](auto& d) { d.FormatId = "LIST"; }),
       "Invalid structure of file", 0},
      {"WavTag2", ".wav", wav([](auto& d) { d.FormatTag = 2; }), "Unsupported compression format",
       0},
      {"WavTag3", ".wav", wav([](auto& d) { d.FormatTag = 3; }), "Unsupported compression format",
       0},
      {"Wav8Bits", ".wav", wav([](auto& d) { d.BitsPerSample = 8; }), "Unsupported bits per sample",
       0},
      {"Wav24Bits", ".wav", wav([](auto& d) { d.BitsPerSample = 24; }),
       "Unsupported bits per sample", 0},
      {"Wav6Channels", ".wav", wav([](auto& d) { d.Channels = 6; }),
       "Unsupported number of channels", 0},
      {"Wav0Channels", ".wav", wav([](auto& d) { d.Channels = 0; }),
       "Unsupported number of channels", 0},
      {"WavRate50", ".wav", wav([](auto& d) { d.SamplesPerSecond = 50; }),
       "Unsupported sample rate", 0},
      {"WavRateHuge", ".wav", wav([](auto& d) { d.SamplesPerSecond = 4000000000u; }),
       "Unsupported sample rate", 0},
      {"WavNoData", ".wav", wav([](auto& d) { d.HasData = false; }), "No data chunk found", 0},
      {"WavNoDataAfterChunks", ".wav", wav([](auto& d) {
         // The reader has to skip the extra chunk and reach the end of the file before it may say
         // that there is no data.
         d.HasData = false;
         d.Between = {{"LIST", "x"}};
       }),
       "No data chunk found", 0},
      {"WavTruncatedData", ".wav", Cut(wav(none), 1000), "Stream read error", 0},
      {"WavTruncatedFormat", ".wav", Cut(wav(none), 20), "Stream read error", 0},
      // A header is read whole before its tag is looked at.
      {"WavShortNotRiff", ".wav", Cut(wav([](auto& d) { d.RiffId = "RIFX"; }), 6),
       "Stream read error", 0},
      {"WavShortFormatNotFirst", ".wav", Cut(wav([](auto& d) { d.FormatId = "LIST"; }), 16),
       "Stream read error", 0},
      {"WavHugeDataSize", ".wav", wav([](auto& d) { d.DataSize = 0xFFFFFFF0u; }),
       "Stream read error", 0},
      {"WavEmptyData", ".wav", wav([](auto& d) { d.Data.clear(); }),
       "Failed to create secondary buffer", 0},
      {"SpxMono", ".spx", spx(none), nullptr, 1.0f},
      {"SpxStereo", ".spx", spx([](auto& d) { d.Channels = 2; }), nullptr, 0.5f},
      {"SpxAfterOtherChunks", ".spx", spx([](auto& d) {
         // Chunks of other kinds are skipped by their size to reach the sound behind them.
         d.Before = {{1, "abc"}, {17, std::string(40, 'x')}};
       }),
       nullptr, 1.0f},
      {"Spx6Channels", ".spx", spx([](auto& d) { d.Channels = 6; }),
       "Unsupported number of channels", 0},
      {"SpxRate0", ".spx", spx([](auto& d) { d.SamplesPerSecond = 0; }), "Unsupported sample rate",
       0},
      {"SpxHugeFactors", ".spx", spx([](auto& d) {
         d.FrameCount = 0xFFFFFFFFu;
         d.FrameBytes = 0xFFFFu;
       }),
       "Stream read error", 0},
      {"SpxProductPast32Bits", ".spx", spx([](auto& d) {
         // The product is exactly 2^32, which is 0 in 32 bits. A size computed that way would look
         // like an empty sound and fail with the buffer error, not with the read error expected
         // here.
         d.FrameCount = 0x10000u;
         d.FrameBytes = 0x10000u;
       }),
       "Stream read error", 0},
      {"SpxTruncatedHead", ".spx", Cut(spx(none), 20), "Stream read error", 0},
      {"SpxEmptyFile", ".spx", "", "Stream read error", 0},
      {"SpxTruncatedData", ".spx", Cut(spx(none), 1000), "Stream read error", 0},
      {"SpxEmptySound", ".spx", spx([](auto& d) { d.Pcm.clear(); }),
       "Failed to create secondary buffer", 0},
  };
}

TEST_F(Audio, ReadersLoadGoodFilesAndRefuseBadOnesWithTheirReason) {
  std::vector<ReaderCase> cases = ReaderCases();
  for (const ReaderCase& c : cases)
    WriteProgramFile(std::string("Ordinary/") + c.name + c.ext, c.bytes);
  Start();
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new log for each case, so the whole text can be compared with one expected line or with
    // none.
    CreateLog();
    // Taken before the load: a refused file must leave no buffer behind, and a good one adds
    // exactly one.
    const int32_t buffers = mixer.GetBufferCount();
    TSample* sample = GetSample(c.name);
    // The extension is set even when the load fails, because the file was found and only its
    // content was refused.
    EXPECT_EQ(sample->Ext, std::string(c.ext) == ".wav" ? extSampleWAV : extSampleSPX);
    EXPECT_EQ(GetExecutionTrackDepth(), 0);
    if (c.error) {
      EXPECT_EQ(GetLogText(),
                std::string("Failed to load audio sample \"") + c.name + "\" (" + c.error + ")");
      EXPECT_TRUE(sample->Missing);
      EXPECT_FALSE(sample->Loaded);
      EXPECT_EQ(sample->Duration, 0.0f);
      EXPECT_EQ(mixer.GetBufferCount(), buffers);
    } else {
      EXPECT_EQ(GetLogText(), "");
      EXPECT_TRUE(sample->Loaded);
      EXPECT_FLOAT_EQ(sample->Duration, c.duration);
      EXPECT_EQ(mixer.GetBufferCount(), buffers + 1);
    }
  }
}

TEST_F(Audio, SpxWithoutASoundIsReadAgainEachTimeAndLogsNothing) {
  // A readable file with another chunk but no sound is neither loaded nor missing. That leaves it
  // open to another try, whereas a refused file is marked missing.
  WriteProgramFile("Ordinary/Empty.spx",
                   WriteSpxFile({.Before = {{3, "abcd"}}, .HasSound = false}));
  Start();
  TSample* sample = GetSample("Empty");
  EXPECT_FALSE(sample->Loaded || sample->Missing);
  // Now the sound is there: the next source reads the file again.
  WriteProgramFile("Ordinary/Empty.spx",
                   WriteSpxFile({.SamplesPerSecond = Rate, .Pcm = ConstantPcm(0.5f)}));
  PlaySound(nullptr, "Empty", false, 0);
  EXPECT_TRUE(sample->Loaded);
  EXPECT_TRUE(BufferPlays(LastSource()));
  EXPECT_EQ(GetLogText(), "");
}

TEST_F(Audio, SearchOrderIsOrdinarySpxOrdinaryWavBrandingWav) {
  // The files are listed in a different order from the search, so the order of writing cannot
  // explain the result. An spx file in Branding is not looked for: that sample stays missing, with
  // folderMain and extUnknown.
  struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // folder, extension
    TFolder folder;
    TExtension ext;
  } cases[] = {
      {"Both",
       {{"Ordinary", ".wav"}, {"Ordinary", ".spx"}, {"Branding", ".wav"}},
       folderOrdinary,
       extSampleSPX},
      {"Wav", {{"Ordinary", ".wav"}, {"Branding", ".wav"}}, folderOrdinary, extSampleWAV},
      {"Brand", {{"Branding", ".wav"}}, folderBranding, extSampleWAV},
      {"BrandSpx", {{"Branding", ".spx"}}, folderMain, extUnknown},
  };
  // Each place holds a sound of its own length, which tells which file was read.
  auto length = [](const std::string& folder, const std::string& ext) {
    return folder == "Branding" ? 0.3f : ext == ".spx" ? 0.1f : 0.2f;
  };
  for (const auto& c : cases)
    for (const auto& [folder, ext] : c.files) Put(c.name, length(folder, ext), folder, ext);
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSample* sample = GetSample(c.name);
    EXPECT_EQ(sample->Folder, c.folder);
    EXPECT_EQ(sample->Ext, c.ext);
    EXPECT_EQ(sample->Missing, c.ext == extUnknown);
    if (!sample->Missing) {
      EXPECT_FLOAT_EQ(sample->Duration, length(c.folder == folderBranding ? "Branding" : "Ordinary",
                                               c.ext == extSampleSPX ? ".spx" : ".wav"));
    }
  }
  EXPECT_EQ(GetLogText(), "Missing audio sample file \"BrandSpx\"");
  EXPECT_EQ(GetSample("BrandSpx"), GetSample("BrandSpx"));
  EXPECT_EQ(GetLogText(), "Missing audio sample file \"BrandSpx\"");  // searched once
  // One sample per name, the missing one included; asking again adds none.
  EXPECT_EQ(GetSamples()->Count, 4);
}

TEST_F(Audio, EveryDemoSoundLoads) {
  // The program folder follows from the executable's path, so this has to be set before Start.
  system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  Start();
  int32_t count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QM_DEMO_FOLDER) + "Ordinary")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".spx" && ext != ".wav") continue;
    TSample* sample = GetSample(entry.path().stem().string());
    EXPECT_TRUE(sample->Loaded) << entry.path();
    EXPECT_GT(sample->Duration, 0.0f);
    ++count;
  }
  for (const char* name :
       {"G8InputKey", "G8ButtonFocus", "G8ButtonClick", "G8MapClose", "G8MapOpen", "G8Reveal",
        "G8Reward", "G8RewardPop", "G8SceneDialogOpen", "G8AchievementEarned", "J9OnAlertFull"})
    EXPECT_TRUE(GetSample(name)->Loaded) << name;
  // A lookup adds a sample even for a name without a file, so equal counts show that the names
  // above all belong to files in the folder and that no two sound files share a stem.
  EXPECT_EQ(GetSamples()->Count, count);
  EXPECT_EQ(GetLogText(), "");
}

// Music, with frames of a quarter second

class Music : public Audio {
 protected:
  // The files are written first, and the audio is already running when a test body begins.
  void SetUp() override {
    Audio::SetUp();
    Put("A", 2.0f);
    Put("B", 2.0f);
    Put("Jingle", 3.0f);
    Put("Short", 0.5f);
    Start();
  }
  static const TMusicState& State() { return GetMusicState(); }
  // Frames until the music is steady on its track.
  void Settle() {
    // A fade takes four of these frames. The limit of eight lets a fade that never ends fail a
    // test instead of hanging it. Run one Frame after PlayMusic before calling this, so that the
    // update has taken up the change.
    for (int i = 0; i < 8 && State().FadeState != 0; ++i) Frame();
  }
};

TEST_F(Music, QueueAndPlayRules) {
  // The steps build on each other and run no frame, so they show the names alone. "C" has no file
  // and still becomes current. Playing another track drops the queue, while playing the current
  // one keeps it.
  struct {
    const char* call;
    const char* name;
    const char* current;
    const char* queued;
  } steps[] = {
      {"Queue", "A", "A", ""},  // nothing played: at once
      {"Queue", "B", "A", "B"}, {"Queue", "B", "A", "B"},
      {"Queue", "A", "A", ""},                            // the current track clears the queue
      {"Queue", "B", "A", "B"}, {"Play", "A", "A", "B"},  // already current: the queue stays
      {"Play", "C", "C", ""},   {"Play", "", "", ""},
  };
  for (auto step : steps) {
    SCOPED_TRACE(std::string(step.call) + " " + step.name);
    if (std::string(step.call) == "Queue")
      QueueMusic(step.name);
    else
      PlayMusic(step.name);
    EXPECT_EQ(GetMusic(), step.current);
    EXPECT_EQ(State().QueuedMusic, step.queued);
  }
}

TEST_F(Music, QueuedTrackWaitsFifteenSecondsOfSteadyPlay) {
  QueueMusic("A");
  Frame();
  ASSERT_NE(State().MusicSource, nullptr);
  EXPECT_EQ(State().MusicSource->Sample->Name, "A");
  EXPECT_TRUE(State().MusicSource->Loop);
  QueueMusic("B");
  Settle();  // the fade-in took a second; the 15 s count from here
  // Runs 59 frames, 14.75 s of steady play; the next one reaches 15 s and makes the switch.
  for (int frame = 1; frame < 60; ++frame) Frame();
  EXPECT_EQ(GetMusic(), "A");
  EXPECT_FLOAT_EQ(State().MusicTime, 14.75f);
  Frame();
  EXPECT_EQ(GetMusic(), "B");
  EXPECT_EQ(State().MusicSource->Sample->Name, "B");
  EXPECT_EQ(State().FadingSource->Sample->Name, "A");

  Settle();
  // B has only just become steady, so the queued track has to wait until AllowMusicChange lifts
  // the fifteen seconds.
  QueueMusic("A");
  Frame();
  EXPECT_EQ(GetMusic(), "B");
  AllowMusicChange();
  Frame();
  EXPECT_EQ(GetMusic(), "A");
}

TEST_F(Music, CrossFadeVolumesSumToTheMusicLevel) {
  PlayMusic("A");
  Frame();
  Settle();
  EXPECT_FLOAT_EQ(State().MusicSource->Volume, 0.75f);
  TSource* first = State().MusicSource;
  PlayMusic("B");
  // A fade lasts one second, so three of its four frames fall inside it. At 0.25 the old track has
  // 0.5625 and the new one 0.1875, together the steady 0.75.
  const float progress[] = {0.25f, 0.5f, 0.75f};
  for (float p : progress) {
    Frame();
    SCOPED_TRACE(p);
    // The source itself moves from music to fading, so the old track plays on without a restart.
    ASSERT_EQ(State().FadingSource, first);
    EXPECT_FLOAT_EQ(State().FadeProgress, p);
    EXPECT_FLOAT_EQ(State().FadingSource->Volume, 0.75f * (1 - p));
    EXPECT_FLOAT_EQ(State().MusicSource->Volume, 0.75f * p);
    EXPECT_FLOAT_EQ(State().FadingSource->Volume + State().MusicSource->Volume, State().MusicLevel);
    EXPECT_EQ(mixer.GetVolume(State().MusicSource->Buffer),
              ComputeBufferVolume(2, 0.75f * p, 1.0f));
  }
  Frame();
  EXPECT_EQ(State().FadeState, 0);
  EXPECT_EQ(State().FadingSource, nullptr);
  EXPECT_FLOAT_EQ(State().MusicSource->Volume, 0.75f);

  // A switch during a fade cuts the fading track off; the one coming in goes out.
  PlayMusic("A");
  Frame();
  TSource* second = State().MusicSource;
  PlayMusic("B");
  Frame();
  EXPECT_EQ(State().FadingSource, second);
  EXPECT_EQ(State().FadingSource->Sample->Name, "A");
  // Only two sources: the earlier B, still fading out, was released when the new B came in.
  EXPECT_EQ(SourceCount(), 2);

  // An empty name fades the current track out with nothing coming in.
  PlayMusic("");
  Frame();
  Settle();
  EXPECT_EQ(State().MusicSource, nullptr);
  EXPECT_EQ(SourceCount(), 0);
}

TEST_F(Music, JingleDucksTheMusicAndItComesBackBeforeTheEnd) {
  PlayMusic("A");
  Frame();
  Settle();
  PlayJingle("Jingle");
  ASSERT_NE(State().JingleSource, nullptr);
  EXPECT_EQ(State().JingleSource->Volume, 0.875f);
  EXPECT_FALSE(State().JingleSource->Loop);
  // Down at 2 a second; from a second before the jingle's end (3 s) up at 0.5 a second.
  const float duck[] = {0.5f,  1,      1,    1,      1,     1,      1, 0.875f,
                        0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0, 0};
  // Entry i is the state after (i + 1) / 4 seconds. The rise starts at 2 s with 0.875 and loses
  // 0.125 a frame, so the music is back in full at 3.75 s, after the jingle's own end. The jingle
  // is released in the twelfth frame, at 3 s, hence `i < 11`.
  for (size_t i = 0; i < std::size(duck); ++i) {
    Frame();
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(State().DuckLevel, duck[i]);
    EXPECT_FLOAT_EQ(State().MusicLevel, 0.75f * (1 - duck[i]));
    EXPECT_FLOAT_EQ(State().MusicSource->Volume, State().MusicLevel);
    EXPECT_EQ(State().JingleSource != nullptr, i < 11);  // released once it has played out
  }

  PlayJingle("Short");  // under a second: no ducking at all
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_EQ(State().DuckLevel, 0.0f);
  }
  PlayJingle("Jingle");
  Frame();
  PlayJingle("");
  // An empty name releases the jingle at once, without waiting for a frame.
  EXPECT_EQ(State().JingleSource, nullptr);
}

TEST_F(Music, MutingEndsEveryMusicSoundAndUnmutingStartsTheTrackAgain) {
  PlayMusic("A");
  Frame();
  Settle();
  PlayMusic("B");
  Frame();
  PlayJingle("Jingle");
  // The mute falls in the middle of a cross-fade with a jingle on top: the outgoing track, the
  // incoming one and the jingle.
  ASSERT_EQ(SourceCount(), 3);
  SetMusicVolume(0);
  EXPECT_EQ(SourceCount(), 0);
  EXPECT_EQ(State().JingleSource, nullptr);
  EXPECT_EQ(State().FadeState, 2);
  PlayJingle("Jingle");
  EXPECT_EQ(State().JingleSource, nullptr);

  // While muted a queued track becomes the current one, and nothing plays.
  QueueMusic("A");
  Frame();
  // The fifteen seconds of steady play do not hold the queued track back while the music is muted.
  EXPECT_EQ(GetMusic(), "A");
  EXPECT_EQ(SourceCount(), 0);

  SetMusicVolume(4);
  Frame();
  ASSERT_NE(State().MusicSource, nullptr);
  EXPECT_EQ(State().MusicSource->Sample->Name, "A");
  // UpdateAudio makes the source after this frame's rendering, so none of it has played, although
  // the fade has already moved on by the frame's 0.25.
  EXPECT_EQ(Position(State().MusicSource), 0);                  // from its beginning
  EXPECT_FLOAT_EQ(State().MusicSource->Volume, 0.75f * 0.25f);  // fading in
}

// The application runs the audio at its places

TEST_F(Audio, ApplicationStartsPausesResumesUpdatesAndStopsTheAudio) {
  std::vector<std::string> names;
  for (const TComponentRoutines& component : StandardComponents()) names.push_back(component.Name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Storage", "Window", "Timer", "Script", "Audio", "Video",
                                      "Texts", "Effects", "Game", "Players", "Gui", "GameGui"}));
  TFakeWindow window;
  TRecordingGpu gpu;
  // The start preloads these samples, and a file not found would put a line in the log that is
  // checked below.
  for (const std::string& name : InterfaceSoundNames()) Put(name, 0.5f, "Ordinary", ".spx");
  // The start preloads the interface textures too; present, they leave the log empty.
  WriteInterfaceTextures(Program(""));
  Put("E", 1.0f);
  ASSERT_TRUE(InitializeApplication());
  EXPECT_TRUE(IsAudioDeviceCreated());
  EXPECT_EQ(GetSamples()->Count, 9);  // the interface sounds were preloaded
  EXPECT_EQ(GetLogText(), "");

  PlaySound(nullptr, "E", true, 0);
  TSource* looping = LastSource();
  PlaySound(nullptr, "E", false, 0);
  TSource* oneShot = LastSource();
  PauseApplication();
  EXPECT_FALSE(BufferPlays(looping) || BufferPlays(oneShot));
  ResumeApplication();
  EXPECT_TRUE(BufferPlays(looping) && BufferPlays(oneShot));
  // One frame before the end of a sound of 1000, so the two frames rendered below finish it
  // without touching the timer.
  mixer.SetPosition(oneShot->Buffer, 999);
  std::vector<int16_t> out(4);
  mixer.Render(out.data(), 2);
  // Rendering by hand and not through Frame leaves the audio update to the application; the
  // one-shot's release shows that it ran.
  ASSERT_TRUE(UpdateApplication());
  EXPECT_EQ(GetSources()->IndexOf(oneShot), 0);
  EXPECT_EQ(SourceCount(), 1);

  TerminateApplication();
  FinalizeApplication();
  EXPECT_FALSE(IsAudioDeviceCreated());
  EXPECT_EQ(mixer.GetBufferCount(), 0);
  // The list itself is gone, so SourceCount must not be called from here on.
  EXPECT_EQ(GetSources(), nullptr);
}

}  // namespace
