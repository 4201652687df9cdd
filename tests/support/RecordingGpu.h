#pragma once
// A drawing device that draws nothing: it writes down what it is asked, keeps the textures it
// was given, and fails or loses itself when a test says so. Installed as the device for its
// lifetime.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/HostGpu.h"

namespace testing_support {

struct TRecordedTexture {
  int32_t Width = 0;
  int32_t Height = 0;
  host::TGpuFormat Format = host::gpuA8R8G8B8;
  bool RenderTarget = false;
  std::vector<uint8_t> Pixels;  // packed rows, top row first; empty for a render target
  uint32_t ClearColor = 0;      // a render target's last clear
};

// The state one Draw saw.
struct TRecordedDraw {
  host::TGpuTexture Target = 0;
  int32_t Facing = -1;
  host::TGpuBlend Blend = host::blendPremultiplied;
  host::TGpuShader VertexShader = 0;
  host::TGpuShader PixelShader = 0;
  host::TGpuTexture Textures[host::StageCount] = {};
  host::TGpuFilter Filters[host::StageCount] = {};
  float VertexConstants[host::VertexConstantCount][4] = {};
  float PixelConstants[host::PixelConstantCount][4] = {};
};

class TRecordingGpu : public host::TGpuDevice {
 public:
  // What the device does.
  bool Formats[host::GpuFormatCount] = {true, true, true, true, true, true};
  bool FailCreate = false;
  bool FailQuads = false;
  bool FailReset = false;
  bool FailTextures = false;       // CreateTexture
  bool FailRenderTargets = false;  // CreateRenderTarget of every format
  bool FailCaptureTargets = false; // CreateRenderTarget of R5G6B5 only
  bool FailVertexShaders = false;
  bool FailPixelShaders = false;
  bool FailReadPixels = false;
  // Answered in turn; once empty, gpuNotReset after a failed reset and gpuOk otherwise.
  std::deque<host::TGpuStatus> TestAnswers;
  std::deque<host::TGpuStatus> PresentAnswers;  // the same for Present
  // Off: only the counters below and the textures are kept (for benchmarks).
  bool RecordCalls = true;

  // What it saw. Calls read like "Create 1920x1080 vsync", "CreateTexture 3 1x1 A8R8G8B8",
  // "CreateRenderTarget 4 120x90 A8R8G8B8", "ReleaseTexture 4", "CreateVertexShader 1",
  // "ReleaseShader 1", "Reset 1536x864", "TestDevice", "BeginScene", "SetTarget 4",
  // "Clear FF000000", "SetQuad 2", "SetBlend 1", "SetShaders 1 2", "SetTexture 0 3",
  // "SetFilter 0 point", "Draw", "EndScene", "Present", "ReadPixels 5 1535x864",
  // "ShowPicture 1536x864", "Destroy".
  std::vector<std::string> Calls;
  std::vector<TRecordedDraw> Draws;
  std::map<host::TGpuTexture, TRecordedTexture> Textures;  // those not released
  std::map<host::TGpuShader, std::string> Shaders;         // sources of those not released
  int32_t DrawCount = 0;
  int32_t PresentCount = 0;
  bool Created = false;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Vsync = false;
  // Textures and shaders still held when the device was destroyed.
  size_t TexturesLeftAtDestroy = 0;
  size_t ShadersLeftAtDestroy = 0;
  // The last picture shown, and how often one was.
  std::vector<uint16_t> Picture;
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  int32_t ShowPictureCount = 0;

  TRecordingGpu();
  ~TRecordingGpu() override;

  // The calls whose text begins with prefix.
  int32_t Count(const std::string& prefix) const;
  // Forgets the calls and draws seen so far.
  void ClearCalls();

  bool Create(int32_t width, int32_t height, bool vsync, std::string& error) override;
  void Destroy() override;
  bool IsCreated() override { return Created; }
  bool SupportsFormat(host::TGpuFormat format) override { return Formats[format]; }
  host::TGpuStatus TestDevice() override;
  bool Reset(int32_t width, int32_t height) override;
  bool SetupQuads(const host::TGpuVertex (&quads)[host::QuadCount][host::QuadVertexCount]) override;
  host::TGpuTexture CreateTexture(int32_t width, int32_t height, host::TGpuFormat format,
                                  const void* pixels, int32_t rowBytes) override;
  host::TGpuTexture CreateRenderTarget(int32_t width, int32_t height,
                                       host::TGpuFormat format) override;
  void ReleaseTexture(host::TGpuTexture texture) override;
  host::TGpuShader CreateVertexShader(const std::string& source, std::string& error) override;
  host::TGpuShader CreatePixelShader(const std::string& source, std::string& error) override;
  void ReleaseShader(host::TGpuShader shader) override;
  void BeginScene() override;
  void SetTarget(host::TGpuTexture target) override;
  void Clear(uint32_t color) override;
  void SetQuad(int32_t facing) override;
  void SetBlend(host::TGpuBlend blend) override;
  void SetShaders(host::TGpuShader vertexShader, host::TGpuShader pixelShader) override;
  void SetTexture(int32_t stage, host::TGpuTexture texture) override;
  void SetFilter(int32_t stage, host::TGpuFilter filter) override;
  void SetVertexConstants(const float (&constants)[host::VertexConstantCount][4]) override;
  void SetPixelConstants(const float (&constants)[host::PixelConstantCount][4]) override;
  void Draw() override;
  void EndScene() override;
  host::TGpuStatus Present() override;
  // Fills the pixels with the target's last clear colour.
  bool ReadPixels(host::TGpuTexture target, int32_t width, int32_t height,
                  host::TGpuFormat format, void* pixels) override;
  void ShowPicture(const uint16_t* pixels, int32_t width, int32_t height) override;

  host::TGpuVertex Quads[host::QuadCount][host::QuadVertexCount] = {};

 private:
  void Record(std::string call);
  // A new texture of the device, recorded as the call; 0 (recorded as failed) when fail.
  host::TGpuTexture AddTexture(const char* call, int32_t width, int32_t height,
                               host::TGpuFormat format, bool fail);
  host::TGpuShader MakeShader(const char* kind, const std::string& source, bool fail,
                              std::string& error);

  TRecordedDraw current_;
  bool resetFailed_ = false;
  uint32_t backBufferClear_ = 0;
  uint32_t nextTexture_ = 1;
  uint32_t nextShader_ = 1;
};

// The name of a device format, as the calls spell it.
const char* GpuFormatName(host::TGpuFormat format);

}  // namespace testing_support
