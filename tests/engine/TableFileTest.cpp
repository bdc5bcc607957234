// The table file itself: the exact header bytes that other tools read, create's safety
// switch, failed opens, damaged or foreign files refused, and a full disk.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "base/DirectoryCache.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Reads four bytes, lowest first. The top byte is widened to unsigned before its shift, since a
// byte of 128 or more shifted by 24 does not fit a signed int. There is no bounds check: at + 3
// must lie inside the vector.
uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
unsigned le16(const std::vector<unsigned char>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// One field as the caller gives it and as the header must hold it. The two differ where create
// adjusts the request: a date given as length 3 with 1 decimal is stored as length 8 with 0.
struct FieldCase {
  const char* label;
  FIELD4INFO given;
  const char* storedName;
  char storedType;
  unsigned storedLength;
  unsigned storedDecimals;
  unsigned char version;
};

class HeaderBytes : public EngineTest, public ::testing::WithParamInterface<FieldCase> {};

// Checks the file twice, just after create and again after two appends and a close, then reopens
// it to see that the engine reads back what it wrote. The ID field in front puts the field under
// test in the second descriptor and gives each record a known first byte.
TEST_P(HeaderBytes, CreateWritesTheDbaseHeaderAndCloseKeepsItRight) {
  const FieldCase& c = GetParam();
  DATA4* data = create("T.DBF", {FIELD4INFO{"ID", 'C', 4, 0}, c.given});
  ASSERT_NE(data, nullptr);
  std::vector<unsigned char> empty = fileBytes("T.DBF");
  // 98 bytes: the 32-byte header, two descriptors of 32, the 0x0D terminator and the 0x1A end
  // mark.
  ASSERT_EQ(empty.size(), 32u + 2 * 32 + 1 + 1);
  EXPECT_EQ(empty[0], c.version);
  EXPECT_EQ(le32(empty, 4), 0u);
  EXPECT_EQ(empty.back(), 0x1A);

  append(data, {"A"});
  append(data, {"B"});
  ASSERT_EQ(d4close(data), 0);

  std::vector<unsigned char> b = fileBytes("T.DBF");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(b[0], c.version);
  EXPECT_EQ(b[1], local.tm_year);  // 2026 is stored as 126
  // tm_mon counts from 0 while the header counts January as 1.
  EXPECT_EQ(b[2], local.tm_mon + 1);
  EXPECT_EQ(b[3], local.tm_mday);
  EXPECT_EQ(le32(b, 4), 2u);
  const unsigned headerLength = 32 + 2 * 32 + 1;
  // A record is its deletion flag, the 4 bytes of ID and the field under test. For the Character
  // case that is 1 + 4 + 12 = 17, so the closed file has 97 + 2 * 17 + 1 = 132 bytes.
  const unsigned width = 1 + 4 + c.storedLength;
  EXPECT_EQ(le16(b, 8), headerLength);
  EXPECT_EQ(le16(b, 10), width);
  EXPECT_EQ(b[28], 0);  // no production index
  // The second descriptor starts at 64, after the 32-byte header and the descriptor of ID. Within
  // it the name takes bytes 0 to 10, the type is byte 11, the length byte 16 and the decimals byte
  // 17.
  const unsigned char* field = &b[64];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(field)), c.storedName);
  // The rest of the 11-byte name must be zeros, not leftovers. A name cut to ten letters still
  // leaves one byte for its zero.
  for (size_t i = std::strlen(c.storedName); i < 11; ++i) EXPECT_EQ(field[i], 0) << i;
  EXPECT_EQ(field[11], c.storedType);
  EXPECT_EQ(field[16], c.storedLength);
  EXPECT_EQ(field[17], c.storedDecimals);
  EXPECT_EQ(b[headerLength - 1], 0x0D);
  ASSERT_EQ(b.size(), headerLength + 2 * width + 1);
  // A blank flag marks the record as not deleted; the field data starts one byte after it.
  EXPECT_EQ(b[headerLength], ' ');
  EXPECT_EQ(b[headerLength + 1], 'A');
  EXPECT_EQ(b[headerLength + width + 1], 'B');
  EXPECT_EQ(b.back(), 0x1A);
  EXPECT_EQ(exists("T.FPT"), c.storedType == 'M');

  DATA4* again = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(d4recCount(again), 2);
  FIELD4* f = d4fieldJ(again, 2);
  EXPECT_STREQ(f4name(f), c.storedName);
  EXPECT_EQ(f4len(f), c.storedLength);
  // The file keeps the type F, but the open table reports such a field as N.
  EXPECT_EQ(f4type(f), c.storedType == 'F' ? 'N' : c.storedType);
  EXPECT_EQ(d4close(again), 0);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryFieldType, HeaderBytes,
    ::testing::Values(
        FieldCase{"Character", {"name", 'C', 12, 0}, "NAME", 'C', 12, 0, 0x03},
        FieldCase{"LongNameCut", {"averylongfieldname", 'c', 3, 0}, "AVERYLONGF", 'C', 3, 0, 0x03},
        FieldCase{"Numeric", {"SIZE", 'N', 8, 2}, "SIZE", 'N', 8, 2, 0x03},
        FieldCase{"Floating", {"RATE", 'F', 10, 3}, "RATE", 'F', 10, 3, 0x03},
        FieldCase{"DateMadeEight", {"WHEN", 'D', 3, 1}, "WHEN", 'D', 8, 0, 0x03},
        FieldCase{"LogicalMadeOne", {"OK", 'L', 5, 0}, "OK", 'L', 1, 0, 0x03},
        FieldCase{"MemoMadeTenWithFpt", {"NOTES", 'M', 0, 0}, "NOTES", 'M', 10, 0, 0xF5}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EngineTest, SafetyOnRefusesToReplaceAnExistingFileWithTheCreateReport) {
  DATA4* first = create("S.DBF", {{"A", 'C', 1, 0}});
  ASSERT_NE(first, nullptr);
  append(first, {"x"});
  ASSERT_EQ(d4close(first), 0);

  code.safety = true;
  EXPECT_EQ(create("S.DBF", {{"B", 'C', 2, 0}}), nullptr);
  EXPECT_EQ(code.errorCode, e4create);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].number, -20);
  // The whole text is compared, line ends included, so any change to the wording or layout of the
  // report fails here.
  EXPECT_EQ(reports[0].text, "\r\n\r\nError Number   -20\r\nCreating File\r\n" + path("S.DBF") +
                                 "\r\nFile Exists\r\nPress a key ...");
  // The code left by the refused create is cleared before the open. The one record still counted
  // shows that the refusal came before the old file was touched.
  code.errorCode = 0;
  DATA4* kept = d4open(&code, path("S.DBF").c_str());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(d4recCount(kept), 1);
  d4close(kept);
}

TEST_F(EngineTest, SafetyOffReplacesAnExistingFile) {
  code.safety = false;
  DATA4* first = create("S.DBF", {{"A", 'C', 1, 0}});
  append(first, {"x"});
  d4close(first);
  DATA4* second = create("S.DBF", {{"B", 'C', 2, 0}});
  ASSERT_NE(second, nullptr);
  // No records, and B as field 1, show that both the data and the structure of the old table are
  // gone.
  EXPECT_EQ(d4recCount(second), 0);
  EXPECT_EQ(d4fieldNumber(second, "B"), 1);
  EXPECT_EQ(d4close(second), 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(EngineTest, FailedOpenWithErrOpenOffSetsSeventyAndReportsNothing) {
  code.errOpen = false;
  EXPECT_EQ(d4open(&code, path("NONE.DBF").c_str()), nullptr);
  EXPECT_EQ(code.errorCode, r4noOpen);
  EXPECT_TRUE(reports.empty());
  // 70 is no failure of the engine's: the next open clears it and works.
  DATA4* data = create("T.DBF", {{"A", 'C', 1, 0}});
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(code.errorCode, 0);
  // A close answers the code that stood before it.
  code.errorCode = r4noOpen;
  EXPECT_EQ(d4close(data), r4noOpen);
}

TEST_F(EngineTest, FailedOpenWithErrOpenOnIsReported) {
  EXPECT_EQ(d4open(&code, path("NONE.DBF").c_str()), nullptr);
  EXPECT_LT(code.errorCode, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(path("NONE.DBF")), std::string::npos);
}

TEST_F(EngineTest, CreateRefusesFieldListsNoReaderCouldUse) {
  // In turn: no fields at all, an unknown type, a zero width, a width of 300 that the descriptor's
  // single length byte cannot hold, two names that become equal once stored in capitals, and an
  // empty name.
  const std::vector<std::vector<FIELD4INFO>> bad = {
      {},
      {{"A", 'X', 4, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'C', 300, 0}},
      {{"A", 'C', 2, 0}, {"a", 'N', 3, 0}},
      {{"", 'C', 2, 0}},
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    // Code and reports are reset for each list, so that one refusal cannot pass for the next.
    code.errorCode = 0;
    reports.clear();
    EXPECT_EQ(create("BAD.DBF", bad[i]), nullptr) << i;
    EXPECT_EQ(code.errorCode, e4create) << i;
    EXPECT_EQ(reports.size(), 1u) << i;
  }
}

// Damaged and foreign files: each is refused with a report and a negative code.
struct Damage {
  // The change is made in place on the bytes of a good table. The expected code must show both in
  // the settings object and as the number of the one report.
  const char* label;
  std::function<void(std::vector<unsigned char>&)> apply;
  int expected;
};

class DamagedFile : public EngineTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsRefusedWithAReport) {
  // The good table has a header of 32 + 2 * 32 + 1 = 97 bytes and three records of 1 + 10 + 5 =
  // 16, which with the end mark makes 146 bytes. The offsets and values in the cases rest on this
  // layout, so a change to the fields means changing them too.
  DATA4* data = create("D.DBF", {{"NAME", 'C', 10, 0}, {"SIZE", 'N', 5, 0}});
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 3; ++i) append(data, {"FILE", "12"});
  ASSERT_EQ(d4close(data), 0);
  std::vector<unsigned char> bytes = fileBytes("D.DBF");
  GetParam().apply(bytes);
  writeBytes("D.DBF", bytes);

  code.errOpen = false;  // even so: a damaged file is not a missing one
  EXPECT_EQ(d4open(&code, path("D.DBF").c_str()), nullptr);
  EXPECT_EQ(code.errorCode, GetParam().expected);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].number, GetParam().expected);
}

// Offset 96 is the terminator after the two descriptors, 32 + 11 the type of NAME and 64 + 16 the
// length of SIZE. The record length of 99 contradicts the 16 that the fields add up to.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(Damage{"ShorterThanItsHeader", [](auto& b) { b.resize(20); }, e4read},
                      Damage{"HeaderLengthBeyondFile",
                             [](auto& b) {
                               // Low byte first, this gives a header length of 0x7FFF, or 32767,
                               // in a file of 146 bytes.
                               b[8] = 0xFF;
                               b[9] = 0x7F;
                             },
                             e4read},
                      Damage{"HeaderLengthTooSmall",
                             [](auto& b) {
                               // A length of 10 is less than even the fixed 32 bytes of the
                               // header.
                               b[8] = 10;
                               b[9] = 0;
                             },
                             e4read},
                      Damage{"RecordLengthNotTheFields", [](auto& b) { b[10] = 99; }, e4info},
                      Damage{"RecordCountBeyondFileSize",
                             [](auto& b) {
                               // The count becomes 0x00010040, or 65600 records, where the file
                               // has room for three.
                               b[4] = 0x40;
                               b[6] = 0x01;
                             },
                             e4info},
                      Damage{"DescriptorsWithoutTerminator", [](auto& b) { b[96] = 'X'; }, e4info},
                      Damage{"UnknownVersion", [](auto& b) { b[0] = 0x8B; }, e4info},
                      Damage{"UnknownFieldType", [](auto& b) { b[32 + 11] = 'Q'; }, e4info},
                      Damage{"ZeroLengthField", [](auto& b) { b[64 + 16] = 0; }, e4info},
                      Damage{"EmptyFile", [](auto& b) { b.clear(); }, e4read}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EngineTest, MissingMemoFileIsRefused) {
  DATA4* data = create("M.DBF", {{"NOTES", 'M', 10, 0}});
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4close(data), 0);
  // Create made the memo file beside the table; with it gone, the table alone must not open.
  std::remove(path("M.FPT").c_str());
  EXPECT_EQ(d4open(&code, path("M.DBF").c_str()), nullptr);
  EXPECT_LT(code.errorCode, 0);
  EXPECT_EQ(reports.size(), 1u);
}

// Tables left open are closed, with their records counted, when the settings object goes.
TEST_F(EngineTest, SettingsObjectClosesTheTablesStillOpen) {
  {
    // The inner block ends the life of this object before the files are read, so what the checks
    // find on disk was written by its destructor at the latest.
    CODE4 local;
    // d4create gets no field count; the entry with the null name ends the list.
    std::vector<FIELD4INFO> fields = {{"NAME", 'C', 5, 0}, {nullptr, 0, 0, 0}};
    DATA4* one = d4create(&local, path("ONE.DBF").c_str(), fields.data(), nullptr);
    DATA4* two = d4create(&local, path("TWO.DBF").c_str(), fields.data(), nullptr);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    append(one, {"A"});
    append(two, {"B"});
    append(two, {"C"});
    // Goes back to record 1 and changes it without a flush, so the edit is still pending when the
    // block ends.
    d4go(two, 1);
    f4assign(d4field(two, "NAME"), "EDIT");  // written by the close, too
  }
  EXPECT_EQ(le32(fileBytes("ONE.DBF"), 4), 1u);
  std::vector<unsigned char> two = fileBytes("TWO.DBF");
  EXPECT_EQ(le32(two, 4), 2u);
  // Offset 66 is the header of 32 + 32 + 1 bytes plus the deletion flag: the NAME of record 1,
  // which held B before the edit.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&two[32 + 32 + 1 + 1]), 4), "EDIT");
  EXPECT_EQ(two.back(), 0x1A);
}

// The memo file keeps the letter case of the table's extension.
TEST_F(EngineTest, CompanionFilesFollowTheExtensionsCase) {
  DATA4* data = create("lower.dbf", {{"NOTES", 'M', 10, 0}});
  ASSERT_NE(data, nullptr);
  d4close(data);
  EXPECT_TRUE(exists("lower.fpt"));
  EXPECT_FALSE(exists("lower.FPT"));
}

// A write that fails for want of room: reported, and the header counts only what is there.
TEST_F(EngineTest, FullDiskIsReportedAndTheHeaderMatchesTheRecordsOnDisk) {
  DATA4* data = create("FULL.DBF", {{"NAME", 'C', 40, 0}, {"SIZE", 'N', 9, 0}});
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 10; ++i) append(data, {"BEFORE", "1"});
  // Puts the first ten records on disk before the limit applies, which is why the count checked
  // below can be no less than 10.
  ASSERT_EQ(d4flush(data), 0);

  // Records are 1 + 40 + 9 = 50 bytes, so the 2000 appends would need about 100,000 bytes and must
  // run into the limit.
  tov::test::FileSizeLimit fullDisk(20000);
  int failed = 0;
  for (int i = 0; i < 2000 && failed == 0; ++i) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assign(d4field(data, "NAME"), "AFTER");
    failed = d4append(data);
  }
  // The append that fails need not be the one that overran, as writes may be held back. The close
  // must answer with the write error in either case.
  int closed = d4close(data);
  // Lifted before the table is opened again, so that the checks below run without the limit.
  fullDisk.restore();

  EXPECT_EQ(closed, e4write);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].number, e4write);
  EXPECT_NE(reports[0].text.find("Writing to File"), std::string::npos);

  std::vector<unsigned char> b = fileBytes("FULL.DBF");
  const uint32_t count = le32(b, 4);
  const unsigned headerLength = le16(b, 8);
  const unsigned width = le16(b, 10);
  EXPECT_GE(count, 10u);
  // The file may hold more than the header counts, such as part of a record, but never less.
  EXPECT_LE(headerLength + static_cast<size_t>(count) * width, b.size());
  code.errorCode = 0;
  DATA4* again = d4open(&code, path("FULL.DBF").c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(d4recCount(again), static_cast<long>(count));
  ASSERT_EQ(d4go(again, static_cast<long>(count)), 0);
  // The last counted record must be readable and whole: one of the new ones if any was counted,
  // else the tenth of the old.
  EXPECT_EQ(text(again, "NAME"), count > 10 ? "AFTER" : "BEFORE");
  d4close(again);
}

// The production index is looked for only when the header names one; it is then found
// in any letter case. Any other table is opened without a look-up that would miss and read
// its directory.
TEST_F(EngineTest, OnlyATableWhoseHeaderNamesAnIndexLooksForIt) {
  DATA4* plain = create("PLAIN.DBF", {{"NAME", 'C', 8, 0}});
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(d4close(plain), 0);
  // The counter is taken just before the open and compared just after it, so a directory read made
  // by the create or the close does not count.
  const auto readsBefore = DirectoryCache::instance().directoryReads();
  plain = d4open(&code, path("PLAIN.DBF").c_str());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(DirectoryCache::instance().directoryReads(), readsBefore) << "a look-up was made";
  d4close(plain);

  DATA4* indexed = create("T.DBF", {{"NAME", 'C', 8, 0}}, {{"NAME", "NAME", nullptr, 0, 0}});
  ASSERT_NE(indexed, nullptr);
  append(indexed, {"B"});
  append(indexed, {"A"});
  ASSERT_EQ(d4close(indexed), 0);
  // Only the lower-case name is left on disk, so a look-up by the exact name T.CDX finds nothing.
  ASSERT_EQ(std::rename(path("T.CDX").c_str(), path("t.cdx").c_str()), 0);
  indexed = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(indexed, nullptr);
  TAG4* tag = d4tag(indexed, "NAME");
  ASSERT_NE(tag, nullptr) << "the index in another case was not found";
  d4tagSelect(indexed, tag);
  // B was appended first, so record order would put it on top. Getting A shows that the index
  // found is really the one in use.
  ASSERT_EQ(d4top(indexed), 0);
  EXPECT_EQ(text(indexed, "NAME"), "A");
  d4close(indexed);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
