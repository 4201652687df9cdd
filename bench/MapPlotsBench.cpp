// The map view's plots on the tests' recording device: 64 figures of every animation mode on
// their bands, 8 of them with an ambient loop, the tint easing and the map shaking all the
// time. The CPU time of the plots' share of the control's frame (pools, tint, shake, every plot
// visual and the tint sprite; goal: under 0.1 ms, a fifth of the whole map's frame), and the
// same with the frame drawn.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/gui/GameGuiControlMap.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"
#include "tools/TextureWriters.h"

namespace {

using namespace testing_support;

constexpr int32_t PlotCount = 64;
constexpr int64_t CountsPerFrame = 16;  // the fake clock counts milliseconds here
constexpr TPoint ControlSize = {1560.0f, 860.0f};

class TPlotsRun {
 public:
  TPlotsRun() {
    gpu_.RecordCalls = false;
    WriteFigure();
    run_.Start();
    InitializeVideo();
    InitializeEffects();
    InitializeAudio();
    InitializeTimer();
    ResumeTimer();
    SetFrameStamp(2);
    InitializePools();
    MakeRegion();
    form_.Canvas = GetScreenCanvas();
    form_.Pen = {0.0f, 0.0f, ControlSize.X, ControlSize.Y};
    map_ = form_.Add<TGuiControlMap>(10);
    map_->SetRegion(&region_);
    for (int32_t i = 0; i < 120; ++i) Frame();
  }
  ~TPlotsRun() {
    FreeGuiControl(map_);
    FinalizePools();
    FinalizeAudio();
    FinalizeEffects();
    FinalizeTimer();
  }

  // The plots' share of the control's Update and Render.
  void Frame() {
    run_.System().Counter += CountsPerFrame;
    UpdateTimer();
    SetFrameStamp(GetFrameStamp() + 1);
    if (++frames_ % 100 == 0)
      region_.Tint = frames_ % 200 == 0 ? ColorWhite : TColor{0.4f, 0.5f, 0.9f};
    if (!map_->Shaking) map_->StartShake(2);
    UpdatePools();
    map_->UpdateTint();
    map_->UpdateShake();
    for (TPlotVisual& visual : map_->PlotVisuals) visual.Render(true);
    map_->RenderTint(true);
  }
  int32_t Sprites() const { return map_->MapCanvas->Sprites->Count; }

 private:
  TRecordingGpu gpu_;
  TEngineRun run_;
  TGuiForm form_{"Map", "", ""};
  TRegion region_{"M01"};
  TGuiControlMap* map_ = nullptr;
  int32_t frames_ = 0;

  // A figure of a still image and three frames in two animations.
  void WriteFigure() {
    TTpxWriter writer;
    for (uint32_t i = 0; i < 4; ++i)
      writer.AddImage({32, 32, 21, ArgbPixels(std::vector<uint32_t>(32 * 32, 0xFF406080u + i))});
    writer.AddAnimations({{0, 2, 1.0f, ""}, {2, 2, 0.5f, ""}});
    const std::string path = run_.Program("Ordinary/F1Mill.tpx");
    host::CreateFolders(path.substr(0, path.rfind('/')));
    host::WriteWholeFile(path, writer.Bytes());
  }
  void MakeRegion() {
    auto* figure = new TFigure("F1Mill");
    GetPool(poolFigures)->Add(figure, false);
    auto* sound = new TSound("KWind");
    GetPool(poolSounds)->Add(sound, false);
    for (int32_t i = 0; i < PlotCount; ++i) {
      TPlotData& plot = region_.Map->Plots.emplace_back();
      plot.Figure = figure;
      plot.X = plot.InitialX = static_cast<float>(i % 8 * 200 - 700);
      plot.Y = plot.InitialY = static_cast<float>(i / 8 * 100 - 400);
      plot.Band = static_cast<uint8_t>(i % 9 == 7 ? 8 : i % 9);
      plot.AnimationMode = static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 3 : 8);
      if (i % 8 == 0) plot.Sound = sound;
    }
  }
};

void PlotsFrame(benchmark::State& state) {
  TPlotsRun run;
  for (auto _ : state) run.Frame();
  state.counters["sprites"] = run.Sprites();
}
BENCHMARK(PlotsFrame)->Unit(benchmark::kMicrosecond);

void PlotsFrameDrawn(benchmark::State& state) {
  TPlotsRun run;
  for (auto _ : state) {
    run.Frame();
    RenderFrame();
  }
}
BENCHMARK(PlotsFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
