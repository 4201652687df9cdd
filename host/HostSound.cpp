#include "host/HostSound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace host {

struct TSoundMixer::TVoice {
  TSoundBuffer Handle = 0;  // 0 while the slot is free
  uint64_t Generation = 0;  // the handle's bits above the index, changed on every reuse
  std::shared_ptr<const std::vector<int16_t>> Pcm;
  const int16_t* Data = nullptr;
  int64_t Frames = 0;
  int32_t Channels = 1;
  int32_t Rate = 0;
  uint64_t Position = 0;  // frames in 32.32 fixed point
  int32_t Volume = 0;
  float Gain = 1.0f;
  bool Playing = false;
  bool Loop = false;
};

namespace {

constexpr uint32_t IndexBits = 16;
constexpr uint32_t IndexMask = (1u << IndexBits) - 1;
constexpr uint64_t LastGeneration = (uint64_t{1} << (64 - IndexBits)) - 1;

}  // namespace

TSoundMixer::TSoundMixer(int32_t outputRate) : outputRate_(std::max(outputRate, 1)) {}

TSoundMixer::~TSoundMixer() = default;

bool TSoundMixer::Open(std::string&) {
  return true;
}

void TSoundMixer::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  voices_.clear();
  freeSlots_.clear();
  bufferCount_ = 0;
}

float TSoundMixer::GainOf(int32_t volume) {
  if (volume <= SoundVolumeMin) return 0.0f;
  if (volume >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

TSoundMixer::TVoice* TSoundMixer::Find(TSoundBuffer buffer) {
  const auto index = static_cast<uint32_t>(buffer & IndexMask);
  if (index == 0 || index > voices_.size()) return nullptr;
  TVoice& voice = voices_[index - 1];
  return voice.Handle == buffer ? &voice : nullptr;
}

TSoundBuffer TSoundMixer::Add(std::shared_ptr<const std::vector<int16_t>> pcm, int32_t channels,
                              int32_t rate) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (voices_.size() >= IndexMask) return 0;
    voices_.emplace_back();
    index = static_cast<uint32_t>(voices_.size());
  }
  TVoice& voice = voices_[index - 1];
  const uint64_t generation = voice.Generation + 1;
  voice = TVoice();
  voice.Generation = generation;
  voice.Handle = (generation << IndexBits) | index;
  voice.Data = pcm->data();
  voice.Frames = static_cast<int64_t>(pcm->size()) / channels;
  voice.Pcm = std::move(pcm);
  voice.Channels = channels;
  voice.Rate = rate;
  ++bufferCount_;
  return voice.Handle;
}

TSoundBuffer TSoundMixer::CreateBuffer(int32_t channels, int32_t rate, const void* pcm,
                                       int64_t bytes) {
  if (channels < 1 || channels > 2 || rate < SoundRateMin || rate > SoundRateMax || !pcm) return 0;
  int64_t frames = bytes / (2 * channels);
  // A frame count the fixed-point position cannot hold is no sound either.
  if (frames < 1 || frames > (int64_t{1} << 31)) return 0;
  auto samples = std::make_shared<std::vector<int16_t>>(static_cast<size_t>(frames * channels));
  const auto* in = static_cast<const uint8_t*>(pcm);
  for (size_t i = 0; i < samples->size(); ++i)
    (*samples)[i] = static_cast<int16_t>(uint16_t{in[2 * i]} | uint16_t(in[2 * i + 1] << 8));
  std::lock_guard<std::mutex> guard(lock_);
  return Add(std::move(samples), channels, rate);
}

TSoundBuffer TSoundMixer::DuplicateBuffer(TSoundBuffer buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  TVoice* original = Find(buffer);
  if (!original) return 0;
  std::shared_ptr<const std::vector<int16_t>> pcm = original->Pcm;
  int32_t channels = original->Channels;
  int32_t rate = original->Rate;
  int32_t volume = original->Volume;
  // Adding may move the slots, so the original is not touched after it.
  TSoundBuffer copy = Add(std::move(pcm), channels, rate);
  if (TVoice* voice = Find(copy)) {
    voice->Volume = volume;
    voice->Gain = GainOf(volume);
  }
  return copy;
}

void TSoundMixer::ReleaseBuffer(TSoundBuffer buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  TVoice* voice = Find(buffer);
  if (!voice) return;
  const uint64_t generation = voice->Generation;
  *voice = TVoice();
  voice->Generation = generation;
  if (generation < LastGeneration) freeSlots_.push_back(static_cast<uint32_t>(buffer & IndexMask));
  --bufferCount_;
}

void TSoundMixer::Play(TSoundBuffer buffer, bool loop) {
  std::lock_guard<std::mutex> guard(lock_);
  if (TVoice* voice = Find(buffer)) {
    voice->Playing = true;
    voice->Loop = loop;
  }
}

void TSoundMixer::Stop(TSoundBuffer buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  if (TVoice* voice = Find(buffer)) voice->Playing = false;
}

void TSoundMixer::SetVolume(TSoundBuffer buffer, int32_t volume) {
  std::lock_guard<std::mutex> guard(lock_);
  if (TVoice* voice = Find(buffer)) {
    voice->Volume = std::clamp(volume, SoundVolumeMin, 0);
    voice->Gain = GainOf(voice->Volume);
  }
}

int32_t TSoundMixer::GetVolume(TSoundBuffer buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  TVoice* voice = Find(buffer);
  return voice ? voice->Volume : 0;
}

void TSoundMixer::SetPosition(TSoundBuffer buffer, int64_t frame) {
  std::lock_guard<std::mutex> guard(lock_);
  TVoice* voice = Find(buffer);
  if (voice && frame >= 0 && frame < voice->Frames)
    voice->Position = static_cast<uint64_t>(frame) << 32;
}

int64_t TSoundMixer::GetPosition(TSoundBuffer buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  TVoice* voice = Find(buffer);
  return voice ? static_cast<int64_t>(voice->Position >> 32) : 0;
}

bool TSoundMixer::IsPlaying(TSoundBuffer buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  TVoice* voice = Find(buffer);
  return voice && voice->Playing;
}

int32_t TSoundMixer::GetOutputRate() {
  std::lock_guard<std::mutex> guard(lock_);
  return outputRate_;
}

void TSoundMixer::SetOutputRate(int32_t rate) {
  std::lock_guard<std::mutex> guard(lock_);
  outputRate_ = std::max(rate, 1);
}

int32_t TSoundMixer::GetBufferCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return bufferCount_;
}

// Linear interpolation between neighbouring frames; past the last frame a loop continues with
// its first, a sound that ends holds its last.
void TSoundMixer::MixVoice(TVoice& voice, int32_t frames) {
  const uint64_t step = (static_cast<uint64_t>(voice.Rate) << 32) / outputRate_;
  const uint64_t end = static_cast<uint64_t>(voice.Frames) << 32;
  const int64_t last = voice.Frames - 1;
  const int16_t* data = voice.Data;
  const float gain = voice.Gain;
  const bool stereo = voice.Channels == 2;
  uint64_t position = voice.Position;
  float* out = mix_;
  for (int32_t f = 0; f < frames; ++f, out += 2) {
    const int64_t index = static_cast<int64_t>(position >> 32);
    const int64_t next = index < last ? index + 1 : (voice.Loop ? 0 : index);
    const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    if (stereo) {
      const float l0 = data[2 * index], l1 = data[2 * next];
      const float r0 = data[2 * index + 1], r1 = data[2 * next + 1];
      out[0] += (l0 + (l1 - l0) * fraction) * gain;
      out[1] += (r0 + (r1 - r0) * fraction) * gain;
    } else {
      const float s0 = data[index], s1 = data[next];
      const float value = (s0 + (s1 - s0) * fraction) * gain;
      out[0] += value;
      out[1] += value;
    }
    position += step;
    if (position >= end) {
      if (!voice.Loop) {
        voice.Playing = false;
        position = 0;
        break;
      }
      position =
          ((position >> 32) % static_cast<uint64_t>(voice.Frames)) << 32 | (position & 0xFFFFFFFFu);
    }
  }
  voice.Position = position;
}

void TSoundMixer::Render(int16_t* out, int32_t frames) {
  std::lock_guard<std::mutex> guard(lock_);
  while (frames > 0) {
    const int32_t count = std::min(frames, MixFrames);
    std::fill(mix_, mix_ + 2 * count, 0.0f);
    for (TVoice& voice : voices_)
      if (voice.Handle != 0 && voice.Playing) MixVoice(voice, count);
    for (int32_t i = 0; i < 2 * count; ++i) {
      const float value = std::nearbyint(std::clamp(mix_[i], -32768.0f, 32767.0f));
      out[i] = static_cast<int16_t>(value);
    }
    out += 2 * count;
    frames -= count;
  }
}

namespace {

// The mixer on the system's sound device through SDL. The output runs on SDL's own thread,
// which only calls Render.
class TSdlSound final : public TSoundMixer {
 public:
  ~TSdlSound() override {
    if (device_) SDL_CloseAudioDevice(device_);
  }

  bool Open(std::string& error) override {
    if (opened_) return true;
    // The process's own handlers turn signals into quit messages.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    if (!OpenOutput(error)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    opened_ = true;
    return true;
  }

  void Close() override {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    TSoundMixer::Close();
    if (opened_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened_ = false;
  }

  void CheckDevice() override {
    if (!opened_) return;
    if (device_ && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return;
    const uint64_t now = SDL_GetTicks64();
    if (device_) {
      // Gone: the system stopped it. The first attempt to reopen follows at once.
      SDL_CloseAudioDevice(device_);
      device_ = 0;
      silentSince_ = now;
      lastAttempt_ = 0;
    }
    PlaySilently(now - silentSince_);
    silentSince_ = now;
    if (lastAttempt_ != 0 && now - lastAttempt_ < RetryMilliseconds) return;
    lastAttempt_ = now;
    std::string error;
    OpenOutput(error);
  }

 private:
  static constexpr uint64_t RetryMilliseconds = 2000;
  static constexpr int32_t ScratchFrames = 1024;

  static void Callback(void* self, Uint8* stream, int length) {
    static_cast<TSdlSound*>(self)->Render(reinterpret_cast<int16_t*>(stream), length / 4);
  }

  bool OpenOutput(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = SoundOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts channels and format where the device differs; the rate is the mixer's job.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
      error = SDL_GetError();
      return false;
    }
    SetOutputRate(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  // Without an output the buffers still move on with the clock, so sounds end as they would
  // have; a long gap counts as one second.
  void PlaySilently(uint64_t milliseconds) {
    int64_t frames =
        static_cast<int64_t>(std::min<uint64_t>(milliseconds, 1000)) * GetOutputRate() / 1000;
    while (frames > 0) {
      const int32_t count = static_cast<int32_t>(std::min<int64_t>(frames, ScratchFrames));
      Render(scratch_, count);
      frames -= count;
    }
  }

  SDL_AudioDeviceID device_ = 0;
  bool opened_ = false;
  uint64_t silentSince_ = 0;
  uint64_t lastAttempt_ = 0;
  int16_t scratch_[2 * ScratchFrames] = {};
};

TSdlSound sdlSound;
TSoundDevice* installedDevice = nullptr;

}  // namespace

TSoundDevice& SoundDevice() {
  return installedDevice ? *installedDevice : sdlSound;
}

void SetSoundDevice(TSoundDevice* device) {
  installedDevice = device;
}

}  // namespace host
