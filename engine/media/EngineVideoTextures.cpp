// Textures: the device texture behind each, segments, frames and animations, the texture list
// with its look-up by name, the empty texture and the render targets of canvases.

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineVideoInternal.h"
#include "engine/platform/Application.h"

namespace {

// Keeps the textures the program draws with, from the file search through to the device texture
// and its release. GetTexture finds a texture by name or creates, lists and loads it, and its
// images end up on the device through CreateDeviceTexture. A base image texture carries its frames
// and animations, and its segment table may be shared with other textures. A texture released
// while still shown moves from the list to Released, where TextureReferenceDropped frees it once
// its last reference goes. CreateTextureList must run before GetTexture can return anything, and
// FreeTextures ends it all.
std::unique_ptr<TContainer> TextureList;  // sorted by name, owning its textures
std::unique_ptr<TEmptyTexture> EmptyTexture;
// Textures taken off the list while sprites still showed them; freed when nothing does.
std::vector<TBaseImageTexture*> Released;

// Where an image texture's file is looked for, in this order.
struct TTextureSource {
  TFolder Folder;
  TExtension Ext;
};
constexpr TTextureSource TextureSources[] = {
    {folderOrdinary, extTextureTPX},
    {folderLanguage, extTexturePNG},
    {folderBranding, extTextureJPG},
    {folderBranding, extTexturePNG},
};

[[noreturn]] void FailCreate() {
  throw std::runtime_error("Failed to create texture");
}

// A null table and an empty one count the same; GenerateSegments leaves an empty, non-null table
// when columns or rows are below one.
bool HasNoSegments(const TSegmentTable& segments) {
  return !segments || segments->empty();
}

}  // namespace

// Formats

bool GpuFormatOf(int32_t format, host::TGpuFormat& gpuFormat) {
  switch (format) {
    case formatA8R8G8B8: gpuFormat = host::gpuA8R8G8B8; return true;
    case formatX8R8G8B8: gpuFormat = host::gpuX8R8G8B8; return true;
    case formatR5G6B5: gpuFormat = host::gpuR5G6B5; return true;
    case formatA8: gpuFormat = host::gpuA8; return true;
    case formatL8: gpuFormat = host::gpuL8; return true;
    case formatA8L8: gpuFormat = host::gpuA8L8; return true;
    // An unknown format leaves gpuFormat unwritten, so callers must test the result before using
    // it.
    default: return false;
  }
}

// Returns 0 for a format the device has no counterpart for.
int32_t BytesPerPixelOf(int32_t format) {
  host::TGpuFormat gpuFormat;
  return GpuFormatOf(format, gpuFormat) ? host::GpuBytesPerPixel(gpuFormat) : 0;
}

// Widens pixels in place, so the buffer must already have room for count pixels of the target
// format. An alpha-only source gets full luminance and a luminance-only one gets full alpha: an A8
// byte of 128 becomes 255, 255, 255, 128 in A8R8G8B8. A pair of formats not handled here leaves
// the buffer unchanged.
void ConvertPixels(uint8_t* pixels, int32_t count, int32_t from, int32_t to) {
  // From the last pixel to the first, so the wider pixels never overwrite narrower ones not
  // yet read. A8L8 is luminance then alpha; A8R8G8B8 is blue, green, red, alpha.
  for (int32_t i = count - 1; i >= 0; --i) {
    uint8_t alpha = 255;
    uint8_t level = 255;
    if (from == formatA8) {
      alpha = pixels[i];
    } else if (from == formatL8) {
      level = pixels[i];
    } else if (from == formatA8L8) {
      level = pixels[2 * i];
      alpha = pixels[2 * i + 1];
    } else {
      return;
    }
    if (to == formatA8L8 && from != formatA8L8) {
      pixels[2 * i] = level;
      pixels[2 * i + 1] = alpha;
    } else if (to == formatA8R8G8B8) {
      uint8_t* p = pixels + 4 * static_cast<size_t>(i);
      p[0] = p[1] = p[2] = level;
      p[3] = alpha;
    } else {
      return;
    }
  }
}

// Expects four bytes per pixel with alpha last. The shift divides by 256, not 255: colour 200 with
// alpha 128 becomes 100, and 255 with alpha 255 becomes 254. Alpha stays as it is, so a second
// pass over the same pixels would darken them again.
void PremultiplyPixels(uint8_t* pixels, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    uint8_t* p = pixels + 4 * i;
    const uint32_t alpha = p[3];
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((alpha * p[c]) >> 8);
  }
}

// TTexture

TTexture::TTexture(std::string name) : TNamedItem(std::move(name)) {}

// A virtual call made here reaches this class's own version, since the derived parts are already
// gone. The second release covers a device texture that was created without Loaded being set.
TTexture::~TTexture() {
  if (Loaded) Unload();
  ReleaseDeviceTexture();
}

void TTexture::Load() {
  PushExecutionTrack("Loading Texture");
  Loaded = true;
  PopExecutionTrack();
}

int32_t TTexture::GetFrameCount() {
  return 1;
}
int32_t TTexture::GetAnimationCount() {
  return 0;
}
int32_t TTexture::GetAnimationFirstFrame(int32_t) {
  return 0;
}
int32_t TTexture::GetAnimationFrameCount(int32_t) {
  return 1;
}
float TTexture::GetAnimationDuration(int32_t) {
  return 0.0f;
}
std::string TTexture::GetAnimationCurve(int32_t) {
  return {};
}
// A texture without animations is its own single frame, whatever the index and phase.
TTexture* TTexture::GetAnimationFrame(int32_t, float) {
  return this;
}

void TTexture::Unload() {
  PushExecutionTrack("Unloading Texture");
  Loaded = false;
  ReleaseDeviceTexture();
  PopExecutionTrack();
}

// Null Bits ask for a render target, other images are uploaded. The old device texture goes first,
// so a failure, reported by an exception, leaves DeviceTexture at 0 rather than at a stale handle.
void TTexture::CreateDeviceTexture(const TTextureImage& image) {
  ReleaseDeviceTexture();
  host::TGpuFormat format;
  if (!GpuFormatOf(image.Format, format) || image.Width < 1 || image.Height < 1) FailCreate();
  host::TGpuDevice& device = host::GpuDevice();
  if (image.Bits != nullptr) {
    // The device reads Height rows of RowBytes each; never more than the buffer holds.
    const int64_t row = static_cast<int64_t>(image.Width) * BytesPerPixelOf(image.Format);
    // For a 100 by 50 A8R8G8B8 image, RowBytes must be at least 400; with rows padded to 512
    // bytes, Size must be at least 25600. The product is taken in 64 bits so that it cannot wrap.
    if (image.RowBytes < row || image.Size < static_cast<int64_t>(image.RowBytes) * image.Height)
      FailCreate();
    DeviceTexture =
        device.CreateTexture(image.Width, image.Height, format, image.Bits, image.RowBytes);
  } else {
    DeviceTexture = device.CreateRenderTarget(image.Width, image.Height, format);
  }
  if (DeviceTexture == 0) FailCreate();
}

void TTexture::ReleaseDeviceTexture() {
  if (DeviceTexture == 0) return;
  host::GpuDevice().ReleaseTexture(DeviceTexture);
  // Zero means no device texture, which makes a repeated release do nothing.
  DeviceTexture = 0;
}

int32_t TTexture::GetSegmentCount() const {
  return Segments ? static_cast<int32_t>(Segments->size()) : 0;
}

const TSegment* TTexture::GetSegment(int32_t index) const {
  if (index < 0 || index >= GetSegmentCount()) return nullptr;
  return &(*Segments)[static_cast<size_t>(index)];
}

// Without a segment at this index the whole texture counts as one, so its full size is returned.
TPoint TTexture::GetSegmentSize(int32_t index) const {
  const TSegment* segment = GetSegment(index);
  if (segment == nullptr) return {static_cast<float>(Width), static_cast<float>(Height)};
  return {segment->Width, segment->Height};
}

// Lays a grid over the texture, row by row. Scale applies to origin and size but not to the
// texture's Width and Height, which must be set and non-zero beforehand. With a 256 by 128
// texture, 64 by 64 cells, four columns, two rows, origin 0 and scale 1, entry 5 is row 1, column
// 1: ScaleU 0.25, ScaleV 0.5, OffsetU 0.25, OffsetV 0.5.
void TTexture::GenerateSegments(TPoint origin, TPoint size, int32_t columns, int32_t rows,
                                float scale) {
  PushExecutionTrack("Generating segments");
  const size_t count =
      columns > 0 && rows > 0 ? static_cast<size_t>(columns) * static_cast<size_t>(rows) : 0;
  // Every entry is written below; a table shared with another texture is never written into.
  if (!Segments || Segments.use_count() > 1 || Segments->size() != count)
    Segments = std::make_shared<std::vector<TSegment>>(count);
  const float w = scale * size.X;
  const float h = scale * size.Y;
  const float originX = scale * origin.X;
  const float originY = scale * origin.Y;
  const float width = static_cast<float>(Width);
  const float height = static_cast<float>(Height);
  for (int32_t r = 0; r < rows && count > 0; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      TSegment& segment = (*Segments)[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                                      static_cast<size_t>(c)];
      segment.ScaleU = w / width;
      segment.ScaleV = h / height;
      segment.OffsetU = (static_cast<float>(c) * w + originX) / width;
      segment.OffsetV = (static_cast<float>(r) * h + originY) / height;
      segment.Width = w;
      segment.Height = h;
    }
  }
  PopExecutionTrack();
}

// TEmptyTexture and TRenderTargetTexture

namespace {

// Makes the texture's device texture; a failure is logged as what failed and leaves the
// texture Missing.
void LoadDeviceTexture(TTexture& texture, const TTextureImage& image, const char* track,
                       const char* what) {
  PushExecutionTrack(track);
  try {
    texture.CreateDeviceTexture(image);
    texture.Loaded = true;
  } catch (const std::exception& failure) {
    AddLogMessage(std::string("Failed to load ") + what + " (" + failure.what() + ")");
    texture.Loaded = false;
    texture.Missing = true;
  }
  PopExecutionTrack();
}

}  // namespace

void TEmptyTexture::Load() {
  // One A8R8G8B8 pixel with all four bytes zero, which is fully transparent.
  static const uint32_t pixel = 0;
  LoadDeviceTexture(*this, {1, 1, formatA8R8G8B8, 4, 4, &pixel, 4}, "Loading Empty Texture",
                    "empty texture");
}

TRenderTargetTexture::TRenderTargetTexture(std::string name) : TTexture(std::move(name)) {}

// Width, Height and Format must be set before this runs. Bits is not filled in, and it is a null
// Bits that makes CreateDeviceTexture create a render target.
void TRenderTargetTexture::Load() {
  TTextureImage image;
  image.Width = Width;
  image.Height = Height;
  image.Format = Format;
  image.BytesPerPixel = BytesPerPixelOf(Format);
  LoadDeviceTexture(*this, image, "Loading Render Target Texture", "render target texture");
}

// TBaseImageTexture

TBaseImageTexture::TBaseImageTexture(std::string name) : TTexture(std::move(name)) {
  // The first match wins and fixes Folder and Ext for the texture's lifetime as far as loading
  // goes: a file in the language folder is taken before one of the same name in the branding
  // folder.
  for (const TTextureSource& source : TextureSources) {
    if (FileExistsIn(source.Folder, Name, source.Ext)) {
      Folder = source.Folder;
      Ext = source.Ext;
      return;
    }
  }
  AddLogMessage("Missing texture file \"" + Name + "\"");
  Missing = true;
}

TBaseImageTexture::~TBaseImageTexture() {
  // The frames go while the base they point to still exists.
  Frames.reset();
}

// Loads the file and, for the TPX format, sets up segments. A failure does not reach the caller:
// the texture and its frames become Missing, with a harmless size and no segments.
void TBaseImageTexture::Load() {
  PushExecutionTrack("Loading base texture");
  const int32_t depth = GetExecutionTrackDepth();
  try {
    // A reload starts from scratch, so the file's first image is the base again.
    if (Loaded) Unload();
    if (Ext == extTextureTPX) {
      LoadTpx();
      // SetupSegments fills in SegmentsName even when it finds no table, so a reload that still
      // has the name skips the search.
      if (SegmentsName.empty()) SetupSegments();
    } else {
      LoadImage();
    }
  } catch (const std::exception& failure) {
    // The failed reader's track texts go; the track is as it was when this load began.
    while (GetExecutionTrackDepth() > depth) PopExecutionTrack();
    SetExecutionTrack("Loading base texture");
    AddLogMessage(std::string("Failed to load texture (") + failure.what() + ")");
    Unload();
    Missing = true;
    // The size stays non-zero for code that divides by it, and with no segments GetSegmentSize
    // reports 1 by 1.
    Width = 1;
    Height = 1;
    Segments.reset();
    if (Frames) {
      for (TItem* item = Frames->GetFirst(); item != nullptr; item = item->GetNext()) {
        auto* frame = static_cast<TFrameImageTexture*>(item);
        frame->Unload();
        frame->Missing = true;
        frame->Width = Width;
        frame->Height = Height;
        frame->Segments = Segments;
      }
    }
  }
  PopExecutionTrack();
}

// Frame 0 is the base itself and is not in Frames; GetAnimationFrame passes indices from 1 to
// Count.
TFrameImageTexture* TBaseImageTexture::GetFrame(int32_t index) {
  if (!Frames) return nullptr;
  return static_cast<TFrameImageTexture*>(Frames->GetItem(index));
}

int32_t TBaseImageTexture::GetFrameCount() {
  return 1 + (Frames ? Frames->Count : 0);
}

int32_t TBaseImageTexture::GetAnimationCount() {
  return static_cast<int32_t>(Animations.size());
}

namespace {

// Animations are numbered from 1. Index 0, or one past the end, gives null, and the getters below
// then answer as a texture without animations does.
const TAnimation* AnimationAt(const std::vector<TAnimation>& animations, int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(animations.size())) return nullptr;
  return &animations[static_cast<size_t>(index - 1)];
}

}  // namespace

int32_t TBaseImageTexture::GetAnimationFirstFrame(int32_t index) {
  const TAnimation* animation = AnimationAt(Animations, index);
  return animation ? animation->FirstFrame : 0;
}

int32_t TBaseImageTexture::GetAnimationFrameCount(int32_t index) {
  const TAnimation* animation = AnimationAt(Animations, index);
  return animation ? animation->FrameCount : 1;
}

float TBaseImageTexture::GetAnimationDuration(int32_t index) {
  const TAnimation* animation = AnimationAt(Animations, index);
  return animation ? animation->Duration : 0.0f;
}

std::string TBaseImageTexture::GetAnimationCurve(int32_t index) {
  const TAnimation* animation = AnimationAt(Animations, index);
  return animation ? animation->Curve : std::string();
}

// The curve turns the phase into a share of the animation's frames. With FirstFrame 4 and
// FrameCount 8, a curve value of 0.5 gives level 4 and so frame 8, while 1.0 gives level 8,
// limited to 7, and so frame 11.
TTexture* TBaseImageTexture::GetAnimationFrame(int32_t index, float phase) {
  const TAnimation* animation = AnimationAt(Animations, index);
  if (animation == nullptr) return this;
  const int64_t last = std::max<int64_t>(static_cast<int64_t>(animation->FrameCount) - 1, 0);
  // The level is limited before it becomes an integer, so no curve or phase can overflow it.
  double level = static_cast<double>(EvaluateCurve(animation->Curve, phase)) *
                 static_cast<double>(animation->FrameCount);
  // Written as a negation so that a NaN, which fails every comparison, also becomes 0.
  if (!(level >= 0.0)) level = 0.0;
  if (level > static_cast<double>(last)) level = static_cast<double>(last);
  const int64_t frame = static_cast<int64_t>(animation->FirstFrame) + static_cast<int64_t>(level);
  // Frame 0, or a number beyond the stored frames, shows the base.
  if (frame > 0 && Frames && frame <= Frames->Count) return GetFrame(static_cast<int32_t>(frame));
  return this;
}

// Looks for a segment table under the texture's own name first. Names starting with K0 or K1 then
// fall back to the common table K0, shared from a listed texture if possible and read from file
// otherwise.
void TBaseImageTexture::SetupSegments() {
  PushExecutionTrack("Setting up segments");
  SegmentsName = Name;
  // Names under two characters, and those starting with K, L or M and a digit from 2 to 6, get no
  // table: K3 is skipped, K1 and L0 are not.
  const bool none = Name.size() < 2 || ((Name[0] == 'K' || Name[0] == 'L' || Name[0] == 'M') &&
                                        Name[1] >= '2' && Name[1] <= '6');
  if (!none) {
    if (FileExistsIn(Folder, SegmentsName, extTextureSegments)) {
      LoadSegments();
    } else {
      const bool k0 = Name[0] == 'K' && (Name[1] == '0' || Name[1] == '1');
      const std::string fallback = k0 ? std::string("K0") : Name;
      if (fallback != SegmentsName) {
        // Set before sharing or loading, so that later textures can find this one by the table's
        // name.
        SegmentsName = fallback;
        if (!ShareSegments(fallback) && FileExistsIn(Folder, fallback, extTextureSegments))
          LoadSegments();
      }
    }
  }
  if (Frames && !HasNoSegments(Segments)) {
    for (TItem* item = Frames->GetFirst(); item != nullptr; item = item->GetNext()) {
      auto* frame = static_cast<TFrameImageTexture*>(item);
      // Frames of another size keep their own table, as the base's segments are measured against
      // the base's size.
      if (frame->SameSize) frame->Segments = Segments;
    }
  }
  PopExecutionTrack();
}

// A match counts even if the other texture's table is null, so a table already found absent is not
// looked for again. The table itself is shared, not copied, which is why GenerateSegments checks
// the use count before writing.
bool TBaseImageTexture::ShareSegments(const std::string& segmentsName) {
  if (!TextureList) return false;
  for (TItem* item = TextureList->GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* other = static_cast<TBaseImageTexture*>(item);
    // GetTexture lists a texture before loading it, and SegmentsName already holds the wanted name
    // by now. Without the test against this, a texture could match itself and never load its
    // table.
    if (other != this && other->SegmentsName == segmentsName) {
      Segments = other->Segments;
      return true;
    }
  }
  return false;
}

void TBaseImageTexture::UnloadFrames() {
  PushExecutionTrack("Unloading texture frames");
  if (Frames) {
    for (TItem* item = Frames->GetLast(); item != nullptr; item = item->GetPrev())
      static_cast<TTexture*>(item)->Unload();
  }
  PopExecutionTrack();
}

// Leaves out the base's own RefCount; callers add it to learn whether anything still shows the
// texture.
int32_t TBaseImageTexture::GetFramesRefCount() {
  int32_t sum = 0;
  if (Frames) {
    for (TItem* item = Frames->GetFirst(); item != nullptr; item = item->GetNext())
      sum += static_cast<TTexture*>(item)->RefCount;
  }
  return sum;
}

// TFrameImageTexture

TFrameImageTexture::TFrameImageTexture(std::string name, TBaseImageTexture* base, bool sameSize)
    : TTexture(std::move(name)), Base(base), SameSize(sameSize) {}

// A frame is loaded through its base. A base marked Missing is not tried again.
void TFrameImageTexture::Load() {
  if (Base != nullptr && !Base->Missing) Base->Load();
}

// This and the getters below answer for the base, so a caller holding any frame can step through
// the whole animation. Base must be set.
int32_t TFrameImageTexture::GetFrameCount() {
  return Base->GetFrameCount();
}
int32_t TFrameImageTexture::GetAnimationCount() {
  return Base->GetAnimationCount();
}
int32_t TFrameImageTexture::GetAnimationFirstFrame(int32_t index) {
  return Base->GetAnimationFirstFrame(index);
}
int32_t TFrameImageTexture::GetAnimationFrameCount(int32_t index) {
  return Base->GetAnimationFrameCount(index);
}
float TFrameImageTexture::GetAnimationDuration(int32_t index) {
  return Base->GetAnimationDuration(index);
}
std::string TFrameImageTexture::GetAnimationCurve(int32_t index) {
  return Base->GetAnimationCurve(index);
}
TTexture* TFrameImageTexture::GetAnimationFrame(int32_t index, float phase) {
  return Base->GetAnimationFrame(index, phase);
}

// The texture list

void CreateEmptyTexture() {
  EmptyTexture = std::make_unique<TEmptyTexture>();
  EmptyTexture->Load();
}

void CreateTextureList() {
  TextureList = std::make_unique<TContainer>(true, true);
}

// Reference counts are not consulted, so nothing may use a texture after this call.
void FreeTextures() {
  TextureList.reset();
  for (TBaseImageTexture* texture : Released) delete texture;
  Released.clear();
  EmptyTexture.reset();
}

// The list owns the result. A texture whose file is missing is listed too, so asking again returns
// the same object without another search or log line. One found in the list is returned as it is,
// even if it has been unloaded.
TBaseImageTexture* GetTexture(const std::string& name) {
  if (!TextureList) return nullptr;
  if (TNamedItem* found = TextureList->Find(name)) return static_cast<TBaseImageTexture*>(found);
  auto* texture = new TBaseImageTexture(name);
  TextureList->Add(texture, true);
  if (!texture->Missing) texture->Load();
  return texture;
}

// Only base textures on the list are handled; a frame, or a texture released before, is ignored,
// which keeps a texture from entering Released twice.
void ReleaseTexture(TTexture* texture) {
  auto* base = dynamic_cast<TBaseImageTexture*>(texture);
  if (base == nullptr || !TextureList || base->Container != TextureList.get()) return;
  // The object must outlive its removal, as its counts are read next.
  TextureList->Remove(base, false);
  if (base->RefCount + base->GetFramesRefCount() == 0)
    delete base;
  else
    Released.push_back(base);
}

// Call this after lowering RefCount, since the test needs a sum of zero. The texture may be freed
// here, so the caller must not touch it afterwards.
void TextureReferenceDropped(TTexture* texture) {
  if (Released.empty() || texture == nullptr) return;
  TBaseImageTexture* base = dynamic_cast<TBaseImageTexture*>(texture);
  // Only bases are kept in Released, so a frame is traced back to its base; the base goes when
  // neither it nor any of its frames is referenced.
  if (auto* frame = dynamic_cast<TFrameImageTexture*>(texture)) base = frame->Base;
  auto it = std::find(Released.begin(), Released.end(), base);
  if (it == Released.end() || base->RefCount + base->GetFramesRefCount() != 0) return;
  Released.erase(it);
  delete base;
}

// Before the list exists, and after it is freed, callers get an empty container and can walk it
// without a null test.
TContainer& GetTextures() {
  static TContainer none(true, false);
  return TextureList ? *TextureList : none;
}

// Null before CreateEmptyTexture and after FreeTextures.
TEmptyTexture* GetEmptyTexture() {
  return EmptyTexture.get();
}

// Unloads language textures that nothing shows, so their files are read afresh at the next Load.
// They stay on the list, keeping pointers to them valid, and those in use are left alone.
void InvalidateLanguageTextures() {
  PushExecutionTrack("Invalidating language related textures");
  if (TextureList) {
    for (TItem* item = TextureList->GetFirst(); item != nullptr; item = item->GetNext()) {
      auto* texture = static_cast<TBaseImageTexture*>(item);
      if (texture->Folder == folderLanguage && texture->Loaded && texture->RefCount == 0 &&
          texture->GetFramesRefCount() == 0) {
        // Unload on the base does not reach its frames, so they are unloaded separately.
        texture->UnloadFrames();
        texture->Unload();
      }
    }
  }
  PopExecutionTrack();
}
