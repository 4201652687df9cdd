// The texture container on arbitrary bytes, on a recording device that takes every format and
// on one that takes none: reading must never crash nor take more memory than the bytes could
// fill, and whatever loads must be on the device at its own size.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/EngineStorage.h"
#include "engine/media/EngineVideo.h"
#include "tests/support/RecordingGpu.h"

namespace {

testing_support::TRecordingGpu& Device() {
  static testing_support::TRecordingGpu* device = [] {
    auto* made = new testing_support::TRecordingGpu();
    made->RecordCalls = false;
    return made;
  }();
  return *device;
}

// The device's copy of a loaded texture matches it; the bytes it holds.
size_t CheckOnDevice(const TTexture& texture) {
  if (!texture.Loaded) return 0;
  const auto it = Device().Textures.find(texture.DeviceTexture);
  if (it == Device().Textures.end() || it->second.Width != texture.Width ||
      it->second.Height != texture.Height)
    std::abort();
  return it->second.Pixels.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool formats : {true, false}) {
    SetFormatSupport(formats, formats, formats);
    TMemoryStream stream;
    stream.Memory.assign(reinterpret_cast<const char*>(data), size);
    TBaseImageTexture texture("G2Fuzz");
    try {
      texture.ReadTpx(stream);
    } catch (const std::exception&) {
      // A refused file is what the loader logs; the texture must still be whole.
    }
    // A one-byte pixel becomes at most four bytes on a device without its format.
    size_t held = CheckOnDevice(texture);
    for (int32_t i = 1; i < texture.GetFrameCount(); ++i) held += CheckOnDevice(*texture.GetFrame(i));
    if (held > 4 * size) std::abort();
    if (texture.Animations.size() > size / 16) std::abort();
    for (int32_t i = 1; i <= texture.GetAnimationCount(); ++i) {
      texture.GetAnimationFrame(i, 0.5f);
      texture.GetAnimationFrame(i, 1.0f);
    }
  }
  if (!Device().Textures.empty()) std::abort();  // every texture went with its owner
  return 0;
}
