#pragma once
// The play screen on the demo world's region with the most sites, for the benchmarks: the map,
// a marker on every site, the four corner buttons slid in, the arrow at the recommended camp
// button, the cursor and the hint of the hovered inventory button.

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "game/GameAvatar.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlMap.h"
#include "game/gui/GameGuiCursors.h"
#include "game/gui/GameGuiFormPlay.h"
#include "game/gui/GameGuiHints.h"
#include "host/HostWindow.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"

namespace bench_support {

using testing_support::TEngineRun;
using testing_support::TRecordingGpu;

class TPlayRun {
 public:
  // On OpenGL with the given extra arguments, or on the recording device.
  explicit TPlayRun(bool openGl, const std::vector<std::string>& extra = {}) : run_(openGl) {
    if (!openGl) {
      gpu_.emplace();
      gpu_->RecordCalls = false;
    }
    run_.System().ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    std::vector<std::string> arguments = {"-windowed", "-windowwidth", "1600", "-nosound"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    run_.Start(arguments);
    InitializeTimer();
    InitializeScript();
    InitializeAudio();
    InitializeVideo();
    InitializeTexts();
    InitializeEffects();
    InitializeGame();
    InitializePlayers();
    SelectOrCreatePlayer("Bench");
    InitializeGui();
    SetFrameStamp(2);
    ResumeApplication();
    RegisterCursor(new TGuiCursorCustom("Custom"));
    RegisterHint(new TGuiHintCustom("Custom", 0.85f, 0.25f, 0.25f));
    RegisterForm(CreateGuiForm<TGuiFormPlay>("Play", "Custom", "Custom"));
    LoadScript(scriptCommon, false);
    LoadScript(scriptGame, false);
    LoadScenario();
    if (!IsScenarioLoaded()) throw std::runtime_error("the scenario did not load");
    ResetScenario();
    region_ = MostSites();
    // Every site found, every button earned, the camp recommended; the avatar rests.
    for (TItem* item = region_->Sites->GetFirst(); item; item = item->GetNext())
      static_cast<TSite*>(item)->Visited = true;
    for (int32_t button = 1; button <= 3; ++button) EnablePlayButton(button);
    SetRecommendedTarget(1);
    SetCurrentRegion(region_);
    GetAvatar()->State = 0;
    ShowForm("Play");
    // Over the inventory button once it has slid in, long enough for its hint.
    MovePointer({-737.0f, 387.0f});
    for (int32_t i = 0; i < 120; ++i) Frame();
  }
  ~TPlayRun() {
    FinalizeGui();
    FinalizePlayers();
    FinalizeGame();
    FinalizeEffects();
    FinalizeTexts();
    FinalizeAudio();
    FinalizeTimer();
  }
  // The window's input, the clock and frame stamp, then the GUI step.
  void Frame() {
    UpdateWindow();
    run_.System().Counter += 16;
    UpdateTimer();
    SetFrameStamp(GetFrameStamp() + 1);
    UpdateGui();
  }
  TRegion* Region() const { return region_; }

 private:
  std::optional<TRecordingGpu> gpu_;
  TEngineRun run_;
  TRegion* region_ = nullptr;

  static TRegion* MostSites() {
    TRegion* best = nullptr;
    for (TItem* item = GetRegions().GetFirst(); item; item = item->GetNext()) {
      auto* region = static_cast<TRegion*>(item);
      if (best == nullptr || region->Sites->Count > best->Sites->Count) best = region;
    }
    return best;
  }
  static void MovePointer(TPoint p) {
    int32_t width = 0, height = 0;
    GetWindowSize(width, height);
    TCanvas* screen = GetScreenCanvas();
    auto x = static_cast<int32_t>(std::lround((p.X / screen->Width + 0.5f) * width));
    auto y = static_cast<int32_t>(std::lround((p.Y / screen->Height + 0.5f) * height));
    WindowProcedure({host::msgMouseMove, x, y, 0});
  }
};

}  // namespace bench_support
