// The profiles file on arbitrary bytes: loading must never crash nor take memory the file does
// not hold, and whatever is loaded must save and load again to the very same bytes. The current
// profile's log is then replayed onto a small world whose ids are small numbers, so that the
// events of mutated files name its regions, sites and scenes; a second replay must give the same
// game.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "engine/EnginePlayers.h"
#include "engine/EngineRandom.h"
#include "engine/EngineStorage.h"
#include "engine/platform/EngineSteam.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/GameState.h"
#include "tests/support/Fakes.h"
#include "tools/ScenarioWriter.h"

namespace {

testing_support::TMemoryStore& Store() {
  static testing_support::TMemoryStore* store = [] {
    auto owned = std::make_unique<testing_support::TMemoryStore>();
    testing_support::TMemoryStore* kept = owned.get();
    host::SetStore(std::move(owned));
    if (!SteamAPI_Init() || !InitializeSteamInterfaces()) std::abort();
    return kept;
  }();
  return *store;
}

// Regions 1 and 2, sites 3 to 5, scenes 6 to 9: a reward, a barter, a make and one that ends the
// run; the props are 10 to 12.
TScenarioWorld FuzzWorld() {
  TScenarioWorld w;
  w.Pools.Groups = {"G1"};
  w.Props = {{.Name = "Gold", .Id = 10, .Kind = worldProperty, .InitialAmount = 5},
             {.Name = "Rope", .Id = 11, .Kind = worldItem, .InitialAmount = 1},
             {.Name = "Fear", .Id = 12, .Kind = worldHiddenVariable}};
  TWorldScene reward{.Id = 6, .TintCode = 150, .Dialog = 33};
  reward.Outputs[0] = {"Gold", 4};
  TWorldScene barter{.Id = 7, .Dialog = 41};
  barter.Inputs[0] = {"Gold", 2};
  barter.Outputs[0] = {"Rope", 1};
  TWorldScene make{.Id = 8, .Repeatable = true, .Dialog = 49, .ToggleSiteObjects = true};
  make.Inputs[0] = {"Rope", 1};
  make.Outputs[0] = {"Gold", 3};
  TWorldScene ends{.Id = 9, .Dialog = 2, .EndsRun = true};
  ends.ChangeProps = {"Fear", ""};
  ends.ChangeAmounts = {-2, 0};
  TWorldRegion moor{.Name = "Moor", .Id = 1, .Plots = {{.Group = "G1"}}};
  moor.Sites = {{.Name = "Well",
                 .Id = 3,
                 .RespawnMin = 1,
                 .RespawnMax = 4,
                 .TimeValue = 2,
                 .ActionCode = 50,
                 .ExitRegion = "Hill",
                 .ObjectGroup = "G1",
                 .ToggleOnVisit = true,
                 .ToggleOnRespawn = true,
                 .Scenes = {reward, barter, make, ends}},
                {.Name = "Gate", .Id = 4, .Ending = true, .ExitRegion = "Hill"}};
  TWorldRegion hill{.Name = "Hill", .Id = 2};
  hill.Sites = {{.Name = "Cave", .Id = 5, .RespawnMin = 0, .RespawnMax = 0}};
  w.Regions = {moor, hill};
  w.StartRegion = "Moor";
  w.CampRegion = "Hill";
  return w;
}

void StartWorld() {
  static const bool started = [] {
    InitializePools();
    InitializeScenario();
    TMemoryStream stream;
    stream.Memory = WriteScenario(FuzzWorld());
    ReadScenario(stream);
    return true;
  }();
  (void)started;
}

std::string GameText() {
  std::ostringstream out;
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext())
    out << static_cast<TProp*>(item)->Amount << ' ';
  for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext()) {
    for (TItem* s = static_cast<TRegion*>(r)->Sites->GetFirst(); s; s = s->GetNext()) {
      auto* site = static_cast<TSite*>(s);
      out << site->Visited << site->Runs << ',' << site->Completions << ',' << site->RespawnTime;
      for (TItem* c = site->Scenes->GetFirst(); c; c = c->GetNext())
        out << ':' << static_cast<TScene*>(c)->RunCount;
    }
  }
  out << GetGameTime() << NameOf(GetCurrentRegion());
  return out.str();
}

// Starts the profiles from a "Save.dat" of these bytes and saves them; the bytes saved.
std::string LoadAndSave(const std::string& bytes) {
  Store().Files = {{"Save.dat", bytes}};
  ResetPlayersState();
  InitializePlayers();
  GetCurrentPlayer()->State->Changed();
  SavePlayers();
  return Store().Files["Save.dat"];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartWorld();
  std::string saved = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size));
  if (LoadAndSave(saved) != saved) std::abort();
  if (TCustomPlayerState* state = GetCurrentGameState()) {
    // Both replays start alike: a respawn time the world disagrees with is drawn again from the
    // same draws, and the sites' random values, which a reset keeps for the first visits to
    // draw again, are those a damaged log without its visits would otherwise inherit.
    auto restart = [state] {
      Randomize(1);
      for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext())
        for (TItem* s = static_cast<TRegion*>(r)->Sites->GetFirst(); s; s = s->GetNext())
          static_cast<TSite*>(s)->RandomValue = 0;
      state->Restart();
    };
    restart();
    const std::string once = GameText();
    restart();
    if (GameText() != once) std::abort();
  }
  return 0;
}
