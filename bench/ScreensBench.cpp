// A frame of each main screen of the program, started in-process on the demo folder and driven
// as a person plays (the splash clicked through, the menu's Play, the popups confirmed): the
// menu, the play screen at rest, a scene dialog over the play screen and the inventory. Each is
// measured on the tests' recording device (the CPU's share of the whole frame: window, GUI step,
// players, effects, texts and the render's calls) and on OpenGL (Mesa's llvmpipe, offscreen,
// 1600 x 900) against the raw drawing of the quads the screen drew, beside the raw sprite scene
// of 1536 sprites measured first in the same process. The clock moves one sixtieth of a second
// a frame, so the screens' animations run as at 60 frames a second.
//
// Arguments: [rounds] [frames a round]; defaults 15 and 8.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "bench/ProgramRun.h"
#include "bench/RenderCompare.h"
#include "engine/EngineGui.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineWindow.h"
#include "game/GameAvatar.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiFormPlay.h"
#include "tests/support/EngineRun.h"
#include "tests/support/Fakes.h"

namespace {

using bench_support::TProgramOptions;
using bench_support::TProgramRun;

// The CPU's share: the whole frame on the recording device, min and median of the rounds.
void MeasureRecording(const std::string& name, TProgramRun& run) {
  const bench_support::TCompareSettings& settings = bench_support::Settings;
  for (int i = 0; i < 3; ++i) run.Frame();
  std::vector<double> times;
  const int32_t presents = run.Presents();
  for (int frame = 0; frame < settings.Rounds * settings.FramesPerRound; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    run.Frame();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::printf("%-24s %5d sprites | recording device %7.3f %7.3f ms | %d frames presented\n",
              name.c_str(), GetScreenCanvas()->Sprites->Count,
              *std::min_element(times.begin(), times.end()), bench_support::Median(times),
              run.Presents() - presents);
  std::fflush(stdout);
}

// A site of the current region whose marker takes a click and whose scene opens a dialog.
TGuiControl* SiteWithDialog() {
  auto* play = static_cast<TGuiFormPlay*>(FindGuiForm("Play"));
  for (TItem* item = play->Controls->GetFirst(); item; item = item->GetNext()) {
    auto* control = static_cast<TGuiControl*>(item);
    if (control->Group != "SiteControl" || !control->Visible || !control->Enabled) continue;
    auto* site = static_cast<TSite*>(control->Data);
    TScene* scene = site != nullptr ? site->CurrentScene() : nullptr;
    if (scene != nullptr && scene->HasDialog()) return control;
  }
  return nullptr;
}

bool DialogTakesInput(const char* name) {
  TGuiDialog* dialog = bench_support::OpenDialog();
  return dialog != nullptr && dialog->Name == name;
}

// Menu, play screen, scene dialog and inventory, each measured with measure.
bool Screens(bool openGl, const std::function<void(const std::string&, TProgramRun&)>& measure) {
  testing_support::TTempFolder data;
  TProgramOptions options;
  options.OpenGl = openGl;
  options.SteppedClock = true;
  options.DataFolder = data.Path();
  TProgramRun run(options);
  const char* device = openGl ? "OpenGL" : "recording";
  auto fail = [device](const char* what) {
    std::printf("%s: %s\n", device, what);
    return false;
  };
  if (!run.Started() || !bench_support::ReachMenu(run)) return fail("the menu did not come");
  // Past the menu's fade-in.
  for (int i = 0; i < 120; ++i) run.Frame();
  measure("menu", run);
  if (!bench_support::ReachPlayScreen(run)) return fail("the play screen did not rest");
  for (int i = 0; i < 120; ++i) run.Frame();
  measure("play screen", run);

  TGuiControl* site = SiteWithDialog();
  if (site == nullptr) return fail("no site with a dialog on the first screen");
  run.Click(*site);
  if (!run.FramesUntil([] { return DialogTakesInput("Scene"); }, 1200))
    return fail("the scene dialog did not open");
  for (int i = 0; i < 60; ++i) run.Frame();
  measure("scene dialog, " + static_cast<TSite*>(site->Data)->Name, run);
  if (!bench_support::SettlePlayScreen(run))
    return fail("the play screen did not rest after the scene");

  // Played on until the inventory's button is earned.
  bench_support::TScriptedPlayer player(7);
  auto* play = static_cast<TGuiFormPlay*>(FindGuiForm("Play"));
  int32_t steps = 0;
  while (!(bench_support::PlayScreenRests() && play->InventoryButton->Enabled))
    if (++steps > 5000 || !player.Step(run)) return fail("the inventory's button was not earned");
  run.Press(host::keyI);
  if (!run.FramesUntil([] { return DialogTakesInput("Inventory"); }, 600))
    return fail("the inventory did not open");
  for (int i = 0; i < 60; ++i) run.Frame();
  measure("inventory", run);
  run.Press(host::keyEscape);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bench_support::TCompareSettings& settings = bench_support::Settings;
  if (argc > 1) settings.Rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) settings.FramesPerRound = std::max(1, std::atoi(argv[2]));
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::printf("ms a frame: min median, then page faults a frame; %d rounds of %d frames\n",
              settings.Rounds, settings.FramesPerRound);
  try {
    // The baseline: the renderer's sprites against the raw drawing, before the program starts.
    {
      testing_support::TEngineRun run(true);
      run.Start({"-windowed", "-windowwidth", "1600", "-showfps"});
      InitializeVideo();
      int32_t width = 0, height = 0;
      GetWindowSize(width, height);
      std::printf("window %d x %d\n", width, height);
      bench_support::SpriteScenes(run, {1536});
    }
    bool ok = Screens(false, MeasureRecording);
    ok = Screens(true,
                 [](const std::string& name, TProgramRun& run) {
                   bench_support::Compare(name, [&run] { run.Frame(); });
                 }) &&
         ok;
    return ok ? 0 : 1;
  } catch (const std::exception& failure) {
    std::printf("failed: %s\n", failure.what());
    return 1;
  }
}
