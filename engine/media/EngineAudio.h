#pragma once
// Sound: the device, the three channels with their levels, the samples found by name, the
// sounds that play on the channels, and the background music with its queue, cross-fade and
// jingles.
//
// Channels are plain integers: 0 effects, 1 environment, 2 music. A level is a step from 0
// (mute) to 10 (full volume). Without a device (switch "-nosound", or a device that could not
// be opened) everything still works as bookkeeping, and nothing is audible.

#include <cstdint>
#include <string>

#include "engine/EngineClasses.h"
#include "engine/EngineTypes.h"
#include "host/HostSound.h"

class TStream;

inline constexpr int32_t ChannelCount = 3;

void InitializeAudio();
void FinalizeAudio();
// Per frame: finished sounds are released, then the music moves on by the frame time.
void UpdateAudio();
// Playing sounds stop where they are and keep their playing mark.
void PauseAudio();
// Sounds marked playing go on where they stopped, on audible channels.
void ResumeAudio();

// Clamps the level to 0..10 and stores it; a level equal to the channel's changes nothing.
// A channel outside 0..2 is ignored.
void SetChannelVolume(int32_t channel, int32_t level);
int32_t GetEffectsVolume();
int32_t GetEnvironmentVolume();
int32_t GetMusicVolume();
void SetEffectsVolume(int32_t level);
void SetEnvironmentVolume(int32_t level);
void SetMusicVolume(int32_t level);
bool IsEffectsAudible();
bool IsEnvironmentAudible();
bool IsMusicAudible();
// False for a channel outside 0..2.
bool IsChannelAudible(int32_t channel);
bool IsAudioDeviceCreated();

// The volume law: 0 from 1 up, 2000 x log10(v) to the nearest (ties to even) below it,
// -10000 for 0 and below.
int32_t VolumeToDecibels(float v);
// A buffer's volume for a source of that channel: the channel's level x 0.1 x source volume x
// sample volume through VolumeToDecibels (a channel outside 0..2 counts as muted).
int32_t ComputeBufferVolume(int32_t channel, float sourceVolume, float sampleVolume);

// What a reader hands to TSample::CreateBuffer.
struct SampleFormat {
  int32_t Channels = 0;
  int32_t SamplesPerSecond = 0;
  const void* Data = nullptr;
  int32_t Size = 0;  // PCM bytes
};

// The sound readers, on a stream at its start; they raise with the reason when the file is
// bad. Every size is checked against the bytes left before anything is allocated.
// ".spx": false when its chunks hold no sound (pcm then stays empty); an empty file is short.
bool ReadSpxSound(TStream& stream, std::string& pcm, int32_t& channels, int32_t& rate);
// ".wav": RIFF PCM, 16 bits, one or two channels.
void ReadWavSound(TStream& stream, std::string& pcm, int32_t& channels, int32_t& rate);

// One named sound and, once loaded, its device buffer. Made on first request and kept until
// audio stops.
class TSample : public TNamedItem {
 public:
  TFolder Folder = folderMain;
  TExtension Ext = extUnknown;
  bool Missing = false;  // no file, or it could not be loaded; never loaded again
  bool Loaded = false;
  host::TSoundBuffer Buffer = 0;  // the sample's own buffer; the first source plays it
  bool BufferTaken = false;       // a source plays Buffer; further sources play duplicates
  float Volume = 1.0f;
  float Duration = 0.0f;  // seconds

  // Looks for the file (only while there is a device): Ordinary ".spx", Ordinary ".wav",
  // Branding ".wav"; none of them makes the sample Missing, with a log line.
  explicit TSample(std::string name);
  ~TSample() override;

  // Reads the file into a new buffer; a failure is logged and makes the sample Missing.
  void Load();
  void Unload();
  void LoadSpx();
  void LoadWav();
  // Raises when the device cannot make the buffer.
  void CreateBuffer(const SampleFormat& format);
};

// The sample of that name, made (and, with a device, loaded) on first request.
TSample* GetSample(const std::string& name);

// One sound that plays, or may play, on a channel: fire-and-forget (released by the frame
// update once it has finished) or held (kept in its owner's variable until ReleaseSource).
class TSource : public TItem {
 public:
  const void* Key = nullptr;  // the owner of a fire-and-forget sound, for StopSounds
  bool Held = false;
  host::TSoundBuffer Buffer = 0;
  bool UsesSampleBuffer = false;  // Buffer is the sample's own buffer
  TSample* Sample = nullptr;
  float Duration = 0.0f;
  bool Loop = false;
  int32_t Channel = 0;
  float Volume = 1.0f;
  bool Playing = false;  // should be heard; the buffer runs only on an audible channel

  void Added() override;
  void Removed() override;

  void StartBuffer();
  void PauseBuffer();
  void StopBuffer();
  // No buffer, or its buffer does not play.
  bool IsFinished();
  void ApplyVolume();

  void SetSample(TSample* sample);
  // An empty name changes nothing.
  void SetSampleName(const std::string& name);
  void SetLoop(bool loop);
  void SetChannel(int32_t channel);
  // Clamped to 0..1.
  void SetVolume(float volume);
  void SetPlaying(bool playing);
};

// Fire-and-forget: nothing happens for an empty name (or no sample), nor for a sound that
// does not loop on a channel that is not audible.
void PlaySound(const void* key, const std::string& name, bool loop, int32_t channel);
void PlaySample(const void* key, TSample* sample, bool loop, int32_t channel);
// Every fire-and-forget sound of the key stops; the frame update releases it.
void StopSounds(const void* key);
// Held sources: CreateSource leaves a source that is set alone.
void CreateSource(TSource*& source);
void ReleaseSource(TSource*& source);

// Plays a jingle over the music, which ducks under it; an empty name ends the jingle.
void PlayJingle(const std::string& name);
// Asks for a track: at once when none plays, else once the current one has played 15 s.
void QueueMusic(const std::string& name);
// Switches to the track with a 1 s cross-fade; an empty name fades the music out.
void PlayMusic(const std::string& name);
const std::string& GetMusic();
// Lets a queued track start at the next update.
void AllowMusicChange();

// The background music's state.
struct TMusicState {
  TSource* JingleSource = nullptr;
  TSource* MusicSource = nullptr;
  TSource* FadingSource = nullptr;
  std::string CurrentMusic;
  std::string QueuedMusic;
  float MusicTime = 0.0f;  // seconds since the last switch
  float JingleTime = 0.0f;
  float DuckLevel = 0.0f;   // 0..1
  float MusicLevel = 0.0f;  // 0.75 x (1 - DuckLevel)
  int32_t FadeState = 0;    // 0 idle, 1 fading, 2 switch requested
  float FadeProgress = 0.0f;
};
const TMusicState& GetMusicState();

// Every sample requested so far, and every source (tests).
TContainer* GetSamples();
TContainer* GetSources();

// Stops audio and puts the levels back to the title's defaults (tests only).
void ResetAudioState();
