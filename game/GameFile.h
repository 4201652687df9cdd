#pragma once
// Reading helpers shared by the scenario's readers: counts that are checked against the bytes
// left before anything is made, and the file's strings.

#include <cstdint>
#include <string>

class TStream;

// A signed 32-bit count of entries that each take at least minimumBytes of the stream. Raises
// for a negative count and for one the bytes left cannot hold.
int32_t ReadCount(TStream& stream, int64_t minimumBytes);
// A signed 32-bit byte count and that many bytes; 0 or less is the empty string.
std::string ReadString(TStream& stream);
