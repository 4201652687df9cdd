#pragma once
// The demo's sounds, synthesised: the interface sounds, a jingle, two music tracks that loop
// and an environment loop, as the files of the program folder's "Ordinary" folder.

#include <vector>

#include "tools/DemoBuilder.h"

std::vector<TDemoFile> MakeDemoSounds();
