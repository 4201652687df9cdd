// The demo world the build writes beside the program: it loads, and every name it gives the
// pools is a file of the demo folder or a key of its text tables.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"
#include "host/HostSystem.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

class DemoWorld : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  }
  // The built world read by the game in the language given.
  void Load(const char* language) {
    ResetApplicationState();
    store.Store().Files.clear();
    store.Store().Language = language;
    StartStorage();
    InitializeScript();
    InitializeGame();
    LoadScenario();
    ASSERT_TRUE(IsScenarioLoaded());
  }
  static bool InOrdinary(const std::string& name, std::initializer_list<const char*> exts) {
    for (const char* ext : exts)
      if (host::FileExists(std::string(QM_DEMO_FOLDER) + "Ordinary/" + name + ext)) return true;
    return false;
  }
};

TEST_F(DemoWorld, LoadsAndNamesOnlyWhatTheDemoFolderHolds) {
  ASSERT_TRUE(host::FileExists(std::string(QM_DEMO_FOLDER) + "Ordinary/S0Scenario.dat"));
  for (const char* language : {"english", "german"}) {
    SCOPED_TRACE(language);
    ASSERT_NO_FATAL_FAILURE(Load(language));
    EXPECT_GT(GetRegions().Count, 1);
    for (TRegion* special : {GetMenuRegion(), GetStartRegion(), GetCampRegion(), GetMapRegion()})
      EXPECT_NE(special, nullptr);
    ResetScenario();
    EXPECT_EQ(GetCurrentRegion(), GetStartRegion());

    struct TPoolFiles {
      TPoolKind Pool;
      std::initializer_list<const char*> Extensions;
    };
    const TPoolFiles files[] = {{poolPictures, {".tpx"}},       {poolEffectors, {".emt"}},
                                {poolSounds, {".spx", ".wav"}}, {poolTerrains, {".tpx"}},
                                {poolWaters, {".tpx"}},         {poolFigures, {".tpx", ".emt"}}};
    int32_t named = 0;
    for (const TPoolFiles& pool : files)
      for (TItem* item = GetPool(pool.Pool)->GetFirst(); item; item = item->GetNext(), ++named) {
        const std::string& name = static_cast<TNamedItem*>(item)->Name;
        EXPECT_TRUE(InOrdinary(name, pool.Extensions))
            << "pool " << pool.Pool << ": " << name;
      }
    EXPECT_GT(named, 10);
    EXPECT_GT(GetPool(poolCaptions)->Count, 10);
    for (TItem* item = GetPool(poolCaptions)->GetFirst(); item; item = item->GetNext()) {
      const std::string& key = static_cast<TNamedItem*>(item)->Name;
      EXPECT_NE(GetScriptText(scriptScenario, key, true), "") << key;
    }
  }
}

// What play needs of the world: a way into every region, and a clock that moves for the sites
// that come back only after a while (the clock moves with completed sites alone).
TEST_F(DemoWorld, EveryRegionCanBeEnteredAndEveryDelayedRespawnCanCome) {
  ASSERT_NO_FATAL_FAILURE(Load("english"));
  std::set<const TRegion*> entered = {GetStartRegion()};
  bool clockMoves = false;
  std::vector<const TSite*> delayed;
  for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext())
    for (TItem* s = static_cast<TRegion*>(r)->Sites->GetFirst(); s; s = s->GetNext()) {
      const auto* site = static_cast<const TSite*>(s);
      if (site->ExitRegion) entered.insert(site->ExitRegion);
      // Action codes 1 and 11 enable the camp's play button, 3 and 13 the world map's.
      if (site->ActionCode == 1 || site->ActionCode == 11) entered.insert(GetCampRegion());
      if (site->ActionCode == 3 || site->ActionCode == 13) entered.insert(GetMapRegion());
      // A site that comes back at once and adds time drives the clock for as long as needed.
      if (site->TimeValue > 0 && site->RespawnMin == 0 && site->RespawnMax == 0) clockMoves = true;
      if (site->RespawnMin > 0) delayed.push_back(site);
    }
  for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext()) {
    if (r == GetMenuRegion()) continue;
    EXPECT_EQ(entered.count(static_cast<TRegion*>(r)), 1u) << static_cast<TRegion*>(r)->Name;
  }
  EXPECT_FALSE(delayed.empty()) << "a site that comes back after a while";
  for (const TSite* site : delayed) EXPECT_TRUE(clockMoves) << site->Name << " never comes back";
}

}  // namespace
