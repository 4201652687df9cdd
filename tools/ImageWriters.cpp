/*
 * Encodes raw pictures as PNG or JPEG in memory and edits finished PNG files chunk by chunk. On
 * the encoding side a public function checks the sizes, then an inner routine holding the setjmp
 * drives the library; it returns false on a library error, which its caller turns into
 * std::invalid_argument with the library's message. On the editing side ListPngChunks splits a
 * file into positions, and the public functions copy chunks unchanged, add new ones with their own
 * CRC, or recompute the CRCs in place.
 */
#include "tools/ImageWriters.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// libjpeg's header needs the standard C headers before it.
#include <jpeglib.h>

// libpng and libjpeg report errors by longjmp: the routines holding the setjmp keep nothing
// with a destructor in their frames; what needs freeing lives in their callers.

namespace {

const std::string PngSignature("\x89PNG\r\n\x1A\n", 8);

// ---------------------------------------------------------------------------------------------
// PNG through libpng

struct TPngSink {
  // One sink is both libpng's error pointer and its write pointer, so PngError and PngWrite reach
  // the same object.
  std::string Bytes;
  // This text stands when libpng's structures could not be created and PngError never ran.
  char Error[200] = "Out of memory";
};

// libpng forbids an error handler to return, hence the jump back into WritePngImage. A message
// longer than 199 characters is cut.
void PngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<TPngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->Error, sizeof sink->Error, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// A failed append ends the program rather than unwinding through libpng.
void PngWrite(png_structp png, png_bytep data, size_t length) noexcept {
  static_cast<TPngSink*>(png_get_io_ptr(png))->Bytes.append(reinterpret_cast<char*>(data), length);
}

// Nothing is buffered, but the function must be passed: without it libpng would take the write
// pointer for a stdio file and flush that.
void PngFlush(png_structp) {}

// Samples per pixel; a palette pixel is a single index, whatever its colour holds.
int PngChannels(TPngColorType colorType) {
  switch (colorType) {
    case pngGrey:
    case pngPalette:
      return 1;
    case pngGreyAlpha:
      return 2;
    case pngRgb:
      return 3;
    case pngRgba:
      return 4;
  }
  return 0;
}

bool WritePngImage(png_structp png, png_infop info, const TPngDescription& description,
                   const png_color* palette, const png_color_16* colorKey) {
  // An error in any libpng call below comes back to this line and returns false, with the message
  // already in the sink.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, png_get_error_ptr(png), PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(description.Width),
               static_cast<png_uint_32>(description.Height), description.BitDepth,
               description.ColorType,
               description.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!description.Palette.empty())
    png_set_PLTE(png, info, palette, static_cast<int>(description.Palette.size()));
  if (!description.PaletteAlpha.empty()) {
    png_set_tRNS(png, info, description.PaletteAlpha.data(),
                 static_cast<int>(description.PaletteAlpha.size()), nullptr);
  }
  if (colorKey) png_set_tRNS(png, info, nullptr, 0, colorKey);
  // Writes what stands before the image data, so header, palette and transparency have to be set
  // by now.
  png_write_info(png, info);
  // One pass for a plain picture, seven for an interlaced one. Each pass is given all the rows,
  // and libpng picks the pixels that belong to it.
  int passes = png_set_interlace_handling(png);
  size_t rowBytes = PngRowBytes(description.Width, description.ColorType, description.BitDepth);
  for (int pass = 0; pass < passes; ++pass) {
    for (int32_t y = 0; y < description.Height; ++y)
      png_write_row(png, description.Rows.data() + size_t(y) * rowBytes);
  }
  png_write_end(png, nullptr);
  return true;
}

class TPngWriter {
 public:
  TPngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink_, PngError, PngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  // libpng accepts null pointers here, so this also works after a failed creation.
  ~TPngWriter() { png_destroy_write_struct(&png_, &info_); }
  TPngWriter(const TPngWriter&) = delete;
  TPngWriter& operator=(const TPngWriter&) = delete;

  std::string Write(const TPngDescription& description) {
    // Built here and not in WritePngImage, where a longjmp would skip the vector's destructor.
    std::vector<png_color> palette;
    for (const TPngColor& color : description.Palette)
      palette.push_back({color.Red, color.Green, color.Blue});
    png_color_16 key{};
    if (description.ColorKey) {
      key.red = description.ColorKey->Red;
      key.green = description.ColorKey->Green;
      key.blue = description.ColorKey->Blue;
      key.gray = description.ColorKey->Grey;
    }
    // A null info_ covers both failed creations, since it is made only when png_ exists.
    if (!info_ || !WritePngImage(png_, info_, description, palette.data(),
                                 description.ColorKey ? &key : nullptr)) {
      throw std::invalid_argument(std::string("PNG not written: ") + sink_.Error);
    }
    // The bytes are moved out and the libpng structure has ended its file, so one writer serves
    // one picture.
    return std::move(sink_.Bytes);
  }

 private:
  TPngSink sink_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// PNG chunks by hand

struct TPngChunk {
  size_t Offset = 0;  // of the length field
  uint32_t Length = 0;
  std::string Type;

  // The 12 bytes are length, type and CRC, four each: a header chunk at offset 8 with 13 bytes of
  // data ends at 33.
  size_t End() const { return Offset + 12 + Length; }
};

uint32_t ReadBigEndian32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  // Without the cast a byte above 0x7F could be negative as a char and fill the upper bits with
  // ones. The caller makes sure that four bytes are there.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

void AppendBigEndian32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendBigEndian16(std::string& out, uint16_t value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value & 0xFF);
}

// A PNG CRC covers the type and the data but not the length field, so callers start at the type
// and add 4 to the data's length.
uint32_t ChunkCrc(const std::string& bytes, size_t typeOffset, size_t length) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + typeOffset),
                                     static_cast<uInt>(length)));
}

// The whole chunks after the signature, up to the first that does not fit; none without the
// signature.
std::vector<TPngChunk> ListPngChunks(const std::string& png) {
  std::vector<TPngChunk> chunks;
  if (png.compare(0, PngSignature.size(), PngSignature) != 0) return chunks;
  size_t offset = PngSignature.size();
  // The subtraction cannot wrap: the signature test and the length test below keep offset within
  // the file.
  while (png.size() - offset >= 12) {
    TPngChunk chunk{offset, ReadBigEndian32(png, offset), png.substr(offset + 4, 4)};
    // Compares by subtraction, so a huge Length cannot overflow a sum. With 25 bytes left, a
    // Length of up to 13 fits.
    if (chunk.Length > png.size() - offset - 12) break;
    offset = chunk.End();
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

std::string MakeChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  AppendBigEndian32(chunk, static_cast<uint32_t>(data.size()));
  chunk += type;
  chunk += data;
  // Offset 4 skips the length just written. For "IEND" without data the chunk is 12 bytes and the
  // CRC covers only the type.
  AppendBigEndian32(chunk, ChunkCrc(chunk, 4, 4 + data.size()));
  return chunk;
}

std::string ChunkData(const std::string& png, const TPngChunk& chunk) {
  return png.substr(chunk.Offset + 8, chunk.Length);
}

// Includes the stored length and CRC, so a copied chunk keeps its CRC even if that is wrong.
std::string ChunkBytes(const std::string& png, const TPngChunk& chunk) {
  return png.substr(chunk.Offset, chunk.End() - chunk.Offset);
}

// The chunks of a PNG that starts with its header; throws otherwise.
std::vector<TPngChunk> HeaderedChunks(const std::string& png) {
  std::vector<TPngChunk> chunks = ListPngChunks(png);
  // The length test lets callers cut width and height from the header's data without checking
  // again.
  if (chunks.empty() || chunks[0].Type != "IHDR" || chunks[0].Length != 13)
    throw std::invalid_argument("Not a PNG file with a header");
  return chunks;
}

// An animation frame's control chunk: the whole picture, shown for a tenth of a second.
std::string FrameControl(uint32_t sequence, const std::string& header) {
  // The data adds up to 26 bytes: sequence 4, size 8, position 8, delay 4, and one each for
  // dispose and blend.
  std::string data;
  AppendBigEndian32(data, sequence);
  data += header.substr(0, 8);  // width and height
  AppendBigEndian32(data, 0);   // x
  AppendBigEndian32(data, 0);   // y
  AppendBigEndian16(data, 1);   // delay 1/10 s
  AppendBigEndian16(data, 10);
  data += '\0';  // dispose: none
  data += '\0';  // blend: source
  return MakeChunk("fcTL", data);
}

// ---------------------------------------------------------------------------------------------
// JPEG through libjpeg

struct TJpegErrors {
  jpeg_error_mgr Manager;  // first: libjpeg's pointer to it points to the whole
  std::jmp_buf Jump;
  char Error[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's own handler, which would end the program. The message is formatted before the
// jump, while info still describes the error.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  info->err->format_message(info, errors->Error);
  std::longjmp(errors->Jump, 1);
}

// Keeps libjpeg's messages off the standard error stream.
void JpegOutput(j_common_ptr) {}

bool CompressJpeg(jpeg_compress_struct& info, TJpegErrors& errors,
                  const TJpegDescription& description, unsigned char** buffer,
                  unsigned long* size) {
  // Set before jpeg_create_compress, as that call can fail too. What the caller reads after a jump
  // lives in WriteJpeg's frame, not in this one.
  if (setjmp(errors.Jump)) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(description.Width);
  info.image_height = static_cast<JDIMENSION>(description.Height);
  switch (description.Color) {
    case jpegGrey:
      info.input_components = 1;
      info.in_color_space = JCS_GRAYSCALE;
      break;
    case jpegRgb:
      info.input_components = 3;
      info.in_color_space = JCS_RGB;
      break;
    case jpegCmyk:
      info.input_components = 4;
      info.in_color_space = JCS_CMYK;
      break;
  }
  // Chooses its settings by in_color_space, so the input format comes first; it also resets
  // quality and scan layout, so those calls come after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, description.Quality, TRUE);
  if (description.Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  size_t rowBytes = size_t(description.Width) * size_t(info.input_components);
  // libjpeg advances next_scanline with each row written. In an RGB picture 10 wide, row 2 starts
  // at sample 60.
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(description.Samples.data() + info.next_scanline * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Ends the output; only then do *buffer and *size describe the finished file.
  jpeg_finish_compress(&info);
  return true;
}

// Must agree with the input_components set in CompressJpeg: WriteJpeg checks the sample count with
// this number, while the rows are read with that one.
int JpegChannels(TJpegColor color) {
  return color == jpegGrey ? 1 : color == jpegRgb ? 3 : 4;
}

}  // namespace

// Rows start on whole bytes, so the bits are rounded up: 9 palette pixels of 2 bits are 18 bits,
// and (18 + 7) / 8 gives 3 bytes.
size_t PngRowBytes(int32_t width, TPngColorType colorType, int32_t bitDepth) {
  return (size_t(width) * size_t(PngChannels(colorType)) * size_t(bitDepth) + 7) / 8;
}

std::string WritePng(const TPngDescription& description) {
  // WritePngImage finds its rows by offset without a check of its own, so a shorter buffer would
  // be read past its end.
  if (description.Width < 1 || description.Height < 1 ||
      description.Rows.size() !=
          PngRowBytes(description.Width, description.ColorType, description.BitDepth) *
              size_t(description.Height)) {
    throw std::invalid_argument("PNG rows do not match the picture's size");
  }
  return TPngWriter().Write(description);
}

std::string WriteImagePng(const host::TImageData& image) {
  // Rows must follow each other without padding, since the loop below runs over the bits as one
  // block.
  if (image.Format != host::imageA8R8G8B8 || image.Width < 1 || image.Height < 1 ||
      image.RowBytes != image.Width * 4 ||
      image.Bits.size() != size_t(image.RowBytes) * size_t(image.Height)) {
    throw std::invalid_argument("Not a packed A8R8G8B8 picture");
  }
  TPngDescription description{image.Width, image.Height, pngRgba};
  description.Rows.resize(image.Bits.size());
  for (size_t i = 0; i < image.Bits.size(); i += 4) {
    // The source holds blue, green, red, alpha in memory and PNG wants red first, so bytes 0 and 2
    // change places.
    description.Rows[i] = image.Bits[i + 2];
    description.Rows[i + 1] = image.Bits[i + 1];
    description.Rows[i + 2] = image.Bits[i];
    description.Rows[i + 3] = image.Bits[i + 3];
  }
  return WritePng(description);
}

// Keeps the first file whole and adds the second as another frame. With one IDAT in each, the
// order is acTL, fcTL 0, IDAT, fcTL 1, fdAT 2, IEND. The first picture stays in IDAT, so a reader
// that ignores animation still shows it. Of the second file only the image data is used; a palette
// comes from the first.
std::string WriteAnimatedPng(const std::string& first, const std::string& second) {
  std::vector<TPngChunk> firstChunks = HeaderedChunks(first);
  std::vector<TPngChunk> secondChunks = HeaderedChunks(second);
  std::string header = ChunkData(first, firstChunks[0]);
  // The file has room for one header, and both frames are decoded by it.
  if (header != ChunkData(second, secondChunks[0]))
    throw std::invalid_argument("The frames of an animated PNG need one header");
  std::string out = PngSignature;
  bool controlled = false;
  for (const TPngChunk& chunk : firstChunks) {
    // Only before the first IDAT: a picture may be split over several, which must stay together.
    if (chunk.Type == "IDAT" && !controlled) {
      std::string count;
      AppendBigEndian32(count, 2);  // frames
      AppendBigEndian32(count, 0);  // plays: without end
      out += MakeChunk("acTL", count);
      out += FrameControl(0, header);
      controlled = true;
    }
    if (chunk.Type == "IEND") {
      // Control and data chunks share one numbering, and 0 went to the first frame. A second
      // picture in two IDATs uses 1 for its control, then 2 and 3.
      uint32_t sequence = 1;
      out += FrameControl(sequence++, header);
      for (const TPngChunk& data : secondChunks) {
        if (data.Type != "IDAT") continue;
        std::string frameData;
        AppendBigEndian32(frameData, sequence++);
        // Type and data both differ from the IDAT, so the chunk needs a new length and CRC.
        out += MakeChunk("fdAT", frameData + ChunkData(second, data));
      }
    }
    out += ChunkBytes(first, chunk);
  }
  return out;
}

// Puts the new chunk right before the image data, so after header and palette. A file without an
// IDAT comes back without it, and bytes behind the last whole chunk are not copied.
std::string InsertPngChunk(const std::string& png, const std::string& type,
                           const std::string& data) {
  // The type has no length field of its own; another size would shift the data for any reader.
  if (type.size() != 4) throw std::invalid_argument("A PNG chunk type has four letters");
  std::string out = PngSignature;
  bool inserted = false;
  for (const TPngChunk& chunk : HeaderedChunks(png)) {
    if (chunk.Type == "IDAT" && !inserted) {
      out += MakeChunk(type, data);
      inserted = true;
    }
    out += ChunkBytes(png, chunk);
  }
  return out;
}

void RewritePngCrcs(std::string& png) {
  for (const TPngChunk& chunk : ListPngChunks(png)) {
    uint32_t crc = ChunkCrc(png, chunk.Offset + 4, 4 + size_t{chunk.Length});
    std::string bytes;
    AppendBigEndian32(bytes, crc);
    // Replaces four bytes by four, so the positions listed beforehand stay valid. Without a PNG
    // signature the list is empty and nothing changes.
    png.replace(chunk.End() - 4, 4, bytes);
  }
}

std::string WriteJpeg(const TJpegDescription& description) {
  if (description.Width < 1 || description.Height < 1 ||
      description.Samples.size() != size_t(description.Width) * size_t(description.Height) *
                                        size_t(JpegChannels(description.Color))) {
    throw std::invalid_argument("JPEG samples do not match the picture's size");
  }
  // Zeroed so that jpeg_destroy_compress finds no memory to release if creation failed early.
  jpeg_compress_struct info{};
  TJpegErrors errors{};
  // Needed before jpeg_create_compress, which already reports through it. The call fills in all
  // the default handlers, so the two replacements have to follow it.
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = JpegErrorExit;
  errors.Manager.output_message = JpegOutput;
  unsigned char* buffer = nullptr;  // libjpeg's, grown with malloc
  unsigned long size = 0;
  // Refers to the pointer instead of copying it, because libjpeg sets it only later.
  struct TFreeBuffer {
    unsigned char*& Buffer;
    ~TFreeBuffer() { std::free(Buffer); }
  } freeBuffer{buffer};
  bool written = CompressJpeg(info, errors, description, &buffer, &size);
  // Releases libjpeg's working memory after success and failure alike; the output buffer is not
  // part of that.
  jpeg_destroy_compress(&info);
  if (!written) throw std::invalid_argument(std::string("JPEG not written: ") + errors.Error);
  // The string copies the bytes before freeBuffer frees them at the end of the scope.
  return std::string(reinterpret_cast<char*>(buffer), size);
}
