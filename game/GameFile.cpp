// Reading helpers of the scenario's readers.

#include "game/GameFile.h"

#include <stdexcept>

#include "engine/EngineStorage.h"

int32_t ReadCount(TStream& stream, int64_t minimumBytes) {
  int32_t count = ReadInt32(stream);
  // This test has to come first: a negative count would make a negative product below, which
  // passes the size check.
  if (count < 0) throw std::runtime_error("Negative count " + std::to_string(count));
  // The product is 64-bit because minimumBytes is, so 2147483647 entries of 4 bytes give
  // 8589934588 instead of wrapping.
  int64_t needed = count * minimumBytes;
  int64_t left = stream.GetBytesLeft();
  if (needed > left)
    throw std::runtime_error("Count " + std::to_string(count) + " is more than the file holds (" +
                             std::to_string(needed) + " bytes needed, " + std::to_string(left) +
                             " left)");
  return count;
}

std::string ReadString(TStream& stream) {
  return ReadBytes(stream, ReadInt32(stream));
}
