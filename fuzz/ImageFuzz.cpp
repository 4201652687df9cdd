// The picture decoder on arbitrary bytes: it must never crash, read outside the bytes or take
// memory beyond its limits, and what it gives back is either a whole packed picture or nothing
// with a reason. A PNG is tried twice, as given and with its chunk checksums made right, so
// that changed bytes reach past libpng's CRC checks.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/HostImage.h"
#include "tools/ImageWriters.h"

namespace {

void DecodeAndCheck(const std::string& bytes) {
  host::TImageData image;
  std::string error;
  bool decoded =
      host::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error);
  if (!decoded) {
    if (error.empty() || image.Width != 0 || image.Height != 0 || !image.Bits.empty()) std::abort();
    return;
  }
  if (!error.empty() || image.Format != host::imageA8R8G8B8 || image.Width < 1 ||
      image.Height < 1 || image.Width > host::MaxImageSide || image.Height > host::MaxImageSide ||
      image.RowBytes != image.Width * 4 ||
      image.Bits.size() != size_t(image.RowBytes) * size_t(image.Height) ||
      image.Bits.size() > host::MaxImageBytes) {
    std::abort();
  }
  if (!image.HasAlpha) {
    for (size_t i = 3; i < image.Bits.size(); i += 4)
      if (image.Bits[i] != 255) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  DecodeAndCheck(bytes);
  std::string repaired = bytes;
  RewritePngCrcs(repaired);
  if (repaired != bytes) DecodeAndCheck(repaired);
  return 0;
}
