// Reading the scenario file of a large world (50 regions of 40 sites with 5 scenes each) from
// the ordinary folder, and the reset that starts every game and every replay.
// Goals: the load under 20 ms, ResetScenario under 1 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/EngineGame.h"
#include "engine/EngineScript.h"
#include "game/GameScenario.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tools/ScenarioWriter.h"

namespace {

// Together 2,000 sites and 10,000 scenes.
constexpr int RegionCount = 50;
constexpr int SitesPerRegion = 40;
constexpr int ScenesPerSite = 5;

TScenarioWorld LargeWorld() {
  TScenarioWorld w;
  // The regions, plots, sites and props below refer to these entries by name, so a name changed
  // here must change there too.
  w.Pools.Pictures = {"P1Back", "P2Props"};
  w.Pools.Sounds = {"J9Song", "K9Wind"};
  w.Pools.Terrains = {"T3Meadow", "T3Sand"};
  w.Pools.Waters = {"W3Lake"};
  w.Pools.Figures = {"F3Tree", "F7Smoke"};
  w.Pools.Captions = {"Caption"};
  w.Pools.Groups = {"Trees"};
  for (int i = 0; i < 40; ++i)
    w.Props.push_back({"Prop" + std::to_string(i), 0, i % 7, false, "P2Props", i, "Caption", i});
  for (int r = 0; r < RegionCount; ++r) {
    TWorldRegion region;
    // Region100 to Region149; the menu, start, camp and map regions at the end are picked by these
    // names.
    region.Name = "Region" + std::to_string(100 + r);
    region.Picture = "P1Back";
    region.Music = "J9Song";
    for (int t = 0; t < WorldMapTiles; ++t) region.Tiles[t] = {t % 2 ? "T3Meadow" : "T3Sand", ""};
    for (int p = 0; p < 20; ++p) {
      TWorldPlot plot;
      plot.Figure = p % 2 ? "F3Tree" : "F7Smoke";
      plot.Group = p % 4 == 0 ? "Trees" : "";
      // Spreads the 20 plots from -400 to 360 in steps of 40.
      plot.InitialX = static_cast<float>(p * 40 - 400);
      plot.Sound = p % 5 == 0 ? "K9Wind" : "";
      region.Plots.push_back(plot);
    }
    for (int s = 0; s < SitesPerRegion; ++s) {
      TWorldSite site;
      site.Name = region.Name + "Site" + std::to_string(s);
      site.X = static_cast<float>(s * 20 - 400);
      site.Caption = "Caption";
      // Each site but the first names the one before it as a condition, which makes a chain of 40
      // in every region.
      if (s > 0) site.ConditionSites[0] = region.Name + "Site" + std::to_string(s - 1);
      site.RangeProps[0] = "Prop1";
      site.Ranges[0] = {0, 100};
      // The remainder keeps the index within the map's tiles however many sites there are.
      site.RevealTiles.set(static_cast<size_t>(s % WorldMapTiles));
      for (int c = 0; c < ScenesPerSite; ++c) {
        TWorldScene scene;
        scene.Dialog = 34;  // rewards 2
        scene.Caption = "Caption";
        // Scene 4 gives one Prop4 and two Prop11; the highest number used must stay below the 40
        // props made above.
        scene.Outputs[0] = {"Prop" + std::to_string(c), 1};
        scene.Outputs[1] = {"Prop" + std::to_string(c + 7), 2};
        scene.ChangeProps[0] = "Prop6";
        scene.ChangeAmounts[0] = -1;
        site.Scenes.push_back(scene);
      }
      region.Sites.push_back(site);
    }
    w.Regions.push_back(region);
  }
  w.MenuRegion = w.StartRegion = "Region100";
  w.CampRegion = "Region101";
  w.MapRegion = "Region102";
  for (int a = 0; a < 30; ++a)
    w.Achievements.push_back(
        {"Achievement" + std::to_string(a), 0, a, "Caption", a % 2 == 1, "", a, "Prop3"});
  return w;
}

// A program folder holding the large world's file, with storage and the text tables started.
class TLargeScenario {
 public:
  TLargeScenario() {
    // The file has to be in place before a benchmark calls LoadScenario.
    host::WriteWholeFile(run.Program("Ordinary/S0Scenario.dat"), WriteScenario(LargeWorld()));
    run.Start();
    InitializeScript();
  }
  // Ends the game a benchmark began. After LoadScenarioFile, whose loop finalizes each round
  // itself, this is a repeated FinalizeGame, so that call has to bear it. The run member goes only
  // after this body.
  ~TLargeScenario() {
    FinalizeGame();
    FinalizeScript();
  }
  testing_support::TEngineRun run;
};

void LoadScenarioFile(benchmark::State& state) {
  TLargeScenario scenario;
  for (auto _ : state) {
    // InitializeGame is timed along with the load; the check and the teardown are not. Each round
    // needs the teardown so that the next one loads into an empty game.
    InitializeGame();
    LoadScenario();
    state.PauseTiming();
    if (GetRegions().Count != RegionCount) state.SkipWithError("the world did not load");
    FinalizeGame();
    state.ResumeTiming();
  }
  // Reads "2000 sites, 10000 scenes".
  state.SetLabel(std::to_string(RegionCount * SitesPerRegion) + " sites, " +
                 std::to_string(RegionCount * SitesPerRegion * ScenesPerSite) + " scenes");
}
BENCHMARK(LoadScenarioFile)->Unit(benchmark::kMillisecond);

void ResetLargeScenario(benchmark::State& state) {
  TLargeScenario scenario;
  InitializeGame();
  LoadScenario();
  ResetScenario();  // the plots enter their groups the first time only
  // The world is loaded once and only the repeated reset is timed.
  for (auto _ : state) ResetScenario();
}
BENCHMARK(ResetLargeScenario)->Unit(benchmark::kMicrosecond);

}  // namespace
