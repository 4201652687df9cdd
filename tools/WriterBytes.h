#pragma once
// Little-endian numbers appended to the bytes of a file being written.

#include <cstdint>
#include <cstring>
#include <string>

// The lowest bytes of value (4 by default), lowest first.
inline void AppendLittleEndian(std::string& out, uint32_t value, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void AppendInt32(std::string& out, int32_t value) {
  AppendLittleEndian(out, static_cast<uint32_t>(value));
}

inline void AppendSingle(std::string& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  AppendLittleEndian(out, bits);
}
