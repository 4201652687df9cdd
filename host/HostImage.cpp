#include "host/HostImage.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// libjpeg's headers need the standard C headers before them, and its message codes need its
// main header.
#include <jpeglib.h>

#include <jerror.h>

// libpng and libjpeg report errors by longjmp. Every routine below that calls into them holds
// its own setjmp and keeps nothing with a destructor in its frame; the callbacks they jump out
// of hold nothing either. Objects that need cleaning up live one frame further out.

namespace host {
namespace {

constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t JpegSignature[3] = {0xFF, 0xD8, 0xFF};

// Deflate never packs more than 1032 bytes into one: a file with fewer bytes left than the
// pixels need over that ratio cannot hold its picture.
constexpr size_t MaxDeflateRatio = 1032;

// Progressive JPEG files may repeat scans without end; real ones have a dozen.
constexpr int MaxJpegScans = 500;

bool HasSignature(const uint8_t* data, size_t size, const uint8_t* signature, size_t length) {
  return size >= length && std::memcmp(data, signature, length) == 0;
}

bool SizeFits(uint32_t width, uint32_t height, uint32_t pixelBytes = 4) {
  return width >= 1 && height >= 1 && width <= MaxImageSide && height <= MaxImageSide &&
         size_t{width} * height * pixelBytes <= MaxImageBytes;
}

std::string SizeError(uint32_t width, uint32_t height) {
  return "Picture size " + std::to_string(width) + " x " + std::to_string(height) +
         " is out of range";
}

void SetPicture(TImageData& image, uint32_t width, uint32_t height, bool hasAlpha) {
  image.Width = static_cast<int32_t>(width);
  image.Height = static_cast<int32_t>(height);
  image.Format = imageA8R8G8B8;
  image.HasAlpha = hasAlpha;
  image.RowBytes = image.Width * 4;
}

// ---------------------------------------------------------------------------------------------
// PNG

// What libpng's callbacks share with the reader: the bytes, the read position, the last error.
struct TPngSource {
  const uint8_t* Data;
  size_t Size;
  size_t Position;
  char Error[200];
};

struct TPngHeader {
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  int BitDepth = 0;
  int ColorType = 0;
  int Interlace = 0;
  bool HasTransparency = false;  // a valid tRNS chunk: palette alpha or a colour key
};

void PngError(png_structp png, png_const_charp message) {
  auto* source = static_cast<TPngSource*>(png_get_error_ptr(png));
  std::snprintf(source->Error, sizeof source->Error, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
  if (length > source->Size - source->Position) png_error(png, "PNG data ends early");
  std::memcpy(out, source->Data + source->Position, length);
  source->Position += length;
}

// Everything up to the image data. Chunks other than the palette and its transparency are
// skipped unread: gamma, colour profiles, text and animation control change nothing here.
bool ReadPngHeader(png_structp png, png_infop info, TPngHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  png_get_IHDR(png, info, &header.Width, &header.Height, &header.BitDepth, &header.ColorType,
               &header.Interlace, nullptr, nullptr);
  header.HasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  return true;
}

// The rows as B, G, R, A bytes into bits (Height rows of Width * 4 bytes), every pass of an
// interlaced picture over the same rows. Samples of 16 bits keep their high byte.
bool ReadPngRows(png_structp png, png_infop info, const TPngHeader& header, uint8_t* bits) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (header.ColorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (header.ColorType == PNG_COLOR_TYPE_GRAY && header.BitDepth < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (header.HasTransparency) png_set_tRNS_to_alpha(png);
  if (header.BitDepth == 16) png_set_strip_16(png);
  if ((header.ColorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if ((header.ColorType & PNG_COLOR_MASK_ALPHA) == 0 && !header.HasTransparency)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  size_t rowBytes = size_t{header.Width} * 4;
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "Unexpected PNG row size");
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < header.Height; ++y) png_read_row(png, bits + y * rowBytes, nullptr);
  }
  return true;
}

class TPngReader {
 public:
  TPngReader(const uint8_t* data, size_t size) : source_{data, size, 0, "Out of memory"} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source_, PngError, PngWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (info_) png_set_read_fn(png_, &source_, PngRead);
  }
  ~TPngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  TPngReader(const TPngReader&) = delete;
  TPngReader& operator=(const TPngReader&) = delete;

  bool Decode(TImageData& image, std::string& error) {
    TPngHeader header;
    if (!info_ || !ReadPngHeader(png_, info_, header)) return Fail(error);
    if (!SizeFits(header.Width, header.Height)) {
      error = SizeError(header.Width, header.Height);
      return false;
    }
    int channels = png_get_channels(png_, info_);
    size_t sampleBytes = size_t{header.Width} * header.Height * channels * header.BitDepth / 8;
    if ((source_.Size - source_.Position) * MaxDeflateRatio < sampleBytes) {
      error = "PNG data ends early";
      return false;
    }
    SetPicture(image, header.Width, header.Height,
               (header.ColorType & PNG_COLOR_MASK_ALPHA) != 0 || header.HasTransparency);
    image.Bits.resize(size_t{header.Width} * header.Height * 4);
    if (!ReadPngRows(png_, info_, header, image.Bits.data())) return Fail(error);
    return true;
  }

 private:
  bool Fail(std::string& error) const {
    error = source_.Error;
    return false;
  }

  TPngSource source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// JPEG

// libjpeg's error manager with the jump back and the message; the manager comes first so that
// libjpeg's pointer to it is a pointer to the whole.
struct TJpegErrors {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Error[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr info, const char* message) {
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  std::snprintf(errors->Error, sizeof errors->Error, "%s", message);
  std::longjmp(errors->Jump, 1);
}

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  info->err->format_message(info, errors->Error);
  std::longjmp(errors->Jump, 1);
}

// Warnings about data that ends early or cannot be decoded would leave part of the picture
// grey: those fail the picture. The others (stray bytes between segments, odd markers) do not.
void JpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
      JpegFail(info, "JPEG data ends early");
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
      JpegErrorExit(info);
    default:
      break;
  }
}

void JpegOutput(j_common_ptr) {}

void JpegProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxJpegScans)
    JpegFail(info, "Too many JPEG scans");
}

bool ReadJpegHeader(jpeg_decompress_struct& info, TJpegErrors& errors, const uint8_t* data,
                    size_t size) {
  if (setjmp(errors.Jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  return true;
}

// The rows as B, G, R, A bytes appended to bits, which has room reserved for all of them: rows
// are added as they are decoded, so a file that ends early never costs the whole picture.
bool ReadJpegRows(jpeg_decompress_struct& info, TJpegErrors& errors, std::vector<uint8_t>& bits) {
  if (setjmp(errors.Jump)) return false;
  jpeg_start_decompress(&info);
  if (info.output_components != 4 || info.output_width != info.image_width ||
      info.output_height != info.image_height) {
    JpegFail(reinterpret_cast<j_common_ptr>(&info), "Unexpected JPEG output format");
  }
  size_t rowBytes = size_t{info.output_width} * 4;
  while (info.output_scanline < info.output_height) {
    size_t offset = bits.size();
    bits.resize(offset + rowBytes);
    JSAMPROW row = bits.data() + offset;
    if (jpeg_read_scanlines(&info, &row, 1) != 1)
      JpegFail(reinterpret_cast<j_common_ptr>(&info), "JPEG data ends early");
  }
  jpeg_finish_decompress(&info);
  return true;
}

class TJpegReader {
 public:
  TJpegReader() {
    info_.err = jpeg_std_error(&errors_.Manager);
    errors_.Manager.error_exit = JpegErrorExit;
    errors_.Manager.emit_message = JpegMessage;
    errors_.Manager.output_message = JpegOutput;
    progress_.progress_monitor = JpegProgress;
  }
  ~TJpegReader() { jpeg_destroy_decompress(&info_); }
  TJpegReader(const TJpegReader&) = delete;
  TJpegReader& operator=(const TJpegReader&) = delete;

  bool Decode(const uint8_t* data, size_t size, TImageData& image, std::string& error) {
    if (!ReadJpegHeader(info_, errors_, data, size)) return Fail(error);
    switch (info_.jpeg_color_space) {
      case JCS_GRAYSCALE:
      case JCS_YCbCr:
      case JCS_RGB:
        break;
      case JCS_CMYK:
      case JCS_YCCK:
        error = "CMYK JPEG pictures are not supported";
        return false;
      default:
        error = "Unsupported JPEG colour space";
        return false;
    }
    if (!SizeFits(info_.image_width, info_.image_height)) {
      error = SizeError(info_.image_width, info_.image_height);
      return false;
    }
    info_.out_color_space = JCS_EXT_BGRA;
    info_.scale_num = 1;
    info_.scale_denom = 1;
    info_.progress = &progress_;
    SetPicture(image, info_.image_width, info_.image_height, false);
    image.Bits.reserve(size_t{info_.image_width} * info_.image_height * 4);
    if (!ReadJpegRows(info_, errors_, image.Bits)) return Fail(error);
    return true;
  }

 private:
  bool Fail(std::string& error) const {
    error = errors_.Error;
    return false;
  }

  jpeg_decompress_struct info_{};
  TJpegErrors errors_{};
  jpeg_progress_mgr progress_{};
};

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, TImageData& image, std::string& error) {
  image = TImageData{};
  error.clear();
  bool decoded = false;
  try {
    if (HasSignature(data, size, PngSignature, sizeof PngSignature)) {
      decoded = TPngReader(data, size).Decode(image, error);
    } else if (HasSignature(data, size, JpegSignature, sizeof JpegSignature)) {
      decoded = TJpegReader().Decode(data, size, image, error);
    } else {
      error = size == 0 ? "No picture data" : "Unknown picture format";
    }
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    decoded = false;
  }
  if (!decoded) image = TImageData{};
  return decoded;
}

bool CreateImage(int32_t width, int32_t height, TImageFormat format, TImageData& image) {
  image = TImageData{};
  int32_t pixelBytes = format == imageA8R8G8B8 ? 4 : format == imageR5G6B5 ? 2 : 0;
  if (pixelBytes == 0 || width < 1 || height < 1 ||
      !SizeFits(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                static_cast<uint32_t>(pixelBytes))) {
    return false;
  }
  try {
    image.Bits.assign(size_t(width) * size_t(height) * size_t(pixelBytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  image.Width = width;
  image.Height = height;
  image.Format = format;
  image.RowBytes = width * pixelBytes;
  return true;
}

}  // namespace host
