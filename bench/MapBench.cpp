// One frame of the map view showing a revealed region whose tiles nearly all carry blends or
// water edges, with 24 plots over the bands: the GUI step alone on the recording device (the
// map's CPU work; goal: under 0.5 ms), the same with the frame drawn, and the whole frame on
// OpenGL (Mesa's llvmpipe, headless) at 1600 x 900. A frame without change works out no mask
// again: the "rebuilt" counter must stay 0. Compare with RenderBench's baseline scene.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "engine/EngineGui.h"
#include "engine/media/EngineEffects.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "game/GameGuiControlMap.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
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

class TMapRun {
 public:
  explicit TMapRun(bool openGl) : run_(openGl) {
    if (!openGl) {
      gpu_.emplace();
      gpu_->RecordCalls = false;
    }
    auto write = [this](const std::string& path, const std::string& bytes) {
      const std::string full = run_.Program(path);
      host::CreateFolders(full.substr(0, full.rfind('/')));
      host::WriteWholeFile(full, bytes);
    };
    game_testing::WriteMapArt(write);
    std::vector<uint32_t> tree(64 * 96, 0xFF2F5A28u);
    write("Ordinary/G6Tree.tpx", WriteArgbTexture(64, 96, tree));
    write("Ordinary/" + std::string(ScenarioFileName) + ".dat", WriteScenario(BenchWorld()));
    run_.Start({"-windowed", "-windowwidth", "1600"});
    InitializeVideo();
    InitializeEffects();
    InitializeTimer();
    SetFrameStamp(2);
    ResumeApplication();
    InitializeGui();
    InitializeGame();
    LoadScenario();
    auto* form = CreateGuiForm<TGuiForm>("Form", "", "");
    RegisterForm(form);
    ShowForm("Form");
    Frame();
    form->Pen = {0, 0, 1560, 860};
    map_ = form->Add<TGuiControlMap>(-100);
    map_->SetRegion(static_cast<TRegion*>(GetRegions().GetFirst()));
    map_->RevealAllTiles();
    for (int32_t i = 0; i < 3; ++i) Frame();
  }
  ~TMapRun() {
    FinalizeGui();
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
};

void Counters(benchmark::State& state, const TMapRun& run, uint32_t builtBefore) {
  state.counters["rebuilt"] =
      static_cast<double>(run.Map().MaskBuildCount - builtBefore) / state.iterations();
  state.counters["map sprites"] = run.Map().MapCanvas->Sprites->Count;
}

void MapFrameGuiStep(benchmark::State& state) {
  TMapRun run(false);
  const uint32_t built = run.Map().MaskBuildCount;
  for (auto _ : state) run.Frame();
  Counters(state, run, built);
}
BENCHMARK(MapFrameGuiStep)->Unit(benchmark::kMicrosecond);

void MapFrameRecording(benchmark::State& state) {
  TMapRun run(false);
  const uint32_t built = run.Map().MaskBuildCount;
  for (auto _ : state) {
    run.Frame();
    UpdateEffects();
    if (!RenderFrame()) state.SkipWithError("no frame");
  }
  Counters(state, run, built);
}
BENCHMARK(MapFrameRecording)->Unit(benchmark::kMicrosecond);

void MapFrameOpenGl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::optional<TMapRun> run;
  try {
    run.emplace(true);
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
BENCHMARK(MapFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
