#include "host/HostGpu.h"
#include "host/HostGpuReference.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "host/HostSdl.h"
#include "host/HostSystem.h"

namespace host {
namespace {

// Where a sampled channel comes from: one of the texture's channels, or a constant.
enum TChannel : uint8_t { chRed, chGreen, chBlue, chAlpha, chZero, chOne };

struct TFormatInfo {
  int32_t BytesPerPixel;
  GLenum Internal, Format, Type;  // the upload of a picture texture
  TChannel Texture[4];            // what a picture texture samples as (r, g, b, a)
  TChannel Target[4];             // what an RGBA8 render target of the format samples as
};

// In the order of TGpuFormat. The bytes B, G, R, A are what GL calls BGRA; GL's 5-6-5 keeps
// red in the top bits of a native 16-bit value; A8L8 holds luminance, then alpha.
// clang-format off
constexpr TFormatInfo Formats[GpuFormatCount] = {
    {4, GL_RGBA8,  GL_BGRA, GL_UNSIGNED_BYTE,        {chRed,  chGreen, chBlue, chAlpha},
                                                     {chRed,  chGreen, chBlue, chAlpha}},
    {4, GL_RGBA8,  GL_BGRA, GL_UNSIGNED_BYTE,        {chRed,  chGreen, chBlue, chOne},
                                                     {chRed,  chGreen, chBlue, chOne}},
    {2, GL_RGB565, GL_RGB,  GL_UNSIGNED_SHORT_5_6_5, {chRed,  chGreen, chBlue, chOne},
                                                     {chRed,  chGreen, chBlue, chOne}},
    {1, GL_R8,     GL_RED,  GL_UNSIGNED_BYTE,        {chZero, chZero,  chZero, chRed},
                                                     {chZero, chZero,  chZero, chAlpha}},
    {1, GL_R8,     GL_RED,  GL_UNSIGNED_BYTE,        {chRed,  chRed,   chRed,  chOne},
                                                     {chRed,  chRed,   chRed,  chOne}},
    {2, GL_RG8,    GL_RG,   GL_UNSIGNED_BYTE,        {chRed,  chRed,   chRed,  chGreen},
                                                     {chRed,  chRed,   chRed,  chAlpha}},
};
// clang-format on

void SetSwizzle(const TChannel (&channels)[4]) {
  static constexpr GLint Sources[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
  GLint swizzle[4];
  for (int i = 0; i < 4; ++i) swizzle[i] = Sources[channels[i]];
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

// Drops the errors of earlier calls, so that a check sees only its own.
void ClearGlErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}
bool GlFailed() {
  bool failed = false;
  while (glGetError() != GL_NO_ERROR) failed = true;
  return failed;
}

// The compiler's log of a shader or the linker's of a program, without its terminating NUL
// and line breaks.
template <typename GetValue, typename GetLog>
std::string InfoLog(GLuint object, GetValue getValue, GetLog getLog) {
  GLint length = 0;
  getValue(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? length : 0, '\0');
  if (length > 0) getLog(object, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// The screen is drawn straight into the window when their sizes agree; the window's row 0 is
// its bottom row, so there the vertex shaders turn clip y round (TargetFlip -1, else 1).
//
// Draws are sent in instanced batches: each instance carries its own constants as vertex
// attributes (locations 2 to 11), so a run of draws that shares every other state is one call.
// The vertex shader hands the pixel constants on unchanged (flat), and the bodies read both
// under the names they always had.
constexpr GLuint InstanceLocation = 2;
constexpr char VertexPreamble[] =
    "#version 330 core\n"
    "layout(location = 0) in vec2 Position;\n"
    "layout(location = 1) in vec2 TexCoord;\n"
    "layout(location = 2) in vec4 InstanceVertexConstants[8];\n"
    "layout(location = 10) in vec4 InstancePixelConstants[2];\n"
    "flat out vec4 DrawPixelConstants[2];\n"
    "uniform float TargetFlip;\n"
    "#define VertexConstants InstanceVertexConstants\n"
    "#define main DrawMain\n"
    "#line 1\n";
constexpr char VertexPostamble[] =
    "\n#undef main\n"
    "void main() {\n"
    "  DrawPixelConstants[0] = InstancePixelConstants[0];\n"
    "  DrawPixelConstants[1] = InstancePixelConstants[1];\n"
    "  DrawMain();\n"
    "  gl_Position.y *= TargetFlip;\n"
    "}\n";
constexpr char PixelPreamble[] =
    "#version 330 core\n"
    "flat in vec4 DrawPixelConstants[2];\n"
    "#define PixelConstants DrawPixelConstants\n"
    "uniform sampler2D Stage0, Stage1, Stage2, Stage3;\n"
    "out vec4 FragColor;\n"
    "#line 1\n";

// One draw's constants, as the instance attributes read them.
struct TInstance {
  float Vertex[VertexConstantCount][4];
  float Pixel[PixelConstantCount][4];
};
// The most instances one call draws; the attribute buffer holds that many.
constexpr size_t BatchLimit = 4096;

// Textures are made and changed on a unit of their own, so the stages keep their bindings.
constexpr GLenum WorkUnit = GL_TEXTURE0 + StageCount;

// A texture, and for a render target its framebuffer.
struct TSurface {
  GLuint Texture = 0;
  GLuint Framebuffer = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  TGpuFormat Format = gpuA8R8G8B8;
};

// A linked pair of shaders; Program 0 when the pair does not link.
struct TProgram {
  GLuint Program = 0;
  GLint TargetFlip = -1;
  float Flip = 1.0f;  // what its TargetFlip holds
};

// A software renderer builds each frame's work in blocks it allocates and frees again; with
// the C library's defaults freed memory above a threshold goes back to the system and every
// frame faults fresh pages in. Kept in the process instead, a steady frame faults none.
void KeepFreedMemory() {
  constexpr int Keep = 256 << 20;
  constexpr int LargestFromHeap = 32 << 20;
  mallopt(M_TRIM_THRESHOLD, Keep);
  mallopt(M_MMAP_THRESHOLD, LargestFromHeap);
}

class TOpenGlDevice final : public TGpuDevice {
 public:
  bool Create(int32_t width, int32_t height, bool vsync, std::string& error) override;
  void Destroy() override;
  bool IsCreated() override { return context_ != nullptr; }
  bool SupportsFormat(TGpuFormat format) override { return format < GpuFormatCount; }

  // A reset that failed leaves the device to be reset again before it draws.
  TGpuStatus TestDevice() override {
    return !context_ ? gpuLost : resetFailed_ ? gpuNotReset : gpuOk;
  }
  bool Reset(int32_t width, int32_t height) override;

  bool SetupQuads(const TGpuVertex (&quads)[QuadCount][QuadVertexCount]) override;

  TGpuTexture CreateTexture(int32_t width, int32_t height, TGpuFormat format, const void* pixels,
                            int32_t rowBytes) override;
  TGpuTexture CreateRenderTarget(int32_t width, int32_t height, TGpuFormat format) override;
  void ReleaseTexture(TGpuTexture texture) override;

  TGpuShader CreateVertexShader(const std::string& source, std::string& error) override {
    return CreateShader(GL_VERTEX_SHADER, VertexPreamble, source, VertexPostamble, error);
  }
  TGpuShader CreatePixelShader(const std::string& source, std::string& error) override {
    return CreateShader(GL_FRAGMENT_SHADER, PixelPreamble, source, "", error);
  }
  void ReleaseShader(TGpuShader shader) override;

  // OpenGL has no scene brackets.
  void BeginScene() override {}
  void SetTarget(TGpuTexture target) override;
  void Clear(uint32_t color) override;
  void SetQuad(int32_t facing) override {
    if (facing < 0 || facing >= QuadCount || facing == facing_) return;
    Flush();
    facing_ = facing;
  }
  void SetBlend(TGpuBlend blend) override;
  void SetShaders(TGpuShader vertexShader, TGpuShader pixelShader) override;
  void SetTexture(int32_t stage, TGpuTexture texture) override;
  void SetFilter(int32_t stage, TGpuFilter filter) override;
  void SetVertexConstants(const float (&constants)[VertexConstantCount][4]) override {
    std::memcpy(instance_.Vertex, constants, sizeof instance_.Vertex);
  }
  void SetPixelConstants(const float (&constants)[PixelConstantCount][4]) override {
    std::memcpy(instance_.Pixel, constants, sizeof instance_.Pixel);
  }
  void Draw() override;
  void EndScene() override { Flush(); }
  TGpuStatus Present() override;

  bool ReadPixels(TGpuTexture target, int32_t width, int32_t height, TGpuFormat format,
                  void* pixels) override;
  void ShowPicture(const uint16_t* pixels, int32_t width, int32_t height) override;

  GLuint TextureName(TGpuTexture texture) {
    auto found = surfaces_.find(texture);
    return found == surfaces_.end() ? 0 : found->second.Texture;
  }

 private:
  bool SizeFits(int32_t width, int32_t height) const {
    return width >= 1 && height >= 1 && width <= maxTextureSize_ && height <= maxTextureSize_;
  }
  TGpuTexture NewHandle() { return ++lastHandle_; }
  TGpuTexture Keep(const TSurface& surface) {
    TGpuTexture handle = NewHandle();
    surfaces_[handle] = surface;
    return handle;
  }
  TSurface* FindSurface(TGpuTexture texture);
  bool MakeTarget(int32_t width, int32_t height, TGpuFormat format, TSurface& surface);
  static void FreeSurface(TSurface& surface);
  TGpuShader CreateShader(GLenum kind, const char* preamble, const std::string& source,
                          const char* postamble, std::string& error);
  TProgram* FindProgram(TGpuShader vertexShader, TGpuShader pixelShader);
  // Sends the draws kept since the last state change as one instanced call. Everything that
  // changes a state the kept draws use, or looks at what they drew, calls it first.
  void Flush();
  // Binds the current target again after something else used the framebuffer bindings.
  void BindTarget() {
    const bool window = target_ == &backBuffer_ && direct_;
    glBindFramebuffer(GL_FRAMEBUFFER, target_ && !window ? target_->Framebuffer : 0);
    // The window's alpha stays one: nothing drawn there writes it.
    const bool alpha = !window;
    if (alpha != alphaWritten_) {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha ? GL_TRUE : GL_FALSE);
      alphaWritten_ = alpha;
    }
  }
  // Whether the back buffer can be the window itself: only when their sizes agree, else the
  // window shows it stretched.
  bool WindowFitsBackBuffer() const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
    return windowWidth == backBuffer_.Width && windowHeight == backBuffer_.Height;
  }
  // Copies a framebuffer's top-left width x height to the window's top-left corner, row 0
  // at the top, scaled to the window's size when fill is set.
  void BlitToWindow(GLuint framebuffer, int32_t width, int32_t height, bool fill);

  // The display's refresh period, for pacing presents that do not wait for it.
  int64_t RefreshPeriod() const;

  // Kept over Destroy, so a handle of an earlier device never names a new object.
  TGpuTexture lastHandle_ = 0;

  bool resetFailed_ = false;
  // With vsync asked for, a present that returns sooner than the display's refresh period
  // (no retrace to wait for, as under Xvfb or on a software renderer) is held back to it.
  bool paced_ = false;
  TFramePacer pacer_;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLint maxTextureSize_ = 0;
  GLenum rgb565_ = GL_RGB565;  // GL_RGB8 where GL has no 16-bit internal format
  GLuint samplers_[StageCount] = {};
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint instanceBuffer_ = 0;
  bool quadsReady_ = false;
  GLuint picture_ = 0;  // the texture and framebuffer ShowPicture copies from
  GLuint pictureFramebuffer_ = 0;

  TSurface backBuffer_;
  std::map<TGpuTexture, TSurface> surfaces_;
  std::map<TGpuShader, GLuint> shaders_;
  std::map<std::pair<TGpuShader, TGpuShader>, TProgram> programs_;

  // Drawing state. target_ is nullptr while the target set is unknown: nothing is drawn.
  TSurface* target_ = nullptr;
  int32_t facing_ = 0;
  TGpuShader vertexShader_ = 0;
  TGpuShader pixelShader_ = 0;
  TProgram* program_ = nullptr;
  GLuint usedProgram_ = 0;
  GLuint stageTextures_[StageCount] = {};
  TGpuFilter filters_[StageCount] = {};
  TGpuBlend blend_ = blendPremultiplied;
  // The back buffer is drawn in the window itself (see WindowFitsBackBuffer); the frame that
  // Present shows was drawn there.
  bool direct_ = false;
  bool shownDirect_ = false;
  bool alphaWritten_ = true;
  // The constants the next draw takes, and the draws not yet sent (reserved once, so a
  // frame allocates nothing).
  TInstance instance_ = {};
  std::vector<TInstance> batch_;
};

bool TOpenGlDevice::Create(int32_t width, int32_t height, bool vsync, std::string& error) {
  Destroy();
  KeepFreedMemory();
  window_ = SdlGameWindow();
  if (!window_) {
    error = "There is no game window";
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = SDL_GetError();
    return false;
  }
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    error = SDL_GetError();
    Destroy();
    return false;
  }
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available";
    Destroy();
    return false;
  }
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  paced_ = vsync;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
    rgb565_ = GL_RGB8;

  for (GLenum state : {GL_DITHER, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_MULTISAMPLE,
                       GL_SCISSOR_TEST, GL_FRAMEBUFFER_SRGB})
    glDisable(state);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glActiveTexture(WorkUnit);

  glGenSamplers(StageCount, samplers_);
  for (GLuint stage = 0; stage < StageCount; ++stage) {
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
      glSamplerParameteri(samplers_[stage], wrap, GL_CLAMP_TO_EDGE);
    glBindSampler(stage, samplers_[stage]);
    glSamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }

  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(TGpuVertex) * QuadCount * QuadVertexCount, nullptr,
               GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TGpuVertex),
                        reinterpret_cast<const void*>(offsetof(TGpuVertex, X)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TGpuVertex),
                        reinterpret_cast<const void*>(offsetof(TGpuVertex, U)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glGenBuffers(1, &instanceBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(TInstance) * BatchLimit, nullptr, GL_STREAM_DRAW);
  constexpr GLuint InstanceVectors = VertexConstantCount + PixelConstantCount;
  for (GLuint i = 0; i < InstanceVectors; ++i) {
    glVertexAttribPointer(InstanceLocation + i, 4, GL_FLOAT, GL_FALSE, sizeof(TInstance),
                          reinterpret_cast<const void*>(i * 4 * sizeof(float)));
    glVertexAttribDivisor(InstanceLocation + i, 1);
    glEnableVertexAttribArray(InstanceLocation + i);
  }
  batch_.reserve(BatchLimit);

  glGenTextures(1, &picture_);
  glGenFramebuffers(1, &pictureFramebuffer_);

  if (GlFailed() || !MakeTarget(width, height, gpuX8R8G8B8, backBuffer_)) {
    error = "Failed to create the back buffer";
    Destroy();
    return false;
  }
  SetTarget(0);
  return true;
}

void TOpenGlDevice::Destroy() {
  if (!context_) return;
  // Deleting needs the context current; the window closes the device before it goes.
  if (SDL_GL_MakeCurrent(window_, context_) == 0) {
    for (auto& [handle, surface] : surfaces_) FreeSurface(surface);
    FreeSurface(backBuffer_);
    for (auto& [pair, program] : programs_) glDeleteProgram(program.Program);
    for (auto& [handle, shader] : shaders_) glDeleteShader(shader);
    glDeleteSamplers(StageCount, samplers_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &pictureFramebuffer_);
    glDeleteTextures(1, &picture_);
    SDL_GL_MakeCurrent(window_, nullptr);
  }
  SDL_GL_DeleteContext(context_);
  TGpuTexture lastHandle = lastHandle_;
  *this = TOpenGlDevice();
  lastHandle_ = lastHandle;
}

bool TOpenGlDevice::Reset(int32_t width, int32_t height) {
  if (!context_) return false;
  Flush();
  TSurface fresh;
  resetFailed_ = !MakeTarget(width, height, gpuX8R8G8B8, fresh);
  if (resetFailed_) return false;
  FreeSurface(backBuffer_);
  backBuffer_ = fresh;
  // Whichever target is current, reading or showing the new back buffer must find it where
  // its size puts it, not where the old one was.
  direct_ = WindowFitsBackBuffer();
  shownDirect_ = direct_;
  if (target_ == &backBuffer_) glViewport(0, 0, width, height);
  BindTarget();
  return true;
}

bool TOpenGlDevice::SetupQuads(const TGpuVertex (&quads)[QuadCount][QuadVertexCount]) {
  if (!context_) return false;
  Flush();
  ClearGlErrors();
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quads, quads);
  quadsReady_ = !GlFailed();
  return quadsReady_;
}

TSurface* TOpenGlDevice::FindSurface(TGpuTexture texture) {
  if (texture == 0) return &backBuffer_;
  auto found = surfaces_.find(texture);
  return found == surfaces_.end() ? nullptr : &found->second;
}

TGpuTexture TOpenGlDevice::CreateTexture(int32_t width, int32_t height, TGpuFormat format,
                                         const void* pixels, int32_t rowBytes) {
  if (!context_ || format >= GpuFormatCount || !pixels || !SizeFits(width, height)) return 0;
  Flush();
  const TFormatInfo& info = Formats[format];
  const GLenum internal = format == gpuR5G6B5 ? rgb565_ : info.Internal;
  const size_t rowSize = static_cast<size_t>(width) * info.BytesPerPixel;
  if (rowBytes < 0 || static_cast<size_t>(rowBytes) < rowSize) return 0;

  // GL skips whole pixels between rows only; other strides are packed here first.
  std::vector<uint8_t> packed;
  GLint rowLength = 0;
  if (rowBytes % info.BytesPerPixel == 0) {
    rowLength = rowBytes / info.BytesPerPixel;
  } else {
    packed.resize(rowSize * height);
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(&packed[y * rowSize], static_cast<const uint8_t*>(pixels) + size_t(y) * rowBytes,
                  rowSize);
    pixels = packed.data();
  }

  ClearGlErrors();
  TSurface surface{0, 0, width, height, format};
  glGenTextures(1, &surface.Texture);
  glBindTexture(GL_TEXTURE_2D, surface.Texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), width, height, 0, info.Format,
               info.Type, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  SetSwizzle(info.Texture);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (GlFailed()) {
    FreeSurface(surface);
    return 0;
  }
  return Keep(surface);
}

bool TOpenGlDevice::MakeTarget(int32_t width, int32_t height, TGpuFormat format,
                               TSurface& surface) {
  if (format >= GpuFormatCount || !SizeFits(width, height)) return false;
  ClearGlErrors();
  surface = TSurface{0, 0, width, height, format};
  glGenTextures(1, &surface.Texture);
  glBindTexture(GL_TEXTURE_2D, surface.Texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  SetSwizzle(Formats[format].Target);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &surface.Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.Texture, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  BindTarget();
  if (GlFailed() || !complete) {
    FreeSurface(surface);
    return false;
  }
  return true;
}

void TOpenGlDevice::FreeSurface(TSurface& surface) {
  if (surface.Framebuffer) glDeleteFramebuffers(1, &surface.Framebuffer);
  if (surface.Texture) glDeleteTextures(1, &surface.Texture);
  surface = TSurface();
}

TGpuTexture TOpenGlDevice::CreateRenderTarget(int32_t width, int32_t height, TGpuFormat format) {
  if (!context_) return 0;
  Flush();
  TSurface surface;
  if (!MakeTarget(width, height, format, surface)) return 0;
  return Keep(surface);
}

void TOpenGlDevice::ReleaseTexture(TGpuTexture texture) {
  auto found = surfaces_.find(texture);
  if (texture == 0 || found == surfaces_.end()) return;
  Flush();
  // Deleting resets every binding of the texture and its framebuffer to 0: the stages see no
  // texture, and draws aimed at the target go nowhere instead of to the window.
  for (GLuint& bound : stageTextures_)
    if (bound == found->second.Texture) bound = 0;
  if (target_ == &found->second) target_ = nullptr;
  FreeSurface(found->second);
  surfaces_.erase(found);
  BindTarget();
}

TGpuShader TOpenGlDevice::CreateShader(GLenum kind, const char* preamble, const std::string& source,
                                       const char* postamble, std::string& error) {
  if (!context_) {
    error = "The drawing device is not created";
    return 0;
  }
  GLuint shader = glCreateShader(kind);
  const char* parts[] = {preamble, source.c_str(), postamble};
  const GLint lengths[] = {-1, static_cast<GLint>(source.size()), -1};
  glShaderSource(shader, 3, parts, lengths);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    std::string log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    error = log.empty() ? "The shader did not compile" : log;
    glDeleteShader(shader);
    return 0;
  }
  TGpuShader handle = NewHandle();
  shaders_[handle] = shader;
  return handle;
}

void TOpenGlDevice::ReleaseShader(TGpuShader shader) {
  auto found = shaders_.find(shader);
  if (shader == 0 || found == shaders_.end()) return;
  Flush();
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.first != shader && it->first.second != shader) {
      ++it;
      continue;
    }
    if (program_ == &it->second) program_ = nullptr;
    if (usedProgram_ == it->second.Program) usedProgram_ = 0;
    glDeleteProgram(it->second.Program);
    it = programs_.erase(it);
  }
  glDeleteShader(found->second);
  shaders_.erase(found);
  if (vertexShader_ == shader) vertexShader_ = 0;
  if (pixelShader_ == shader) pixelShader_ = 0;
}

TProgram* TOpenGlDevice::FindProgram(TGpuShader vertexShader, TGpuShader pixelShader) {
  auto vertex = shaders_.find(vertexShader);
  auto pixel = shaders_.find(pixelShader);
  if (vertex == shaders_.end() || pixel == shaders_.end()) return nullptr;
  auto [it, added] = programs_.try_emplace({vertexShader, pixelShader});
  TProgram& program = it->second;
  if (!added) return &program;

  GLuint linked = glCreateProgram();
  glAttachShader(linked, vertex->second);
  glAttachShader(linked, pixel->second);
  glLinkProgram(linked);
  GLint status = GL_FALSE;
  glGetProgramiv(linked, GL_LINK_STATUS, &status);
  if (!status) {
    // Kept as a pair that draws nothing; said once, since it fails the same way every time.
    std::fprintf(stderr, "Shader pair %u/%u does not link: %s\n", vertexShader, pixelShader,
                 InfoLog(linked, glGetProgramiv, glGetProgramInfoLog).c_str());
    glDeleteProgram(linked);
    return &program;
  }
  program.Program = linked;
  program.TargetFlip = glGetUniformLocation(linked, "TargetFlip");
  glUseProgram(linked);
  usedProgram_ = linked;
  glUniform1f(program.TargetFlip, program.Flip);
  for (GLint stage = 0; stage < StageCount; ++stage) {
    std::string name = "Stage" + std::to_string(stage);
    glUniform1i(glGetUniformLocation(linked, name.c_str()), stage);
  }
  return &program;
}

void TOpenGlDevice::SetTarget(TGpuTexture target) {
  if (!context_) return;
  Flush();
  target_ = FindSurface(target);
  if (target_ == &backBuffer_) {
    direct_ = WindowFitsBackBuffer();
    shownDirect_ = direct_;
  }
  BindTarget();
  if (target_) glViewport(0, 0, target_->Width, target_->Height);
}

void TOpenGlDevice::Clear(uint32_t color) {
  if (!context_ || !target_) return;
  Flush();
  auto channel = [color](int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255; };
  if (alphaWritten_) {
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  // The window: its alpha set to one with the colour.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(channel(16), channel(8), channel(0), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void TOpenGlDevice::SetBlend(TGpuBlend blend) {
  if (!context_ || blend == blend_ || (blend != blendPremultiplied && blend != blendMultiply))
    return;
  Flush();
  blend_ = blend;
  if (blend == blendPremultiplied)
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  else if (blend == blendMultiply)
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
}

void TOpenGlDevice::SetShaders(TGpuShader vertexShader, TGpuShader pixelShader) {
  if (!context_ || (vertexShader == vertexShader_ && pixelShader == pixelShader_)) return;
  Flush();
  vertexShader_ = vertexShader;
  pixelShader_ = pixelShader;
  program_ = FindProgram(vertexShader, pixelShader);
}

void TOpenGlDevice::SetTexture(int32_t stage, TGpuTexture texture) {
  if (!context_ || stage < 0 || stage >= StageCount) return;
  // The back buffer is no texture to sample.
  auto found = surfaces_.find(texture);
  GLuint name = found == surfaces_.end() ? 0 : found->second.Texture;
  if (stageTextures_[stage] == name) return;
  Flush();
  stageTextures_[stage] = name;
  glActiveTexture(GL_TEXTURE0 + stage);
  glBindTexture(GL_TEXTURE_2D, name);
  glActiveTexture(WorkUnit);
}

void TOpenGlDevice::SetFilter(int32_t stage, TGpuFilter filter) {
  if (!context_ || stage < 0 || stage >= StageCount || filters_[stage] == filter) return;
  Flush();
  filters_[stage] = filter;
  GLint mode = filter == filterPoint ? GL_NEAREST : GL_LINEAR;
  glSamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, mode);
  glSamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, mode);
}

void TOpenGlDevice::Draw() {
  if (!context_ || !quadsReady_ || !target_ || !program_ || !program_->Program) return;
  batch_.push_back(instance_);
  if (batch_.size() >= BatchLimit) Flush();
}

void TOpenGlDevice::Flush() {
  if (batch_.empty()) return;
  // The kept draws were made under the current state: every setter flushes before it
  // changes one, and a draw is kept only with a target and a working program.
  if (usedProgram_ != program_->Program) {
    glUseProgram(program_->Program);
    usedProgram_ = program_->Program;
  }
  const float flip = target_ == &backBuffer_ && direct_ ? -1.0f : 1.0f;
  if (program_->Flip != flip) {
    glUniform1f(program_->TargetFlip, flip);
    program_->Flip = flip;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch_.size() * sizeof(TInstance)),
                  batch_.data());
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, facing_ * QuadVertexCount, QuadVertexCount,
                        static_cast<GLsizei>(batch_.size()));
  batch_.clear();
}

void TOpenGlDevice::BlitToWindow(GLuint framebuffer, int32_t width, int32_t height, bool fill) {
  int windowWidth = 0, windowHeight = 0;
  SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
  int32_t toWidth = fill ? windowWidth : width;
  int32_t toHeight = fill ? windowHeight : height;
  bool same = toWidth == width && toHeight == height;
  // The window's row 0 is its bottom row: the copy turns the picture upside down.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, windowHeight, toWidth, windowHeight - toHeight,
                    GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
}

TGpuStatus TOpenGlDevice::Present() {
  if (!context_) return gpuLost;
  Flush();
  // A frame drawn in the window is there already. Otherwise the window's size has changed
  // since the last reset, and it shows the frame stretched.
  if (!shownDirect_) {
    BlitToWindow(backBuffer_.Framebuffer, backBuffer_.Width, backBuffer_.Height, true);
    // The back buffer's alpha means nothing; in the window a compositor would show it.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alphaWritten_ ? GL_TRUE : GL_FALSE);
  }
  SDL_GL_SwapWindow(window_);
  if (paced_) pacer_.Wait(RefreshPeriod());
  BindTarget();
  return gpuOk;
}

int64_t TOpenGlDevice::RefreshPeriod() const {
  constexpr int64_t Second = 1'000'000'000;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return Second / mode.refresh_rate;
  return Second / 60;  // unknown: the common rate
}

bool TOpenGlDevice::ReadPixels(TGpuTexture target, int32_t width, int32_t height, TGpuFormat format,
                               void* pixels) {
  TSurface* surface = context_ ? FindSurface(target) : nullptr;
  if (!surface || !surface->Framebuffer || !pixels || width < 1 || height < 1 ||
      width > surface->Width || height > surface->Height ||
      (format != gpuA8R8G8B8 && format != gpuR5G6B5))
    return false;
  Flush();
  const size_t count = static_cast<size_t>(width) * height;
  std::vector<uint8_t> rgba(count * 4);
  ClearGlErrors();
  // Row 0 of a target is its top row, so GL's rows come out top row first; the window's
  // come out bottom row first.
  const bool window = surface == &backBuffer_ && direct_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, window ? 0 : surface->Framebuffer);
  glReadPixels(0, window ? surface->Height - height : 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  BindTarget();
  if (GlFailed()) return false;
  if (window) {
    const size_t rowSize = static_cast<size_t>(width) * 4;
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(rgba.begin() + top * rowSize, rgba.begin() + (top + 1) * rowSize,
                       rgba.begin() + bottom * rowSize);
  }

  // What the target's format keeps of each channel, as sampling sees it.
  const TChannel(&view)[4] = Formats[surface->Format].Target;
  auto* out = static_cast<uint8_t*>(pixels);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* in = &rgba[i * 4];
    uint8_t c[4];
    for (int k = 0; k < 4; ++k) c[k] = view[k] == chZero ? 0 : view[k] == chOne ? 255 : in[view[k]];
    if (format == gpuA8R8G8B8) {
      out[i * 4 + 0] = c[2];
      out[i * 4 + 1] = c[1];
      out[i * 4 + 2] = c[0];
      out[i * 4 + 3] = c[3];
    } else {
      auto level = [](uint8_t value, unsigned top) { return (value * top + 127) / 255; };
      auto packed =
          static_cast<uint16_t>(level(c[0], 31) << 11 | level(c[1], 63) << 5 | level(c[2], 31));
      std::memcpy(out + i * 2, &packed, 2);
    }
  }
  return true;
}

void TOpenGlDevice::ShowPicture(const uint16_t* pixels, int32_t width, int32_t height) {
  if (!context_) return;
  Flush();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  alphaWritten_ = true;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (pixels && SizeFits(width, height)) {
    glBindTexture(GL_TEXTURE_2D, picture_);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(rgb565_), width, height, 0, GL_RGB,
                 GL_UNSIGNED_SHORT_5_6_5, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
    BlitToWindow(pictureFramebuffer_, width, height, false);
  }
  SDL_GL_SwapWindow(window_);
  BindTarget();
}

TOpenGlDevice openGlDevice;
TGpuDevice* installedDevice = nullptr;

}  // namespace

int32_t GpuBytesPerPixel(TGpuFormat format) {
  return format < GpuFormatCount ? Formats[format].BytesPerPixel : 0;
}

TGpuDevice& GpuDevice() {
  return installedDevice ? *installedDevice : openGlDevice;
}
void SetGpuDevice(TGpuDevice* device) {
  installedDevice = device;
}

uint32_t OpenGlTextureName(TGpuTexture texture) {
  return openGlDevice.TextureName(texture);
}

void DestroyOpenGlDevice() {
  openGlDevice.Destroy();
}
void PaintOpenGlBlack() {
  openGlDevice.ShowPicture(nullptr, 0, 0);
}

}  // namespace host
