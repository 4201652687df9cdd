#pragma once
// The game's model started on its own, and a world that fills every record of the scenario
// file with values of its own, written by the tools' scenario writer.

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineClasses.h"
#include "engine/EngineStorage.h"
#include "tools/ScenarioWriter.h"

namespace game_testing {

// The pools and the scenario's containers, as the game's start makes them.
class GameModel : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads the bytes as the scenario file.
  static void Read(const std::string& bytes);
};

// The first item of that name, walking the list (props and sites are not in name order).
TNamedItem* Named(TContainer& container, const std::string& name);
template <class T>
T* Named(TContainer& container, const std::string& name) {
  return static_cast<T*>(Named(container, name));
}

// Four special regions and an ordinary one, props of every kind, sites with conditions and
// scenes of several dialog kinds, plots in groups, achievements with and without prerequisite.
// Ids are assigned.
TScenarioWorld FullWorld();

}  // namespace game_testing
