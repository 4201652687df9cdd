// Saving and loading the profiles file with 10,000, 100,000, 1,000,000 and 2,000,000 events in
// all (5 profiles sharing them), through the in-memory store, so the figures are the engine's own
// work. Goals: under 20 ms each at 100,000 events, time that grows no faster than the file, and
// no fresh pages from the system on every load or save ("faults" is the page faults per run).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/EnginePlayers.h"
#include "engine/platform/EngineSteam.h"
#include "tests/support/Fakes.h"
#include "tools/ProfilesWriter.h"

namespace {

constexpr int ProfileCount = 5;

// Installs the store and starts the profiles from a file holding that many events in all.
testing_support::TMemoryStore& StartLargeProfiles(int64_t events) {
  auto owned = std::make_unique<testing_support::TMemoryStore>();
  testing_support::TMemoryStore& store = *owned;
  host::SetStore(std::move(owned));
  SteamAPI_Init();
  InitializeSteamInterfaces();
  TProfilesDescription file;
  for (int i = 0; i < ProfileCount; ++i) {
    file.Profiles.push_back({.Name = "Player" + std::to_string(i),
                             .Events = std::vector<TEventRecord>(
                                 static_cast<size_t>(events / ProfileCount), {6, 1, 2, 3, i}),
                             .Achievements = {1, 2, 3}});
  }
  store.Files["Save.dat"] = WriteProfilesFile(file);
  ResetPlayersState();
  InitializePlayers();
  return store;
}

int64_t PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

void CountPageFaults(benchmark::State& state, int64_t before) {
  state.counters["faults"] = benchmark::Counter(static_cast<double>(PageFaults() - before),
                                                benchmark::Counter::kAvgIterations);
}

// The event counts in all that every figure is taken at, in milliseconds.
void EventCounts(benchmark::internal::Benchmark* benchmark) {
  for (int64_t events : {10000, 100000, 1000000, 2000000}) benchmark->Arg(events);
  benchmark->Unit(benchmark::kMillisecond);
}

void StopLargeProfiles() {
  ResetPlayersState();
  SteamAPI_Shutdown();
  host::SetStore(nullptr);
}

void SaveProfiles(benchmark::State& state) {
  testing_support::TMemoryStore& store = StartLargeProfiles(state.range(0));
  // The first save makes the backup file, which the store takes fresh memory for.
  GetCurrentPlayer()->State->Changed();
  SavePlayers();
  const int64_t faults = PageFaults();
  for (auto _ : state) {
    GetCurrentPlayer()->State->Changed();
    SavePlayers();
  }
  CountPageFaults(state, faults);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(store.Files["Save.dat"].size()));
  StopLargeProfiles();
}
BENCHMARK(SaveProfiles)->Apply(EventCounts);

void LoadProfiles(benchmark::State& state) {
  testing_support::TMemoryStore& store = StartLargeProfiles(state.range(0));
  LoadPlayers(skStandard);
  const int64_t faults = PageFaults();
  for (auto _ : state) {
    LoadPlayers(skStandard);
    if (GetPlayerCount() != ProfileCount) state.SkipWithError("the profiles did not load");
  }
  CountPageFaults(state, faults);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(store.Files["Save.dat"].size()));
  StopLargeProfiles();
}
BENCHMARK(LoadProfiles)->Apply(EventCounts);

// The floor to read the figures against: one plain copy of the file's bytes between two buffers
// held throughout. A load copies the file twice (from the store, into the state blocks), a
// save four times (its content, the old file read and written as the backup, the new file
// written); past 100,000 events the bytes no longer fit the cache, and every copy slows alike.
void CopyFileBytes(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0)) * 32;
  std::string from(size, 'x');
  std::string to(size, '\0');
  const int64_t faults = PageFaults();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  CountPageFaults(state, faults);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(CopyFileBytes)->Apply(EventCounts);

}  // namespace
