// The readers of the three texture files: the chunked container ".tpx" with its frames and
// animations, PNG and JPEG pictures, and the segment file ".tsg".

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/EngineObjects.h"
#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineVideoInternal.h"
#include "engine/platform/Application.h"

namespace {

enum TChunkKind : uint32_t {
  chunkImage = 1,
  chunkAnimations = 7,
  chunkAnimation = 8,
};

// The fields of an image chunk after its reserved word.
struct TImageHeader {
  int32_t Width, Height, Format, BytesPerPixel, RowBytes;
};
constexpr int64_t ImageHeaderSize = 24;
// FirstFrame, FrameCount, Duration and CurveLength of one kind-7 entry.
constexpr int64_t AnimationEntrySize = 16;

// Reads and checks an image chunk's header. Every field must agree with the others and with
// the chunk's length, and the rows must be in the file, before anything is taken for them.
TImageHeader ReadImageHeader(TStream& stream, uint32_t length) {
  uint8_t reserved[4];
  stream.ReadBuffer(reserved, 4);
  TImageHeader header;
  header.Width = ReadInt32(stream);
  header.Height = ReadInt32(stream);
  header.Format = ReadInt32(stream);
  header.BytesPerPixel = ReadInt32(stream);
  header.RowBytes = ReadInt32(stream);
  host::TGpuFormat format;
  if (!GpuFormatOf(header.Format, format)) throw std::runtime_error("Unknown texture format");
  const int64_t rowBytes = static_cast<int64_t>(header.Width) * BytesPerPixelOf(header.Format);
  const int64_t pixelBytes = static_cast<int64_t>(header.Height) * header.RowBytes;
  if (header.Width < 1 || header.Height < 1 ||
      header.BytesPerPixel != BytesPerPixelOf(header.Format) || header.RowBytes != rowBytes ||
      static_cast<int64_t>(length) != ImageHeaderSize + pixelBytes)
    throw std::runtime_error("Invalid image chunk");
  CheckBytesLeft(stream, pixelBytes);
  return header;
}

// The format the device gets for a chunk's format: one it lacks becomes a wider one.
int32_t TargetFormat(int32_t format) {
  if (format == formatA8 && !IsA8Supported()) format = formatA8L8;
  if (format == formatL8 && !IsL8Supported()) format = formatA8L8;
  if (format == formatA8L8 && !IsA8L8Supported()) format = formatA8R8G8B8;
  return format;
}

// The rows of one image chunk, converted where the device lacks the format, into the device
// texture of target.
void ReadImageChunk(TStream& stream, const TImageHeader& header, TTexture& target) {
  const int32_t format = TargetFormat(header.Format);
  const int32_t bytesPerPixel = BytesPerPixelOf(format);
  const int64_t targetRow = static_cast<int64_t>(header.Width) * bytesPerPixel;
  std::vector<uint8_t> buffer(static_cast<size_t>(targetRow * header.Height));
  if (header.RowBytes == targetRow) {
    stream.ReadBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
  } else {
    for (int32_t row = 0; row < header.Height; ++row)
      stream.ReadBuffer(buffer.data() + row * targetRow, header.RowBytes);
  }
  if (format != header.Format) {
    for (int32_t row = 0; row < header.Height; ++row)
      ConvertPixels(buffer.data() + row * targetRow, header.Width, header.Format, format);
  }
  target.CreateDeviceTexture({header.Width, header.Height, format, bytesPerPixel,
                              static_cast<int32_t>(targetRow), buffer.data(),
                              static_cast<int64_t>(buffer.size())});
}

constexpr int32_t MaxSegments = 8192;

}  // namespace

void TBaseImageTexture::LoadTpx() {
  PushExecutionTrack("Loading tpx");
  std::unique_ptr<TStream> stream = OpenFileRead(Folder, Name, Ext);
  ReadTpx(*stream);
  // An empty file, or one of chunks of no kind we know, would leave the texture unloaded and
  // unreported: it is refused like any other file that gives no picture.
  if (!Loaded) throw std::runtime_error("No image in " + Quoted(Name + ExtensionTexts[Ext]));
  PopExecutionTrack();
}

void TBaseImageTexture::ReadTpx(TStream& stream) {
  auto* current = Frames ? static_cast<TFrameImageTexture*>(Frames->GetFirst()) : nullptr;
  while (stream.GetPosition() < stream.GetSize()) {
    const uint32_t length = ReadUInt32(stream);
    const uint32_t kind = ReadUInt32(stream);
    switch (kind) {
      case chunkImage: {
        const TImageHeader header = ReadImageHeader(stream, length);
        if (!Loaded) {
          Width = header.Width;
          Height = header.Height;
          ReadImageChunk(stream, header, *this);
          Loaded = true;
          break;
        }
        if (current == nullptr) {
          if (!Frames) Frames = std::make_unique<TContainer>(false, true);
          current = new TFrameImageTexture(Name, this,
                                           header.Width == Width && header.Height == Height);
          Frames->Add(current, false);
        }
        current->Width = header.Width;
        current->Height = header.Height;
        ReadImageChunk(stream, header, *current);
        current->Loaded = true;
        if (current->SameSize && current->GetSegmentCount() == 0 && GetSegmentCount() > 0)
          current->Segments = Segments;
        current = static_cast<TFrameImageTexture*>(current->GetNext());
        break;
      }
      case chunkAnimations: {
        int32_t count = ReadInt32(stream);
        if (count < 0) count = 0;
        CheckBytesLeft(stream, count * AnimationEntrySize);
        Animations.assign(static_cast<size_t>(count), TAnimation());
        for (TAnimation& animation : Animations) {
          animation.FirstFrame = ReadInt32(stream);
          animation.FrameCount = ReadInt32(stream);
          if (animation.FrameCount < 1) animation.FrameCount = GetFrameCount();
          animation.Duration = ReadSingle(stream);
          animation.Curve = ReadBytes(stream, ReadInt32(stream));
        }
        break;
      }
      case chunkAnimation: {
        TAnimation animation;
        animation.FirstFrame = 0;
        animation.FrameCount = GetFrameCount();
        animation.Duration = ReadSingle(stream);
        animation.Curve = ReadBytes(stream, ReadInt32(stream));
        Animations.assign(1, animation);
        break;
      }
      default:
        stream.SetPosition(stream.GetPosition() + length);
        break;
    }
  }
  if (current != nullptr) throw std::runtime_error("Less frames then expected");
}

void TBaseImageTexture::LoadImage() {
  PushExecutionTrack("Loading image");
  std::vector<uint8_t> bytes;
  {
    std::unique_ptr<TStream> stream = OpenFileRead(Folder, Name, Ext);
    bytes.resize(static_cast<size_t>(stream->GetSize()));
    stream->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  host::TImageData picture;
  std::string error;
  if (!host::DecodeImage(bytes.data(), bytes.size(), picture, error))
    throw std::runtime_error(error.empty() ? std::string("Unsupported picture") : error);
  const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.Height;
  if (picture.Format != host::imageA8R8G8B8 || picture.Width < 1 || picture.Height < 1 ||
      static_cast<int64_t>(picture.Bits.size()) < pixels * 4)
    throw std::runtime_error("Unsupported picture");
  if (picture.HasAlpha) PremultiplyPixels(picture.Bits.data(), pixels);
  Width = picture.Width;
  Height = picture.Height;
  CreateDeviceTexture({Width, Height, formatA8R8G8B8, 4, Width * 4, picture.Bits.data(),
                       static_cast<int64_t>(picture.Bits.size())});
  Loaded = true;
  PopExecutionTrack();
}

void TBaseImageTexture::LoadSegments() {
  PushExecutionTrack("Loading segments from file");
  bool failed = false;
  std::string text;
  try {
    text = ReadTextFile(Folder, SegmentsName, extTextureSegments);
  } catch (const std::exception&) {
    failed = true;
  }
  // The table is this texture's own from here on, never one it shares.
  Segments = std::make_shared<std::vector<TSegment>>();
  std::vector<TSegment>& table = *Segments;
  static const TCharSet TokenChars =
      MakeCharSet("-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_");
  TSimpleParser parser;
  parser.Init(text);
  std::string token;
  auto next = [&](int32_t& value) {
    parser.NextToken(TokenChars, token);
    return ParseInteger(token, value);
  };
  const double width = Width;
  const double height = Height;
  while (!failed && parser.HasMore()) {
    parser.NextToken(TokenChars, token);
    if (token == "SEGMENT") {
      int32_t i, x, y, w, h;
      if (!next(i) || !next(x) || !next(y) || !next(w) || !next(h) || i < 0 ||
          i >= static_cast<int32_t>(table.size())) {
        failed = true;
        break;
      }
      TSegment& segment = table[static_cast<size_t>(i)];
      segment.ScaleU = static_cast<float>(w / width);
      segment.ScaleV = static_cast<float>(h / height);
      segment.OffsetU = static_cast<float>(x / width);
      segment.OffsetV = static_cast<float>(y / height);
      segment.Width = static_cast<float>(w);
      segment.Height = static_cast<float>(h);
    } else if (token == "SEGMENTS") {
      int32_t n;
      if (!next(n)) {
        failed = true;
        break;
      }
      n = n < 1 ? 1 : n > MaxSegments ? MaxSegments : n;
      // New entries start as zeros, as a freshly sized table always has.
      table.resize(static_cast<size_t>(n), TSegment{0, 0, 0, 0, 0, 0});
      for (size_t i = 1; i < table.size(); ++i) table[i] = table[0];
    }
  }
  // A file that sets no segment at all (no "SEGMENTS" line) holds nothing usable either.
  if (failed || table.empty())
    AddLogMessage("Failed to load texture segments \"" + SegmentsName + "\"");
  PopExecutionTrack();
}
