// The open reads the header and the records after it in one read and keeps those records
// for the reads that follow: every record still reads right wherever that read ends (past
// every record, within them, after the first, before the first ends, inside the header),
// changes and appends after the open read back, and a jump still sees what another program
// wrote after the open.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/EngineFixture.h"

namespace {

// A table of a number field N (the record number), then `textFields` text fields of
// `textWidth`: the first holds "F" and the record number, the last "L" and the number.
struct Shape {
  int textFields;
  unsigned short textWidth;
};

std::string firstText(long number) { return "F" + std::to_string(number); }
std::string lastText(long number) { return "L" + std::to_string(number); }

class OpeningRead : public EngineTest {
 protected:
  // Created, filled and closed; the caller opens it.
  void makeTable(const Shape& shape, long records) {
    std::vector<std::string> names;
    std::vector<FIELD4INFO> fields{{"N", 'N', 7, 0}};
    for (int i = 1; i <= shape.textFields; ++i) names.push_back("T" + std::to_string(i));
    for (const std::string& name : names) fields.push_back({name.c_str(), 'C', shape.textWidth, 0});
    DATA4* data = create("T.DBF", fields);
    ASSERT_NE(data, nullptr);
    lastField = names.back();
    for (long n = 1; n <= records; ++n) {
      ASSERT_EQ(d4appendStart(data, 0), 0);
      d4blank(data);
      f4assignLong(d4field(data, "N"), n);
      f4assign(d4field(data, "T1"), firstText(n).c_str());
      if (shape.textFields > 1) f4assign(d4field(data, lastField.c_str()), lastText(n).c_str());
      ASSERT_EQ(d4append(data), 0);
    }
    ASSERT_EQ(d4close(data), 0);
    header = 32 + 32 * (shape.textFields + 1) + 1;
    width = 1 + 7 + static_cast<unsigned>(shape.textFields) * shape.textWidth;
  }

  DATA4* open() { return d4open(&code, path("T.DBF").c_str()); }

  // The current record is record `number` as made, N, first and last text alike.
  void expectRecord(DATA4* data, long number) {
    ASSERT_EQ(d4recNo(data), number);
    EXPECT_EQ(f4long(d4field(data, "N")), number);
    EXPECT_EQ(text(data, "T1"), firstText(number));
    if (lastField != "T1") {
      EXPECT_EQ(text(data, lastField.c_str()), lastText(number));
    }
  }

  // Another program's write of the first text field of the record.
  void writeDirectly(long number, const char* bytes) {
    const int fd = ::open(path("T.DBF").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const off_t at = header + static_cast<off_t>(number - 1) * width + 1 + 7;
    EXPECT_EQ(::pwrite(fd, bytes, std::strlen(bytes), at),
              static_cast<ssize_t>(std::strlen(bytes)));
    ::close(fd);
  }

  std::string lastField;
  unsigned header = 0;
  unsigned width = 0;
};

// Record widths and counts for each place where the open's first read (16 KB) may end.
constexpr Shape narrow{1, 8};        // 16-byte records: about a thousand in the first read
constexpr Shape wide{40, 250};       // 10008 bytes: the first record alone
constexpr Shape wider{70, 250};      // 17508 bytes: not even the first whole
constexpr Shape manyFields{600, 2};  // a header of 19,265 bytes, longer than the first read

struct ReadCase {
  const char* label;
  Shape shape;
  long records;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.label; }

class OpeningReads : public OpeningRead, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OpeningReads, EveryRecordReadsRightInEveryOrder) {
  const ReadCase& c = GetParam();
  makeTable(c.shape, c.records);
  DATA4* data = open();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4recCount(data), c.records);
  if (c.records == 0) {
    EXPECT_EQ(d4eof(data), 1);
    EXPECT_EQ(d4bof(data), 1);
    EXPECT_EQ(d4top(data), r4eof);
    EXPECT_EQ(d4recNo(data), 1);
    EXPECT_EQ(d4close(data), 0);
    EXPECT_TRUE(reports.empty());
    return;
  }
  // Record 1 stands ready, before any move.
  EXPECT_EQ(d4eof(data), 0);
  expectRecord(data, 1);
  long expected = 2;
  for (int rc = d4skip(data, 1); rc == 0 && d4eof(data) == 0; rc = d4skip(data, 1))
    expectRecord(data, expected++);
  EXPECT_EQ(expected, c.records + 1);
  expected = c.records;
  for (int rc = d4bottom(data); rc == 0 && d4bof(data) == 0; rc = d4skip(data, -1))
    expectRecord(data, expected--);
  EXPECT_EQ(expected, 0);
  for (long n : {c.records, c.records / 2 + 1, 2L, 1L, c.records / 3 + 1}) {
    if (n > c.records) continue;
    ASSERT_EQ(d4go(data, n), 0);
    expectRecord(data, n);
  }
  EXPECT_EQ(d4close(data), 0);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningReads,
                         ::testing::Values(ReadCase{"AllInTheFirstRead", narrow, 20},
                                           ReadCase{"OneRecordInAll", narrow, 1},
                                           ReadCase{"SomeInTheFirstRead", narrow, 3000},
                                           ReadCase{"OnlyTheFirstInTheFirstRead", wide, 4},
                                           ReadCase{"NotEvenTheFirstInTheFirstRead", wider, 3},
                                           ReadCase{"HeaderLongerThanTheFirstRead", manyFields, 3},
                                           ReadCase{"NoRecords", narrow, 0},
                                           ReadCase{"NoRecordsAndALongHeader", manyFields, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// A header longer than the first read, in a file cut short inside it: refused as any header
// longer than its file.
TEST_F(OpeningRead, LongHeaderCutShortIsRefused) {
  makeTable(manyFields, 2);
  std::vector<unsigned char> bytes = fileBytes("T.DBF");
  bytes.resize(17000);
  writeBytes("T.DBF", bytes);
  EXPECT_EQ(open(), nullptr);
  EXPECT_EQ(code.errorCode, e4read);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("Header Length"), std::string::npos);
}

// A record changed, flushed and read again: by the same handle wherever it moves from, from
// the file's bytes, and after a reopen. Record 1 is the one the open stood on; 2 is the scan's
// next; 500 lies in the open's first read, 2500 beyond it.
class ChangedRecord : public OpeningRead, public ::testing::WithParamInterface<long> {};

TEST_P(ChangedRecord, ReadsBackChanged) {
  const long changed = GetParam();
  const long records = 3000;
  makeTable(narrow, records);
  DATA4* data = open();
  ASSERT_NE(data, nullptr);
  if (changed != 1) {
    ASSERT_EQ(d4skip(data, changed - 1), 0);
  }
  f4assign(d4field(data, "T1"), "CHANGED");
  ASSERT_EQ(d4flush(data), 0);
  const std::vector<unsigned char> bytes = fileBytes("T.DBF");
  const size_t at = header + static_cast<size_t>(changed - 1) * width + 1 + 7;
  EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + 8), "CHANGED ");

  for (long elsewhere : {changed + 1, changed - 1, 1500L}) {
    if (elsewhere < 1 || elsewhere == changed) continue;
    ASSERT_EQ(d4go(data, elsewhere), 0);
    ASSERT_EQ(d4go(data, changed), 0);
    EXPECT_EQ(text(data, "T1"), "CHANGED");
  }
  for (int pass = 0; pass < 2; ++pass) {
    long n = 1;
    for (int rc = d4top(data); rc == 0 && d4eof(data) == 0; rc = d4skip(data, 1), ++n) {
      ASSERT_EQ(f4long(d4field(data, "N")), n);
      ASSERT_EQ(text(data, "T1"), n == changed ? "CHANGED" : firstText(n));
    }
    EXPECT_EQ(n, records + 1);
    ASSERT_EQ(d4close(data), 0);
    data = open();
    ASSERT_NE(data, nullptr);
  }
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Records, ChangedRecord, ::testing::Values(1L, 2L, 500L, 2500L),
                         [](const auto& info) { return "Record" + std::to_string(info.param); });

// Records appended after the open, then every record walked, forwards and back.
class AppendAfterOpen : public OpeningRead, public ::testing::WithParamInterface<long> {};

TEST_P(AppendAfterOpen, WalkSeesOldAndNewRecords) {
  const long before = GetParam();
  const long added = 40;
  makeTable(narrow, before);
  DATA4* data = open();
  ASSERT_NE(data, nullptr);
  for (long n = before + 1; n <= before + added; ++n) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    d4blank(data);
    f4assignLong(d4field(data, "N"), n);
    f4assign(d4field(data, "T1"), firstText(n).c_str());
    ASSERT_EQ(d4append(data), 0);
    expectRecord(data, n);
  }
  long n = 1;
  for (int rc = d4top(data); rc == 0 && d4eof(data) == 0; rc = d4skip(data, 1))
    expectRecord(data, n++);
  EXPECT_EQ(n, before + added + 1);
  for (int rc = d4bottom(data); rc == 0 && d4bof(data) == 0; rc = d4skip(data, -1))
    expectRecord(data, --n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(d4close(data), 0);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Records, AppendAfterOpen, ::testing::Values(0L, 1L, 10L, 3000L),
                         [](const auto& info) { return "After" + std::to_string(info.param); });

// Another program writes a record after the open: the jump to it shows the write, whether
// the record lies beyond the open's first read or in it, and so do the steps after a jump.
struct OtherWriteCase {
  const char* label;
  long changed;
  long jumpTo;    // then steps on to the changed record
  bool directly;  // a plain write of the file's bytes, else another settings object's table
};

void PrintTo(const OtherWriteCase& c, std::ostream* out) { *out << c.label; }

class OtherWrite : public OpeningRead, public ::testing::WithParamInterface<OtherWriteCase> {};

TEST_P(OtherWrite, ShowsOnTheJump) {
  const OtherWriteCase& c = GetParam();
  makeTable(narrow, 3000);
  DATA4* data = open();
  ASSERT_NE(data, nullptr);
  expectRecord(data, 1);
  if (c.directly) {
    writeDirectly(c.changed, "OTHER");
  } else {
    CODE4 other;
    DATA4* writer = d4open(&other, path("T.DBF").c_str());
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(d4go(writer, c.changed), 0);
    f4assign(d4field(writer, "T1"), "OTHER");
    EXPECT_EQ(d4close(writer), 0);
  }
  ASSERT_EQ(d4go(data, c.jumpTo), 0);
  for (long n = c.jumpTo; n < c.changed; ++n) ASSERT_EQ(d4skip(data, 1), 0);
  ASSERT_EQ(d4recNo(data), c.changed);
  EXPECT_EQ(text(data, "T1"), "OTHER");
  EXPECT_EQ(f4long(d4field(data, "N")), c.changed);
  EXPECT_EQ(d4close(data), 0);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherWrite,
    ::testing::Values(OtherWriteCase{"BeyondTheFirstRead", 2500, 2500, false},
                      OtherWriteCase{"BeyondTheFirstReadDirectly", 2500, 2500, true},
                      OtherWriteCase{"InTheFirstRead", 700, 700, false},
                      OtherWriteCase{"InTheFirstReadDirectly", 700, 700, true},
                      OtherWriteCase{"StepAfterAJumpInTheFirstRead", 701, 699, true},
                      OtherWriteCase{"StepAfterAJumpBeyondTheFirstRead", 2501, 2500, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
