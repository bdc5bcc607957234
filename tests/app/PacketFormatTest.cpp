// Tests of the packet layout helpers: the header's field order, a header cut short, fixed
// text fields, and the forward reader's end-of-file rule.
#include "app/PacketFormat.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/AppTestDirectory.h"
#include "tests/app/PacketBuilder.h"

namespace {

// Checks the decoding of packet bytes and the file reader that delivers them. The header and text
// tests pass plain arrays, or bytes made by PacketBuilder, together with an explicit length, and
// compare the decoded values. The reader tests first write a file by a relative name in the
// fixture's directory and then drive a ForwardReader through open, read and seek. The order of
// those calls matters, because the end flag reflects the last read and a seek takes it back.
TEST(PacketHeaderTest, FieldsAreLittleEndianWithMpcBetweenBpsAndBpd) {
  // The fields take 1, 2, 4, 4, 2 and 4 bytes, 17 in all, lowest byte first: 40 42 0f 00 reads as
  // 0x000f4240, which is 1000000.
  const unsigned char bytes[17] = {10,   0x34, 0x12, 0x11, 0,    0,    0,    0x80, 0x70,
                                   0x00, 0x01, 0x3c, 0x00, 0x40, 0x42, 0x0f, 0x00};
  PacketHeader header;
  EXPECT_TRUE(parsePacketHeader(bytes, sizeof bytes, header));
  EXPECT_EQ(header.format, 10);
  EXPECT_EQ(header.packetNumber, 0x1234);
  EXPECT_EQ(header.dataOffset, 17u);
  EXPECT_EQ(header.bps, 0x01007080u);
  EXPECT_EQ(header.mpc, 60);
  EXPECT_EQ(header.bpd, 1000000u);
}

TEST(PacketHeaderTest, BuilderHeaderRoundTrips) {
  PacketBuilder builder;
  // The largest values of the 16-bit and 32-bit fields show a sign or width mistake; the three raw
  // index bytes put the data at 17 + 3 = 20.
  builder.packetNumber(65535).rates(4294967295u, 65535, 7).rawIndex({1, 0, 0});
  const std::vector<unsigned char> bytes = builder.bytes();
  PacketHeader header;
  ASSERT_TRUE(parsePacketHeader(bytes.data(), bytes.size(), header));
  EXPECT_EQ(header.packetNumber, 65535);
  EXPECT_EQ(header.dataOffset, 20u);
  EXPECT_EQ(header.bps, 4294967295u);
  EXPECT_EQ(header.mpc, 65535);
  EXPECT_EQ(header.bpd, 7u);
}

TEST(PacketHeaderTest, ShortHeaderLeavesTheMissingFieldsZero) {
  const unsigned char bytes[17] = {10, 5, 0, 17, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 9, 9, 9, 9, 9, 9};
  PacketHeader header;
  // The length, not the array, ends the header: 1 + 2 + 4 bytes are used before bps, so 9 leaves
  // it only two, 0xffff.
  EXPECT_FALSE(parsePacketHeader(bytes, 9, header));
  EXPECT_EQ(header.format, 10);
  EXPECT_EQ(header.packetNumber, 5);
  EXPECT_EQ(header.dataOffset, 17u);
  EXPECT_EQ(header.bps, 0xffffu) << "two of its four bytes were there";
  EXPECT_EQ(header.mpc, 0);
  EXPECT_EQ(header.bpd, 0u);
  EXPECT_FALSE(parsePacketHeader(bytes, 0, header));
  // The same header held 10 before, so a failed parse must not leave old values behind.
  EXPECT_EQ(header.format, 0);
}

TEST(PacketEntryTest, HeadAndItemSizesFollowTheType) {
  // The head is what follows the type byte: a 2-byte count, with an 8-byte name before it for the
  // two types that have one.
  EXPECT_EQ(entryHeadSize(AREA_NAMES_ENTRY), 2u);
  EXPECT_EQ(entryHeadSize(DISK_NAMES_ENTRY), 2u);
  EXPECT_EQ(entryHeadSize(AREA_DIRECTORIES_ENTRY), 10u);
  EXPECT_EQ(entryHeadSize(FILE_LIST_ENTRY), 10u);
  EXPECT_EQ(recordItemSize(AREA_NAMES_ENTRY), 1u);
  EXPECT_EQ(recordItemSize(DISK_NAMES_ENTRY), 0u);
  EXPECT_EQ(recordItemSize(AREA_DIRECTORIES_ENTRY), 3u);
  EXPECT_EQ(recordItemSize(FILE_LIST_ENTRY), 2u);
}

TEST(PacketTextTest, FixedFieldEndsAtItsFirstZeroByte) {
  const unsigned char name[8] = {'U', 'T', 'I', 'L', 0, 'X', 'Y', 'Z'};
  EXPECT_EQ(fieldText(name, 8), "UTIL");
  const unsigned char full[8] = {'F', 'I', 'L', 'E', 'S', '0', '0', '7'};
  EXPECT_EQ(fieldText(full, 8), "FILES007");
  const unsigned char empty[3] = {0, 'A', 'B'};
  EXPECT_EQ(fieldText(empty, 3), "");
}

class ForwardReaderTest : public AppTestDirectory {};

TEST_F(ForwardReaderTest, ReadsForwardAndFlagsTheEndOnAShortRead) {
  std::ofstream("f.bin", std::ios::binary) << "abcdefghij";
  ForwardReader reader;
  ASSERT_TRUE(reader.open("f.bin"));
  EXPECT_EQ(reader.size(), 10u);
  unsigned char out[8] = {};
  EXPECT_EQ(reader.read(out, 4), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "abcd");
  EXPECT_EQ(reader.position(), 4u);
  EXPECT_EQ(reader.read(out, 6), 6u);
  EXPECT_FALSE(reader.atEnd()) << "a read that got all it asked for is not the end";
  // Zero bytes asked and zero delivered is not a short read, so the flag stays down.
  EXPECT_EQ(reader.read(out, 0), 0u);
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.read(out, 1), 0u);
  EXPECT_TRUE(reader.atEnd());

  ASSERT_TRUE(reader.seek(7));
  EXPECT_FALSE(reader.atEnd());
  // Non-zero filler proves that readFully itself clears the two bytes the file cannot supply.
  std::fill(out, out + 8, 'z');
  EXPECT_FALSE(reader.readFully(out, 5));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), std::string("hij\0\0", 5))
      << "zero-filled";
  EXPECT_TRUE(reader.atEnd());
}

TEST_F(ForwardReaderTest, ReadsAcrossItsBufferBoundary) {
  std::string content(200000, '\0');
  // The pattern repeats after 256 bytes and a piece has 1000, so a piece lost or read twice breaks
  // the sequence.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::ofstream("big.bin", std::ios::binary) << content;
  ForwardReader reader;
  ASSERT_TRUE(reader.open("big.bin"));
  std::string back;
  unsigned char piece[1000];
  for (std::size_t got; (got = reader.read(piece, sizeof piece)) > 0;)
    back.append(reinterpret_cast<char*>(piece), got);
  EXPECT_EQ(back, content);
}

// The reads end at the size the file had when it was opened, the size the import checks the
// packet's offsets against; a file cut short after the open ends where it was cut.
TEST_F(ForwardReaderTest, ReadsEndAtTheSizeOfTheOpenOrWhereTheFileWasCut) {
  const std::string content(70000, 'p');
  std::ofstream("grown.bin", std::ios::binary) << content;
  std::ofstream("cut.bin", std::ios::binary) << content;
  ForwardReader grown;
  ForwardReader cut;
  ASSERT_TRUE(grown.open("grown.bin"));
  ASSERT_TRUE(cut.open("cut.bin"));
  std::ofstream("grown.bin", std::ios::binary | std::ios::app) << "appended later";
  std::filesystem::resize_file("cut.bin", 100);

  std::vector<unsigned char> out(80000);
  EXPECT_EQ(grown.read(out.data(), out.size()), content.size());
  EXPECT_EQ(std::string(out.begin(), out.begin() + 70000), content);
  EXPECT_TRUE(grown.atEnd());
  EXPECT_EQ(grown.size(), content.size());
  EXPECT_EQ(cut.read(out.data(), out.size()), 100u);
  EXPECT_TRUE(cut.atEnd());

  // After a seek the end is the same.
  ASSERT_TRUE(grown.seek(69990));
  // 69990 + 10 is the size at the open; the 14 appended bytes behind it stay out of reach.
  EXPECT_EQ(grown.read(out.data(), 100), 10u);
  EXPECT_TRUE(grown.atEnd());
}

TEST_F(ForwardReaderTest, MissingFilesAndDirectoriesDoNotOpen) {
  ForwardReader reader;
  EXPECT_FALSE(reader.open("missing.bin"));
  std::filesystem::create_directory("dir.TOV");
  EXPECT_FALSE(reader.open("dir.TOV"));
  unsigned char byte;
  EXPECT_EQ(reader.read(&byte, 1), 0u);
}

}  // namespace
