// The renderer on OpenGL (Mesa's llvmpipe, headless, 1600 x 900) against plain OpenGL drawing
// the same quads in the same process: one call a quad with its constants as uniforms ("each"),
// and runs of quads sharing a texture as one instanced call ("instanced"). Scenes: N sprites of
// 64 x 64 pixels in rows (N = 384, 1536, 6144) with one texture and with eight used in turn, a
// text of 2,000 glyphs, and the play screen of the demo's region with the most sites. Every
// frame ends with glFinish; the three ways take turns round by round. Printed: ms a frame (min
// and median), page faults a frame (median over rounds), and the ratios.
//
// Goals: eight textures at most 1.2 times "each"; one texture and the text at most 1.3 times
// "instanced"; no page faults in a steady frame.
//
// Arguments: [rounds] [frames a round] [part of the scenes' names]; defaults 15, 8 and all.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bench/BenchTexts.h"
#include "bench/PlayRun.h"
#include "bench/RenderCompare.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"

namespace {

using bench_support::Compare;
using bench_support::LatinFont;
using bench_support::Prose;
using testing_support::TEngineRun;

void TextScene() {
  TText* text = nullptr;
  CreateText(text, GetScreenCanvas(), 0, {1500, 860}, font25Engine,
             TextAlignLeft | TextAlignTop | TextWordWrap);
  text->SetText(Prose(2000));
  text->Layout();
  Compare("text of 2000 glyphs", [] { RenderFrame(); });
  ReleaseText(text);
}

}  // namespace

int main(int argc, char** argv) {
  bench_support::TCompareSettings& settings = bench_support::Settings;
  if (argc > 1) settings.Rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) settings.FramesPerRound = std::max(1, std::atoi(argv[2]));
  if (argc > 3) settings.Only = argv[3];
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::printf("ms a frame: min median, then page faults a frame; %d rounds of %d frames\n",
              settings.Rounds, settings.FramesPerRound);
  try {
    {
      TEngineRun run(true);
      const std::vector<std::string> font = LatinFont();
      host::WriteWholeFile(run.Program("Ordinary/F0FontEngine00sdl.tpx"), font[0]);
      host::WriteWholeFile(run.Program("Ordinary/F0FontEngine00sdl.tsg"), font[1]);
      run.Start({"-windowed", "-windowwidth", "1600", "-showfps"});
      InitializeVideo();
      InitializeTexts();
      int32_t width = 0, height = 0;
      GetWindowSize(width, height);
      std::printf("window %d x %d\n", width, height);
      bench_support::SpriteScenes(run, {384, 1536, 6144});
      TextScene();
      FinalizeTexts();
    }
    bench_support::TPlayRun play(true, {"-showfps"});
    Compare("play screen, " + play.Region()->Name, [&play] {
      play.Frame();
      UpdateEffects();
      RenderFrame();
    });
  } catch (const std::exception& failure) {
    std::printf("failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
