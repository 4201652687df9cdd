// Sprites and canvases: their caches, the create and release routines, the sort orders, the
// screen canvas's geometry and the pixel size of off-screen canvases.

#include <limits>
#include <memory>

#include "engine/EngineGame.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineVideoInternal.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"

namespace {

constexpr int32_t SpriteCacheSize = 1536;
constexpr int32_t CanvasCacheSize = 8;
constexpr int32_t ScreenCanvasOrder = std::numeric_limits<int32_t>::max();
// Larger targets than this are not made, whatever a canvas asks for.
constexpr int64_t MaxTargetSide = host::MaxImageSide;

std::unique_ptr<TCache> SpriteCache;
std::unique_ptr<TContainer> CanvasList;  // sorted by Order; owns its cache, not its items
TCanvas* ScreenCanvas = nullptr;

// The pixel count of one side of a target: at least one pixel, so a canvas of no size (or a
// window of none) still gets a target that can be made, and never more than a target can be.
int32_t TargetSide(float pixels) {
  int64_t side = RoundHalfEven(pixels);
  if (side < 1) side = 1;
  if (side > MaxTargetSide) side = MaxTargetSide;
  return static_cast<int32_t>(side);
}

float Ratio(float a, float b) {
  return b > 0.0f ? a / b : 0.0f;
}

void ClearSprites(TCanvas* canvas) {
  if (canvas->Sprites) canvas->Sprites->Clear();
}

}  // namespace

// TSprite

void TSprite::Added() {
  Visible = true;
  Scale = 1.0f;
  Alpha = 1.0f;
  Color = ColorWhite;
}

void TSprite::Removed() {
  PixelExact = false;
  Rotation = 0.0f;
  Facing = facingTop;
  Blend = 0;
  Shading = shadingDefault;
  Factor = 0.0f;
  for (int32_t stage = 0; stage < host::StageCount; ++stage) {
    SetTexture(stage, nullptr);
    Stages[stage].Segment = 0;
  }
}

bool TSprite::Precedes(const TItem* item) const {
  // Sprites only ever meet sprites: the list's sentinels answer for themselves.
  return Layer <= static_cast<const TSprite*>(item)->Layer;
}

void TSprite::SetLayer(int32_t layer) {
  if (layer == Layer) return;
  Layer = layer;
  Reposition();
}

void TSprite::SetShading(TShading shading) {
  if (shading == Shading || shading >= ShadingCount) return;
  if (!IsShadingSetUp(shading)) SetupShading(shading);
  Shading = shading;
}

TTexture* TSprite::GetTexture(int32_t stage) const {
  if (stage < 0 || stage >= host::StageCount) return nullptr;
  return Stages[stage].Texture;
}

void TSprite::SetTexture(int32_t stage, TTexture* texture) {
  if (stage < 0 || stage >= host::StageCount) return;
  TTexture* old = Stages[stage].Texture;
  if (texture == old) return;
  Stages[stage].Texture = texture;
  // The new texture is counted first: dropping the old one may free a released texture, and
  // with it the new one when that is one of its frames or their base.
  if (texture != nullptr) texture->RefCount++;
  if (old != nullptr) {
    old->RefCount--;
    TextureReferenceDropped(old);
  }
  if (texture != nullptr && !texture->Loaded && !texture->Missing) texture->Load();
}

void TSprite::SetTextureName(int32_t stage, const std::string& name) {
  if (stage < 0 || stage >= host::StageCount) return;
  if (name.empty()) {
    SetTexture(stage, nullptr);
    return;
  }
  const TTexture* current = Stages[stage].Texture;
  if (current != nullptr && current->Name == name) return;
  SetTexture(stage, ::GetTexture(name));
}

int32_t TSprite::GetSegment(int32_t stage) const {
  if (stage < 0 || stage >= host::StageCount) return 0;
  return Stages[stage].Segment;
}

void TSprite::SetSegment(int32_t stage, int32_t segment) {
  if (stage < 0 || stage >= host::StageCount) return;
  Stages[stage].Segment = segment;
}

// TCanvas

TCanvas::TCanvas()
    : Sprites(std::make_unique<TContainer>(true, SpriteCache.get())),
      Target(std::make_unique<TRenderTargetTexture>()) {}

TCanvas::~TCanvas() {
  // Its sprites may show its own target.
  Sprites.reset();
  Target.reset();
}

void TCanvas::Added() {
  if (this == ScreenCanvas) return;
  Scale = 1.0f;
  Aspect = Ratio(Width, Height);
  AdjustTarget();
}

void TCanvas::Removed() {
  if (Target->Loaded) Target->Unload();
  Target->Width = 1;
  Target->Height = 1;
  Target->Segments.reset();
  Target->Format = formatA8R8G8B8;
  // The next owner gets a target that may be made again, whatever became of this one's.
  Target->Missing = false;
  PixelWidth = 0;
  PixelHeight = 0;
  Format = 0;
  ClearColor = 0;
  HasSegments = false;
}

bool TCanvas::Precedes(const TItem* item) const {
  return Order <= static_cast<const TCanvas*>(item)->Order;
}

void TCanvas::SetSize(TPoint size) {
  if (size.X == Width && size.Y == Height) return;
  Width = size.X;
  Height = size.Y;
  Aspect = Ratio(Width, Height);
  AdjustTarget();
}

void TCanvas::SetScale(float scale) {
  if (scale == Scale) return;
  Scale = scale;
  AdjustTarget();
}

void TCanvas::SetFormat(int32_t format) {
  if (format == Format || format < 0 || format >= CanvasFormatCount) return;
  if (CanvasFormats[format] != CanvasFormats[Format]) {
    if (Target->Loaded) Target->Unload();
    Target->Format = CanvasFormats[format];
  }
  Format = format;
}

void TCanvas::SetupSegments(TPoint origin, TPoint size, int32_t columns, int32_t rows) {
  HasSegments = true;
  SegmentOrigin = origin;
  SegmentSize = size;
  SegmentColumns = columns;
  SegmentRows = rows;
  Target->Segments.reset();
  AdjustTarget();
}

void TCanvas::AdjustTarget() {
  const float screenScale = ScreenCanvas != nullptr ? ScreenCanvas->Scale : 1.0f;
  const float density = screenScale * Scale;
  const int32_t pixelWidth = TargetSide(density * Width);
  const int32_t pixelHeight = TargetSide(density * Height);
  if (pixelWidth != PixelWidth || pixelHeight != PixelHeight) {
    PixelWidth = pixelWidth;
    PixelHeight = pixelHeight;
    PixelsPerUnit = Ratio(static_cast<float>(PixelWidth), Width);
    if (Target->Width != PixelWidth || Target->Height != PixelHeight) {
      if (Target->Loaded) Target->Unload();
      Target->Width = PixelWidth;
      Target->Height = PixelHeight;
      Target->Segments.reset();
    }
  }
  if (Target->GetSegmentCount() == 0 && HasSegments) {
    Target->GenerateSegments(SegmentOrigin, SegmentSize, SegmentColumns, SegmentRows,
                             Ratio(static_cast<float>(PixelWidth), Width));
  }
}

// Create and release

void CreateSprite(TSprite*& sprite, TCanvas* canvas, int32_t layer) {
  if (sprite != nullptr || canvas == nullptr || !canvas->Sprites) return;
  auto* made = static_cast<TSprite*>(SpriteCache->Get());
  made->Canvas = canvas;
  made->Layer = layer;
  canvas->Sprites->Add(made, true);
  sprite = made;
}

void ReleaseSprite(TSprite*& sprite) {
  if (sprite == nullptr) return;
  if (sprite->Container != nullptr) sprite->Container->Remove(sprite, true);
  sprite = nullptr;
}

void CreateCanvas(TCanvas*& canvas, int32_t order, TPoint size) {
  if (canvas != nullptr || !CanvasList) return;
  auto* made = static_cast<TCanvas*>(CanvasList->Cache->Get());
  made->Order = order;
  made->Width = size.X;
  made->Height = size.Y;
  CanvasList->Add(made, true);
  canvas = made;
}

void ReleaseCanvas(TCanvas*& canvas) {
  if (canvas == nullptr) return;
  // The screen canvas belongs to the renderer.
  if (canvas != ScreenCanvas && canvas->Container != nullptr)
    canvas->Container->Remove(canvas, true);
  canvas = nullptr;
}

TCanvas* GetScreenCanvas() {
  return ScreenCanvas;
}

TContainer& GetCanvases() {
  static TContainer none(true, false);
  return CanvasList ? *CanvasList : none;
}

TPoint VisibleDesignArea(int32_t pixelWidth, int32_t pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return {DesignSize.Width, DesignSize.Height};
  const float aspect = static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
  const float width =
      aspect > DesignSize.Width / DesignSize.Height ? DesignSize.Height * aspect : DesignSize.Width;
  return {width, width / aspect};
}

void AdjustScreenCanvas() {
  if (ScreenCanvas == nullptr) return;
  PushExecutionTrack("Adjusting screen canvas");
  TCanvas& screen = *ScreenCanvas;
  int32_t width = 0, height = 0;
  GetWindowSize(width, height);
  screen.PixelWidth = width;
  screen.PixelHeight = height;
  const TPoint area = VisibleDesignArea(width, height);
  screen.Width = area.X;
  screen.Height = area.Y;
  const float designAspect = DesignSize.Width / DesignSize.Height;
  if (width > 0 && height > 0) {
    screen.Aspect = static_cast<float>(width) / static_cast<float>(height);
    screen.Scale = screen.Aspect > designAspect ? static_cast<float>(height) / DesignSize.Height
                                                : static_cast<float>(width) / DesignSize.Width;
  } else {
    // A window without pixels still shows the design area, at no pixels a unit.
    screen.Aspect = designAspect;
    screen.Scale = 0.0f;
  }
  screen.PixelsPerUnit = screen.Scale;
  screen.Target->Width = width;
  screen.Target->Height = height;
  screen.Target->Loaded = true;
  PopExecutionTrack();
}

void CreateSpritesAndCanvases() {
  SpriteCache = std::make_unique<TCache>(CreateItemOf<TSprite>, SpriteCacheSize);
  CanvasList = std::make_unique<TContainer>(true, CreateItemOf<TCanvas>, CanvasCacheSize);
  auto* screen = static_cast<TCanvas*>(CanvasList->Cache->Get());
  ScreenCanvas = screen;
  screen->Order = ScreenCanvasOrder;
  screen->Format = DefaultCanvasFormat;
  screen->Target->Format = CanvasFormats[DefaultCanvasFormat];
  CanvasList->Add(screen, false);
}

void FreeSpritesAndCanvases() {
  // The screen canvas leaves the list as any canvas does.
  ScreenCanvas = nullptr;
  if (CanvasList) {
    // Sprites first: a sprite may show the target of any canvas, listed or released.
    for (TItem* item = CanvasList->GetFirst(); item != nullptr; item = item->GetNext())
      ClearSprites(static_cast<TCanvas*>(item));
    for (TItem* item = CanvasList->Cache->FreeList; item != nullptr; item = item->Next)
      ClearSprites(static_cast<TCanvas*>(item));
    CanvasList.reset();
  }
  SpriteCache.reset();
}
