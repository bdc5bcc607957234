// Tests of the byte-order helpers every layer parses its file formats with.
#include "base/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Checks the byte-order helpers in both directions: fixed bytes are read at each width, then
// values are appended or put and read back. The bytes 0x82, 0xF4 and 0x88 have their top bit set,
// so a helper that widened a byte as signed would fill the higher bytes with ones and miss the
// expected value.
const unsigned char kBytes[] = {0x01, 0x82, 0x03, 0xF4, 0x05, 0x06, 0x07, 0x88};

TEST(ByteOrderTest, ReadsEachWidthWithTheHighBitsSet) {
  EXPECT_EQ(getLe16(kBytes), 0x8201u);
  EXPECT_EQ(getLe32(kBytes), 0xF4038201u);
  EXPECT_EQ(getBe16(kBytes), 0x0182u);
  EXPECT_EQ(getBe32(kBytes), 0x018203F4u);
  EXPECT_EQ(getLe(kBytes, 8), 0x88070605F4038201ull);
  EXPECT_EQ(getLe64(kBytes), 0x88070605F4038201ull);
  EXPECT_EQ(getLe(kBytes, 3), 0x038201ull);
  // A count of zero touches no byte and gives 0.
  EXPECT_EQ(getLe(kBytes, 0), 0ull);
}

struct Width {
  const char* name;
  std::size_t count;
  std::uint64_t value;
};

class ByteOrderRoundTrip : public testing::TestWithParam<Width> {};

TEST_P(ByteOrderRoundTrip, AppendedBytesReadBackAndStopAtTheirWidth) {
  std::vector<std::uint8_t> out;
  appendLe(out, GetParam().value, GetParam().count);
  ASSERT_EQ(out.size(), GetParam().count);
  // Shifting a 64-bit value by 64 is undefined, so eight bytes get their mask apart. For one byte
  // the mask is (1 << 8) - 1 = 0xFF, and 0x1FF reads back as 0xFF.
  const std::uint64_t mask = GetParam().count == 8 ? ~0ull : (1ull << (8 * GetParam().count)) - 1;
  EXPECT_EQ(getLe(out.data(), out.size()), GetParam().value & mask);
}

INSTANTIATE_TEST_SUITE_P(Widths, ByteOrderRoundTrip,
                         testing::Values(Width{"one", 1, 0x1FF}, Width{"two", 2, 0xABCDEF},
                                         Width{"four", 4, 0x1'FFFF'FFFEull},
                                         Width{"eight", 8, 0x8000'0000'0000'0001ull}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ByteOrderTest, PutWritesWhatGetReads) {
  unsigned char bytes[4] = {};
  putLe16(bytes, 0xBEEF);
  // The first byte is checked by itself, because a put and a get that shared the wrong order would
  // still agree with each other.
  EXPECT_EQ(bytes[0], 0xEF);
  EXPECT_EQ(getLe16(bytes), 0xBEEF);
  putLe32(bytes, 0xDEADBEEF);
  EXPECT_EQ(bytes[0], 0xEF);
  EXPECT_EQ(getLe32(bytes), 0xDEADBEEFu);
  unsigned char wide[8] = {};
  putLe64(wide, 0x0102030405060708ull);
  EXPECT_EQ(wide[0], 0x08);
  EXPECT_EQ(getLe64(wide), 0x0102030405060708ull);
  putBe16(bytes, 0xBEEF);
  EXPECT_EQ(bytes[0], 0xBE);
  EXPECT_EQ(getBe16(bytes), 0xBEEF);
  putBe32(bytes, 0xDEADBEEF);
  EXPECT_EQ(bytes[0], 0xDE);
  EXPECT_EQ(getBe32(bytes), 0xDEADBEEFu);
}

}  // namespace
