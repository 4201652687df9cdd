#pragma once
// The demo's textures, drawn by code: a tile sheet with its segment file, a lantern of three
// animated frames, and a soft alpha mask.

#include <string>
#include <utility>
#include <vector>

// Each file as its path inside the program folder ("Ordinary/<name>.tpx") and its bytes.
std::vector<std::pair<std::string, std::string>> DemoTextureFiles();
