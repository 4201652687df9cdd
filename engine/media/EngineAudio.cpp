// The channel levels.

#include "engine/media/EngineAudio.h"

#include <algorithm>

#include "engine/EngineGame.h"

namespace {

// They live as long as the program, not as long as the device.
int32_t Levels[ChannelCount] = {DefaultVolumes[0], DefaultVolumes[1], DefaultVolumes[2]};

}  // namespace

void SetChannelVolume(int32_t channel, int32_t level) {
  if (channel < 0 || channel >= ChannelCount) return;
  level = std::clamp(level, 0, 10);
  if (level == Levels[channel]) return;
  Levels[channel] = level;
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

void ResetAudioState() {
  std::copy(std::begin(DefaultVolumes), std::end(DefaultVolumes), std::begin(Levels));
}
