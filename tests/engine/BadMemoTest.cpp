// Damaged memo references: the table opens all the same, a field whose memo the memo file
// cannot give reads as empty, and the report that says so names the table, the record and
// the field when that field is read. The engine goes on; a new text mends the field.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

#include "tests/engine/EngineFixture.h"

namespace {

// Record layout of M.DBF: deletion flag, NAME (4), NOTES (10).
constexpr size_t headerLength = 32 + 2 * 32 + 1;
// The header comes to 97 bytes and a record to 15, so record 2 starts at byte 112. The sums follow
// the field list in SetUp and have to change with it.
constexpr size_t recordWidth = 1 + 4 + 10;
// With the 8 bytes that precede a memo's text, the 150 letters take 158 bytes and so spread over
// three blocks of 64. The damage cases need a memo of several blocks.
const std::string longText(150, 'L');  // record 2's memo: blocks 9 to 11

struct DamageCase {
  const char* label;
  std::function<void(std::vector<unsigned char>& table, std::vector<unsigned char>& memo)> damage;
  std::set<long> bad;  // records whose memo reads as empty with a report
  bool rewritable;     // a new text can be stored into record 2
};

// GoogleTest finds this function by its name and prints the label where it would otherwise dump
// the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.label; }

// Records count from 1, and the 5 steps over the deletion flag and NAME: the reference of record 2
// lies at 97 + 15 + 5 = 117. The bytes must be ten characters, right-aligned by the caller for a
// number; the closing zero is not copied.
void setReference(std::vector<unsigned char>& table, long record, const char* bytes) {
  std::memcpy(&table[headerLength + static_cast<size_t>(record - 1) * recordWidth + 5], bytes, 10);
}

class BadMemo : public EngineTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DATA4* data = create("M.DBF", {{"NAME", 'C', 4, 0}, {"NOTES", 'M', 10, 0}});
    ASSERT_NE(data, nullptr);
    const std::string memos[] = {"first memo", longText, "third"};
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(d4appendStart(data, 0), 0);
      f4assign(d4field(data, "NAME"), ("R" + std::to_string(i + 1)).c_str());
      f4memoAssign(d4field(data, "NOTES"), memos[i].c_str());
      ASSERT_EQ(d4append(data), 0);
    }
    // Closed before the bytes are read, so that the damage goes into finished files that no open
    // table will write over.
    ASSERT_EQ(d4close(data), 0);
    std::vector<unsigned char> table = fileBytes("M.DBF");
    std::vector<unsigned char> memo = fileBytes("M.FPT");
    GetParam().damage(table, memo);
    writeBytes("M.DBF", table);
    writeBytes("M.FPT", memo);
  }
  std::string memo(DATA4* data) {
    FIELD4* f = d4field(data, "NOTES");
    return std::string(f4memoStr(f), f4memoLen(f));
  }
  std::string expectedMemo(long record) {
    if (GetParam().bad.count(record) != 0) return "";
    return record == 1 ? "first memo" : record == 2 ? longText : "third";
  }
};

TEST_P(BadMemo, TableOpensAndTheFieldReadsEmptyWithAReportNamingIt) {
  DATA4* data = d4open(&code, path("M.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(code.errorCode, 0);
  EXPECT_TRUE(reports.empty()) << "reported before the field was read";
  for (long record = 1; record <= 3; ++record) {
    ASSERT_EQ(d4go(data, record), 0);
    EXPECT_EQ(text(data, "NAME"), "R" + std::to_string(record));
    reports.clear();
    EXPECT_EQ(memo(data), expectedMemo(record)) << "record " << record;
    // The second read must give the same text without another report: the check below still counts
    // one report for both reads.
    EXPECT_EQ(memo(data), expectedMemo(record)) << "read again";
    if (GetParam().bad.count(record) == 0) {
      EXPECT_TRUE(reports.empty()) << "record " << record;
      continue;
    }
    ASSERT_EQ(reports.size(), 1u) << "record " << record;
    EXPECT_EQ(reports[0].number, e4info);
    EXPECT_NE(reports[0].text.find(path("M.DBF")), std::string::npos);
    EXPECT_NE(reports[0].text.find("Record " + std::to_string(record) + ", Field NOTES"),
              std::string::npos)
        << reports[0].text;
  }
  EXPECT_EQ(code.errorCode, 0) << "the engine must go on";

  reports.clear();
  ASSERT_EQ(d4go(data, 2), 0);
  // The new text is assigned without reading the damaged memo first, so no report is due. It is
  // the d4skip below, leaving the changed record, that has to store it and answers e4write when
  // the memo file's own header is unusable.
  f4memoAssign(d4field(data, "NOTES"), "mended");
  if (!GetParam().rewritable) {
    EXPECT_EQ(d4skip(data, 1), e4write);
    return;
  }
  EXPECT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(d4close(data), 0);
  data = d4open(&code, path("M.DBF").c_str());
  ASSERT_NE(data, nullptr);
  // No d4go comes first: a table just opened is expected to stand on record 1.
  EXPECT_EQ(memo(data), expectedMemo(1));
  d4go(data, 2);
  EXPECT_EQ(memo(data), "mended");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(d4close(data), 0);
}

// Block 10 starts at byte 640, amid the letters of record 2's memo, so no memo header is found
// there. The cut at 9 * 64 + 8 + 20 = 604 bytes leaves record 1 whole, 20 letters of record 2, and
// nothing of record 3, whose block 12 would start at 768.
INSTANTIATE_TEST_SUITE_P(
    Damage, BadMemo,
    ::testing::Values(
        DamageCase{"BlockBeyondTheMemoFile",
                   [](auto& t, auto&) { setReference(t, 2, "     99999"); },
                   {2},
                   true},
        DamageCase{"ReferenceOfGarbage",
                   [](auto& t, auto&) { setReference(t, 2, "ab?1 xyz!!"); },
                   {2},
                   true},
        DamageCase{"BlockInsideAMemo",
                   [](auto& t, auto&) { setReference(t, 3, "        10"); },
                   {3},
                   true},
        DamageCase{
            "MemoFileCutShort", [](auto&, auto& m) { m.resize(9 * 64 + 8 + 20); }, {2, 3}, true},
        DamageCase{
            "MemoFileCutInsideItsHeader", [](auto&, auto& m) { m.resize(100); }, {1, 2, 3}, false},
        DamageCase{
            "HeaderWithoutBlockSize", [](auto&, auto& m) { m[6] = m[7] = 0; }, {1, 2, 3}, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
