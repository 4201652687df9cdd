// The path and effect readers on arbitrary bytes: reading must never crash nor take more than
// the bytes could fill, and every point query must stay inside the points.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/EngineStorage.h"
#include "engine/media/EngineEffects.h"

namespace {

// Names that are no plain names never reach the file system: both start empty or default.
constexpr const char* FuzzName = "!fuzz";

void CheckPath(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.Memory.assign(reinterpret_cast<const char*>(data), size);
  TPath path(FuzzName);
  try {
    path.ReadFromStream(stream);
  } catch (const std::exception&) {
    // A refused file is what the loader logs; the path must still be whole.
  }
  if (path.Points.size() > size / 8 || path.Marks.size() > size / 8) std::abort();
  TPoint point;
  path.GetRandomPoint(point);
  const int32_t marks = static_cast<int32_t>(path.Marks.size());
  for (int32_t mark = -1; mark <= marks; ++mark) {
    const int32_t count = path.GetMarkPointCount(mark);
    const int32_t last = count > 0 ? count - 1 : 0;
    path.GetRandomMarkPoint(mark, point);
    for (int32_t index : {-1, 0, 1, last, count}) path.GetMarkPoint(mark, index, point);
  }
}

void CheckEffect(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.Memory.assign(reinterpret_cast<const char*>(data), size);
  TEffect effect(FuzzName);
  effect.Emitters.Clear();
  try {
    effect.ReadFromStream(stream);
  } catch (const std::exception&) {
  }
  // An emitter takes at least 236 bytes.
  if (static_cast<size_t>(effect.Emitters.Count) > size / 236) std::abort();
  int32_t index = 0;
  for (TItem* item = effect.Emitters.GetFirst(); item != nullptr; item = item->GetNext()) {
    const auto* emitter = static_cast<TEmitor*>(item);
    if (emitter->EmitterIndex != index++) std::abort();
    if (emitter->Path != nullptr || emitter->Texture1 != nullptr) std::abort();  // no lists
    emitter->GetDuration();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPath(data, size);
  CheckEffect(data, size);
  return 0;
}
