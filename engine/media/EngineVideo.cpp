// The renderer: the drawing device's start and stop, the lost-device cycle, and the frame that
// draws every canvas and every visible sprite, or captures the frame into a 16-bit picture.

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/media/EngineVideoInternal.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"

namespace {

// Runs the device through a start, a per-frame cycle and a stop. PrepareRendering first tries to
// bring back a lost device, then RenderFrame draws the canvases in list order and presents them or
// reads them back. These file-level flags link the steps: RenderFrame and AdjustRendererToWindow
// do nothing until Initialized is set, and RenderFrame also skips while DeviceLost is set. Losing
// the device unloads the canvas targets, and the next drawn frame loads them again.
bool Initialized = false;
bool DeviceCreated = false;
bool DeviceLost = false;
// The back buffer's size the device was made or last reset with.
int32_t BackBufferWidth = 0;
int32_t BackBufferHeight = 0;
// Read from the device at start; FinalizeVideo leaves them as they are, so they keep their last
// values after a stop.
bool A8Supported = false;
bool L8Supported = false;
bool A8L8Supported = false;

// The device keeps its fixed states itself (no culling, depth or dithering, clamped samplers,
// blending on, the alpha test inside the pixel shaders); this step only marks the track.
void SetDeviceDefaults() {
  PushExecutionTrack("Setting device defaults");
  PopExecutionTrack();
}

// The screen canvas is passed over because it draws into the window or a capture target, not into
// its own Target. RenderFrame reloads the others once the device is back.
void ReleaseRenderTargets() {
  PushExecutionTrack("Releasing render targets");
  TCanvas* screen = GetScreenCanvas();
  TContainer& canvases = GetCanvases();
  for (TItem* item = canvases.GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* canvas = static_cast<TCanvas*>(item);
    if (canvas != screen && canvas->Target->Loaded) canvas->Target->Unload();
  }
  PopExecutionTrack();
}

void ReleaseLostDeviceResources() {
  PushExecutionTrack("Releasing lost device resources");
  ReleaseRenderTargets();
  PopExecutionTrack();
}

// Uses the stored back buffer size, so callers refresh that first. On failure DeviceLost keeps its
// value, and a later PrepareRendering can try again.
bool ResetDevice() {
  if (!host::GpuDevice().Reset(BackBufferWidth, BackBufferHeight)) return false;
  DeviceLost = false;
  AdjustScreenCanvas();
  SetDeviceDefaults();
  return true;
}

// A canvas without width or height gets a factor of 0 instead of a division by zero.
float Inverse(float numerator, float value) {
  return value != 0.0f ? numerator / value : 0.0f;
}

// What this frame last handed the device, so each state is set only when it changes.
struct TStageState {
  TTexture* Texture = nullptr;
  // Segment 0 is a real index, so a separate flag has to say that the stage's constants were never
  // written for its current texture.
  bool HasSegment = false;
  int32_t Segment = 0;
  host::TGpuFilter Filter = host::filterLinear;
};

// One instance spans all canvases of a frame. The -1 values match no facing, blend or shading, so
// the first sprite drawn sets all three.
struct TFrameState {
  int32_t Facing = -1;
  int32_t Blend = -1;
  int32_t Shading = -1;
  host::TGpuShader VertexShader = 0;
  host::TGpuShader PixelShader = 0;
  TStageState Stages[host::StageCount];
  // Rows 0 to 3 hold each stage's segment mapping, row 4 stays (0, 0, 0, 1), row 5 is the canvas
  // scale, and rows 6 and 7 place the sprite.
  float VertexConstants[host::VertexConstantCount][4] = {};
  float PixelConstants[host::PixelConstantCount][4] = {};
};

// A capture target that goes again however the frame ends.
class TCaptureTarget {
 public:
  explicit TCaptureTarget(host::TGpuTexture texture) : Texture(texture) {}
  // A copy would release the same device texture twice.
  TCaptureTarget(const TCaptureTarget&) = delete;
  TCaptureTarget& operator=(const TCaptureTarget&) = delete;
  ~TCaptureTarget() {
    if (Texture != 0) host::GpuDevice().ReleaseTexture(Texture);
  }
  const host::TGpuTexture Texture;
};

// Compares the sprite with the state and sends only differences for facing, blend, shaders,
// textures and filters; the constants and the draw call go out for every sprite. State must always
// mirror the device, so a device call added here needs its matching state update.
void DrawSprite(host::TGpuDevice& device, TFrameState& state, const TCanvas& canvas,
                TSprite& sprite, TEmptyTexture* empty) {
  const int32_t facing = sprite.Facing < FacingCount ? sprite.Facing : facingTop;
  if (facing != state.Facing) {
    device.SetQuad(facing);
    state.Facing = facing;
  }
  const int32_t blend = sprite.Blend == 1 ? 1 : 0;
  if (blend != state.Blend) {
    device.SetBlend(blend == 1 ? host::blendMultiply : host::blendPremultiplied);
    state.Blend = blend;
  }
  const TShading shading = sprite.Shading < ShadingCount ? sprite.Shading : shadingDefault;
  const TShadingProps& row = ShadingTable[shading];
  if (shading != state.Shading) {
    // Shaders not built at start are made on first use, before the two lookups below need them.
    if (!IsShadingSetUp(shading)) SetupShading(shading);
    const host::TGpuShader vertexShader = GetVertexShader(row.VertexShader);
    const host::TGpuShader pixelShader = GetPixelShader(row.PixelShader);
    // Two shadings may share a shader pair, in which case only the recorded shading changes.
    if (vertexShader != state.VertexShader || pixelShader != state.PixelShader) {
      device.SetShaders(vertexShader, pixelShader);
      state.VertexShader = vertexShader;
      state.PixelShader = pixelShader;
    }
    state.Shading = shading;
  }

  // The quad at exactly its stage-0 segment's pixel size, sampled by point, when it is drawn
  // within a pixel of that size unturned.
  float sx = sprite.Scale * sprite.Width;
  float sy = sprite.Scale * sprite.Height;
  bool snapped = false;
  const TTexture* first = sprite.Stages[0].Texture;
  const float pixelsPerUnit = canvas.PixelsPerUnit;
  if (sprite.PixelExact && row.Stages >= 1 && first != nullptr && sprite.Rotation == 0.0f &&
      pixelsPerUnit > 0.0f) {
    const TPoint segment = first->GetSegmentSize(sprite.Stages[0].Segment);
    // Both axes must be within a pixel. At 1.5 pixels per unit, a 64-pixel segment on a 42.5-unit
    // quad covers 63.75 pixels, so sx becomes 64 / 1.5, about 42.67 units, and the quad covers
    // exactly 64.
    if (std::fabs(segment.X - pixelsPerUnit * sx) < 1.0f &&
        std::fabs(segment.Y - pixelsPerUnit * sy) < 1.0f) {
      sx = segment.X / pixelsPerUnit;
      sy = segment.Y / pixelsPerUnit;
      snapped = true;
    }
  }
  float m11 = sx, m12 = 0.0f, m21 = 0.0f, m22 = sy;
  if (sprite.Rotation != 0.0f) {
    // Positive angles turn clockwise on screen, where y grows downwards.
    const float t = sprite.Rotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(t);
    const float s = std::sin(t);
    // Scaling comes before rotation. At 90 degrees c is 0 and s is 1, so the quad's rightward axis
    // (1, 0) becomes (0, sx), which points down.
    m11 = c * sx;
    m12 = -s * sy;
    m21 = s * sx;
    m22 = c * sy;
  }
  float(&vc)[host::VertexConstantCount][4] = state.VertexConstants;
  vc[6][0] = m11;
  vc[6][1] = m12;
  vc[6][2] = sprite.X;
  vc[6][3] = 0.0f;
  vc[7][0] = m21;
  vc[7][1] = m22;
  vc[7][2] = sprite.Y;
  vc[7][3] = 0.0f;

  float(&pc)[host::PixelConstantCount][4] = state.PixelConstants;
  // Colour is multiplied by alpha to suit premultiplied blending: pure red at alpha 0.25 is sent
  // as (0.25, 0, 0, 0.25).
  pc[0][0] = sprite.Color.R * sprite.Alpha;
  pc[0][1] = sprite.Color.G * sprite.Alpha;
  pc[0][2] = sprite.Color.B * sprite.Alpha;
  pc[0][3] = sprite.Alpha;
  pc[1][3] = sprite.Factor;

  // Stages beyond the shading's count keep their old textures, and the state still records them
  // correctly.
  for (int32_t i = 0; i < row.Stages; ++i) {
    TStageState& stage = state.Stages[i];
    TTexture* shown = sprite.Stages[i].Texture;
    TTexture* texture = shown != nullptr && shown->Loaded ? shown : empty;
    if (texture != stage.Texture) {
      device.SetTexture(i, texture != nullptr ? texture->DeviceTexture : 0);
      stage.Texture = texture;
      // The same index in another texture can mean another rectangle, so the mapping must be
      // worked out again.
      stage.HasSegment = false;
    }
    const int32_t index = sprite.Stages[i].Segment;
    if (!stage.HasSegment || index != stage.Segment) {
      stage.HasSegment = true;
      stage.Segment = index;
      // Without a segment the identity mapping shows the whole texture. A segment covering pixels
      // 32 to 64 of a 128-pixel width has scale 0.25 and offset 0.25, so u = 1 lands at 0.5.
      const TSegment* segment = texture != nullptr ? texture->GetSegment(index) : nullptr;
      vc[i][0] = segment ? segment->ScaleU : 1.0f;
      vc[i][1] = segment ? segment->ScaleV : 1.0f;
      vc[i][2] = segment ? segment->OffsetU : 0.0f;
      vc[i][3] = segment ? segment->OffsetV : 0.0f;
    }
    const host::TGpuFilter filter = i == 0 && snapped ? host::filterPoint : host::filterLinear;
    if (filter != stage.Filter) {
      device.SetFilter(i, filter);
      stage.Filter = filter;
    }
  }
  // Whole arrays are sent, so rows skipped above still carry the values of earlier sprites.
  device.SetVertexConstants(vc);
  device.SetPixelConstants(pc);
  device.Draw();
}

// Packs a capture of width x height 16-bit pixels into the picture, which is one pixel wider
// when the width is odd; that column stays black.
bool MakeCapturePicture(const std::vector<uint16_t>& pixels, int32_t width, int32_t height,
                        host::TImageData& image) {
  const int32_t evenWidth = width + (width & 1);
  if (!host::CreateImage(evenWidth, height, host::imageR5G6B5, image)) return false;
  for (int32_t y = 0; y < height; ++y) {
    // Rows are copied singly because source rows are packed while picture rows are RowBytes apart:
    // a width of 5 copies 10 bytes into a row 6 pixels wide.
    std::memcpy(image.Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(image.RowBytes),
                pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                static_cast<size_t>(width) * 2);
  }
  return true;
}

}  // namespace

bool IsA8Supported() {
  return A8Supported;
}
bool IsL8Supported() {
  return L8Supported;
}
bool IsA8L8Supported() {
  return A8L8Supported;
}

void SetFormatSupport(bool a8, bool l8, bool a8l8) {
  A8Supported = a8;
  L8Supported = l8;
  A8L8Supported = a8l8;
}

void InitializeVideo() {
  PushExecutionTrack("Initializing Video");
  host::TGpuDevice& device = host::GpuDevice();
  GetWindowSize(BackBufferWidth, BackBufferHeight);
  std::string error;
  // Set before Create, so that FinalizeVideo also destroys the device after a failed start.
  DeviceCreated = true;
  if (!device.Create(BackBufferWidth, BackBufferHeight, !IsShowFps(), error))
    throw std::runtime_error("Failed to create OpenGL device: " + error);
  A8Supported = device.SupportsFormat(host::gpuA8);
  L8Supported = device.SupportsFormat(host::gpuL8);
  A8L8Supported = device.SupportsFormat(host::gpuA8L8);
  if (!device.SetupQuads(QuadVertices)) throw std::runtime_error("Failed to setup vertex buffers");
  SetupShading(shadingOnlyTint);
  SetupShading(shadingDefault);
  CreateEmptyTexture();
  CreateTextureList();
  CreateSpritesAndCanvases();
  AdjustScreenCanvas();
  SetDeviceDefaults();
  // Set last: a start that throws leaves the drawing entry points inactive.
  Initialized = true;
  PopExecutionTrack();
}

// Sprites go first because their stages point at textures; textures and shaders go before the
// device that releases them.
void FinalizeVideo() {
  Initialized = false;
  DeviceLost = false;
  FreeSpritesAndCanvases();
  FreeTextures();
  if (DeviceCreated) {
    ReleaseShaders();
    host::GpuDevice().Destroy();
    DeviceCreated = false;
  }
}

bool IsVideoInitialized() {
  return Initialized;
}

bool IsDeviceLost() {
  return DeviceLost;
}

bool PrepareRendering() {
  PushExecutionTrack("Preparing rendering");
  if (DeviceLost) {
    const host::TGpuStatus status = host::GpuDevice().TestDevice();
    // A device that needs a reset still counts as lost here; only a successful ResetDevice clears
    // the flag. Any other failing status waits for the next call.
    DeviceLost = status != host::gpuOk;
    if (status == host::gpuNotReset) ResetDevice();
  }
  PopExecutionTrack();
  return !DeviceLost;
}

void AdjustRendererToWindow() {
  if (!Initialized) return;
  PushExecutionTrack("Adjusting renderer to window");
  // A window change is handled as a device loss. If the device is already lost, its targets were
  // released at that time.
  if (!DeviceLost) {
    DeviceLost = true;
    ReleaseLostDeviceResources();
  }
  GetWindowSize(BackBufferWidth, BackBufferHeight);
  ResetDevice();
  PopExecutionTrack();
}

bool RenderFrame(host::TImageData* image) {
  if (!Initialized || DeviceLost) return false;
  PushExecutionTrack("Rendering");
  host::TGpuDevice& device = host::GpuDevice();
  TCanvas* screen = GetScreenCanvas();
  const int32_t captureWidth = screen->PixelWidth;
  const int32_t captureHeight = screen->PixelHeight;
  // The capture target has the window's own size, so the screen canvas draws into it pixel
  // for pixel; the picture is made one pixel wider for an odd width.
  TCaptureTarget capture(image != nullptr && captureWidth > 0 && captureHeight > 0
                             ? device.CreateRenderTarget(captureWidth, captureHeight,
                                                         host::gpuR5G6B5)
                             : 0);
  // Without a capture target the caller's picture is left untouched.
  if (image != nullptr && capture.Texture == 0) {
    PopExecutionTrack();
    return false;
  }

  TContainer& canvases = GetCanvases();
  for (TItem* item = canvases.GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* canvas = static_cast<TCanvas*>(item);
    // Targets are loaded before any drawing, since a canvas may be shown by sprites of a later
    // one. A Missing target is not retried.
    if (canvas != screen && !canvas->Target->Loaded && !canvas->Target->Missing) {
      canvas->AdjustTarget();
      canvas->Target->Load();
    }
  }

  device.BeginScene();
  TFrameState state;
  state.VertexConstants[4][3] = 1.0f;
  // Brings the device in line with the linear filter that a new TStageState assumes.
  for (int32_t i = 0; i < host::StageCount; ++i) device.SetFilter(i, host::filterLinear);
  TEmptyTexture* empty = GetEmptyTexture();

  for (TItem* item = canvases.GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* canvas = static_cast<TCanvas*>(item);
    if (canvas == screen) {
      // The texture is 0 when no picture was asked for, which selects the window.
      device.SetTarget(capture.Texture);
    } else if (canvas->Target->Loaded) {
      device.SetTarget(canvas->Target->DeviceTexture);
    } else {
      continue;
    }
    device.Clear(canvas->ClearColor);
    float(&c5)[4] = state.VertexConstants[5];
    // Maps centred design units to -1..1, with y negated because it grows downwards: on an
    // 800-unit width the factor is 0.0025, so X = 400 reaches 1, the right edge.
    c5[0] = Inverse(2.0f, canvas->Width);
    c5[1] = -Inverse(2.0f, canvas->Height);
    c5[2] = 0.0f;
    c5[3] = 1.0f;
    const TContainer& sprites = *canvas->Sprites;
    // Head and Tail are list ends, not sprites, so the walk stays strictly between them.
    for (TItem* node = sprites.Head->Next; node != sprites.Tail; node = node->Next) {
      auto* sprite = static_cast<TSprite*>(node);
      if (sprite->Visible) DrawSprite(device, state, *canvas, *sprite, empty);
    }
  }

  // Leaves no canvas target bound for sampling when the next frame draws into it, and matches the
  // null textures a new TFrameState starts with.
  for (int32_t i = host::StageCount - 1; i >= 0; --i) device.SetTexture(i, 0);
  if (capture.Texture != 0) device.SetTarget(0);
  device.EndScene();

  if (image == nullptr) {
    // The loss shows only after drawing, so this call still returns true and the following ones
    // are skipped until the device recovers.
    if (device.Present() == host::gpuLost) {
      DeviceLost = true;
      ReleaseLostDeviceResources();
    }
  } else {
    std::vector<uint16_t> pixels(static_cast<size_t>(captureWidth) *
                                 static_cast<size_t>(captureHeight));
    // If reading or packing fails, the picture comes back empty while the return value stays true.
    if (!device.ReadPixels(capture.Texture, captureWidth, captureHeight, host::gpuR5G6B5,
                           pixels.data()) ||
        !MakeCapturePicture(pixels, captureWidth, captureHeight, *image))
      *image = host::TImageData();
  }
  PopExecutionTrack();
  return true;
}

void ResetVideoState() {
  FinalizeVideo();
  BackBufferWidth = BackBufferHeight = 0;
  A8Supported = L8Supported = A8L8Supported = false;
}
