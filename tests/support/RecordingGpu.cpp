/*
 * Stands in for the graphics device and draws nothing: it writes calls down as text, hands out
 * handles and keeps the textures and shaders behind them. The Set functions change one current
 * state, and Draw stores a copy of it, so a test can check what each draw would have used. Flags
 * make chosen calls fail, and queues script the answers of TestDevice and Present. Reading pixels
 * back gives the target's last clear colour.
 */
#include "tests/support/RecordingGpu.h"

#include <cstdio>
#include <cstring>

namespace testing_support {

namespace {

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Takes the scripted answers in order, one a call, and answers gpuOk once they run out.
host::TGpuStatus Next(std::deque<host::TGpuStatus>& answers) {
  if (answers.empty()) return host::gpuOk;
  host::TGpuStatus answer = answers.front();
  answers.pop_front();
  return answer;
}

// Drops the low bits of each channel without rounding: 0xFFC8A050 has 200, 160 and 80, which
// become 25, 40 and 10 and pack to 0xCD0A.
uint16_t To565(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace

const char* GpuFormatName(host::TGpuFormat format) {
  // The names are indexed by the format's value, so they must follow the order of TGpuFormat.
  static const char* const names[host::GpuFormatCount] = {"A8R8G8B8", "X8R8G8B8", "R5G6B5",
                                                          "A8",       "L8",       "A8L8"};
  return format < host::GpuFormatCount ? names[format] : "?";
}

// The object installs itself as the device for its whole life, and its destructor takes it out
// again. It therefore has to outlive the code that draws through it.
TRecordingGpu::TRecordingGpu() {
  host::SetGpuDevice(this);
}

TRecordingGpu::~TRecordingGpu() {
  host::SetGpuDevice(nullptr);
}

// Matches the start of the text, so "SetTarget 1" also counts "SetTarget 12", and an empty prefix
// counts every call.
int32_t TRecordingGpu::Count(const std::string& prefix) const {
  int32_t count = 0;
  for (const std::string& call : Calls)
    if (call.compare(0, prefix.size(), prefix) == 0) ++count;
  return count;
}

// Forgets the recorded lines and draws but leaves DrawCount, PresentCount, the live textures and
// the current state as they are.
void TRecordingGpu::ClearCalls() {
  Calls.clear();
  Draws.clear();
}

void TRecordingGpu::Record(std::string call) {
  if (RecordCalls) Calls.push_back(std::move(call));
}

bool TRecordingGpu::Create(int32_t width, int32_t height, bool vsync, std::string& error) {
  Record("Create " + Size(width, height) + (vsync ? " vsync" : " immediate"));
  // A failed creation leaves Created and the size untouched.
  if (FailCreate) {
    error = "no display";
    return false;
  }
  Created = true;
  resetFailed_ = false;
  Width = width;
  Height = height;
  Vsync = vsync;
  return true;
}

void TRecordingGpu::Destroy() {
  Record("Destroy");
  // What the caller had not released is counted before the maps are emptied, so a test can find
  // leaks after the device is gone.
  TexturesLeftAtDestroy = Textures.size();
  ShadersLeftAtDestroy = Shaders.size();
  Textures.clear();
  Shaders.clear();
  Created = false;
}

host::TGpuStatus TRecordingGpu::TestDevice() {
  // The scripted answers come first, even after a failed reset.
  Record("TestDevice");
  // Unscripted, the device answers like the real one: a failed reset must be tried again.
  if (TestAnswers.empty() && resetFailed_) return host::gpuNotReset;
  return Next(TestAnswers);
}

bool TRecordingGpu::Reset(int32_t width, int32_t height) {
  Record("Reset " + Size(width, height));
  // The failure is remembered until a later Reset or Create succeeds.
  resetFailed_ = FailReset;
  if (FailReset) return false;
  Width = width;
  Height = height;
  return true;
}

bool TRecordingGpu::SetupQuads(
    const host::TGpuVertex (&quads)[host::QuadCount][host::QuadVertexCount]) {
  Record("SetupQuads");
  if (FailQuads) return false;
  std::memcpy(Quads, quads, sizeof Quads);
  return true;
}

// Shared by textures and render targets. A failure is recorded with the size and format asked for,
// returns handle 0 and uses up no number, so later handles don't shift.
host::TGpuTexture TRecordingGpu::AddTexture(const char* call, int32_t width, int32_t height,
                                            host::TGpuFormat format, bool fail) {
  const std::string what = Size(width, height) + " " + GpuFormatName(format);
  if (fail || width < 1 || height < 1) {
    Record(std::string(call) + " failed " + what);
    return 0;
  }
  const host::TGpuTexture handle = nextTexture_++;
  Record(std::string(call) + " " + std::to_string(handle) + " " + what);
  TRecordedTexture& texture = Textures[handle];
  texture.Width = width;
  texture.Height = height;
  texture.Format = format;
  return handle;
}

host::TGpuTexture TRecordingGpu::CreateTexture(int32_t width, int32_t height,
                                               host::TGpuFormat format, const void* pixels,
                                               int32_t rowBytes) {
  const host::TGpuTexture handle =
      AddTexture("CreateTexture", width, height, format, FailTextures || pixels == nullptr);
  if (handle == 0) return 0;
  TRecordedTexture& texture = Textures[handle];
  // The copy is stored without padding. Three A8R8G8B8 pixels make a row of 12 bytes; with
  // rowBytes of 16 the last 4 of each source row are skipped. The source must hold at least a full
  // row at each step of rowBytes.
  const size_t row = static_cast<size_t>(width) * static_cast<size_t>(host::GpuBytesPerPixel(format));
  texture.Pixels.resize(row * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(texture.Pixels.data() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(pixels) +
                    static_cast<size_t>(rowBytes) * static_cast<size_t>(y),
                row);
  }
  return handle;
}

host::TGpuTexture TRecordingGpu::CreateRenderTarget(int32_t width, int32_t height,
                                                    host::TGpuFormat format) {
  // FailCaptureTargets hits just the R5G6B5 targets, so a test can let the others succeed.
  const bool fail = FailRenderTargets || (FailCaptureTargets && format == host::gpuR5G6B5);
  const host::TGpuTexture handle = AddTexture("CreateRenderTarget", width, height, format, fail);
  if (handle != 0) Textures[handle].RenderTarget = true;
  return handle;
}

// A handle that isn't known is recorded too, and nothing is erased.
void TRecordingGpu::ReleaseTexture(host::TGpuTexture texture) {
  Record("ReleaseTexture " + std::to_string(texture));
  Textures.erase(texture);
}

// Both kinds of shader draw their handles from one counter, so a vertex and a pixel shader don't
// share a number. The source is kept by handle, but it isn't compiled; an error comes from the
// fail flag alone.
host::TGpuShader TRecordingGpu::MakeShader(const char* kind, const std::string& source,
                                           bool fail, std::string& error) {
  if (fail) {
    Record(std::string("Create") + kind + "Shader failed");
    error = "0:1: syntax error";
    return 0;
  }
  const host::TGpuShader handle = nextShader_++;
  Record(std::string("Create") + kind + "Shader " + std::to_string(handle));
  Shaders[handle] = source;
  return handle;
}

host::TGpuShader TRecordingGpu::CreateVertexShader(const std::string& source, std::string& error) {
  return MakeShader("Vertex", source, FailVertexShaders, error);
}

host::TGpuShader TRecordingGpu::CreatePixelShader(const std::string& source, std::string& error) {
  return MakeShader("Pixel", source, FailPixelShaders, error);
}

void TRecordingGpu::ReleaseShader(host::TGpuShader shader) {
  Record("ReleaseShader " + std::to_string(shader));
  Shaders.erase(shader);
}

void TRecordingGpu::BeginScene() {
  Record("BeginScene");
}

void TRecordingGpu::SetTarget(host::TGpuTexture target) {
  // Checking RecordCalls here avoids building the text when nothing is recorded. The state below
  // changes either way, so draws recorded later still see it.
  if (RecordCalls) Record("SetTarget " + std::to_string(target));
  current_.Target = target;
}

void TRecordingGpu::Clear(uint32_t color) {
  if (RecordCalls) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", color);
    Record(std::string("Clear ") + text);
  }
  // The colour goes to the current target if its handle is a live texture, and otherwise to the
  // back buffer, where ReadPixels finds it again.
  auto it = Textures.find(current_.Target);
  if (it != Textures.end())
    it->second.ClearColor = color;
  else
    backBufferClear_ = color;
}

void TRecordingGpu::SetQuad(int32_t facing) {
  if (RecordCalls) Record("SetQuad " + std::to_string(facing));
  current_.Facing = facing;
}

void TRecordingGpu::SetBlend(host::TGpuBlend blend) {
  if (RecordCalls) Record("SetBlend " + std::to_string(blend));
  current_.Blend = blend;
}

void TRecordingGpu::SetShaders(host::TGpuShader vertexShader, host::TGpuShader pixelShader) {
  if (RecordCalls)
    Record("SetShaders " + std::to_string(vertexShader) + " " + std::to_string(pixelShader));
  current_.VertexShader = vertexShader;
  current_.PixelShader = pixelShader;
}

void TRecordingGpu::SetTexture(int32_t stage, host::TGpuTexture texture) {
  if (RecordCalls) Record("SetTexture " + std::to_string(stage) + " " + std::to_string(texture));
  // A stage out of range shows up in the calls but leaves the state alone, which keeps the write
  // inside the array.
  if (stage >= 0 && stage < host::StageCount) current_.Textures[stage] = texture;
}

void TRecordingGpu::SetFilter(int32_t stage, host::TGpuFilter filter) {
  if (RecordCalls)
    Record("SetFilter " + std::to_string(stage) +
           (filter == host::filterPoint ? " point" : " linear"));
  if (stage >= 0 && stage < host::StageCount) current_.Filters[stage] = filter;
}

// Constants leave no line in Calls; a test finds them in the state stored with each draw.
void TRecordingGpu::SetVertexConstants(const float (&constants)[host::VertexConstantCount][4]) {
  std::memcpy(current_.VertexConstants, constants, sizeof current_.VertexConstants);
}

void TRecordingGpu::SetPixelConstants(const float (&constants)[host::PixelConstantCount][4]) {
  std::memcpy(current_.PixelConstants, constants, sizeof current_.PixelConstants);
}

// DrawCount goes up even with recording off, so long runs can count draws without storing them.
// The state is pushed by value, so later Set calls don't alter an earlier draw.
void TRecordingGpu::Draw() {
  ++DrawCount;
  if (!RecordCalls) return;
  Record("Draw");
  Draws.push_back(current_);
}

void TRecordingGpu::EndScene() {
  Record("EndScene");
}

// PresentCount rises whatever the answer is, including a scripted failure.
host::TGpuStatus TRecordingGpu::Present() {
  Record("Present");
  ++PresentCount;
  return Next(PresentAnswers);
}

// Fills the whole buffer with one colour, as draws leave no pixels behind. A failed read is still
// recorded and leaves the buffer untouched.
bool TRecordingGpu::ReadPixels(host::TGpuTexture target, int32_t width, int32_t height,
                               host::TGpuFormat format, void* pixels) {
  Record("ReadPixels " + std::to_string(target) + " " + Size(width, height));
  if (FailReadPixels || width < 1 || height < 1) return false;
  auto it = Textures.find(target);
  const uint32_t color = it != Textures.end() ? it->second.ClearColor : backBufferClear_;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (format == host::gpuR5G6B5) {
    auto* out = static_cast<uint16_t*>(pixels);
    for (size_t i = 0; i < count; ++i) out[i] = To565(color);
  } else {
    // Formats other than R5G6B5 are written as 32-bit values, so the buffer needs four bytes for
    // each pixel.
    auto* out = static_cast<uint32_t*>(pixels);
    for (size_t i = 0; i < count; ++i) out[i] = color;
  }
  return true;
}

void TRecordingGpu::ShowPicture(const uint16_t* pixels, int32_t width, int32_t height) {
  Record("ShowPicture " + Size(width, height));
  ++ShowPictureCount;
  PictureWidth = width;
  PictureHeight = height;
  // Null pixels give an empty Picture, while the size and the count are still noted. Otherwise the
  // rows must follow each other without padding, and the copy stays valid after the caller's
  // buffer changes.
  Picture.assign(pixels, pixels + (pixels ? static_cast<size_t>(width) * height : 0));
}

}  // namespace testing_support
