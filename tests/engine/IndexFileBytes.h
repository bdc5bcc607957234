// The index file's bytes as the tests take them apart: the image that the newest slot names,
// and an index of the first format around an image (no checksums, so raw edits stand).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

inline uint64_t indexLe64(const std::vector<unsigned char>& b, size_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | b[at + static_cast<size_t>(i)];
  return value;
}

// Slots at 16 and 48: sequence (u32), image checksum (u32), offset (u64), length (u64).
inline size_t newestSlotAt(const std::vector<unsigned char>& file) {
  return indexLe64(file, 48) % (1ull << 32) > indexLe64(file, 16) % (1ull << 32) ? 48 : 16;
}

inline std::vector<unsigned char> liveImage(const std::vector<unsigned char>& file) {
  const size_t slot = newestSlotAt(file);
  const size_t offset = static_cast<size_t>(indexLe64(file, slot + 8));
  const size_t length = static_cast<size_t>(indexLe64(file, slot + 16));
  return std::vector<unsigned char>(file.begin() + static_cast<long>(offset),
                                    file.begin() + static_cast<long>(offset + length));
}

inline std::vector<unsigned char> firstFormat(const std::vector<unsigned char>& image) {
  static const char signature[] = "TOVCDX1\n";
  std::vector<unsigned char> file(8 + image.size());
  std::copy(signature, signature + 8, file.begin());
  std::copy(image.begin(), image.end(), file.begin() + 8);
  return file;
}
