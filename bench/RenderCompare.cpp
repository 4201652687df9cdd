// The engine's frame against plain OpenGL drawing the same quads: see RenderCompare.h.

#include "bench/RenderCompare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/CapturingGpu.h"
#include "engine/media/EngineVideo.h"
#include "host/HostGpuReference.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tools/TextureWriters.h"

namespace bench_support {

// Shared by all comparisons. Rounds and FramesPerRound must both be at least 1, since Compare
// divides by the latter and takes the smallest of the recorded times.
TCompareSettings Settings;

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle
// pair: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. An empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// One way's results: the least and the median milliseconds per frame, and the median over the
// rounds of page faults per frame.
struct TFigures {
  double Min = 0, Median = 0, Faults = 0;
};

}  // namespace

// Measures the engine's frame against the raw drawing of the quads it drew, round by round,
// the way that starts a round moving on by one each round.
void Compare(const std::string& name, const std::function<void()>& engineFrame) {
  // Matches part of a name, so "8 textures" picks the scenes with eight textures at any sprite
  // count.
  if (name.find(Settings.Only) == std::string::npos) return;
  // Uploads and other first-time work happen here, before the captured and the timed frames.
  for (int i = 0; i < 3; ++i) engineFrame();
  host::FinishOpenGl();
  // The device in use may itself be a stand-in (one that counts presents): it comes back after.
  host::TGpuDevice& device = host::GpuDevice();
  // Sits in front of the real device for a single frame to collect its quads. It has to live until
  // the end of the function, because the raw ways below read its ClearColor.
  TCapturingGpu capture(device);
  host::SetGpuDevice(&capture);
  engineFrame();
  host::SetGpuDevice(&device);
  host::FinishOpenGl();
  const std::vector<host::TReferenceQuad> quads = std::move(capture.Quads);
  // When the counts differ, the engine also drew to other targets, and the raw ways do less work
  // than it does.
  if (capture.Draws != static_cast<int>(quads.size()))
    std::printf("%s: %d draws on %d targets; the raw drawing replays the screen's %zu\n",
                name.c_str(), capture.Draws, capture.Targets, quads.size());

  host::TGpuReference reference;
  std::string error;
  if (!reference.Create(error)) {
    std::printf("%s: no raw drawing (%s)\n", name.c_str(), error.c_str());
    return;
  }
  // The order here, engine, each, instanced, is the index into times, faults and figures below.
  const std::function<void()> ways[3] = {
      engineFrame, [&] { reference.DrawEach(quads, capture.ClearColor); },
      [&] { reference.DrawInstanced(quads, capture.ClearColor); }};
  for (const auto& way : ways) way();
  host::FinishOpenGl();

  std::vector<double> times[3], faults[3];
  for (int round = 0; round < Settings.Rounds; ++round) {
    for (int k = 0; k < 3; ++k) {
      // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1, so a number of rounds
      // divisible by three gives the ways equal turns in each position.
      const int way = (round + k) % 3;
      const int64_t faultsBefore = host::ProcessPageFaults();
      for (int frame = 0; frame < Settings.FramesPerRound; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        ways[way]();
        // OpenGL calls may return before the drawing is done; without this wait inside the timed
        // span, the figure would cover little more than issuing them.
        host::FinishOpenGl();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times[way].push_back(took.count());
      }
      // Faults give one sample per round, times one per frame: 5 rounds of 20 frames make 5 and
      // 100 samples for each way.
      faults[way].push_back(static_cast<double>(host::ProcessPageFaults() - faultsBefore) /
                            Settings.FramesPerRound);
    }
  }
  TFigures figures[3];
  for (int way = 0; way < 3; ++way) {
    figures[way].Min = *std::min_element(times[way].begin(), times[way].end());
    figures[way].Median = Median(times[way]);
    figures[way].Faults = Median(faults[way]);
  }
  // The ratios compare medians, so a value above 1 means the engine is slower: 3 ms against 2 ms
  // prints 1.50.
  std::printf(
      "%-24s %6zu quads | engine %7.2f %7.2f %7.1f | each %7.2f %7.2f %7.1f | "
      "instanced %7.2f %7.2f %7.1f | engine/each %5.2f  engine/instanced %5.2f\n",
      name.c_str(), quads.size(), figures[0].Min, figures[0].Median, figures[0].Faults,
      figures[1].Min, figures[1].Median, figures[1].Faults, figures[2].Min, figures[2].Median,
      figures[2].Faults, figures[0].Median / figures[1].Median,
      figures[0].Median / figures[2].Median);
  std::fflush(stdout);
}

namespace {

std::string Container(int32_t side, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
  // The OR forces the alpha byte to 0xFF, so the texels are opaque whatever the seed.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (seed * 2654435761u + i);
  return WriteArgbTexture(side, side, pixels);
}

}  // namespace

// N sprites of 64 x 64 pixels in rows over the screen, row after row and again from the top
// a few pixels further on; sprite i shows texture i mod the count given.
void SpriteScenes(testing_support::TEngineRun& run, const std::vector<int>& counts) {
  constexpr int TextureCount = 8;
  std::vector<TTexture*> textures;
  for (int i = 0; i < TextureCount; ++i) {
    const std::string name = "G2Compare" + std::to_string(i);
    host::WriteWholeFile(run.Program("Ordinary/" + name + ".tpx"), Container(64, i + 1));
    textures.push_back(GetTexture(name));
  }
  TCanvas* screen = GetScreenCanvas();
  // The size of one window pixel in design units, which lets the layout below be written in
  // pixels.
  const float unit = 1.0f / screen->PixelsPerUnit;
  // Counts whole sprites: a screen of 1000 x 700 pixels holds 15 columns and 10 rows. It must fit
  // at least one of each, since the cell is taken modulo their product.
  const int columns = static_cast<int>(screen->Width / (64 * unit));
  const int rows = static_cast<int>(screen->Height / (64 * unit));
  auto frame = [] { RenderFrame(); };
  // Clearing and showing the screen alone.
  if (counts.size() > 1) Compare("empty screen", frame);
  for (int count : counts) {
    for (int used : {1, TextureCount}) {
      std::vector<TSprite*> sprites(count, nullptr);
      for (int i = 0; i < count; ++i) {
        TSprite*& sprite = sprites[i];
        CreateSprite(sprite, screen, 0);
        // With 15 columns and 10 rows, sprite 160 falls in cell 10 of layer 1, and its centre lies
        // 32 + 640 + 5 = 677 pixels from the left edge and 32 + 3 = 35 from the top.
        const int cell = i % (columns * rows), layer = i / (columns * rows);
        sprite->X = -screen->Width / 2 + (32 + 64 * (cell % columns) + 5 * layer) * unit;
        sprite->Y = -screen->Height / 2 + (32 + 64 * (cell / columns) + 3 * layer) * unit;
        sprite->Width = sprite->Height = 64 * unit;
        // With one texture the index stays 0; with eight, neighbouring sprites differ, so the
        // texture changes from one sprite to the next.
        sprite->SetTexture(0, textures[i % used]);
        sprite->SetSegment(0, -1);
      }
      Compare(std::to_string(count) + (used == 1 ? " sprites, 1 texture" : " sprites, 8 textures"),
              frame);
      // Sprites left alive would be drawn in the next scene too and spoil its count.
      for (TSprite*& sprite : sprites) ReleaseSprite(sprite);
    }
  }
  // Released last, because the sprites of all the scenes share these textures.
  for (TTexture* texture : textures) ReleaseTexture(texture);
}

}  // namespace bench_support
