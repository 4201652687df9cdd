/*
 * Builds the scene the map view's tests start from, in a fixed order: model and scenario, then the
 * form, then the map control, whose region is looked up by name among the loaded ones.
 */
#include "tests/game/MapFixture.h"

#include <gtest/gtest.h>

#include "engine/EngineGame.h"
#include "engine/EngineGui.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/game/GameFixture.h"
#include "tests/support/GuiTitle.h"

namespace game_testing {

TGuiControlMap* ShowMap(const std::string& region, const std::function<void()>& frame) {
  InitializeGame();
  LoadScenario();
  // ASSERT_TRUE would not compile in a function that returns a value, hence the separate check.
  EXPECT_TRUE(IsScenarioLoaded());
  if (!IsScenarioLoaded()) return nullptr;
  ResetScenario();  // as a new game: the regions take their tints, the groups their plots
  testing_support::TTestForm* form = testing_support::AddTestForm("Form");
  ShowForm("Form");
  frame();
  form->Pen = {0, 0, 1560, 860};
  auto* map = form->Add<TGuiControlMap>(-100);
  map->SetRegion(Named<TRegion>(GetRegions(), region));
  return map;
}

}  // namespace game_testing
