// Tags of the compound index: built with the table, kept current on append, change and
// pack, walked in key order, sought, reopened with the table, rebuilt.
#include <algorithm>
#include <cstdio>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/IndexFileBytes.h"

namespace {

class Tags : public EngineTest {
 protected:
  DATA4* table(const std::vector<TAG4INFO>& tags) {
    DATA4* data =
        create("T.DBF", {{"NAME", 'C', 6, 0}, {"AREA", 'C', 2, 0}, {"KEEP", 'L', 1, 0}}, tags);
    EXPECT_NE(data, nullptr);
    return data;
  }
  std::vector<std::string> walk(DATA4* data) {
    std::vector<std::string> names;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) names.push_back(text(data, "NAME"));
    return names;
  }
  std::vector<std::string> walkBack(DATA4* data) {
    std::vector<std::string> names;
    for (int rc = d4bottom(data); rc == 0; rc = d4skip(data, -1))
      names.push_back(text(data, "NAME"));
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(Tags, CreateWritesTheIndexAndFlagsTheHeader) {
  DATA4* data = table({{"BYNAME", "NAME", nullptr, 0, 0}});
  ASSERT_EQ(d4close(data), 0);
  EXPECT_TRUE(exists("T.CDX"));
  EXPECT_EQ(fileBytes("T.DBF")[28], 0x01);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Tags, SelectedTagOrdersTheWalkAndKeepsCurrentOnAppendAndChange) {
  DATA4* data = table({{"BYNAME", "NAME", nullptr, 0, 0}, {"BYAREA", "AREA+NAME", "", 0, 0}});
  append(data, {"PEAR", "B"});
  append(data, {"APPLE", "C"});
  append(data, {"FIG", "A"});
  EXPECT_EQ(walk(data), (Names{"PEAR", "APPLE", "FIG"}));  // record order without a tag

  d4tagSelect(data, d4tag(data, "byname"));
  EXPECT_EQ(d4tagSelected(data), d4tag(data, "BYNAME"));
  EXPECT_EQ(walk(data), (Names{"APPLE", "FIG", "PEAR"}));
  EXPECT_EQ(walkBack(data), (Names{"PEAR", "FIG", "APPLE"}));

  append(data, {"BANANA", "A"});
  EXPECT_EQ(walk(data), (Names{"APPLE", "BANANA", "FIG", "PEAR"}));

  d4top(data);  // APPLE becomes ZUCCHI: written when the table moves, then moves from there
  f4assign(d4field(data, "NAME"), "ZUCCHI");
  EXPECT_EQ(d4skip(data, -1), 0);
  EXPECT_EQ(text(data, "NAME"), "PEAR");
  EXPECT_EQ(walk(data), (Names{"BANANA", "FIG", "PEAR", "ZUCCHI"}));

  d4tagSelect(data, d4tag(data, "BYAREA"));
  EXPECT_EQ(walk(data), (Names{"BANANA", "FIG", "PEAR", "ZUCCHI"}));
  d4tagSelect(data, nullptr);
  EXPECT_EQ(walk(data), (Names{"PEAR", "ZUCCHI", "FIG", "BANANA"}));
}

TEST_F(Tags, SeekFindsExactPartialAfterAndEnd) {
  DATA4* data = table({{"BYNAME", "NAME", nullptr, 0, 0}});
  for (const char* name : {"DELTA", "ALPHA", "CHARLI", "BRAVO"}) append(data, {name, "X"});
  d4tagSelect(data, d4tag(data, "BYNAME"));
  EXPECT_EQ(d4seek(data, "CHARLI"), 0);
  EXPECT_EQ(text(data, "NAME"), "CHARLI");
  EXPECT_EQ(d4seek(data, "BR"), 0);
  EXPECT_EQ(text(data, "NAME"), "BRAVO");
  EXPECT_EQ(d4seek(data, "BZ"), 2);
  EXPECT_EQ(text(data, "NAME"), "CHARLI");
  EXPECT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(text(data, "NAME"), "DELTA");
  EXPECT_EQ(d4seek(data, "ZULU"), r4eof);
  EXPECT_EQ(d4eof(data), 1);
}

TEST_F(Tags, DescendingUniqueAndFilteredTags) {
  DATA4* data = table({{"DOWN", "NAME", nullptr, 0, 1},
                       {"ONEAREA", "AREA", nullptr, 1, 0},
                       {"KEPT", "NAME", "KEEP", 0, 0},
                       {"LIVE", "NAME", ".NOT. DELETED()", 0, 0}});
  append(data, {"B", "X", "Y"});
  append(data, {"A", "Y", "N"});
  append(data, {"C", "X", "T"});
  append(data, {"D", "Y", "N"});
  d4tagSelect(data, d4tag(data, "DOWN"));
  EXPECT_EQ(walk(data), (Names{"D", "C", "B", "A"}));
  EXPECT_EQ(d4seek(data, "BB"), 2);  // in descending order B is the first key after BB
  EXPECT_EQ(text(data, "NAME"), "B");
  d4tagSelect(data, d4tag(data, "ONEAREA"));
  EXPECT_EQ(walk(data), (Names{"B", "A"}));  // the first record of each area
  EXPECT_EQ(walkBack(data), (Names{"A", "B"}));
  d4tagSelect(data, d4tag(data, "KEPT"));
  EXPECT_EQ(walk(data), (Names{"B", "C"}));
  d4tagSelect(data, d4tag(data, "LIVE"));
  d4seek(data, "C");
  d4delete(data);
  EXPECT_EQ(walk(data), (Names{"A", "B", "D"}));
}

TEST_F(Tags, PackAndZapKeepTheTagsCurrent) {
  DATA4* data = table({{"BYNAME", "NAME", nullptr, 0, 0}});
  for (const char* name : {"E", "D", "C", "B", "A"}) append(data, {name, "X"});
  d4go(data, 2);
  d4delete(data);
  ASSERT_EQ(d4pack(data), 0);
  d4tagSelect(data, d4tag(data, "BYNAME"));
  EXPECT_EQ(walk(data), (Names{"A", "B", "C", "E"}));
  ASSERT_EQ(d4zap(data, 1, 2), 0);  // E and C
  EXPECT_EQ(walk(data), (Names{"A", "B"}));
  EXPECT_EQ(d4seek(data, "B"), 0);
  EXPECT_EQ(d4recNo(data), 1);
}

TEST_F(Tags, ReopenedTableOpensItsIndex) {
  DATA4* data = table({{"BYNAME", "NAME", nullptr, 0, 0}});
  for (const char* name : {"C", "A", "B"}) append(data, {name, "X"});
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_NE(d4tag(data, "BYNAME"), nullptr);
  EXPECT_EQ(d4tagDefault(data), d4tag(data, "BYNAME"));
  d4tagSelect(data, d4tagDefault(data));
  EXPECT_EQ(walk(data), (Names{"A", "B", "C"}));
  ASSERT_EQ(d4close(data), 0);

  // Without autoOpen the table opens alone; what it appends then is caught up on the next open.
  code.autoOpen = false;
  data = d4open(&code, path("T.DBF").c_str());
  EXPECT_EQ(d4tag(data, "BYNAME"), nullptr);
  append(data, {"AA", "X"});
  ASSERT_EQ(d4close(data), 0);
  code.autoOpen = true;
  data = d4open(&code, path("T.DBF").c_str());
  d4tagSelect(data, d4tag(data, "BYNAME"));
  EXPECT_EQ(walk(data), (Names{"A", "AA", "B", "C"}));
  EXPECT_TRUE(reports.empty());
}

// An index whose entries disagree with the records (written by hand, or damaged in a way
// its structure does not show) still gives walks that end, one entry a step.
TEST_F(Tags, WalkEndsWhenEntriesDisagreeWithTheRecords) {
  DATA4* data = table({{"BYNAME", "NAME", nullptr, 0, 0}});
  for (const char* name : {"C", "A", "B"}) append(data, {name, "X"});
  ASSERT_EQ(d4close(data), 0);
  // The index's checksums would catch the change: it goes in an index of the first format.
  std::vector<unsigned char> index = firstFormat(liveImage(fileBytes("T.CDX")));
  const std::string entry = std::string("B     ") + std::string("\x03\0\0\0", 4);
  auto at = std::search(index.begin(), index.end(), entry.begin(), entry.end());
  ASSERT_NE(at, index.end());
  *at = 'Z';
  writeBytes("T.CDX", index);
  data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  d4tagSelect(data, d4tag(data, "BYNAME"));
  EXPECT_EQ(walk(data), (Names{"A", "C", "B"}));
  EXPECT_EQ(walkBack(data), (Names{"B", "C", "A"}));
  ASSERT_EQ(d4reindex(data), 0);
  EXPECT_EQ(walk(data), (Names{"A", "B", "C"}));
}

TEST_F(Tags, ReindexRebuildsAfterRawChanges) {
  DATA4* data = table({{"BYNAME", "NAME", nullptr, 0, 0}});
  for (const char* name : {"B", "A"}) append(data, {name, "X"});
  d4tagSelect(data, d4tag(data, "BYNAME"));
  ASSERT_EQ(d4reindex(data), 0);
  EXPECT_EQ(walk(data), (Names{"A", "B"}));
}

// A rebuild reads the records a chunk of the file at a time: the entries of the records in
// the second and third chunk must carry their own record numbers.
TEST_F(Tags, ReindexOfATableOfSeveralReadChunksKeepsEveryRecordNumber) {
  DATA4* data = create("WIDE.DBF", {{"NAME", 'C', 6, 0}, {"PAD", 'C', 250, 0}},
                       {{"BYNAME", "NAME", nullptr, 0, 0}});
  ASSERT_NE(data, nullptr);
  const long records = 3000;  // 257 bytes each: about three chunks of 256 KiB
  for (long i = 1; i <= records; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "%06ld", records + 1 - i);
    append(data, {name, "X"});
  }
  ASSERT_EQ(d4reindex(data), 0);
  d4tagSelect(data, d4tag(data, "BYNAME"));
  long expected = records;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1), --expected)
    ASSERT_EQ(d4recNo(data), expected);
  EXPECT_EQ(expected, 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Tags, UnusableTagsAreRefused) {
  EXPECT_EQ(create("T.DBF", {{"NAME", 'C', 6, 0}}, {{"BAD", "NOFIELD", nullptr, 0, 0}}), nullptr);
  EXPECT_EQ(code.errorCode, e4info);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(exists("T.DBF"));  // nothing is made of a refused create
}

}  // namespace
