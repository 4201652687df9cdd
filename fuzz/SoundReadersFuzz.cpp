// The ".spx" and ".wav" readers on arbitrary bytes: they must never crash, never take memory
// the file does not hold, and a sound they accept is one the device can be given.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"

namespace {

void Check(bool readSpx, const std::string& bytes) {
  TMemoryStream stream;
  stream.Memory = bytes;
  std::string pcm;
  int32_t channels = 0;
  int32_t rate = 0;
  try {
    bool found = true;
    if (readSpx)
      found = ReadSpxSound(stream, pcm, channels, rate);
    else
      ReadWavSound(stream, pcm, channels, rate);
    if (!found) {
      if (!pcm.empty()) std::abort();
      return;
    }
  } catch (const std::runtime_error&) {
    return;  // a bad file is refused with its reason
  }
  if (pcm.size() > bytes.size()) std::abort();
  if (channels < 1 || channels > 2) std::abort();
  if (rate < host::SoundRateMin || rate > host::SoundRateMax) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(true, bytes);
  Check(false, bytes);
  return 0;
}
