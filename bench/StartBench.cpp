// The program's start on the demo program folder, in this process and through the program's own
// start-up (store, every component, the title's first form) on OpenGL, offscreen, at 1600 x 900:
// the time to the first presented frame (goal: under 300 ms), to the menu taking input and to
// the end of the shutdown after it. The demo has branding pictures, so the first frame is the
// first of the cover into the splash; the splash is clicked through as a person would click (one
// click a picture, each as soon as the splash takes input), so the figure to the menu holds the
// splash's fades and the transitions' own durations. The starts share one data folder: the first
// is a first start, the others find its profiles file. Printed: each start, then the medians.
//
// Arguments: [starts] [cpu]; default 7 starts on OpenGL, "cpu" on the tests' recording device
// (the CPU's share of the same starts).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ProgramRun.h"
#include "bench/RenderCompare.h"
#include "engine/EngineGui.h"
#include "tests/support/Fakes.h"

namespace {

using bench_support::TProgramOptions;
using bench_support::TProgramRun;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct TStart {
  double FirstFrame = -1, Menu = -1, Shutdown = -1;
  std::string FirstForm;
  TProgramRun::TSlowest Slowest;
};

TStart MeasureStart(const std::string& dataFolder, bool openGl) {
  TStart start;
  TProgramOptions options;
  options.DataFolder = dataFolder;
  options.OpenGl = openGl;
  const Clock::time_point begin = Clock::now();
  {
    TProgramRun run(options);
    if (!run.Started()) return start;
    while (run.Presents() == 0 && run.Frame()) {
    }
    if (run.Presents() > 0) start.FirstFrame = MillisecondsSince(begin);
    TGuiForm* form = GetNextForm() != nullptr ? GetNextForm() : GetCurrentForm();
    if (form != nullptr) start.FirstForm = form->Name;
    if (bench_support::ReachMenu(run)) start.Menu = MillisecondsSince(begin);
    start.Slowest = run.Slowest;
  }
  start.Shutdown = MillisecondsSince(begin);
  return start;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::max(2, std::atoi(argv[1])) : 7;
  const bool openGl = !(argc > 2 && std::string(argv[2]) == "cpu");
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing_support::TTempFolder data;
  std::vector<double> firstFrames, menus, shutdowns, slowest;
  std::printf(
      "start  first frame (form)  menu takes input  shut down  (ms from the start); "
      "slowest frame on the way (form)\n");
  for (int i = 0; i < starts; ++i) {
    const TStart start = MeasureStart(data.Path(), openGl);
    if (start.FirstFrame < 0 || start.Menu < 0) {
      std::printf("start %d failed\n", i + 1);
      return 1;
    }
    std::printf("%5d  %8.1f (%s)  %14.1f  %9.1f;  %8.1f (%s)%s\n", i + 1, start.FirstFrame,
                start.FirstForm.c_str(), start.Menu, start.Shutdown, start.Slowest.Milliseconds,
                start.Slowest.Form.c_str(), i == 0 ? "  first start" : "");
    // The first start makes the data folder; the later ones are the ordinary case.
    if (i == 0) continue;
    firstFrames.push_back(start.FirstFrame);
    menus.push_back(start.Menu);
    shutdowns.push_back(start.Shutdown - start.Menu);
    slowest.push_back(start.Slowest.Milliseconds);
  }
  std::printf(
      "median of starts 2..%d: first frame %.1f ms (goal < 300), menu %.1f ms, "
      "shutdown %.1f ms, slowest frame %.1f ms\n",
      starts, bench_support::Median(firstFrames), bench_support::Median(menus),
      bench_support::Median(shutdowns), bench_support::Median(slowest));
  return 0;
}
