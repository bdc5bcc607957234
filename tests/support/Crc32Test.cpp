// The CRC-32 of every layer: the published check values, and a checksum taken in pieces.
#include "base/Crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Crc32Test, KnownValues) {
  struct Case {
    std::string text;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},  // the check value of every CRC-32 catalogue
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(3, '\0'), 0xFF41D912u},
  };
  for (const Case& c : cases) EXPECT_EQ(tovCrc32::crc32(bytesOf(c.text)), c.crc) << c.text;
}

TEST(Crc32Test, PiecesGiveTheWholeChecksum) {
  std::string whole = "123456789";
  std::uint32_t first = tovCrc32::crc32(bytesOf(whole.substr(0, 4)));
  EXPECT_EQ(tovCrc32::crc32(bytesOf(whole.substr(4)), first), 0xCBF43926u);
}

TEST(Crc32Test, OneFlippedBitChangesTheChecksum) {
  std::vector<std::uint8_t> bytes(1000, 0x55);
  std::uint32_t before = tovCrc32::crc32(bytes);
  bytes[500] ^= 0x10;
  EXPECT_NE(tovCrc32::crc32(bytes), before);
}

}  // namespace
