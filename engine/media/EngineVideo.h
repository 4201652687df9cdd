#pragma once
// Drawing. Everything visible is a sprite (one textured quad) in the sorted sprite list of a
// canvas; the renderer draws every canvas and every visible sprite once a frame through one of
// fifteen shadings, with the textures of the texture list. The screen canvas is the window;
// every other canvas draws into a render-target texture that later canvases can show.
//
// Failures raise std::runtime_error with the texts the callers log.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/EngineTypes.h"
#include "host/HostGpu.h"
#include "host/HostImage.h"

class TStream;

// ---------------------------------------------------------------------------------------------
// Quads, shadings and shaders (EngineVideoShaders.cpp)

// Which of the eight quad orientations a sprite shows: where the texture's top edge lies.
enum TFacing : uint8_t {
  facingTop,
  facingRight,
  facingBottom,
  facingLeft,
  facingTopFlipped,  // mirrored left to right
  facingRightFlipped,
  facingBottomFlipped,
  facingLeftFlipped,
};
inline constexpr int FacingCount = 8;

// The number is the count of texture coordinates the shader passes on.
enum TVertexShader : uint8_t { vsTexCoord0, vsTexCoord1, vsTexCoord2, vsTexCoord3, vsTexCoord4 };
inline constexpr int VertexShaderCount = 5;

enum TPixelShader : uint8_t {
  psDefault,
  psOnlyTint,
  psGrayscale,
  psSepia,
  psBlend1,
  psBlend2,
  psBlend3,
  psMultiplyColor1,
  psMultiply1,
  psAlphaMask,
  psAlphaInvMask,
  psMorphing,
  psMapReveal,
  psMapRevealInverted,
  psPropIcon,
};
inline constexpr int PixelShaderCount = 15;

enum TShading : uint8_t {
  shadingDefault,
  shadingOnlyTint,
  shadingGrayscale,
  shadingSepia,
  shadingBlend1,
  shadingBlend2,
  shadingBlend3,
  shadingMultiplyColor1,
  shadingMultiply1,
  shadingAlphaMask,
  shadingAlphaInvMask,
  shadingMorphing,
  shadingMapReveal,
  shadingMapRevealInverted,
  shadingPropIcon,
};
inline constexpr int ShadingCount = 15;

struct TShadingProps {
  const char* Name;
  TVertexShader VertexShader;
  TPixelShader PixelShader;
  int32_t Stages;  // 0..4 texture stages sampled
};
extern const TShadingProps ShadingTable[ShadingCount];

// The first row of that exact name (case-sensitive); shadingDefault when none has it.
TShading ShadingByName(const std::string& name);
// Creates the shading's two shaders when they do not exist yet; raises "Failed to create
// vertex shader" or "Failed to create pixel shader".
void SetupShading(TShading shading);
bool IsShadingSetUp(TShading shading);
// (Re)creates one shader on the device; false on failure.
bool BuildVertexShader(TVertexShader shader);
bool BuildPixelShader(TPixelShader shader);
host::TGpuShader GetVertexShader(TVertexShader shader);
host::TGpuShader GetPixelShader(TPixelShader shader);
// Releases every shader and clears every set-up flag.
void ReleaseShaders();
// The GLSL bodies the device compiles (see host/HostGpu.h for what it puts in front).
const std::string& GetVertexShaderSource(TVertexShader shader);
const std::string& GetPixelShaderSource(TPixelShader shader);

// The four corners of each facing's quad, in facing order.
extern const host::TGpuVertex QuadVertices[FacingCount][host::QuadVertexCount];

// ---------------------------------------------------------------------------------------------
// Texture formats. Files and canvases name formats by these codes.

enum TTextureFormat : int32_t {
  formatA8R8G8B8 = 21,
  formatX8R8G8B8 = 22,
  formatR5G6B5 = 23,
  formatA8 = 28,
  formatL8 = 50,
  formatA8L8 = 51,
};
// The device format of a code; false for a code the device cannot take.
bool GpuFormatOf(int32_t format, host::TGpuFormat& gpuFormat);
// Bytes of one pixel of a code; 0 for an unknown code.
int32_t BytesPerPixelOf(int32_t format);

// The canvas format table: index 0 A8R8G8B8, 1 X8R8G8B8, 2 R5G6B5.
inline constexpr int32_t CanvasFormatCount = 3;
inline constexpr int32_t CanvasFormats[CanvasFormatCount] = {formatA8R8G8B8, formatX8R8G8B8,
                                                            formatR5G6B5};
inline constexpr int32_t DefaultCanvasFormat = 1;

// Whether the device takes textures of these formats (read at start-up). The container reader
// converts pictures of a missing format.
bool IsA8Supported();
bool IsL8Supported();
bool IsA8L8Supported();
// Overrides the three flags until the next start (tests only).
void SetFormatSupport(bool a8, bool l8, bool a8l8);

// ---------------------------------------------------------------------------------------------
// Textures (EngineVideoTextures.cpp, files in EngineVideoFiles.cpp)

// One rectangle of a texture. A stage showing it maps the quad's (u, v) to
// (u * ScaleU + OffsetU, v * ScaleV + OffsetV).
struct TSegment {
  float ScaleU = 1.0f, ScaleV = 1.0f;  // the rectangle's size over the texture's
  float OffsetU = 0.0f, OffsetV = 0.0f;  // its top-left corner over the texture's size
  float Width = 0.0f, Height = 0.0f;     // its size in pixels
};
// A segment table; textures may share one.
using TSegmentTable = std::shared_ptr<std::vector<TSegment>>;

// Pixels handed to TTexture::CreateDeviceTexture; no Bits makes a render target.
struct TTextureImage {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Format = formatA8R8G8B8;
  int32_t BytesPerPixel = 4;
  int32_t RowBytes = 0;
  const void* Bits = nullptr;
  int64_t Size = 0;
};

class TTexture : public TNamedItem {
 public:
  bool Missing = false;  // not found or failed to load; never loaded again
  bool Loaded = false;   // the device texture exists
  int32_t RefCount = 0;  // sprite stages showing the texture
  host::TGpuTexture DeviceTexture = 0;
  int32_t Width = 1;
  int32_t Height = 1;
  TSegmentTable Segments;  // may be empty (nullptr or no entries)

  explicit TTexture(std::string name = {});
  ~TTexture() override;  // unloads

  virtual void Load();
  virtual int32_t GetFrameCount();
  virtual int32_t GetAnimationCount();
  // Animations are numbered from 1.
  virtual int32_t GetAnimationFirstFrame(int32_t index);
  virtual int32_t GetAnimationFrameCount(int32_t index);
  virtual float GetAnimationDuration(int32_t index);
  virtual std::string GetAnimationCurve(int32_t index);
  virtual TTexture* GetAnimationFrame(int32_t index, float phase);

  // Clears Loaded and releases the device texture.
  void Unload();
  // Raises "Failed to create texture" (or "Failed to lock texture surface").
  void CreateDeviceTexture(const TTextureImage& image);
  void ReleaseDeviceTexture();
  int32_t GetSegmentCount() const;
  // The segment's pixel size; the texture's own for an index outside the table.
  TPoint GetSegmentSize(int32_t index) const;
  // nullptr for an index outside the table.
  const TSegment* GetSegment(int32_t index) const;
  // A grid of columns x rows cells of size (design units) from origin, times scale pixels a unit.
  void GenerateSegments(TPoint origin, TPoint size, int32_t columns, int32_t rows, float scale);
};

// The one transparent pixel drawn for every missing or unloaded stage texture.
class TEmptyTexture : public TTexture {
 public:
  void Load() override;
};

struct TAnimation {
  int32_t FirstFrame = 0;  // 0 is the base texture itself, k its k-th frame texture
  int32_t FrameCount = 1;
  float Duration = 0.0f;   // seconds
  std::string Curve;       // for EvaluateCurve
};

class TFrameImageTexture;

// A texture of the texture list, named after its file.
class TBaseImageTexture : public TTexture {
 public:
  TFolder Folder = folderOrdinary;
  TExtension Ext = extUnknown;
  std::unique_ptr<TContainer> Frames;  // of TFrameImageTexture, owned; absent until the first
  std::vector<TAnimation> Animations;
  std::string SegmentsName;  // the segment file in use; empty until segments were set up

  // Finds the file; Missing (with its log line) when there is none.
  explicit TBaseImageTexture(std::string name);
  ~TBaseImageTexture() override;

  void Load() override;
  int32_t GetFrameCount() override;
  int32_t GetAnimationCount() override;
  int32_t GetAnimationFirstFrame(int32_t index) override;
  int32_t GetAnimationFrameCount(int32_t index) override;
  float GetAnimationDuration(int32_t index) override;
  std::string GetAnimationCurve(int32_t index) override;
  TTexture* GetAnimationFrame(int32_t index, float phase) override;

  // The readers of the three file kinds; they raise on bad data (the segment reader logs).
  void LoadTpx();
  // The container's chunks from a stream (LoadTpx opens the file and reads it with this).
  void ReadTpx(TStream& stream);
  void LoadImage();
  void LoadSegments();
  void SetupSegments();
  // Shares the table of the first other listed texture using that segment file; false when
  // none does.
  bool ShareSegments(const std::string& segmentsName);
  void UnloadFrames();
  int32_t GetFramesRefCount();
  // The k-th frame texture, 1-based; nullptr outside 1..count.
  TFrameImageTexture* GetFrame(int32_t index);
};

// One further image of a base texture.
class TFrameImageTexture : public TTexture {
 public:
  TBaseImageTexture* Base = nullptr;
  bool SameSize = false;  // its size equalled the base's when it was made

  TFrameImageTexture(std::string name, TBaseImageTexture* base, bool sameSize);

  void Load() override;  // loads the base, which loads every frame
  int32_t GetFrameCount() override;
  int32_t GetAnimationCount() override;
  int32_t GetAnimationFirstFrame(int32_t index) override;
  int32_t GetAnimationFrameCount(int32_t index) override;
  float GetAnimationDuration(int32_t index) override;
  std::string GetAnimationCurve(int32_t index) override;
  TTexture* GetAnimationFrame(int32_t index, float phase) override;
};

// The target of a canvas.
class TRenderTargetTexture : public TTexture {
 public:
  int32_t Format = formatA8R8G8B8;

  explicit TRenderTargetTexture(std::string name = {});
  void Load() override;
};

// The texture of that name, created (and loaded unless Missing) on the first request.
TBaseImageTexture* GetTexture(const std::string& name);
// Removes an image texture from the list and frees it; other textures are left alone.
void ReleaseTexture(TTexture* texture);
// The texture list, sorted by name.
TContainer& GetTextures();
TEmptyTexture* GetEmptyTexture();
// Unloads the language folder's textures that nothing shows, so their next use loads them from
// the current language.
void InvalidateLanguageTextures();

// The pixel converter of the container reader: converts count pixels of format from into
// format to in place (the buffer holds count pixels of the wider format); from A8 or L8 to
// A8L8, and from A8, L8 or A8L8 to A8R8G8B8.
void ConvertPixels(uint8_t* pixels, int32_t count, int32_t from, int32_t to);
// Premultiplies A8R8G8B8 pixels: each colour becomes (alpha * colour) >> 8.
void PremultiplyPixels(uint8_t* pixels, int64_t count);

// ---------------------------------------------------------------------------------------------
// Sprites and canvases (EngineVideoSprites.cpp)

class TCanvas;

struct TSpriteStage {
  TTexture* Texture = nullptr;
  int32_t Segment = 0;  // outside the texture's table: the whole texture
};

// One textured quad. Owners write the plain fields directly; Layer, Shading and the stage
// textures change only through their setters.
class TSprite : public TItem {
 public:
  TCanvas* Canvas = nullptr;
  int32_t Layer = 0;  // draw order within the canvas, ascending
  bool Visible = false;
  bool PixelExact = false;
  float X = 0.0f, Y = 0.0f;  // centre, design units, origin at the canvas centre, y downwards
  float Width = 0.0f, Height = 0.0f;
  float Scale = 1.0f;
  float Rotation = 0.0f;  // degrees, clockwise
  TFacing Facing = facingTop;
  int32_t Blend = 0;  // 0 premultiplied alpha, 1 multiply
  TShading Shading = shadingDefault;
  TColor Color = ColorWhite;
  float Alpha = 1.0f;
  float Factor = 0.0f;
  TSpriteStage Stages[host::StageCount];

  void Added() override;
  void Removed() override;
  bool Precedes(const TItem* item) const override;

  void SetLayer(int32_t layer);
  // Raises the shading's set-up failure.
  void SetShading(TShading shading);
  TTexture* GetTexture(int32_t stage) const;
  void SetTexture(int32_t stage, TTexture* texture);
  void SetTextureName(int32_t stage, const std::string& name);
  int32_t GetSegment(int32_t stage) const;
  void SetSegment(int32_t stage, int32_t segment);
};

class TCanvas : public TItem {
 public:
  std::unique_ptr<TContainer> Sprites;  // sorted, sharing the sprite cache
  std::unique_ptr<TRenderTargetTexture> Target;
  int32_t Order = 0;  // canvases draw in ascending Order; the screen canvas is last
  float Width = 0.0f, Height = 0.0f;  // design units
  float Aspect = 0.0f;
  // The screen canvas: pixels per design unit. Any other: a factor on the screen's Scale.
  float Scale = 1.0f;
  int32_t PixelWidth = 0, PixelHeight = 0;
  float PixelsPerUnit = 0.0f;
  int32_t Format = 0;  // index into CanvasFormats
  uint32_t ClearColor = 0;  // 0xAARRGGBB
  bool HasSegments = false;
  TPoint SegmentOrigin = ZeroPoint;
  TPoint SegmentSize = ZeroPoint;
  int32_t SegmentColumns = 0, SegmentRows = 0;

  TCanvas();
  ~TCanvas() override;

  void Added() override;
  void Removed() override;
  bool Precedes(const TItem* item) const override;

  void SetSize(TPoint size);
  void SetScale(float scale);
  void SetFormat(int32_t format);
  void SetupSegments(TPoint origin, TPoint size, int32_t columns, int32_t rows);
  void AdjustTarget();
};

// A create routine does nothing when the variable already holds an object; a release routine
// does nothing when it is empty, and empties it.
void CreateSprite(TSprite*& sprite, TCanvas* canvas, int32_t layer);
void ReleaseSprite(TSprite*& sprite);
void CreateCanvas(TCanvas*& canvas, int32_t order, TPoint size);
void ReleaseCanvas(TCanvas*& canvas);
TCanvas* GetScreenCanvas();
// The canvas list, in drawing order.
TContainer& GetCanvases();
// Sets the screen canvas's geometry from the window's size.
void AdjustScreenCanvas();
// The design units a window of that pixel size shows: the whole design size centred, with more
// units in the direction where the window is relatively longer; the design size for a window
// without pixels.
TPoint VisibleDesignArea(int32_t pixelWidth, int32_t pixelHeight);

// ---------------------------------------------------------------------------------------------
// The renderer (EngineVideo.cpp)

// Start and stop routines of the video component; start-up failures raise.
void InitializeVideo();
void FinalizeVideo();
bool IsVideoInitialized();
bool IsDeviceLost();
// First step of every frame: false while the device stays lost.
bool PrepareRendering();
// Draws and presents the frame; with a picture, draws it into that 16-bit picture instead.
// False when the frame was skipped.
bool RenderFrame(host::TImageData* image = nullptr);
// Called when the window's drawing size may have changed.
void AdjustRendererToWindow();
// Puts the unit back to its state before the first start (tests only).
void ResetVideoState();
