// The profiles file on arbitrary bytes: loading must never crash nor take memory the file does
// not hold, and whatever is loaded must save and load again to the very same bytes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/EnginePlayers.h"
#include "engine/platform/EngineSteam.h"
#include "tests/support/Fakes.h"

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
  std::string saved = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size));
  if (LoadAndSave(saved) != saved) std::abort();
  return 0;
}
