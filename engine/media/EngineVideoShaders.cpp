// The shading table, the eight quads, and the shader programs: GLSL bodies for the device to
// compile, made the first time a sprite selects a shading that needs them.

#include <array>
#include <stdexcept>
#include <string>

#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"

const TShadingProps ShadingTable[ShadingCount] = {
    {"Default", vsTexCoord1, psDefault, 1},
    {"OnlyTint", vsTexCoord0, psOnlyTint, 0},
    {"Grayscale", vsTexCoord1, psGrayscale, 1},
    {"Sepia", vsTexCoord1, psSepia, 1},
    {"Blend1", vsTexCoord2, psBlend1, 2},
    {"Blend2", vsTexCoord3, psBlend2, 3},
    {"Blend3", vsTexCoord4, psBlend3, 4},
    {"MultiplyColor1", vsTexCoord2, psMultiplyColor1, 2},
    {"Multiply1", vsTexCoord2, psMultiply1, 2},
    {"AlphaMask", vsTexCoord2, psAlphaMask, 2},
    {"AlphaInvMask", vsTexCoord2, psAlphaInvMask, 2},
    {"Morphing", vsTexCoord2, psMorphing, 2},
    {"MapReveal", vsTexCoord4, psMapReveal, 4},
    {"MapRevealInverted", vsTexCoord4, psMapRevealInverted, 4},
    {"PropIcon", vsTexCoord2, psPropIcon, 2},
};

namespace {

// Texture coordinates sit a hair inside the texel grid's edges, as they always have.
constexpr float T0 = 0.00001f;
constexpr float T1 = 1.00001f;

}  // namespace

// Corners in strip order: top-left, top-right, bottom-left, bottom-right.
const host::TGpuVertex QuadVertices[FacingCount][host::QuadVertexCount] = {
    // facingTop
    {{-0.5f, -0.5f, T0, T0}, {0.5f, -0.5f, T1, T0}, {-0.5f, 0.5f, T0, T1}, {0.5f, 0.5f, T1, T1}},
    // facingRight
    {{-0.5f, -0.5f, T0, T1}, {0.5f, -0.5f, T0, T0}, {-0.5f, 0.5f, T1, T1}, {0.5f, 0.5f, T1, T0}},
    // facingBottom
    {{-0.5f, -0.5f, T1, T1}, {0.5f, -0.5f, T0, T1}, {-0.5f, 0.5f, T1, T0}, {0.5f, 0.5f, T0, T0}},
    // facingLeft
    {{-0.5f, -0.5f, T1, T0}, {0.5f, -0.5f, T1, T1}, {-0.5f, 0.5f, T0, T0}, {0.5f, 0.5f, T0, T1}},
    // facingTopFlipped
    {{-0.5f, -0.5f, T1, T0}, {0.5f, -0.5f, T0, T0}, {-0.5f, 0.5f, T1, T1}, {0.5f, 0.5f, T0, T1}},
    // facingRightFlipped
    {{-0.5f, -0.5f, T1, T1}, {0.5f, -0.5f, T1, T0}, {-0.5f, 0.5f, T0, T1}, {0.5f, 0.5f, T0, T0}},
    // facingBottomFlipped
    {{-0.5f, -0.5f, T0, T1}, {0.5f, -0.5f, T1, T1}, {-0.5f, 0.5f, T0, T0}, {0.5f, 0.5f, T1, T0}},
    // facingLeftFlipped
    {{-0.5f, -0.5f, T0, T0}, {0.5f, -0.5f, T0, T1}, {-0.5f, 0.5f, T1, T0}, {0.5f, 0.5f, T1, T1}},
};

namespace {

host::TGpuShader VertexShaders[VertexShaderCount] = {};
host::TGpuShader PixelShaders[PixelShaderCount] = {};
bool SetUp[ShadingCount] = {};

// The stage count each pixel shader samples (each serves exactly one shading).
int32_t PixelShaderStages(TPixelShader shader) {
  for (const TShadingProps& row : ShadingTable)
    if (row.PixelShader == shader) return row.Stages;
  return 0;
}

std::string Digit(int32_t i) {
  return std::string(1, static_cast<char>('0' + i));
}

// Every vertex shader places the quad alike: c6 and c7 hold the sprite's 2 x 3 transform in
// design units, c5 maps design units to clip space. c5.y is negative (design y grows downwards
// as clip y grows upwards on the original device); the device's clip y of -1 is the top row, so
// the sign is taken back here. Stage i's coordinate goes through its segment constant ci.
std::string MakeVertexShader(int32_t coordinates) {
  std::string source;
  for (int32_t i = 0; i < coordinates; ++i) source += "out vec2 TexCoord" + Digit(i) + ";\n";
  source +=
      "void main() {\n"
      "  vec4 c5 = VertexConstants[5];\n"
      "  vec4 c6 = VertexConstants[6];\n"
      "  vec4 c7 = VertexConstants[7];\n"
      "  vec2 p = vec2(c6.x * Position.x + c6.y * Position.y + c6.z,\n"
      "                c7.x * Position.x + c7.y * Position.y + c7.z);\n"
      "  gl_Position = vec4(p.x * c5.x, -(p.y * c5.y), c5.z, c5.w);\n";
  for (int32_t i = 0; i < coordinates; ++i) {
    const std::string c = "VertexConstants[" + Digit(i) + "]";
    source += "  TexCoord" + Digit(i) + " = vec2(TexCoord.x * " + c + ".x + " + c +
              ".z, TexCoord.y * " + c + ".y + " + c + ".w);\n";
  }
  source += "}\n";
  return source;
}

// What each pixel shader computes into r from t0..t3 (the stages' premultiplied texels), c0
// (colour times alpha, and alpha) and c1 (Factor in c1.a).
const char* PixelShaderBody(TPixelShader shader) {
  switch (shader) {
    case psDefault:
      return "  r = t0 * c0;\n";
    case psOnlyTint:
      return "  r = c0;\n";
    case psGrayscale:
      return "  vec4 p = t0 * c0;\n"
             "  float g = dot(p.rgb, vec3(0.3125, 0.4375, 0.25));\n"
             "  r = vec4(g, g, g, p.a);\n";
    case psSepia:
      return "  vec4 p = t0 * c0;\n"
             "  float g = dot(p.rgb, vec3(0.3125, 0.4375, 0.25));\n"
             "  r = vec4(g * 1.0, g * 0.9, g * 0.7, p.a);\n";
    case psBlend1:
      return "  vec4 p = t0 * c0;\n"
             "  r = p * (1.0 - t1.a) + t1;\n";
    case psBlend2:
      return "  vec4 p = t0 * c0;\n"
             "  p = p * (1.0 - t1.a) + t1;\n"
             "  r = p * (1.0 - t2.a) + t2;\n";
    case psBlend3:
      return "  vec4 p = t0 * c0;\n"
             "  p = p * (1.0 - t1.a) + t1;\n"
             "  p = p * (1.0 - t2.a) + t2;\n"
             "  r = p * (1.0 - t3.a) + t3;\n";
    case psMultiplyColor1:
      return "  r = vec4(t0.rgb * t1.rgb, t0.a) * c0;\n";
    case psMultiply1:
      return "  r = t0 * t1 * c0;\n";
    case psAlphaMask:
      return "  r = t0 * c0 * t1.a;\n";
    case psAlphaInvMask:
      return "  r = t0 * c0 * (1.0 - t1.a);\n";
    case psMorphing:
      return "  r = (c1.a * t1 + (1.0 - c1.a) * t0) * c0;\n";
    case psMapReveal:
      return "  float m = clamp(c0.a * t1.a + t0.a, 0.0, 1.0);\n"
             "  vec4 q = t2 * (1.0 - t3.a) + t3;\n"
             "  r = q * m;\n";
    case psMapRevealInverted:
      return "  float m = clamp(c0.a * t1.a + t0.a, 0.0, 1.0);\n"
             "  vec4 q = clamp(t2 * (1.0 - t3.a) + t3, 0.0, 1.0);\n"
             "  r = vec4(1.0 - q.r, 1.0 - q.g, 1.0 - q.b, 1.0) * m;\n";
    case psPropIcon:
      return "  vec4 p = t0 * c0;\n"
             "  p = p * (1.0 - t1.a) + t1;\n"
             "  float g = dot(p.rgb, vec3(0.2344, 0.3281, 0.1875));\n"
             "  r = vec4(c1.a * p.rgb + (1.0 - c1.a) * vec3(g), p.a);\n";
  }
  return "  r = c0;\n";
}

// Constants are limited to -1..1 and the result to 0..1 as the original shader registers
// were; a result without alpha is dropped, which is the alpha test.
std::string MakePixelShader(TPixelShader shader) {
  const int32_t stages = PixelShaderStages(shader);
  std::string source;
  for (int32_t i = 0; i < stages; ++i) source += "in vec2 TexCoord" + Digit(i) + ";\n";
  source +=
      "void main() {\n"
      "  vec4 c0 = clamp(PixelConstants[0], -1.0, 1.0);\n"
      "  vec4 c1 = clamp(PixelConstants[1], -1.0, 1.0);\n";
  for (int32_t i = 0; i < stages; ++i) {
    source += "  vec4 t" + Digit(i) + " = texture(Stage" + Digit(i) + ", TexCoord" + Digit(i) +
              ");\n";
  }
  source += "  vec4 r;\n";
  source += PixelShaderBody(shader);
  source +=
      "  r = clamp(r, 0.0, 1.0);\n"
      "  if (r.a <= 0.0) discard;\n"
      "  FragColor = r;\n"
      "}\n";
  return source;
}

}  // namespace

TShading ShadingByName(const std::string& name) {
  for (int i = 0; i < ShadingCount; ++i)
    if (name == ShadingTable[i].Name) return static_cast<TShading>(i);
  return shadingDefault;
}

const std::string& GetVertexShaderSource(TVertexShader shader) {
  static const std::array<std::string, VertexShaderCount> sources = [] {
    std::array<std::string, VertexShaderCount> all;
    for (int i = 0; i < VertexShaderCount; ++i) all[i] = MakeVertexShader(i);
    return all;
  }();
  return sources[shader < VertexShaderCount ? shader : 0];
}

const std::string& GetPixelShaderSource(TPixelShader shader) {
  static const std::array<std::string, PixelShaderCount> sources = [] {
    std::array<std::string, PixelShaderCount> all;
    for (int i = 0; i < PixelShaderCount; ++i) all[i] = MakePixelShader(static_cast<TPixelShader>(i));
    return all;
  }();
  return sources[shader < PixelShaderCount ? shader : 0];
}

namespace {

// Makes the shader of a slot anew from its source; the compiler's message goes to the log.
template <class TCreate>
bool BuildShader(const char* track, host::TGpuShader& slot, const std::string& source,
                 TCreate create) {
  PushExecutionTrack(track);
  host::TGpuDevice& device = host::GpuDevice();
  if (slot != 0) device.ReleaseShader(slot);
  std::string error;
  slot = create(device, source, error);
  if (slot == 0 && !error.empty()) AddLogMessage(error);
  PopExecutionTrack();
  return slot != 0;
}

}  // namespace

bool BuildVertexShader(TVertexShader shader) {
  return BuildShader("Creating vertex shader", VertexShaders[shader],
                     GetVertexShaderSource(shader),
                     [](host::TGpuDevice& device, const std::string& source, std::string& error) {
                       return device.CreateVertexShader(source, error);
                     });
}

bool BuildPixelShader(TPixelShader shader) {
  return BuildShader("Creating pixel shader", PixelShaders[shader], GetPixelShaderSource(shader),
                     [](host::TGpuDevice& device, const std::string& source, std::string& error) {
                       return device.CreatePixelShader(source, error);
                     });
}

void SetupShading(TShading shading) {
  PushExecutionTrack("Setting up shading");
  const TShadingProps& row = ShadingTable[shading];
  if (VertexShaders[row.VertexShader] == 0 && !BuildVertexShader(row.VertexShader))
    throw std::runtime_error("Failed to create vertex shader");
  if (PixelShaders[row.PixelShader] == 0 && !BuildPixelShader(row.PixelShader))
    throw std::runtime_error("Failed to create pixel shader");
  SetUp[shading] = true;
  PopExecutionTrack();
}

bool IsShadingSetUp(TShading shading) {
  return shading < ShadingCount && SetUp[shading];
}

host::TGpuShader GetVertexShader(TVertexShader shader) {
  return shader < VertexShaderCount ? VertexShaders[shader] : 0;
}

host::TGpuShader GetPixelShader(TPixelShader shader) {
  return shader < PixelShaderCount ? PixelShaders[shader] : 0;
}

void ReleaseShaders() {
  host::TGpuDevice& device = host::GpuDevice();
  if (device.IsCreated()) {
    device.SetShaders(0, 0);
    for (host::TGpuShader& shader : PixelShaders) {
      if (shader != 0) device.ReleaseShader(shader);
    }
    for (host::TGpuShader& shader : VertexShaders) {
      if (shader != 0) device.ReleaseShader(shader);
    }
  }
  for (host::TGpuShader& shader : PixelShaders) shader = 0;
  for (host::TGpuShader& shader : VertexShaders) shader = 0;
  for (bool& flag : SetUp) flag = false;
}
