// Reading and writing fixed-width integers in file byte order, byte by byte, so that every
// layer parses its formats field by field instead of through a packed struct. DOS formats
// (tables, packets, the kit's storage, console fonts) are little-endian; the index files
// keep their keys big-endian so that they sort as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::uint16_t getLe16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t getLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void putLe16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void putLe32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint64_t getLe64(const unsigned char* p) {
  return static_cast<std::uint64_t>(getLe32(p)) |
         (static_cast<std::uint64_t>(getLe32(p + 4)) << 32);
}

inline void putLe64(unsigned char* p, std::uint64_t value) {
  putLe32(p, static_cast<std::uint32_t>(value));
  putLe32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

inline std::uint16_t getBe16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t getBe32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline void putBe16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value >> 8);
  p[1] = static_cast<unsigned char>(value);
}

inline void putBe32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
}

// A little-endian number of count bytes, at most eight, for formats whose field widths vary.
inline std::uint64_t getLe(const unsigned char* p, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return value;
}

inline void appendLe(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
