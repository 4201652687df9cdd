#pragma once
// The demo's sounds, synthesised: the interface sounds, a jingle, two music tracks that loop
// and an environment loop, as the files of the program folder's "Ordinary" folder.

#include <filesystem>
#include <string>
#include <vector>

struct TDemoFile {
  std::filesystem::path Path;  // inside the program folder
  std::string Bytes;
};

std::vector<TDemoFile> MakeDemoSounds();
