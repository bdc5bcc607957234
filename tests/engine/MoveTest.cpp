// Moving between records and changing the table: answer codes on empty and full tables,
// the rule that a negative error code stops the engine's work, appends, deletion, pack, zap.
#include <unistd.h>

#include <cstring>
#include <functional>

#include "tests/common/CaseNames.h"
#include "tests/engine/EngineFixture.h"

using tov::test::joinedName;
using tov::test::numberName;

namespace {

std::string recordName(long number) {
  std::string name = "R";
  name += std::to_string(number);
  return name;
}

class Moves : public EngineTest {
 protected:
  DATA4* table(int records) {
    DATA4* data = create("T.DBF", {{"NAME", 'C', 8, 0}, {"NUM", 'N', 4, 0}});
    EXPECT_NE(data, nullptr);
    for (int i = 1; i <= records; ++i) append(data, {recordName(i), std::to_string(i)});
    return data;
  }
  // The table closed and opened again, so that its records are read from the file.
  DATA4* reopenedTable(int records) {
    EXPECT_EQ(d4close(table(records)), 0);
    return d4open(&code, path("T.DBF").c_str());
  }
};

struct MoveCase {
  const char* label;
  int records;
  std::function<int(DATA4*)> move;
  int answer;
  long recNo;
  int eof;
};

class MoveAnswers : public Moves, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveAnswers, AnswerAndPosition) {
  const MoveCase& c = GetParam();
  DATA4* data = table(c.records);
  ASSERT_NE(data, nullptr);
  d4top(data);
  EXPECT_EQ(c.move(data), c.answer);
  EXPECT_EQ(d4recNo(data), c.recNo);
  EXPECT_EQ(d4eof(data), c.eof);
  if (c.eof == 0) {
    EXPECT_EQ(text(data, "NAME"), recordName(c.recNo));
  }
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveAnswers,
    ::testing::Values(
        MoveCase{"TopOfEmpty", 0, [](DATA4* d) { return d4top(d); }, r4eof, 1, 1},
        MoveCase{"BottomOfEmpty", 0, [](DATA4* d) { return d4bottom(d); }, r4eof, 1, 1},
        MoveCase{"SkipOnEmpty", 0, [](DATA4* d) { return d4skip(d, 1); }, r4eof, 1, 1},
        MoveCase{"GoOnEmpty", 0, [](DATA4* d) { return d4go(d, 1); }, r4eof, 1, 1},
        MoveCase{"Top", 3, [](DATA4* d) { return d4top(d); }, 0, 1, 0},
        MoveCase{"Bottom", 3, [](DATA4* d) { return d4bottom(d); }, 0, 3, 0},
        MoveCase{"SkipOne", 3, [](DATA4* d) { return d4skip(d, 1); }, 0, 2, 0},
        MoveCase{"SkipToLast", 3, [](DATA4* d) { return d4skip(d, 2); }, 0, 3, 0},
        MoveCase{"SkipPastLast", 3, [](DATA4* d) { return d4skip(d, 3); }, r4eof, 4, 1},
        MoveCase{"SkipAgainAtEof", 3,
                 [](DATA4* d) {
                   d4skip(d, 5);
                   return d4skip(d, 1);
                 },
                 r4eof, 4, 1},
        MoveCase{"BackFromEof", 3,
                 [](DATA4* d) {
                   d4skip(d, 5);
                   return d4skip(d, -1);
                 },
                 0, 3, 0},
        MoveCase{"BeforeFirst", 3, [](DATA4* d) { return d4skip(d, -1); }, r4bof, 1, 0},
        MoveCase{"GoMiddle", 3, [](DATA4* d) { return d4go(d, 2); }, 0, 2, 0},
        MoveCase{"GoBeyond", 3, [](DATA4* d) { return d4go(d, 9); }, r4eof, 4, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Moves, NullTableAnswersMinusOne) {
  EXPECT_EQ(d4top(nullptr), -1);
  EXPECT_EQ(d4bottom(nullptr), -1);
  EXPECT_EQ(d4skip(nullptr, 1), -1);
  EXPECT_EQ(d4go(nullptr, 1), -1);
  EXPECT_EQ(d4recCount(nullptr), -1);
  EXPECT_EQ(d4append(nullptr), -1);
  EXPECT_EQ(d4close(nullptr), -1);
}

TEST_F(Moves, LoopFromTopVisitsEveryRecordOnce) {
  DATA4* data = table(5);
  std::vector<long> seen;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    seen.push_back(f4long(d4field(data, "NUM")));
  EXPECT_EQ(seen, (std::vector<long>{1, 2, 3, 4, 5}));
}

// After a reported failure the engine stops: opens, creates, moves, counts and appends fail
// at once, until the code is cleared; a close still closes and answers the code.
TEST_F(Moves, NegativeCodeBlocksLaterWork) {
  DATA4* data = table(3);
  ASSERT_EQ(d4go(data, 2), 0);
  EXPECT_EQ(d4field(data, "NOSUCH"), nullptr);
  ASSERT_EQ(code.errorCode, e4fieldName);
  reports.clear();

  EXPECT_EQ(d4top(data), e4fieldName);
  EXPECT_EQ(d4skip(data, 1), e4fieldName);
  EXPECT_EQ(d4go(data, 3), e4fieldName);
  EXPECT_EQ(d4bottom(data), e4fieldName);
  EXPECT_EQ(d4recNo(data), 2);  // none of the moves happened
  EXPECT_LT(d4recCount(data), 0);
  EXPECT_LT(d4appendStart(data, 0), 0);
  EXPECT_LT(d4append(data), 0);
  EXPECT_LT(d4appendBlank(data), 0);
  EXPECT_EQ(d4open(&code, path("T.DBF").c_str()), nullptr);
  EXPECT_EQ(create("OTHER.DBF", {{"A", 'C', 1, 0}}), nullptr);
  EXPECT_FALSE(exists("OTHER.DBF"));
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(d4close(data), e4fieldName);
  EXPECT_EQ(code.errorCode, e4fieldName);

  code.errorCode = 0;
  DATA4* again = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(d4recCount(again), 3);
  d4close(again);
}

TEST_F(Moves, ChangedRecordIsWrittenWhenTheTableMoves) {
  DATA4* data = table(3);
  d4go(data, 2);
  f4assign(d4field(data, "NAME"), "CHANGED");
  d4go(data, 3);
  d4go(data, 2);
  EXPECT_EQ(text(data, "NAME"), "CHANGED");
  d4go(data, 1);
  f4assign(d4field(data, "NAME"), "FIRST");
  ASSERT_EQ(d4close(data), 0);  // the close writes it too
  DATA4* again = d4open(&code, path("T.DBF").c_str());
  EXPECT_EQ(text(again, "NAME"), "FIRST");
  d4go(again, 2);
  EXPECT_EQ(text(again, "NAME"), "CHANGED");
}

TEST_F(Moves, AppendKeepsTheBufferAndBlankClearsIt) {
  DATA4* data = table(1);
  ASSERT_EQ(d4appendStart(data, 0), 0);
  f4assign(d4field(data, "NUM"), "7");
  ASSERT_EQ(d4append(data), 0);  // NAME kept from record 1
  EXPECT_EQ(d4recNo(data), 2);
  EXPECT_EQ(text(data, "NAME"), "R1");
  ASSERT_EQ(d4appendBlank(data), 0);
  EXPECT_EQ(d4recCount(data), 3);
  EXPECT_EQ(text(data, "NAME"), "");
  EXPECT_EQ(d4deleted(data), 0);
  d4go(data, 2);
  EXPECT_EQ(text(data, "NAME"), "R1");
  EXPECT_EQ(f4long(d4field(data, "NUM")), 7);
}

TEST_F(Moves, AppendAfterDeletedRecordIsNotDeleted) {
  DATA4* data = table(1);
  d4top(data);
  d4delete(data);
  ASSERT_EQ(d4appendStart(data, 0), 0);
  ASSERT_EQ(d4append(data), 0);
  EXPECT_EQ(d4deleted(data), 0);
  d4top(data);
  EXPECT_EQ(d4deleted(data), 1);
}

TEST_F(Moves, DeleteRecallAndPack) {
  DATA4* data = table(6);
  for (long n : {2L, 3L, 6L}) {
    d4go(data, n);
    d4delete(data);
  }
  d4go(data, 3);
  EXPECT_EQ(d4deleted(data), 1);
  d4recall(data);
  d4go(data, 1);
  ASSERT_EQ(d4pack(data), 0);
  EXPECT_EQ(d4recCount(data), 4);
  std::vector<std::string> names;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) names.push_back(text(data, "NAME"));
  EXPECT_EQ(names, (std::vector<std::string>{"R1", "R3", "R4", "R5"}));
  ASSERT_EQ(d4close(data), 0);
  std::vector<unsigned char> bytes = fileBytes("T.DBF");
  EXPECT_EQ(bytes.size(), 32u + 64 + 1 + 4 * 13 + 1);
  EXPECT_EQ(bytes[4], 4);
  EXPECT_EQ(bytes.back(), 0x1A);
}

struct ZapCase {
  long first;
  long count;
  std::vector<std::string> left;
};

void PrintTo(const ZapCase& c, std::ostream* out) {
  *out << "first " << c.first << ", count " << c.count;
}

class Zap : public Moves, public ::testing::WithParamInterface<ZapCase> {};

TEST_P(Zap, RemovesTheRun) {
  DATA4* data = table(5);
  ASSERT_EQ(d4zap(data, GetParam().first, GetParam().count), 0);
  std::vector<std::string> names;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) names.push_back(text(data, "NAME"));
  EXPECT_EQ(names, GetParam().left);
  EXPECT_EQ(d4recCount(data), static_cast<long>(GetParam().left.size()));
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(fileBytes("T.DBF").size(), 32u + 64 + 1 + GetParam().left.size() * 13 + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Zap,
                         ::testing::Values(ZapCase{1, 1000000000L, {}},
                                           ZapCase{2, 2, {"R1", "R4", "R5"}},
                                           ZapCase{4, 10, {"R1", "R2", "R3"}},
                                           ZapCase{6, 1, {"R1", "R2", "R3", "R4", "R5"}},
                                           ZapCase{1, 0, {"R1", "R2", "R3", "R4", "R5"}}),
                         [](const auto& info) {
                           return joinedName({"From" + numberName(info.param.first),
                                              numberName(info.param.count) + "Records"});
                         });

// Records changed during a scan, in both directions, read back changed at once and after a
// reopen: the read-ahead blocks never hand out a record older than the last write.
TEST_F(Moves, ChangesDuringScansAreSeenByLaterReads) {
  DATA4* data = create("SCAN.DBF", {{"N", 'N', 7, 0}, {"PAD", 'C', 200, 0}});
  FIELD4* n = d4field(data, "N");
  for (long i = 1; i <= 5000; ++i) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assignLong(n, i);
    ASSERT_EQ(d4append(data), 0);
  }
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) f4assignLong(n, f4long(n) * 2);
  for (int rc = d4bottom(data); rc == 0; rc = d4skip(data, -1)) {
    ASSERT_EQ(f4long(n), d4recNo(data) * 2);
    f4assignLong(n, f4long(n) + 1);
  }
  for (long i : {4000L, 1L, 2500L, 5000L, 3L}) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(f4long(n), i * 2 + 1);
  }
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("SCAN.DBF").c_str());
  n = d4field(data, "N");
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    ASSERT_EQ(f4long(n), d4recNo(data) * 2 + 1);
}

// Jumps read through the table's memory map: every write through the same handle shows in
// them, also records appended past what was mapped and a table packed shorter.
TEST_F(Moves, JumpsSeeEveryWriteThroughTheSameHandle) {
  DATA4* data = create("JUMP.DBF", {{"N", 'N', 7, 0}, {"PAD", 'C', 100, 0}});
  FIELD4* n = d4field(data, "N");
  for (long i = 1; i <= 3000; ++i) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assignLong(n, i);
    ASSERT_EQ(d4append(data), 0);
  }
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("JUMP.DBF").c_str());
  n = d4field(data, "N");
  for (long i : {2000L, 17L, 2999L}) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(f4long(n), i);
    f4assignLong(n, -i);
  }
  for (long i : {17L, 2999L, 2000L}) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(f4long(n), -i);
  }
  for (long i = 3001; i <= 3100; ++i) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assignLong(n, i);
    ASSERT_EQ(d4append(data), 0);
    ASSERT_EQ(d4go(data, i - 1500), 0);
    EXPECT_EQ(f4long(n), i - 1500);
  }
  for (long i : {3100L, 3050L, 1L}) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(f4long(n), i);
  }
  for (long i = 1; i <= 3100; i += 2) {
    ASSERT_EQ(d4go(data, i), 0);
    d4delete(data);
  }
  ASSERT_EQ(d4pack(data), 0);
  ASSERT_EQ(d4recCount(data), 1550);
  for (long i : {1550L, 2L, 775L}) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(std::labs(f4long(n)), 2 * i);
  }
  EXPECT_TRUE(reports.empty());
}

// Another program cutting the file short under the map: the jump that finds it gone is a
// read error, reported, not the end of the program.
TEST_F(Moves, TableCutShortUnderTheMapIsAReadError) {
  DATA4* data = reopenedTable(2000);
  ASSERT_EQ(d4go(data, 1500), 0);
  ASSERT_EQ(::truncate(path("T.DBF").c_str(), 200), 0);
  EXPECT_EQ(d4go(data, 1900), e4read);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().number, e4read);
}

// The file cut short after the jump, under the record the jump left in the map: the field
// read or the change that finds it gone is a read error, the record reads as blanks and is
// not written back past the file's new end.
struct CutAfterJumpCase {
  const char* label;
  std::function<void(FIELD4*)> touch;
  const char* nameAfter;  // in the buffer: blanks, or the change made
};

void PrintTo(const CutAfterJumpCase& c, std::ostream* out) { *out << c.label; }

class CutAfterJump : public Moves, public ::testing::WithParamInterface<CutAfterJumpCase> {};

TEST_P(CutAfterJump, IsAReadErrorAndNothingIsWritten) {
  DATA4* data = reopenedTable(2000);
  FIELD4* name = d4field(data, "NAME");
  ASSERT_EQ(d4go(data, 1500), 0);
  ASSERT_EQ(::truncate(path("T.DBF").c_str(), 200), 0);
  GetParam().touch(name);
  EXPECT_STREQ(f4str(name), GetParam().nameAfter);
  EXPECT_EQ(d4go(data, 1), e4read);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().number, e4read);
  d4close(data);
  EXPECT_EQ(fileBytes("T.DBF").size(), 200u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutAfterJump,
    ::testing::Values(
        CutAfterJumpCase{"FieldRead", [](FIELD4* f) { f4str(f); }, "        "},
        CutAfterJumpCase{"NumberRead", [](FIELD4* f) { f4long(d4field(f4data(f), "NUM")); },
                         "        "},
        CutAfterJumpCase{"DeletionMarkRead", [](FIELD4* f) { d4deleted(f4data(f)); }, "        "},
        CutAfterJumpCase{"FieldChanged", [](FIELD4* f) { f4assign(f, "CHANGED"); }, "CHANGED "},
        CutAfterJumpCase{"RecordDeleted", [](FIELD4* f) { d4delete(f4data(f)); }, "        "}),
    [](const auto& info) { return std::string(info.param.label); });

// A jump leaves its record in the map until it is changed: the change is written at the
// move, the index loses the record's old key and gains the new one, and an append copies
// the record it stands on.
TEST_F(Moves, RecordsChangedAfterJumpsAreWrittenAndIndexed) {
  DATA4* data =
      create("T.DBF", {{"NAME", 'C', 8, 0}, {"NUM", 'N', 4, 0}}, {{"NAME", "NAME", nullptr, 0, 0}});
  ASSERT_NE(data, nullptr);
  FIELD4* name = d4field(data, "NAME");
  FIELD4* num = d4field(data, "NUM");
  for (long i = 1; i <= 3000; ++i) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assign(name, recordName(i).c_str());
    f4assignLong(num, i);
    ASSERT_EQ(d4append(data), 0);
  }
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  name = d4field(data, "NAME");
  num = d4field(data, "NUM");
  ASSERT_EQ(d4go(data, 2000), 0);
  EXPECT_STREQ(f4str(name), "R2000   ");
  f4assign(name, "CHANGED");
  ASSERT_EQ(d4go(data, 17), 0);
  EXPECT_EQ(f4long(num), 17);
  ASSERT_EQ(d4appendStart(data, 0), 0);
  ASSERT_EQ(d4append(data), 0);
  EXPECT_EQ(d4recNo(data), 3001);
  EXPECT_STREQ(f4str(name), "R17     ");
  EXPECT_EQ(f4long(num), 17);

  d4tagSelect(data, d4tag(data, "NAME"));
  EXPECT_EQ(d4seek(data, "R2000"), 2);
  EXPECT_EQ(d4seek(data, "CHANGED"), 0);
  EXPECT_EQ(d4recNo(data), 2000);
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("T.DBF").c_str());
  ASSERT_EQ(d4go(data, 2000), 0);
  EXPECT_STREQ(f4str(d4field(data, "NAME")), "CHANGED ");
  EXPECT_TRUE(reports.empty());
}

// The buffer's address, once given out, shows the record the table stands on after every
// later move, and a change made through it is written when the engine is told of it.
TEST_F(Moves, RecordAddressFollowsEveryMove) {
  DATA4* data = reopenedTable(3000);
  FIELD4* name = d4field(data, "NAME");
  char* record = d4record(data);
  char* bytes = f4ptr(name);
  for (long i : {2500L, 3L, 1999L}) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(std::string(bytes, 8), recordName(i) + std::string(8 - recordName(i).size(), ' '));
    EXPECT_EQ(record[0], ' ');
  }
  std::memcpy(bytes, "THROUGH ", 8);
  d4changed(data, 1);
  ASSERT_EQ(d4go(data, 10), 0);
  ASSERT_EQ(d4go(data, 1999), 0);
  EXPECT_STREQ(f4str(name), "THROUGH ");
  EXPECT_TRUE(reports.empty());
}

// Two settings objects are two programs: what one writes, the other's next jump reads, also
// after it has read the record from the map before.
TEST_F(Moves, JumpsSeeWhatAnotherHandleWrote) {
  DATA4* data = reopenedTable(3000);
  FIELD4* name = d4field(data, "NAME");
  ASSERT_EQ(d4go(data, 1234), 0);
  EXPECT_STREQ(f4str(name), "R1234   ");
  ASSERT_EQ(d4go(data, 1), 0);
  {
    CODE4 other;
    DATA4* writer = d4open(&other, path("T.DBF").c_str());
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(d4go(writer, 1234), 0);
    f4assign(d4field(writer, "NAME"), "OTHER");
    ASSERT_EQ(d4go(writer, 1), 0);
    EXPECT_EQ(d4close(writer), 0);
  }
  ASSERT_EQ(d4go(data, 1234), 0);
  EXPECT_STREQ(f4str(name), "OTHER   ");
  EXPECT_TRUE(reports.empty());
}

TEST_F(Moves, ManyAppendsReadBackInOrderAfterReopen) {
  DATA4* data = create("BIG.DBF", {{"N", 'N', 7, 0}, {"PAD", 'C', 90, 0}});
  FIELD4* n = d4field(data, "N");
  for (long i = 1; i <= 30000; ++i) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assignLong(n, i);
    ASSERT_EQ(d4append(data), 0);
  }
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("BIG.DBF").c_str());
  ASSERT_EQ(d4recCount(data), 30000);
  n = d4field(data, "N");
  long expected = 1;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) ASSERT_EQ(f4long(n), expected++);
  EXPECT_EQ(expected, 30001);
  for (long i = 29999; i >= 1; i -= 7919) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(f4long(n), i);
  }
  // Backwards as well, across the read-ahead blocks.
  long back = 30000;
  for (int rc = d4bottom(data); rc == 0; rc = d4skip(data, -1)) ASSERT_EQ(f4long(n), back--);
  EXPECT_EQ(back, 0);
}

}  // namespace
