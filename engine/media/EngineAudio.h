#pragma once
// The three sound channels and their levels: 0 effects, 1 environment, 2 music. A level is a
// step from 0 (mute) to 10 (full volume).

#include <cstdint>

inline constexpr int32_t ChannelCount = 3;

// Clamps the level to 0..10 and stores it; a level equal to the channel's changes nothing. A
// channel outside 0..2 is ignored.
void SetChannelVolume(int32_t channel, int32_t level);

int32_t GetEffectsVolume();
int32_t GetEnvironmentVolume();
int32_t GetMusicVolume();
void SetEffectsVolume(int32_t level);
void SetEnvironmentVolume(int32_t level);
void SetMusicVolume(int32_t level);

// Puts the levels back to the title's defaults (tests only).
void ResetAudioState();
