// Memo space: a rewrite that fits keeps the memo's blocks, the last memo of the file grows
// and shrinks in place, the file never grows on a rewrite of the same or a smaller size,
// and pack gives back every block no memo uses.
#include <sys/stat.h>

#include "tests/engine/EngineFixture.h"

namespace {

constexpr size_t memoHeader = 512;
constexpr size_t blockSize = 64;

size_t blocksFor(size_t length) { return (8 + length + blockSize - 1) / blockSize; }

struct RewriteCase {
  const char* label;
  bool lastInFile;              // record 1's memo stands at the end of the memo file
  std::vector<size_t> lengths;  // record 1's memo, rewritten in turn
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.label; }

class MemoSpace : public EngineTest, public ::testing::WithParamInterface<RewriteCase> {
 protected:
  size_t memoFileSize() {
    struct stat st {};
    ::stat(path("M.FPT").c_str(), &st);
    return static_cast<size_t>(st.st_size);
  }
  std::string memo(DATA4* data) {
    FIELD4* f = d4field(data, "NOTES");
    return std::string(f4memoStr(f), f4memoLen(f));
  }
  void assignMemo(DATA4* data, const std::string& text) {
    f4memoAssignN(d4field(data, "NOTES"), text.data(), static_cast<unsigned>(text.size()));
  }
};

TEST_P(MemoSpace, RewritesKeepTheFileAndPackCompactsIt) {
  const RewriteCase& c = GetParam();
  const std::string other = "the other record's memo";
  DATA4* data = create("M.DBF", {{"NAME", 'C', 4, 0}, {"NOTES", 'M', 10, 0}});
  ASSERT_NE(data, nullptr);
  append(data, {"ONE"});
  ASSERT_EQ(d4appendStart(data, 0), 0);
  assignMemo(data, other);
  ASSERT_EQ(d4append(data), 0);
  d4go(data, 1);
  if (!c.lastInFile) {  // a memo for record 1 before record 2's, then rewritten from there
    d4go(data, 2);
    assignMemo(data, "");
    d4go(data, 1);
    assignMemo(data, std::string(c.lengths.front(), 'x'));
    d4go(data, 2);
    assignMemo(data, other);
    d4go(data, 1);
  }

  size_t previousLength = 0;
  size_t previousSize = memoFileSize();
  std::string text;
  for (size_t i = 0; i < c.lengths.size(); ++i) {
    text = std::string(c.lengths[i], static_cast<char>('a' + i));
    assignMemo(data, text);
    ASSERT_EQ(d4skip(data, 1), 0);  // the move writes the memo
    const size_t size = memoFileSize();
    if (i > 0 && c.lengths[i] <= previousLength) {
      EXPECT_LE(size, previousSize) << "rewrite " << i << " of " << c.lengths[i] << " bytes";
    }
    previousLength = c.lengths[i];
    previousSize = size;
    ASSERT_EQ(d4go(data, 1), 0);
    EXPECT_EQ(memo(data), text);
    d4go(data, 2);
    EXPECT_EQ(memo(data), other);
    d4go(data, 1);
  }

  ASSERT_EQ(d4pack(data), 0);
  EXPECT_EQ(memoFileSize(),
            memoHeader + (blocksFor(text.size()) + blocksFor(other.size())) * blockSize);
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("M.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(memo(data), text);
  d4skip(data, 1);
  EXPECT_EQ(memo(data), other);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, MemoSpace,
    ::testing::Values(RewriteCase{"SameSize", false, {300, 300, 300, 300}},
                      RewriteCase{"Shrinking", false, {5000, 2000, 500, 100, 6}},
                      RewriteCase{"ShrinkingLast", true, {5000, 2000, 500, 100, 6}},
                      RewriteCase{
                          "GrowingThenShrinking", false, {100, 1000, 10000, 20000, 30000, 10, 6}},
                      RewriteCase{"GrowingLast", true, {100, 1000, 10000, 20000, 30000, 10, 6}},
                      RewriteCase{"UpAndDown", false, {64, 2000, 64, 2000, 64}}),
    [](const auto& info) { return std::string(info.param.label); });

// The last memo grows where it stands: the file holds no more than the two memos.
TEST_F(MemoSpace, GrowingLastMemoLeavesNoDeadBlocks) {
  DATA4* data = create("M.DBF", {{"NOTES", 'M', 10, 0}});
  ASSERT_NE(data, nullptr);
  append(data, {});
  for (size_t length : {100u, 1000u, 10000u, 30000u}) {
    d4top(data);
    assignMemo(data, std::string(length, 'g'));
    ASSERT_EQ(d4go(data, 1), 0);
    EXPECT_LE(memoFileSize(), memoHeader + blocksFor(length) * blockSize);
  }
  EXPECT_EQ(d4close(data), 0);
}

// Pack in a memo table drops the memos of the removed records.
TEST_F(MemoSpace, PackDropsTheMemosOfRemovedRecords) {
  DATA4* data = create("M.DBF", {{"NAME", 'C', 4, 0}, {"NOTES", 'M', 10, 0}});
  ASSERT_NE(data, nullptr);
  for (const char* name : {"A", "B", "C"}) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    f4assign(d4field(data, "NAME"), name);
    assignMemo(data, std::string(1000, name[0]));
    ASSERT_EQ(d4append(data), 0);
  }
  d4go(data, 2);
  d4delete(data);
  ASSERT_EQ(d4pack(data), 0);
  EXPECT_EQ(memoFileSize(), memoHeader + 2 * blocksFor(1000) * blockSize);
  EXPECT_EQ(memo(data), std::string(1000, 'A'));
  d4skip(data, 1);
  EXPECT_EQ(memo(data), std::string(1000, 'C'));
  EXPECT_EQ(d4close(data), 0);
}

}  // namespace
