#pragma once
// The drawing device: textures, render targets, shader programs, the eight quads, per-draw
// constants, blending and filtering, presentation and read-back.
//
// Conventions every implementation keeps:
// - Pixels are handed over top row first. Every target (render-target textures and the back
//   buffer alike) has its row 0 at the top, and a texture coordinate v of 0 samples row 0.
//   A vertex shader's clip-space y of -1 is the top row of the target.
// - Colours of Clear are 32-bit 0xAARRGGBB values.
// - A handle of 0 means "none"; creation returns 0 on failure.

#include <cstdint>
#include <string>

namespace host {

enum TGpuFormat : uint8_t {
  gpuA8R8G8B8,  // 4 bytes a pixel: B, G, R, A in memory (a little-endian 0xAARRGGBB)
  gpuX8R8G8B8,  // the same layout, alpha ignored (sampled as 1)
  gpuR5G6B5,    // 2 bytes a pixel, a little-endian 16-bit 5-6-5 value
  gpuA8,        // 1 byte: alpha; sampled as (0, 0, 0, a)
  gpuL8,        // 1 byte: luminance; sampled as (l, l, l, 1)
  gpuA8L8,      // 2 bytes: luminance then alpha; sampled as (l, l, l, a)
};
inline constexpr int GpuFormatCount = gpuA8L8 + 1;
// Bytes of one pixel of the format.
int32_t GpuBytesPerPixel(TGpuFormat format);

enum TGpuBlend : uint8_t {
  blendPremultiplied,  // source ONE, destination ONE_MINUS_SRC_ALPHA
  blendMultiply,       // source ZERO, destination SRC_COLOR
};

enum TGpuFilter : uint8_t { filterLinear, filterPoint };

enum TGpuStatus : uint8_t {
  gpuOk,        // the device draws
  gpuLost,      // the device cannot draw now; test again later
  gpuNotReset,  // the device was lost and can be reset now
};

using TGpuTexture = uint32_t;
using TGpuShader = uint32_t;

// One corner of a quad: position in units of the sprite's size (-0.5..0.5, y downwards) and
// its texture coordinate.
struct TGpuVertex {
  float X, Y, U, V;
};
inline constexpr int QuadCount = 8;
inline constexpr int QuadVertexCount = 4;  // a triangle strip: top-left, top-right,
                                           // bottom-left, bottom-right
inline constexpr int StageCount = 4;
inline constexpr int VertexConstantCount = 8;
inline constexpr int PixelConstantCount = 2;

// Shader sources are GLSL bodies. The device puts "#version 330 core" and declarations in front
// of them under which a body reads:
//   vertex shaders: layout(location = 0) in vec2 Position;
//                   layout(location = 1) in vec2 TexCoord;
//                   vec4 VertexConstants[8];   (the draw's vertex constants)
//   pixel shaders:  vec4 PixelConstants[2];    (the draw's pixel constants)
//                   uniform sampler2D Stage0, Stage1, Stage2, Stage3;  (units 0 to 3)
//                   out vec4 FragColor;
// The constants are the draw's own, read only; the device may send many draws in one call, so
// they are no uniforms. Locations 2 to 11 and names beginning with "Draw", "Instance" or
// "Target" are the device's.
// A vertex shader passes texture coordinates on as "out vec2 TexCoord0" ... "TexCoord3"; the
// pixel shader of a pair declares the same names as inputs.
class TGpuDevice {
 public:
  virtual ~TGpuDevice() = default;

  // Creates the device on the game window (which must exist) with a back buffer of the given
  // pixel size; vsync makes Present wait for the vertical retrace, or where there is none
  // to wait for, for the rest of the display's refresh period. False with the reason.
  virtual bool Create(int32_t width, int32_t height, bool vsync, std::string& error) = 0;
  // Releases everything the device made; harmless when nothing was created.
  virtual void Destroy() = 0;
  virtual bool IsCreated() = 0;
  virtual bool SupportsFormat(TGpuFormat format) = 0;

  // Lost-device cycle: what the device says now, and a reset to a new back-buffer size
  // (false when the reset failed; the device stays lost).
  virtual TGpuStatus TestDevice() = 0;
  virtual bool Reset(int32_t width, int32_t height) = 0;

  // The eight quads, in facing order; false when they could not be stored.
  virtual bool SetupQuads(const TGpuVertex (&quads)[QuadCount][QuadVertexCount]) = 0;

  // A texture of one level holding the pixels (rowBytes bytes a row, top row first).
  virtual TGpuTexture CreateTexture(int32_t width, int32_t height, TGpuFormat format,
                                    const void* pixels, int32_t rowBytes) = 0;
  // A texture that can be drawn into and then sampled; its content starts undefined.
  virtual TGpuTexture CreateRenderTarget(int32_t width, int32_t height, TGpuFormat format) = 0;
  virtual void ReleaseTexture(TGpuTexture texture) = 0;

  // 0 on failure, with the compiler's message in error.
  virtual TGpuShader CreateVertexShader(const std::string& source, std::string& error) = 0;
  virtual TGpuShader CreatePixelShader(const std::string& source, std::string& error) = 0;
  virtual void ReleaseShader(TGpuShader shader) = 0;

  // A frame: BeginScene, then for each target SetTarget and Clear, then the draws; EndScene;
  // Present (or ReadPixels of a target for a capture).
  virtual void BeginScene() = 0;
  // Draws go to the render target (0: the back buffer), over its whole size.
  virtual void SetTarget(TGpuTexture target) = 0;
  virtual void Clear(uint32_t color) = 0;
  virtual void SetQuad(int32_t facing) = 0;
  virtual void SetBlend(TGpuBlend blend) = 0;
  virtual void SetShaders(TGpuShader vertexShader, TGpuShader pixelShader) = 0;
  // 0 leaves the stage without a texture.
  virtual void SetTexture(int32_t stage, TGpuTexture texture) = 0;
  virtual void SetFilter(int32_t stage, TGpuFilter filter) = 0;
  virtual void SetVertexConstants(const float (&constants)[VertexConstantCount][4]) = 0;
  virtual void SetPixelConstants(const float (&constants)[PixelConstantCount][4]) = 0;
  // One quad (the strip of the current facing) with the current state and constants. Draws
  // may wait to be sent together; they are drawn in the order given all the same.
  virtual void Draw() = 0;
  virtual void EndScene() = 0;
  // Shows the back buffer in the window; gpuLost when the device was lost on the way.
  virtual TGpuStatus Present() = 0;

  // Copies a render target (0: the back buffer) into pixels of the format (gpuA8R8G8B8 or
  // gpuR5G6B5), width x height from the top-left corner, rows packed, top row first.
  virtual bool ReadPixels(TGpuTexture target, int32_t width, int32_t height, TGpuFormat format,
                          void* pixels) = 0;

  // Fills the window with a 16-bit 5-6-5 picture (top row first) from its top-left corner,
  // pixel for pixel, and the rest with black; with no pixels the whole window is black.
  virtual void ShowPicture(const uint16_t* pixels, int32_t width, int32_t height) = 0;
};

// The device in use: the process's OpenGL device unless a test installed one (not owned;
// nullptr restores).
TGpuDevice& GpuDevice();
void SetGpuDevice(TGpuDevice* device);

}  // namespace host
