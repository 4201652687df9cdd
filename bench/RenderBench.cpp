// One frame of 1536 visible sprites over four canvases, with mixed shadings and textures: the
// renderer's own time on the recording device (goal: under 1 ms a frame), and the whole frame on
// OpenGL (Mesa's llvmpipe, headless). Then the load time of a 2048 x 2048 texture from its
// container and from a PNG picture.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"
#include "tools/ImageWriters.h"
#include "tools/TextureWriters.h"

namespace {

using namespace testing_support;

constexpr int SpriteCount = 1536;
constexpr int TextureCount = 8;
constexpr int BigSide = 2048;

std::string Container(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (seed * 2654435761u + i);
  return WriteArgbTexture(width, height, pixels);
}

// Three off-screen canvases shown on the screen, and 1536 sprites over all four: runs of a few
// sprites share a texture, the shadings change more slowly, as the GUI's lists of controls do.
void BuildScene(const TEngineRun& run) {
  std::vector<TTexture*> textures;
  for (int i = 0; i < TextureCount; ++i) {
    const std::string name = "G2Bench" + std::to_string(i);
    host::WriteWholeFile(run.Program("Ordinary/" + name + ".tpx"), Container(64, 64, i));
    textures.push_back(GetTexture(name));
  }
  const TShading shadings[] = {shadingDefault,   shadingOnlyTint,   shadingGrayscale,
                               shadingBlend1,    shadingAlphaMask,  shadingPropIcon};
  TCanvas* canvases[4] = {};
  for (int c = 0; c < 3; ++c) CreateCanvas(canvases[c], 10 + c, {400, 300});
  canvases[3] = GetScreenCanvas();
  for (int i = 0; i < SpriteCount; ++i) {
    TSprite* sprite = nullptr;
    const int c = i % 4;
    CreateSprite(sprite, canvases[c], i % 50);
    const bool showsCanvas = c == 3 && i < 12;
    sprite->X = static_cast<float>((i * 37) % 400 - 200);
    sprite->Y = static_cast<float>((i * 53) % 300 - 150);
    sprite->Width = showsCanvas ? 400.0f : 32.0f;
    sprite->Height = showsCanvas ? 300.0f : 32.0f;
    sprite->Rotation = i % 5 == 0 ? 15.0f : 0.0f;
    sprite->PixelExact = i % 3 == 0;
    sprite->Alpha = 0.9f;
    sprite->SetShading(showsCanvas ? shadingDefault : shadings[(i / 24) % 6]);
    sprite->SetTexture(0, showsCanvas ? static_cast<TTexture*>(canvases[i / 4]->Target.get())
                                      : textures[(i / 6) % TextureCount]);
    sprite->SetTexture(1, textures[(i / 6 + 1) % TextureCount]);
    sprite->SetSegment(0, -1);
  }
}

void RenderFrameRecording(benchmark::State& state) {
  TRecordingGpu gpu;
  gpu.RecordCalls = false;
  TEngineRun run(false);
  run.Start();
  InitializeVideo();
  BuildScene(run);
  for (auto _ : state) {
    if (!RenderFrame()) state.SkipWithError("no frame");
  }
  state.counters["draws"] = static_cast<double>(gpu.DrawCount) / state.iterations();
}
BENCHMARK(RenderFrameRecording)->Unit(benchmark::kMicrosecond);

void RenderFrameOpenGl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  TEngineRun run(true);
  run.Start();
  try {
    InitializeVideo();
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
    return;
  }
  BuildScene(run);
  // The first frames upload the textures and build the shaders; timed, they would stand for
  // every frame.
  for (int32_t i = 0; i < 3; ++i) RenderFrame();
  for (auto _ : state) {
    if (!RenderFrame()) state.SkipWithError("no frame");
  }
  int32_t width = 0, height = 0;
  GetWindowSize(width, height);
  state.counters["pixels"] = static_cast<double>(width) * height;
}
BENCHMARK(RenderFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads the texture of that name from its file again in every iteration.
void LoadBigTexture(benchmark::State& state, const std::string& path, const std::string& name) {
  TRecordingGpu gpu;
  gpu.RecordCalls = false;
  TEngineRun run(false);
  run.Start();
  InitializeVideo();
  std::string bytes;
  if (path.ends_with(".tpx")) {
    bytes = Container(BigSide, BigSide, 7);
  } else {
    host::TImageData image;
    image.Width = image.Height = BigSide;
    image.HasAlpha = true;
    image.RowBytes = BigSide * 4;
    image.Bits.resize(static_cast<size_t>(BigSide) * BigSide * 4);
    for (size_t i = 0; i < image.Bits.size(); ++i) image.Bits[i] = static_cast<uint8_t>(i * 7 / 5);
    bytes = WriteImagePng(image);
  }
  host::WriteWholeFile(run.Program(path), bytes);
  for (auto _ : state) {
    TBaseImageTexture* texture = GetTexture(name);
    if (!texture->Loaded) state.SkipWithError("the texture did not load");
    ReleaseTexture(texture);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void LoadTpx2048(benchmark::State& state) {
  LoadBigTexture(state, "Ordinary/G2Big.tpx", "G2Big");
}
BENCHMARK(LoadTpx2048)->Unit(benchmark::kMillisecond);

void LoadPng2048(benchmark::State& state) {
  LoadBigTexture(state, "Branding/G2Big.png", "G2Big");
}
BENCHMARK(LoadPng2048)->Unit(benchmark::kMillisecond);

}  // namespace
