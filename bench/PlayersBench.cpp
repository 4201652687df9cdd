// Saving and loading the profiles file with 100,000 events in all (5 profiles of 20,000), through
// the in-memory store, so the figures are the engine's own work. Goal: under 20 ms each.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/EnginePlayers.h"
#include "engine/platform/EngineSteam.h"
#include "tests/support/Fakes.h"
#include "tools/ProfilesWriter.h"

namespace {

constexpr int ProfileCount = 5;
constexpr int EventsPerProfile = 20000;

// Installs the store and starts the profiles from a file of the full size.
testing_support::TMemoryStore& StartLargeProfiles() {
  auto owned = std::make_unique<testing_support::TMemoryStore>();
  testing_support::TMemoryStore& store = *owned;
  host::SetStore(std::move(owned));
  SteamAPI_Init();
  InitializeSteamInterfaces();
  TProfilesDescription file;
  for (int i = 0; i < ProfileCount; ++i) {
    file.Profiles.push_back({.Name = "Player" + std::to_string(i),
                             .Events = std::vector<TEventRecord>(EventsPerProfile, {6, 1, 2, 3, i}),
                             .Achievements = {1, 2, 3}});
  }
  store.Files["Save.dat"] = WriteProfilesFile(file);
  ResetPlayersState();
  InitializePlayers();
  return store;
}

void StopLargeProfiles() {
  ResetPlayersState();
  SteamAPI_Shutdown();
  host::SetStore(nullptr);
}

void SaveProfiles(benchmark::State& state) {
  testing_support::TMemoryStore& store = StartLargeProfiles();
  for (auto _ : state) {
    GetCurrentPlayer()->State->Changed();
    SavePlayers();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(store.Files["Save.dat"].size()));
  StopLargeProfiles();
}
BENCHMARK(SaveProfiles)->Unit(benchmark::kMillisecond);

void LoadProfiles(benchmark::State& state) {
  testing_support::TMemoryStore& store = StartLargeProfiles();
  for (auto _ : state) {
    LoadPlayers(skStandard);
    if (GetPlayerCount() != ProfileCount) state.SkipWithError("the profiles did not load");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(store.Files["Save.dat"].size()));
  StopLargeProfiles();
}
BENCHMARK(LoadProfiles)->Unit(benchmark::kMillisecond);

}  // namespace
