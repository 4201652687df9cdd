#pragma once
// The demo's sounds, synthesised: the interface sounds, a jingle, two music tracks that loop
// and the environment sounds of the maps (loops and a bird's call), as the files of the
// program folder's "Ordinary" folder.

#include <vector>

#include "tools/DemoBuilder.h"

std::vector<TDemoFile> MakeDemoSounds();
