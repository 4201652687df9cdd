// One frame of the map view showing a revealed region whose tiles nearly all carry blends or
// water edges, with 24 plots over the bands: the GUI step alone on the recording device (the
// map's CPU work; goal: under 0.5 ms), the same with the frame drawn, and the whole frame on
// OpenGL (Mesa's llvmpipe, headless) at 1600 x 900. The Demo frames do the same with the demo
// folder's world and art, on its region with the most to draw. A frame without change works
// out no mask again: the "rebuilt" counter must stay 0. Compare with RenderBench's baseline
// scene.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/EngineGui.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/gui/GameGuiControlMap.h"
#include "host/HostSystem.h"
#include "tests/game/MapArt.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"
#include "tools/ScenarioWriter.h"
#include "tools/TextureWriters.h"

namespace {

using namespace testing_support;

constexpr int32_t PlotCount = 24;

TScenarioWorld BenchWorld() {
  TScenarioWorld world = game_testing::MapArtWorld();
  world.Pools.Figures = {"G6Tree"};
  for (int32_t i = 0; i < PlotCount; ++i) {
    TWorldPlot plot;
    plot.Figure = "G6Tree";
    plot.InitialX = static_cast<float>((i * 173) % 1400 - 700);
    plot.InitialY = static_cast<float>((i * 97) % 800 - 400);
    plot.Band = static_cast<uint8_t>(i % 7);
    world.Regions[0].Plots.push_back(plot);
  }
  return world;
}

// The test world with the art drawn by the tests, or the demo folder the build writes.
enum class TWorld { Test, Demo };

class TMapRun {
 public:
  TMapRun(bool openGl, TWorld world) : run_(openGl) {
    if (!openGl) {
      gpu_.emplace();
      gpu_->RecordCalls = false;
    }
    if (world == TWorld::Demo)
      run_.System().ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    else
      WriteTestWorld();
    // No sound card: the ambient loops of the demo's plots still take their sources.
    run_.Start({"-windowed", "-windowwidth", "1600", "-nosound"});
    InitializeVideo();
    InitializeEffects();
    InitializeAudio();
    InitializeTimer();
    SetFrameStamp(2);
    ResumeApplication();
    InitializeGui();
    InitializeGame();
    LoadScenario();
    if (!IsScenarioLoaded()) throw std::runtime_error("the scenario did not load");
    // As a new game: the regions take their tints, the groups their plots.
    ResetScenario();
    auto* form = CreateGuiForm<TGuiForm>("Form", "", "");
    RegisterForm(form);
    ShowForm("Form");
    Frame();
    form->Pen = {0, 0, 1560, 860};
    map_ = form->Add<TGuiControlMap>(-100);
    TRegion* region = world == TWorld::Demo ? Busiest() : FirstRegion();
    map_->SetRegion(region);
    map_->RevealAllTiles();
    for (int32_t i = 0; i < 3; ++i) Frame();
  }
  ~TMapRun() {
    FinalizeGui();
    FinalizeAudio();
    FinalizeEffects();
    FinalizeTimer();
  }
  // The clock and frame stamp move on, then the GUI step (the map's Update and Render).
  void Frame() {
    run_.System().Counter += 16;
    UpdateTimer();
    SetFrameStamp(GetFrameStamp() + 1);
    UpdateGui();
  }
  TGuiControlMap& Map() const { return *map_; }

 private:
  std::optional<TRecordingGpu> gpu_;
  TEngineRun run_;
  TGuiControlMap* map_ = nullptr;

  void WriteTestWorld() {
    auto write = [this](const std::string& path, const std::string& bytes) {
      const std::string full = run_.Program(path);
      host::CreateFolders(full.substr(0, full.rfind('/')));
      host::WriteWholeFile(full, bytes);
    };
    game_testing::WriteMapArt(write);
    std::vector<uint32_t> tree(64 * 96, 0xFF2F5A28u);
    write("Ordinary/G6Tree.tpx", WriteArgbTexture(64, 96, tree));
    write("Ordinary/" + std::string(ScenarioFileName) + ".dat", WriteScenario(BenchWorld()));
  }
  static TRegion* FirstRegion() { return static_cast<TRegion*>(GetRegions().GetFirst()); }
  // The region with the most to draw once revealed: terrain, blends, water and plots with a
  // figure, counted from the tiles' masks (particle counts would make the choice vary).
  TRegion* Busiest() {
    TRegion* best = nullptr;
    int32_t most = -1;
    for (auto* region = FirstRegion(); region != nullptr;
         region = static_cast<TRegion*>(region->GetNext())) {
      map_->SetRegion(region);
      map_->RevealAllTiles();
      Frame();
      int32_t items = 0;
      for (const TTileVisual& tile : map_->Tiles)
        items += (tile.Terrain != nullptr) + tile.BlendCount + (tile.Water != nullptr);
      for (const TPlotData& plot : region->Map->Plots) items += plot.Figure != nullptr;
      if (items > most) {
        most = items;
        best = region;
      }
    }
    return best;
  }
};

void Counters(benchmark::State& state, const TMapRun& run, uint32_t builtBefore) {
  state.counters["rebuilt"] =
      static_cast<double>(run.Map().MaskBuildCount - builtBefore) / state.iterations();
  state.counters["map sprites"] = run.Map().MapCanvas->Sprites->Count;
  state.SetLabel(NameOf(run.Map().Region));
}

void MapFrameGuiStep(benchmark::State& state, TWorld world) {
  TMapRun run(false, world);
  const uint32_t built = run.Map().MaskBuildCount;
  for (auto _ : state) run.Frame();
  Counters(state, run, built);
}
BENCHMARK_CAPTURE(MapFrameGuiStep, Test, TWorld::Test)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapFrameGuiStep, Demo, TWorld::Demo)->Unit(benchmark::kMicrosecond);

void MapFrameRecording(benchmark::State& state, TWorld world) {
  TMapRun run(false, world);
  const uint32_t built = run.Map().MaskBuildCount;
  for (auto _ : state) {
    run.Frame();
    UpdateEffects();
    if (!RenderFrame()) state.SkipWithError("no frame");
  }
  Counters(state, run, built);
}
BENCHMARK_CAPTURE(MapFrameRecording, Test, TWorld::Test)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapFrameRecording, Demo, TWorld::Demo)->Unit(benchmark::kMicrosecond);

void MapFrameOpenGl(benchmark::State& state, TWorld world) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::optional<TMapRun> run;
  try {
    run.emplace(true, world);
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
    return;
  }
  const uint32_t built = run->Map().MaskBuildCount;
  for (auto _ : state) {
    run->Frame();
    UpdateEffects();
    if (!RenderFrame()) state.SkipWithError("no frame");
  }
  Counters(state, *run, built);
  int32_t width = 0, height = 0;
  GetWindowSize(width, height);
  state.counters["pixels"] = static_cast<double>(width) * height;
}
BENCHMARK_CAPTURE(MapFrameOpenGl, Test, TWorld::Test)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(MapFrameOpenGl, Demo, TWorld::Demo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
