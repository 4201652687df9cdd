// Sources: fire-and-forget and held sounds on the channels; the background music with its
// queue, cross-fade and the jingles it ducks under.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/media/EngineAudio.h"
#include "engine/media/EngineAudioInternal.h"

namespace {

constexpr float MusicVolume = 0.75f;  // a track's volume when nothing ducks it
constexpr float JingleVolume = 0.875f;
constexpr float QueueWait = 15.0f;  // seconds a track plays before a queued one takes over
constexpr float DuckRise = 2.0f;    // per second while a jingle plays
constexpr float DuckFall = 0.5f;    // per second from a second before the jingle's end

TMusicState Music;

// A source's buffer calls need the device; a buffer never exists without one.
host::TSoundDevice& Device() {
  return *GetAudioDevice();
}

TSource* NewSource() {
  TContainer* sources = GetSources();
  return sources ? static_cast<TSource*>(sources->AddNew(false)) : nullptr;
}

// A held music source with a sample to play on the music channel.
void StartMusicSource(TSource*& source, const std::string& name, bool loop, float volume) {
  CreateSource(source);
  if (!source) return;
  source->SetSample(nullptr);
  source->SetLoop(loop);
  source->SetChannel(2);
  source->SetVolume(volume);
  source->SetSampleName(name);
  source->SetPlaying(true);
}

}  // namespace

void TSource::Added() {
  Volume = 1.0f;
}

void TSource::Removed() {
  Key = nullptr;
  Held = false;
  if (Sample) SetSample(nullptr);
  Loop = false;
  Channel = 0;
}

void TSource::StartBuffer() {
  if (Buffer) Device().Play(Buffer, Loop);
}

void TSource::PauseBuffer() {
  if (Buffer) Device().Stop(Buffer);
}

void TSource::StopBuffer() {
  if (Buffer) Device().Stop(Buffer);
}

bool TSource::IsFinished() {
  return !Buffer || !Device().IsPlaying(Buffer);
}

void TSource::ApplyVolume() {
  if (Buffer) Device().SetVolume(Buffer, ComputeBufferVolume(Channel, Volume, Sample->Volume));
}

void TSource::SetSample(TSample* sample) {
  if (sample == Sample) return;
  SetPlaying(false);
  if (Sample) {
    if (UsesSampleBuffer)
      Sample->BufferTaken = false;
    else if (Buffer)
      Device().ReleaseBuffer(Buffer);
    Buffer = 0;
    UsesSampleBuffer = false;
    Duration = 0.0f;
  }
  Sample = sample;
  if (!sample) return;
  if (!sample->Loaded && !sample->Missing && IsAudioDeviceCreated()) sample->Load();
  Duration = sample->Duration;
  if (sample->BufferTaken && IsAudioDeviceCreated()) {
    // A sample without a buffer has nothing to duplicate: the source stays silent.
    Buffer = sample->Buffer ? Device().DuplicateBuffer(sample->Buffer) : 0;
  } else {
    Buffer = sample->Buffer;
    UsesSampleBuffer = true;
    sample->BufferTaken = true;
  }
  ApplyVolume();
  if (Buffer) Device().SetPosition(Buffer, 0);
}

void TSource::SetSampleName(const std::string& name) {
  if (name.empty()) return;
  if (Sample && Sample->Name == name) return;
  SetSample(GetSample(name));
}

void TSource::SetLoop(bool loop) {
  if (loop == Loop) return;
  Loop = loop;
  // A playing buffer takes the new flag only when it is started again.
  if (Sample && Playing && IsChannelAudible(Channel)) StartBuffer();
}

void TSource::SetChannel(int32_t channel) {
  if (channel == Channel) return;
  Channel = channel;
  if (!Sample) return;
  if (Playing) {
    if (IsChannelAudible(channel))
      StartBuffer();
    else
      StopBuffer();
  }
  ApplyVolume();
}

void TSource::SetVolume(float volume) {
  // Not-a-number counts as silence.
  volume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
  if (std::bit_cast<uint32_t>(volume) == std::bit_cast<uint32_t>(Volume)) return;
  Volume = volume;
  if (Sample) ApplyVolume();
}

void TSource::SetPlaying(bool playing) {
  if (playing == Playing || !Sample) return;
  Playing = playing;
  if (!playing)
    StopBuffer();
  else if (IsChannelAudible(Channel))
    StartBuffer();
}

void PlaySound(const void* key, const std::string& name, bool loop, int32_t channel) {
  if (name.empty() || (!loop && !IsChannelAudible(channel))) return;
  PlaySample(key, GetSample(name), loop, channel);
}

void PlaySample(const void* key, TSample* sample, bool loop, int32_t channel) {
  if (!sample || (!loop && !IsChannelAudible(channel))) return;
  TSource* source = NewSource();
  if (!source) return;
  source->Key = key;
  source->SetLoop(loop);
  source->SetChannel(channel);
  source->SetSample(sample);
  source->SetPlaying(true);
}

void StopSounds(const void* key) {
  TContainer* sources = GetSources();
  if (!sources) return;
  for (TItem* item = sources->GetFirst(); item; item = item->GetNext()) {
    auto* source = static_cast<TSource*>(item);
    if (!source->Held && source->Key == key) source->SetPlaying(false);
  }
}

void CreateSource(TSource*& source) {
  if (source) return;
  source = NewSource();
  if (source) source->Held = true;
}

void ReleaseSource(TSource*& source) {
  if (!source) return;
  if (TContainer* sources = GetSources()) sources->Remove(source, true);
  source = nullptr;
}

void PlayJingle(const std::string& name) {
  if (name.empty() || !IsMusicAudible()) {
    ReleaseSource(Music.JingleSource);
    return;
  }
  // A jingle still playing ends; the new one does not loop.
  StartMusicSource(Music.JingleSource, name, false, JingleVolume);
  Music.JingleTime = 0.0f;
}

void PlayMusic(const std::string& name) {
  if (name == Music.CurrentMusic) return;
  // The name may be the queued one itself, which is emptied here.
  std::string next = name;
  Music.QueuedMusic.clear();
  Music.CurrentMusic = std::move(next);
  Music.FadeState = 2;
}

void QueueMusic(const std::string& name) {
  if (name == Music.QueuedMusic) return;
  if (name == Music.CurrentMusic) {
    Music.QueuedMusic.clear();
  } else if (Music.CurrentMusic.empty()) {
    PlayMusic(name);
  } else {
    Music.QueuedMusic = name;
  }
}

const std::string& GetMusic() {
  return Music.CurrentMusic;
}

void AllowMusicChange() {
  Music.MusicTime = QueueWait;
}

const TMusicState& GetMusicState() {
  return Music;
}

void SilenceMusic() {
  ReleaseSource(Music.JingleSource);
  ReleaseSource(Music.MusicSource);
  ReleaseSource(Music.FadingSource);
  Music.FadeState = 2;
}

void ResetMusicState() {
  Music = TMusicState();
}

void UpdateMusic(float t) {
  if (!IsMusicAudible()) {
    if (!Music.QueuedMusic.empty()) PlayMusic(Music.QueuedMusic);
    return;
  }
  if (Music.JingleSource) {
    if (Music.JingleSource->IsFinished())
      ReleaseSource(Music.JingleSource);
    else
      Music.JingleTime += t;
  }
  // Down within half a second while a jingle plays; back over two seconds, starting one second
  // before it ends.
  if (Music.JingleSource && Music.JingleSource->Duration - Music.JingleTime > 1.0f) {
    if (Music.DuckLevel < 1.0f) Music.DuckLevel = std::min(Music.DuckLevel + DuckRise * t, 1.0f);
  } else if (Music.DuckLevel > 0.0f) {
    Music.DuckLevel = std::max(Music.DuckLevel - DuckFall * t, 0.0f);
  }
  Music.MusicLevel = 0.0f + (MusicVolume - 0.0f) * (1.0f - Music.DuckLevel);

  if (Music.FadeState == 0 && Music.MusicSource) {
    Music.MusicTime += t;
    if (Music.MusicTime >= QueueWait && !Music.QueuedMusic.empty())
      PlayMusic(Music.QueuedMusic);
    else
      Music.MusicSource->SetVolume(Music.MusicLevel);
  }
  if (Music.FadeState == 2) {
    ReleaseSource(Music.FadingSource);
    Music.FadingSource = Music.MusicSource;
    Music.MusicSource = nullptr;
    if (!Music.CurrentMusic.empty())
      StartMusicSource(Music.MusicSource, Music.CurrentMusic, true, 0.0f);
    Music.MusicTime = 0.0f;
    Music.FadeState = 1;
    Music.FadeProgress = 0.0f;
  }
  if (Music.FadeState == 1) {
    Music.FadeProgress += t;
    if (Music.FadeProgress >= 1.0f) {
      Music.FadeProgress = 1.0f;
      Music.FadeState = 0;
      ReleaseSource(Music.FadingSource);
    }
    if (Music.FadingSource)
      Music.FadingSource->SetVolume((1.0f - Music.FadeProgress) * Music.MusicLevel);
    if (Music.MusicSource) Music.MusicSource->SetVolume(Music.MusicLevel * Music.FadeProgress);
  }
}
