#pragma once
// The map control as the play screen holds it, for the map view's tests.

#include <functional>
#include <string>

class TGuiControlMap;

namespace game_testing {

// Starts the game's model from the program folder's scenario file, shows a test form (frame
// runs one frame for it) and adds a map control of the play screen's size and layer showing
// the region of that name. Nullptr, with the test failed, when the scenario does not load.
TGuiControlMap* ShowMap(const std::string& region, const std::function<void()>& frame);

}  // namespace game_testing
