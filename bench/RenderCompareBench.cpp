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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchTexts.h"
#include "bench/PlayRun.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostGpuReference.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tools/TextureWriters.h"

namespace {

using bench_support::LatinFont;
using bench_support::Prose;
using testing_support::TEngineRun;

// Forwards to the OpenGL device and keeps the quads drawn on the screen's target, as the raw
// drawing replays them.
class TCapturingGpu final : public host::TGpuDevice {
 public:
  explicit TCapturingGpu(host::TGpuDevice& device) : device_(device) {}
  std::vector<host::TReferenceQuad> Quads;

  bool Create(int32_t w, int32_t h, bool vsync, std::string& error) override {
    return device_.Create(w, h, vsync, error);
  }
  void Destroy() override { device_.Destroy(); }
  bool IsCreated() override { return device_.IsCreated(); }
  bool SupportsFormat(host::TGpuFormat format) override { return device_.SupportsFormat(format); }
  host::TGpuStatus TestDevice() override { return device_.TestDevice(); }
  bool Reset(int32_t w, int32_t h) override { return device_.Reset(w, h); }
  bool SetupQuads(
      const host::TGpuVertex (&quads)[host::QuadCount][host::QuadVertexCount]) override {
    return device_.SetupQuads(quads);
  }
  host::TGpuTexture CreateTexture(int32_t w, int32_t h, host::TGpuFormat format, const void* pixels,
                                  int32_t rowBytes) override {
    return device_.CreateTexture(w, h, format, pixels, rowBytes);
  }
  host::TGpuTexture CreateRenderTarget(int32_t w, int32_t h, host::TGpuFormat format) override {
    return device_.CreateRenderTarget(w, h, format);
  }
  void ReleaseTexture(host::TGpuTexture texture) override { device_.ReleaseTexture(texture); }
  host::TGpuShader CreateVertexShader(const std::string& source, std::string& error) override {
    return device_.CreateVertexShader(source, error);
  }
  host::TGpuShader CreatePixelShader(const std::string& source, std::string& error) override {
    return device_.CreatePixelShader(source, error);
  }
  void ReleaseShader(host::TGpuShader shader) override { device_.ReleaseShader(shader); }
  void BeginScene() override { device_.BeginScene(); }
  void SetTarget(host::TGpuTexture target) override {
    ++Targets;
    target_ = target;
    device_.SetTarget(target);
  }
  void Clear(uint32_t color) override {
    if (target_ == 0) ClearColor = color;
    device_.Clear(color);
  }
  void SetQuad(int32_t facing) override { device_.SetQuad(facing); }
  void SetBlend(host::TGpuBlend blend) override { device_.SetBlend(blend); }
  void SetShaders(host::TGpuShader v, host::TGpuShader p) override { device_.SetShaders(v, p); }
  void SetTexture(int32_t stage, host::TGpuTexture texture) override {
    if (stage == 0) texture_ = texture;
    device_.SetTexture(stage, texture);
  }
  void SetFilter(int32_t stage, host::TGpuFilter filter) override {
    device_.SetFilter(stage, filter);
  }
  void SetVertexConstants(const float (&constants)[host::VertexConstantCount][4]) override {
    for (int i = 0; i < 3; ++i) std::copy_n(constants[5 + i], 4, quad_.Transform[i]);
    std::copy_n(constants[0], 4, quad_.Segment);
    device_.SetVertexConstants(constants);
  }
  void SetPixelConstants(const float (&constants)[host::PixelConstantCount][4]) override {
    std::copy_n(constants[0], 4, quad_.Color);
    device_.SetPixelConstants(constants);
  }
  void Draw() override {
    ++Draws;
    if (target_ == 0) {
      quad_.Texture = texture_;
      Quads.push_back(quad_);
    }
    device_.Draw();
  }
  void EndScene() override { device_.EndScene(); }
  host::TGpuStatus Present() override { return device_.Present(); }
  bool ReadPixels(host::TGpuTexture target, int32_t w, int32_t h, host::TGpuFormat format,
                  void* pixels) override {
    return device_.ReadPixels(target, w, h, format, pixels);
  }
  void ShowPicture(const uint16_t* pixels, int32_t w, int32_t h) override {
    device_.ShowPicture(pixels, w, h);
  }

  uint32_t ClearColor = 0xFF000000;
  int Draws = 0;  // on every target
  int Targets = 0;

 private:
  host::TGpuDevice& device_;
  host::TGpuTexture target_ = 0;
  host::TGpuTexture texture_ = 0;
  host::TReferenceQuad quad_ = {};
};

struct TFigures {
  double Min = 0, Median = 0, Faults = 0;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Rounds = 15;
int FramesPerRound = 8;
std::string Only;  // measures only the scenes whose names hold it

// Measures the engine's frame against the raw drawing of the quads it drew, round by round,
// the way that starts a round moving on by one each round.
void Compare(const std::string& name, const std::function<void()>& engineFrame) {
  if (name.find(Only) == std::string::npos) return;
  for (int i = 0; i < 3; ++i) engineFrame();
  host::FinishOpenGl();
  TCapturingGpu capture(host::GpuDevice());
  host::SetGpuDevice(&capture);
  engineFrame();
  host::SetGpuDevice(nullptr);
  host::FinishOpenGl();
  const std::vector<host::TReferenceQuad> quads = std::move(capture.Quads);
  if (capture.Draws != static_cast<int>(quads.size()))
    std::printf("%s: %d draws on %d targets; the raw drawing replays the screen's %zu\n",
                name.c_str(), capture.Draws, capture.Targets, quads.size());

  host::TGpuReference reference;
  std::string error;
  if (!reference.Create(error)) {
    std::printf("%s: no raw drawing (%s)\n", name.c_str(), error.c_str());
    return;
  }
  const std::function<void()> ways[3] = {
      engineFrame, [&] { reference.DrawEach(quads, capture.ClearColor); },
      [&] { reference.DrawInstanced(quads, capture.ClearColor); }};
  for (const auto& way : ways) way();
  host::FinishOpenGl();

  std::vector<double> times[3], faults[3];
  for (int round = 0; round < Rounds; ++round) {
    for (int k = 0; k < 3; ++k) {
      const int way = (round + k) % 3;
      const int64_t faultsBefore = host::ProcessPageFaults();
      for (int frame = 0; frame < FramesPerRound; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        ways[way]();
        host::FinishOpenGl();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times[way].push_back(took.count());
      }
      faults[way].push_back(static_cast<double>(host::ProcessPageFaults() - faultsBefore) /
                            FramesPerRound);
    }
  }
  TFigures figures[3];
  for (int way = 0; way < 3; ++way) {
    figures[way].Min = *std::min_element(times[way].begin(), times[way].end());
    figures[way].Median = Median(times[way]);
    figures[way].Faults = Median(faults[way]);
  }
  std::printf(
      "%-24s %6zu quads | engine %7.2f %7.2f %7.1f | each %7.2f %7.2f %7.1f | "
      "instanced %7.2f %7.2f %7.1f | engine/each %5.2f  engine/instanced %5.2f\n",
      name.c_str(), quads.size(), figures[0].Min, figures[0].Median, figures[0].Faults,
      figures[1].Min, figures[1].Median, figures[1].Faults, figures[2].Min, figures[2].Median,
      figures[2].Faults, figures[0].Median / figures[1].Median,
      figures[0].Median / figures[2].Median);
  std::fflush(stdout);
}

std::string Container(int32_t side, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (seed * 2654435761u + i);
  return WriteArgbTexture(side, side, pixels);
}

// N sprites of 64 x 64 pixels in rows over the screen, row after row and again from the top
// a few pixels further on; sprite i shows texture i mod the count given.
void SpriteScenes(TEngineRun& run) {
  constexpr int TextureCount = 8;
  std::vector<TTexture*> textures;
  for (int i = 0; i < TextureCount; ++i) {
    const std::string name = "G2Compare" + std::to_string(i);
    host::WriteWholeFile(run.Program("Ordinary/" + name + ".tpx"), Container(64, i + 1));
    textures.push_back(GetTexture(name));
  }
  TCanvas* screen = GetScreenCanvas();
  const float unit = 1.0f / screen->PixelsPerUnit;
  const int columns = static_cast<int>(screen->Width / (64 * unit));
  const int rows = static_cast<int>(screen->Height / (64 * unit));
  auto frame = [] { RenderFrame(); };
  // Clearing and showing the screen alone.
  Compare("empty screen", frame);
  for (int count : {384, 1536, 6144}) {
    for (int used : {1, TextureCount}) {
      std::vector<TSprite*> sprites(count, nullptr);
      for (int i = 0; i < count; ++i) {
        TSprite*& sprite = sprites[i];
        CreateSprite(sprite, screen, 0);
        const int cell = i % (columns * rows), layer = i / (columns * rows);
        sprite->X = -screen->Width / 2 + (32 + 64 * (cell % columns) + 5 * layer) * unit;
        sprite->Y = -screen->Height / 2 + (32 + 64 * (cell / columns) + 3 * layer) * unit;
        sprite->Width = sprite->Height = 64 * unit;
        sprite->SetTexture(0, textures[i % used]);
        sprite->SetSegment(0, -1);
      }
      Compare(std::to_string(count) + (used == 1 ? " sprites, 1 texture" : " sprites, 8 textures"),
              frame);
      for (TSprite*& sprite : sprites) ReleaseSprite(sprite);
    }
  }
  for (TTexture* texture : textures) ReleaseTexture(texture);
}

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
  if (argc > 1) Rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) FramesPerRound = std::max(1, std::atoi(argv[2]));
  if (argc > 3) Only = argv[3];
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::printf("ms a frame: min median, then page faults a frame; %d rounds of %d frames\n", Rounds,
              FramesPerRound);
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
      SpriteScenes(run);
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
