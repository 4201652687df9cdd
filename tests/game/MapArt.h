#pragma once
// Map art drawn by code for the map view's picture tests and benchmark: the edge-mask sheet of
// 50 segments, the background under the fog, four terrains and two waters with their four
// parity segments, an empty fog-cloud effect, and a region that uses them in patches with a
// river, so most tiles carry blends and water edges.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/ScenarioWriter.h"

namespace game_testing {

// Every rim mask neighbours can give a tile (the OR of the patterns of any set of directions):
// 47 of them, none left out.
std::vector<uint8_t> ReachableRims();

// Hands each file (a path inside the program folder, its bytes) to write.
void WriteMapArt(const std::function<void(const std::string&, const std::string&)>& write);

// One region "Moor" over the art, with three sites clearing the left, middle and right of the
// map; the start and menu region.
TScenarioWorld MapArtWorld();

}  // namespace game_testing
