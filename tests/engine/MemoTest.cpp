// Memo fields and the FoxPro memo file: texts kept across close and open, the file's header
// and blocks, growth, blank memos, copies on append, the memo field class, compression.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tests/common/FileSizeLimit.h"
#include "tests/engine/EngineFixture.h"

namespace {

uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

class Memos : public EngineTest {
 protected:
  DATA4* table() {
    DATA4* data = create("M.DBF", {{"NAME", 'C', 4, 0}, {"NOTES", 'M', 10, 0}});
    EXPECT_NE(data, nullptr);
    return data;
  }
  void appendMemo(DATA4* data, const char* name, const std::string& memo) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assign(d4field(data, "NAME"), name);
    f4memoAssignN(d4field(data, "NOTES"), memo.data(), static_cast<unsigned>(memo.size()));
    ASSERT_EQ(d4append(data), 0);
  }
  std::string memo(DATA4* data) {
    FIELD4* f = d4field(data, "NOTES");
    return std::string(f4memoStr(f), f4memoLen(f));
  }
  std::string reference(DATA4* data) { return std::string(f4ptr(d4field(data, "NOTES")), 10); }
};

// The name that others (a restructure) take the memo file by is the one the engine makes.
TEST_F(Memos, MemoFileNameIsTheFileTheEngineMakes) {
  struct Case {
    const char* table;
    const char* memo;
  };
  const Case cases[] = {
      {"UP.DBF", "UP.FPT"},
      {"low.dbf", "low.fpt"},
      {"Mixed.Dbf", "Mixed.fpt"},            // one lower-case letter makes it lower case
      {"dotted.d/X.DBF", "dotted.d/X.FPT"},  // a dot in a directory is no extension
  };
  ASSERT_EQ(::mkdir(path("dotted.d").c_str(), 0755), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(d4memoFileName(path(c.table)), path(c.memo)) << c.table;
    DATA4* data = create(c.table, {{"NOTES", 'M', 10, 0}});
    ASSERT_NE(data, nullptr) << c.table;
    ASSERT_EQ(d4close(data), 0);
    EXPECT_TRUE(exists(c.memo)) << c.table;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(Memos, TextsSurviveCloseAndOpenInFoxProBlocks) {
  DATA4* data = table();
  const std::string longText(150, 'L');
  appendMemo(data, "ONE", "first memo");
  appendMemo(data, "TWO", longText);
  appendMemo(data, "NONE", "");
  ASSERT_EQ(d4close(data), 0);

  std::vector<unsigned char> fpt = fileBytes("M.FPT");
  ASSERT_GE(fpt.size(), 512u);
  EXPECT_EQ(fpt[6], 0);
  EXPECT_EQ(fpt[7], 64);                // block size, big-endian
  EXPECT_EQ(be32(fpt, 0), 8u + 1 + 3);  // next free block after the two memos
  EXPECT_EQ(be32(fpt, 512), 1u);        // a text block
  EXPECT_EQ(be32(fpt, 516), 10u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&fpt[520]), 10), "first memo");
  EXPECT_EQ(be32(fpt, 9 * 64), 1u);
  EXPECT_EQ(be32(fpt, 9 * 64 + 4), 150u);

  data = d4open(&code, path("M.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(reference(data), "         8");
  EXPECT_EQ(memo(data), "first memo");
  d4skip(data, 1);
  EXPECT_EQ(reference(data), "         9");
  EXPECT_EQ(memo(data), longText);
  d4skip(data, 1);
  EXPECT_EQ(reference(data), std::string(10, ' '));
  EXPECT_EQ(memo(data), "");
  EXPECT_EQ(f4memoLen(d4field(data, "NOTES")), 0u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Memos, GrowingMemoMovesToTheEndAndShrinkingStaysInPlace) {
  DATA4* data = table();
  appendMemo(data, "A", "short");
  appendMemo(data, "B", "second");
  d4top(data);
  f4memoAssign(d4field(data, "NOTES"), std::string(300, 'g').c_str());
  d4skip(data, 1);
  d4top(data);
  EXPECT_EQ(memo(data), std::string(300, 'g'));
  EXPECT_EQ(reference(data), "        10");
  f4memoAssign(d4field(data, "NOTES"), "tiny");
  d4skip(data, 1);
  EXPECT_EQ(memo(data), "second");  // the neighbour's memo is untouched
  d4top(data);
  EXPECT_EQ(reference(data), "        10");
  EXPECT_EQ(memo(data), "tiny");
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("M.DBF").c_str());
  EXPECT_EQ(memo(data), "tiny");
}

TEST_F(Memos, BlankingAMemoClearsItsReference) {
  DATA4* data = table();
  appendMemo(data, "A", "text");
  f4blank(d4field(data, "NOTES"));
  d4top(data);
  EXPECT_EQ(reference(data), std::string(10, ' '));
  EXPECT_EQ(memo(data), "");
}

TEST_F(Memos, AppendCarriesOrDropsTheMemoButNeverSharesItsBlock) {
  DATA4* data = table();
  appendMemo(data, "A", "original");
  d4top(data);
  ASSERT_EQ(d4appendStart(data, 1), 0);
  ASSERT_EQ(d4append(data), 0);
  EXPECT_EQ(memo(data), "original");
  std::string copyReference = reference(data);
  d4top(data);
  EXPECT_NE(reference(data), copyReference);
  ASSERT_EQ(d4appendStart(data, 0), 0);
  ASSERT_EQ(d4append(data), 0);
  EXPECT_EQ(memo(data), "");
  // Changing the copy leaves the original alone.
  d4go(data, 2);
  f4memoAssign(d4field(data, "NOTES"), "copy");
  d4top(data);
  EXPECT_EQ(memo(data), "original");
}

TEST_F(Memos, MemoFieldClassSetsLengthAndWritesThroughItsPointer) {
  DATA4* data = table();
  appendMemo(data, "A", "abc");
  Field4memo notes(data, "NOTES");
  Str4& asString = notes;
  EXPECT_EQ(asString.len(), 3u);
  EXPECT_STREQ(asString.str(), "abc");
  ASSERT_EQ(asString.setLen(5), 0);
  std::memcpy(asString.ptr(), "HELLO", 5);
  asString.changed();
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("M.DBF").c_str());
  EXPECT_EQ(memo(data), "HELLO");
  EXPECT_EQ(Field4memo(data, "NOTES").maximum(), 5u);
}

TEST_F(Memos, CompressKeepsTheTextsAndDropsDeadBlocks) {
  DATA4* data = table();
  for (int i = 0; i < 5; ++i) appendMemo(data, "R", std::string(100, static_cast<char>('a' + i)));
  for (int round = 0; round < 3; ++round) {
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
      f4memoAssign(d4field(data, "NOTES"), std::string(200 + 100 * round, 'x').c_str());
  }
  d4top(data);
  f4memoAssign(d4field(data, "NOTES"), "kept");
  ASSERT_EQ(d4flush(data), 0);
  size_t before = fileBytes("M.FPT").size();
  ASSERT_EQ(d4memoCompress(data), 0);
  ASSERT_EQ(d4close(data), 0);
  EXPECT_LT(fileBytes("M.FPT").size(), before);
  data = d4open(&code, path("M.DBF").c_str());
  EXPECT_EQ(memo(data), "kept");
  d4skip(data, 4);
  EXPECT_EQ(memo(data), std::string(400, 'x'));
  EXPECT_TRUE(reports.empty());
}

// The old table of a restructure keeps reading its memos while a new table of the same name
// is created over its memo file.
TEST_F(Memos, ReplacedMemoFileStaysReadableToTheTableThatHasItOpen) {
  DATA4* data = table();
  appendMemo(data, "A", "old memo");
  ASSERT_EQ(d4close(data), 0);
  ASSERT_EQ(std::rename(path("M.DBF").c_str(), path("M.$$$").c_str()), 0);
  DATA4* old = d4open(&code, path("M.$$$").c_str());
  ASSERT_NE(old, nullptr);
  code.safety = false;
  DATA4* fresh = table();
  ASSERT_NE(fresh, nullptr);
  appendMemo(fresh, "B", "new memo");
  EXPECT_EQ(memo(old), "old memo");
  EXPECT_EQ(d4close(old), 0);
  EXPECT_EQ(d4close(fresh), 0);
  EXPECT_TRUE(reports.empty());
}

// A memo file that meets a full disk: the append is refused with the report, and the table
// left behind names only memo blocks that are on the disk.
TEST_F(Memos, FullDiskDuringMemoGrowthLeavesATableThatOpens) {
  DATA4* data = table();
  appendMemo(data, "OK", "before the limit");
  ASSERT_EQ(d4flush(data), 0);
  tov::test::FileSizeLimit fullDisk(40000);
  const std::string big(5000, 'm');
  int appended = 1;
  int rc = 0;
  while (rc == 0 && appended < 100) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assign(d4field(data, "NAME"), "BIG");
    f4memoAssign(d4field(data, "NOTES"), big.c_str());
    rc = d4append(data);
    if (rc == 0) ++appended;
  }
  int closed = d4close(data);
  fullDisk.restore();
  EXPECT_EQ(rc, e4write);
  EXPECT_EQ(closed, e4write);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].number, e4write);

  code.errorCode = 0;
  reports.clear();
  data = d4open(&code, path("M.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4recCount(data), appended);
  EXPECT_EQ(memo(data), "before the limit");
  for (int r = d4skip(data, 1); r == 0; r = d4skip(data, 1)) ASSERT_EQ(memo(data), big);
  EXPECT_TRUE(reports.empty());
}

// A memo file whose compressed copy cannot be written says why, from the system's errno,
// so that the user learns that the disk (or the file-size limit) is at fault.
TEST_F(Memos, CompressThatCannotWriteItsCopyGivesTheSystemsReason) {
  DATA4* data = table();
  const std::string memoText(4000, 'n');
  for (int i = 0; i < 8; ++i) appendMemo(data, "BIG", memoText);
  ASSERT_EQ(d4flush(data), 0);
  tov::test::FileSizeLimit fullDisk(6000);
  const int rc = d4memoCompress(data);
  fullDisk.restore();
  EXPECT_EQ(rc, e4write);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(std::strerror(EFBIG)), std::string::npos) << reports[0].text;
  EXPECT_EQ(code.systemError, EFBIG);
  code.errorCode = 0;
  d4close(data);
}

}  // namespace
