// Tests of MemoField: the memo holds exactly the stored text, per record, across a close.
#include "support/MemoField.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/Database.h"
#include "support/TextError.h"
#include "tests/common/EngineReports.h"
#include "tests/common/QuietSettings.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::ScratchDirectory;

namespace {

namespace fs = std::filesystem;

// Each test starts with a newly created table in a scratch directory, holding a character field
// NAME and a memo field NOTES. Records go in through append and come back through memoAt, which
// moves the table to the record it reads. Most tests close and reopen the table before comparing,
// so that the text must come from disk. TearDown closes the table at the end.
class MemoFieldTest : public ::testing::Test {
 protected:
  tov::test::EngineReportRecorder ignoredReports;  // no key wait in a test
  ScratchDirectory dir{"tov-memo"};
  tov::test::QuietSettings code;
  // Built from dir and code, so it must be declared after both; it is also destroyed before them.
  Database db{dir / "NOTES", &code};

  void SetUp() override {
    db.addField("NAME", 'C', 8, 0);
    db.addField("NOTES", 'M', 10, 0);
    db.create();
  }
  void TearDown() override { db.close(); }

  void append(const std::string& name, const std::string& notes) {
    // A failed ASSERT here leaves only append, not the test that called it.
    ASSERT_EQ(d4appendStart(db.data, 0), 0);
    d4blank(db.data);
    db.field("NAME").assign(name);
    MemoField memo(db.field("NOTES"));
    // The memo text must be stored before d4append writes the new record.
    memo.storeText(notes);
    ASSERT_EQ(d4append(db.data), 0);
  }
  std::string memoAt(long record) {
    d4go(db.data, record);
    MemoField memo(db.field("NOTES"));
    // Built from pointer and length, so a memo that is too long or too short fails the comparison.
    return std::string(memo.str(), memo.len());
  }
};

TEST_F(MemoFieldTest, HoldsExactlyTheTextOfEachRecordAcrossAClose) {
  std::string longText(5000, 'x');
  longText += "\r\nend";
  append("A", "first line\r\nsecond line");
  append("B", "");
  append("C", longText);
  db.close();
  db.open();
  EXPECT_EQ(memoAt(1), "first line\r\nsecond line");
  EXPECT_EQ(memoAt(2), "");
  EXPECT_EQ(memoAt(3), longText);
}

TEST_F(MemoFieldTest, ShorterTextReplacesTheWholeMemo) {
  append("A", "a rather long memo text");
  d4top(db.data);
  MemoField memo(db.field("NOTES"));
  memo.storeText("short");
  EXPECT_EQ(memo.len(), 5u);
  d4skip(db.data, 1);  // the move writes the record and its memo
  db.close();
  db.open();
  EXPECT_EQ(memoAt(1), "short");
}

TEST_F(MemoFieldTest, NullTextIsRefused) {
  append("A", "kept");
  d4top(db.data);
  MemoField memo(db.field("NOTES"));
  try {
    // The cast makes this a call with a typed null pointer.
    memo.storeText(static_cast<const char*>(nullptr));
    FAIL() << "nothing raised";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "Tried to assign a NULL pointer to MemoField");
  }
  EXPECT_EQ(memoAt(1), "kept");
}

// DataField on a memo field stores into the memo file too; the record keeps a block number.
TEST_F(MemoFieldTest, DataFieldAssignStoresTheTextInTheMemoFile) {
  append("A", "old");
  append("B", "second");
  // The lengths 18, 300 and 2 make the memo grow and then shrink; each round overwrites the text
  // of the one before.
  for (const std::string& text :
       {std::string("not a block number"), std::string(300, 'm'), std::string("ok")}) {
    d4top(db.data);
    db.field("NOTES").assign(text);
    d4skip(db.data, 1);
    db.close();
    db.open();
    EXPECT_EQ(memoAt(1), text);
    EXPECT_EQ(memoAt(2), "second");
    d4top(db.data);
    // The field is 10 characters wide and is followed by other record bytes, not a terminator,
    // hence the explicit length.
    std::string reference(f4ptr(db.field("NOTES").descriptor()), 10);
    EXPECT_EQ(reference.find_first_not_of(" 0123456789"), std::string::npos) << reference;
  }
}

TEST_F(MemoFieldTest, DatabaseKeepsAnUnboundMemoAccessor) {
  EXPECT_FALSE(db.currentMemo.isValid());
  EXPECT_THROW(db.currentMemo.storeText("X"), DatabaseError);
  EXPECT_FALSE(MemoField(db.currentMemo).isValid());
}

}  // namespace
