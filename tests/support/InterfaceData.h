#pragma once
// What the title's start loads before the first screen: the interface sounds and textures, by
// name, and small stand-ins for them in a test's program folder.

#include <string>
#include <vector>

namespace testing_support {

const std::vector<std::string>& InterfaceSoundNames();
const std::vector<std::string>& InterfaceTextureNames();

// "Ordinary/<name>.tpx" for every interface texture under programFolder; the i-th of the list
// (from 0) is i + 2 pixels wide and 1 high, so the device's calls tell the order they were loaded
// in (the engine's own empty texture is 1 x 1). Also the map's fog effect, without emitters, which
// the first screen plays.
void WriteInterfaceTextures(const std::string& programFolder);

}  // namespace testing_support
