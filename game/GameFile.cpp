// Reading helpers of the scenario's readers.

#include "game/GameFile.h"

#include <stdexcept>

#include "engine/EngineStorage.h"

int32_t ReadCount(TStream& stream, int64_t minimumBytes) {
  int32_t count = ReadInt32(stream);
  if (count < 0) throw std::runtime_error("Negative count " + std::to_string(count));
  if (count * minimumBytes > stream.GetBytesLeft())
    throw std::runtime_error("Count " + std::to_string(count) + " is more than the file holds");
  return count;
}

std::string ReadString(TStream& stream) {
  return ReadBytes(stream, ReadInt32(stream));
}
