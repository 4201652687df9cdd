#pragma once
// The sound device: buffers of 16-bit PCM that play once or in a loop, each with its own
// volume and position, mixed by our own mixer into the output of the system's sound device.
//
// Conventions every implementation keeps:
// - PCM is little-endian 16-bit samples, one or two channels interleaved (left first), at any
//   rate from SoundRateMin to SoundRateMax; the mixer resamples it to the output's rate.
// - Volumes are hundredths of a decibel, clamped to SoundVolumeMin (silence) .. 0 (as stored).
// - Positions count frames (one sample of every channel) from the buffer's start.
// - A handle of 0 means "none"; creation returns 0 on failure, and every call on 0 or on a
//   released handle does nothing (queries give false or 0).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host {

// A slot index in the low 16 bits and the slot's generation above it; 48 bits of generation
// never wrap round to a released handle however often one slot is reused.
using TSoundBuffer = uint64_t;

inline constexpr int32_t SoundVolumeMin = -10000;
inline constexpr int32_t SoundRateMin = 100;
inline constexpr int32_t SoundRateMax = 200000;
// What the output is asked for; the system may give another rate, which the mixer follows.
inline constexpr int32_t SoundOutputRate = 44100;

class TSoundDevice {
 public:
  virtual ~TSoundDevice() = default;

  // Starts the output on the system's default device; false with the reason.
  virtual bool Open(std::string& error) = 0;
  // Releases every buffer and stops the output; harmless when nothing was opened.
  virtual void Close() = 0;
  // Called once a frame: an output whose device has gone (unplugged) is opened again on the
  // default device; until that works the buffers go on playing in silence.
  virtual void CheckDevice() = 0;

  // A buffer holding a copy of the PCM bytes (a trailing partial frame is dropped); stopped,
  // at position 0, at full volume. 0 for a channel count other than 1 or 2, a rate outside
  // the range or no whole frame.
  virtual TSoundBuffer CreateBuffer(int32_t channels, int32_t rate, const void* pcm,
                                    int64_t bytes) = 0;
  // A second buffer sharing the original's PCM, with its own position (0), volume (the
  // original's) and state (stopped). 0 when the original does not exist.
  virtual TSoundBuffer DuplicateBuffer(TSoundBuffer buffer) = 0;
  // The PCM goes when its last buffer goes.
  virtual void ReleaseBuffer(TSoundBuffer buffer) = 0;

  // Plays on from the current position; a buffer that plays takes the new looping flag.
  virtual void Play(TSoundBuffer buffer, bool loop) = 0;
  // Stops where it is; the next Play continues from there.
  virtual void Stop(TSoundBuffer buffer) = 0;
  virtual void SetVolume(TSoundBuffer buffer, int32_t volume) = 0;
  virtual int32_t GetVolume(TSoundBuffer buffer) = 0;
  // A position at or past the end is refused.
  virtual void SetPosition(TSoundBuffer buffer, int64_t frame) = 0;
  virtual int64_t GetPosition(TSoundBuffer buffer) = 0;
  // True from Play until Stop, or until a buffer that does not loop has reached its end (its
  // position is then back at 0).
  virtual bool IsPlaying(TSoundBuffer buffer) = 0;
};

// The mixer behind every device: it keeps the buffers and mixes the playing ones into 16-bit
// stereo at its output rate when asked. On its own it is a device without output, for tests.
// Every call takes the mixer's lock, so Render may run on the output's own thread; Render
// itself never allocates or frees.
class TSoundMixer : public TSoundDevice {
 public:
  explicit TSoundMixer(int32_t outputRate = SoundOutputRate);
  ~TSoundMixer() override;

  bool Open(std::string& error) override;
  void Close() override;
  void CheckDevice() override {}

  TSoundBuffer CreateBuffer(int32_t channels, int32_t rate, const void* pcm,
                            int64_t bytes) override;
  TSoundBuffer DuplicateBuffer(TSoundBuffer buffer) override;
  void ReleaseBuffer(TSoundBuffer buffer) override;
  void Play(TSoundBuffer buffer, bool loop) override;
  void Stop(TSoundBuffer buffer) override;
  void SetVolume(TSoundBuffer buffer, int32_t volume) override;
  int32_t GetVolume(TSoundBuffer buffer) override;
  void SetPosition(TSoundBuffer buffer, int64_t frame) override;
  int64_t GetPosition(TSoundBuffer buffer) override;
  bool IsPlaying(TSoundBuffer buffer) override;

  int32_t GetOutputRate();
  void SetOutputRate(int32_t rate);
  // Buffers that exist (tests).
  int32_t GetBufferCount();
  // Mixes the next frames of every playing buffer into out (left, right, left, ...) and moves
  // them on; silence where nothing plays.
  void Render(int16_t* out, int32_t frames);

  // The linear gain of a volume in hundredths of a decibel (0 for SoundVolumeMin and below).
  static float GainOf(int32_t volume);

 private:
  struct TVoice;
  static constexpr int32_t MixFrames = 512;  // Render mixes in pieces of this many frames

  TVoice* Find(TSoundBuffer buffer);
  TSoundBuffer Add(std::shared_ptr<const std::vector<int16_t>> pcm, int32_t channels, int32_t rate);
  void MixVoice(TVoice& voice, int32_t frames);

  std::mutex lock_;
  int32_t outputRate_;
  std::vector<TVoice> voices_;  // slot i is handle index i + 1
  std::vector<uint32_t> freeSlots_;  // a slot whose generation is spent is never reused
  int32_t bufferCount_ = 0;
  float mix_[2 * MixFrames] = {};
};

// The device in use: the process's SDL device unless a test installed one (not owned; nullptr
// restores).
TSoundDevice& SoundDevice();
void SetSoundDevice(TSoundDevice* device);

}  // namespace host
