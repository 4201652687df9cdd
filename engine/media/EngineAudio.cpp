// The sound device, the channel levels with their audible flags, the volume law, pause and
// resume, and the frame update.

#include "engine/media/EngineAudio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/EngineGame.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudioInternal.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"

namespace {

constexpr int32_t SourceCacheSize = 16;

// Set only once Open has succeeded, together with DeviceCreated, and cleared with it in
// FinalizeAudio. TSample::Unload and CreateBuffer reach the device through this pointer, so it
// must stay set for as long as samples hold buffers.
host::TSoundDevice* Device = nullptr;
bool DeviceCreated = false;
// They live as long as the program, not as long as the device.
int32_t Levels[ChannelCount] = {DefaultVolumes[0], DefaultVolumes[1], DefaultVolumes[2]};
// Kept apart from Levels because a channel can have a level above 0 and still be inaudible when no
// device was opened. SetChannelVolume derives the flag from both.
bool Audible[ChannelCount] = {};
std::unique_ptr<TContainer> Samples;
std::unique_ptr<TContainer> Sources;

bool IsChannel(int32_t channel) {
  return channel >= 0 && channel < ChannelCount;
}

// The cast is unchecked: hand it items of Sources only, the container created with the TSource
// factory.
TSource* AsSource(TItem* item) {
  return static_cast<TSource*>(item);
}

// The editor's key sound belongs to no owner.
void PlayInputKeySound() {
  PlaySound(nullptr, "G8InputKey", false, 0);
}

}  // namespace

host::TSoundDevice* GetAudioDevice() {
  return Device;
}

TContainer* GetSamples() {
  return Samples.get();
}

TContainer* GetSources() {
  return Sources.get();
}

void InitializeAudio() {
  PushExecutionTrack("Initializing Audio");
  if (!IsNoSound()) {
    try {
      host::TSoundDevice& device = host::SoundDevice();
      std::string reason;
      // Caught just below: a device that will not open costs a log line, and start-up goes on
      // without sound.
      if (!device.Open(reason)) throw std::runtime_error("Failed to create DirectSound device");
      Device = &device;
      DeviceCreated = true;
    } catch (const std::exception& failure) {
      AddLogMessage(failure.what());
    }
  }
  // Both containers are made with or without a device, so requests for samples and sources still
  // have somewhere to go.
  Samples = std::make_unique<TContainer>(true, true);
  Sources = std::make_unique<TContainer>(false, CreateItemOf<TSource>, SourceCacheSize);
  std::copy(std::begin(DefaultVolumes), std::end(DefaultVolumes), std::begin(Levels));
  std::fill(std::begin(Audible), std::end(Audible), DeviceCreated);
  SetTextInputKeySound(PlayInputKeySound);
  PopExecutionTrack();
}

void FinalizeAudio() {
  // Unhooked first, so that no key press can ask for a sound while the containers are torn down.
  SetTextInputKeySound(nullptr);
  // Every source lets its sample and buffer go, then every sample its buffer.
  Sources.reset();
  ResetMusicState();
  Samples.reset();
  // Closed only after the samples are gone, because their destructors release buffers through the
  // open device.
  if (Device) Device->Close();
  Device = nullptr;
  DeviceCreated = false;
  std::fill(std::begin(Audible), std::end(Audible), false);
}

void UpdateAudio() {
  PushExecutionTrack("Updating Audio");
  if (Device) Device->CheckDevice();
  // Finished fire-and-forget sounds go in every frame, also while every channel is muted, so
  // that sounds looping on muted channels cannot pile up.
  if (Sources) {
    TItem* item = Sources->GetFirst();
    while (item) {
      // Taken before Remove, after which the item may no longer be read.
      TItem* next = item->GetNext();
      TSource* source = AsSource(item);
      // Held sources stay even when finished, since their owner still keeps a pointer to them
      // until ReleaseSource.
      if (!source->Held && source->IsFinished()) Sources->Remove(source, true);
      item = next;
    }
  }
  UpdateMusic(GetFrameTime());
  PopExecutionTrack();
}

void PauseAudio() {
  PushExecutionTrack("Pausing Audio");
  if (Sources) {
    for (TItem* item = Sources->GetFirst(); item; item = item->GetNext()) {
      TSource* source = AsSource(item);
      if (source->Sample && source->Playing) source->PauseBuffer();
    }
  }
  PopExecutionTrack();
}

void ResumeAudio() {
  PushExecutionTrack("Resuming Audio");
  if (Sources) {
    for (TItem* item = Sources->GetFirst(); item; item = item->GetNext()) {
      TSource* source = AsSource(item);
      // A looping sound on a muted channel keeps its Playing mark but is not started here;
      // SetChannelVolume starts it when the level rises from 0.
      if (source->Sample && source->Playing && IsChannelAudible(source->Channel))
        source->StartBuffer();
    }
  }
  PopExecutionTrack();
}

void SetChannelVolume(int32_t channel, int32_t level) {
  if (!IsChannel(channel)) return;
  level = std::clamp(level, 0, 10);
  if (level == Levels[channel]) return;
  const bool positive = level > 0;
  // Must be read before the new level overwrites the old one.
  const bool wasMute = Levels[channel] == 0;
  // Stored before the sources are walked, because ComputeBufferVolume takes the level from here.
  Levels[channel] = level;
  Audible[channel] = DeviceCreated && positive;
  // Done before the walk begins, so the loop never holds a pointer to a music source released
  // here.
  if (channel == 2 && level == 0) SilenceMusic();
  if (!Sources) return;
  TItem* item = Sources->GetFirst();
  while (item) {
    TItem* next = item->GetNext();
    TSource* source = AsSource(item);
    if (source->Channel == channel && source->Sample) {
      if (positive) {
        source->ApplyVolume();
        // Going from 0 to 5 restarts the buffers; going from 3 to 5 only changes their volume, as
        // they already run.
        if (wasMute && source->Playing) source->StartBuffer();
      } else if (!source->Held && !source->Loop) {
        // A fire-and-forget sound that does not loop is dropped on muting; held and looping ones
        // stay listed so that a later level above 0 can start them again.
        Sources->Remove(source, true);
      } else if (source->Playing) {
        source->StopBuffer();
      }
    }
    item = next;
  }
}

int32_t GetEffectsVolume() {
  return Levels[0];
}
int32_t GetEnvironmentVolume() {
  return Levels[1];
}
int32_t GetMusicVolume() {
  return Levels[2];
}

void SetEffectsVolume(int32_t level) {
  SetChannelVolume(0, level);
}
void SetEnvironmentVolume(int32_t level) {
  SetChannelVolume(1, level);
}
void SetMusicVolume(int32_t level) {
  SetChannelVolume(2, level);
}

bool IsEffectsAudible() {
  return Audible[0];
}
bool IsEnvironmentAudible() {
  return Audible[1];
}
bool IsMusicAudible() {
  return Audible[2];
}
bool IsChannelAudible(int32_t channel) {
  // The range test comes first and keeps a bad channel from indexing the array.
  return IsChannel(channel) && Audible[channel];
}

bool IsAudioDeviceCreated() {
  return DeviceCreated;
}

// The result is in hundredths of a decibel: 0.5 gives -602.06, rounded to -602.
int32_t VolumeToDecibels(float v) {
  if (v >= 1.0f) return 0;
  // Not-a-number falls through to silence with the values at and below 0.
  if (!(v > 0.0f)) return -10000;
  return static_cast<int32_t>(RoundHalfEven(-2000.0 * std::log10(1.0 / static_cast<double>(v))));
}

// Level 5, source volume 1 and sample volume 0.5 multiply to 0.25, which becomes -1204.
int32_t ComputeBufferVolume(int32_t channel, float sourceVolume, float sampleVolume) {
  const int32_t level = IsChannel(channel) ? Levels[channel] : 0;
  // The product is formed in extended precision and kept as a float.
  const auto v = static_cast<float>(static_cast<long double>(level) * 0.1L *
                                    (static_cast<long double>(sourceVolume) * sampleVolume));
  return VolumeToDecibels(v);
}

void ResetAudioState() {
  FinalizeAudio();
  // FinalizeAudio leaves the levels alone, so they are put back here.
  std::copy(std::begin(DefaultVolumes), std::end(DefaultVolumes), std::begin(Levels));
}
