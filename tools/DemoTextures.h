#pragma once
// The demo's textures, drawn by code: a tile sheet with its segment file, a lantern of three
// animated frames, and a soft alpha mask.

#include <vector>

#include "tools/DemoBuilder.h"

// The files of the program folder's "Ordinary" folder.
std::vector<TDemoFile> DemoTextureFiles();
