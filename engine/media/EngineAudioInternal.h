#pragma once
// What the audio unit's parts share among themselves; not for other units.

#include "host/HostSound.h"

// The device while one is open; nullptr without.
host::TSoundDevice* GetAudioDevice();
// The music step of the frame update, by the frame time.
void UpdateMusic(float frameTime);
// Releases the jingle and both tracks and asks for a switch, so that the current track starts
// again from its beginning once music is audible again.
void SilenceMusic();
// Back to no music at all; the sources must be gone already or go with their list.
void ResetMusicState();
