// Tables made by d4createFilled: no one finds them under their name until they are closed
// whole, they then hold the bytes that d4create's table of the same records holds, and one
// whose write fails never appears, nor does it take the place of the file it was to replace.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/FileSizeLimit.h"
#include "tests/engine/EngineFixture.h"

namespace {

const std::vector<FIELD4INFO> fileListFields{{"NAME", 'C', 40, 0}, {"SIZE", 'N', 9, 0}};

struct FillCase {
  const char* label;
  int records;
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.label; }

class FilledTable : public EngineTest, public ::testing::WithParamInterface<FillCase> {
 protected:
  DATA4* createFilled(const std::string& name, std::vector<FIELD4INFO> fields) {
    fields.push_back(FIELD4INFO{nullptr, 0, 0, 0});
    return d4createFilled(&code, path(name).c_str(), fields.data());
  }
  void fill(DATA4* data, int records) {
    for (int i = 0; i < records; ++i) append(data, {"FILE" + std::to_string(i), "1234"});
  }
};

}  // namespace

TEST_P(FilledTable, AppearsOnlyOnceClosedWithTheBytesOfAnOrdinaryTable) {
  DATA4* plain = create("PLAIN.DBF", fileListFields);
  ASSERT_NE(plain, nullptr);
  fill(plain, GetParam().records);
  ASSERT_EQ(d4close(plain), 0);

  DATA4* filled = createFilled("FILLED.DBF", fileListFields);
  ASSERT_NE(filled, nullptr);
  fill(filled, GetParam().records);
  EXPECT_EQ(d4flush(filled), 0);
  EXPECT_FALSE(exists("FILLED.DBF")) << "named before it was closed";
  ASSERT_EQ(d4close(filled), 0);
  EXPECT_EQ(fileBytes("FILLED.DBF"), fileBytes("PLAIN.DBF"));
  EXPECT_TRUE(reports.empty());
}

// No records, a few, and more than one buffer of the writes holds, whose first part goes
// out before the close.
INSTANTIATE_TEST_SUITE_P(Sizes, FilledTable,
                         ::testing::Values(FillCase{"Empty", 0}, FillCase{"Few", 3},
                                           FillCase{"BeyondOneWriteBuffer", 30000}));

TEST_F(FilledTable, ReplacesTheFileOfItsNameOnlyWhenClosed) {
  code.safety = false;
  writeBytes("FILLED.DBF", {'o', 'l', 'd'});
  DATA4* filled = createFilled("FILLED.DBF", fileListFields);
  ASSERT_NE(filled, nullptr);
  fill(filled, 2);
  EXPECT_EQ(fileBytes("FILLED.DBF"), (std::vector<unsigned char>{'o', 'l', 'd'}));
  ASSERT_EQ(d4close(filled), 0);
  DATA4* again = d4open(&code, path("FILLED.DBF").c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(d4recCount(again), 2);
  d4close(again);
}

TEST_F(FilledTable, FailedWriteIsReportedWithItsReasonAndLeavesNothing) {
  code.safety = false;
  struct FailCase {
    const char* label;
    int records;
    bool replacing;
  };
  for (const FailCase& c :
       {FailCase{"at the close", 200, false}, FailCase{"at the close, replacing", 200, true},
        FailCase{"while filled, as the write buffer goes out", 30000, false}}) {
    SCOPED_TRACE(c.label);
    reports.clear();
    code.errorCode = 0;
    std::remove(path("FILLED.DBF").c_str());
    if (c.replacing) writeBytes("FILLED.DBF", {'o', 'l', 'd'});
    DATA4* filled = createFilled("FILLED.DBF", fileListFields);
    ASSERT_NE(filled, nullptr);
    int closed = 0;
    {
      tov::test::FileSizeLimit fullDisk(4096);
      for (int i = 0; i < c.records; ++i) {
        d4appendStart(filled, 0);
        f4assign(d4field(filled, "NAME"), "FILE");
        if (d4append(filled) != 0) break;
      }
      closed = d4close(filled);
    }
    EXPECT_EQ(closed, e4write);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].number, e4write);
    EXPECT_NE(reports[0].text.find("File too large"), std::string::npos) << reports[0].text;
    EXPECT_EQ(code.systemError, EFBIG);
    if (c.replacing)
      EXPECT_EQ(fileBytes("FILLED.DBF"), (std::vector<unsigned char>{'o', 'l', 'd'}));
    else
      EXPECT_FALSE(exists("FILLED.DBF"));
  }
}

// A memo file or an index has a name of its own from the start, so such a table is named
// at its create, as by d4create.
TEST_F(FilledTable, WithAMemoFieldIsNamedAtOnce) {
  DATA4* filled = createFilled("MEMO.DBF", {{"NAME", 'C', 8, 0}, {"NOTES", 'M', 10, 0}});
  ASSERT_NE(filled, nullptr);
  EXPECT_TRUE(exists("MEMO.DBF"));
  EXPECT_TRUE(exists("MEMO.FPT"));
  EXPECT_EQ(d4close(filled), 0);
}
