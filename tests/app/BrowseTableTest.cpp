// The browse list: the row texts of the four levels and their columns, the cut of long
// descriptions, entry types, the current row that the list follows, and the status line
// that the list puts back when it is replaced.
#include "app/BrowseTable.h"

#include "app/ControlWindow.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "support/TextError.h"
#include "tests/app/ProgramFixture.h"

namespace {

// Tests two layers of the row texts. The plain TEST compares the text builders with fixed strings,
// while the TEST_F cases put small tables on disk, move the control window down the levels and ask
// the list for its rows. showFiles builds one system with the given file rows and stops at the
// file level. rowOf then calls the row function itself and reads the text back from the row's
// RECORD_OBJECT, so a row can be checked without being painted. Rows are numbered from 0 and table
// records from 1.
class BrowseTableTest : public ControlWindowFixture {
 protected:
  // The text that the row function gives row n of the list shown.
  std::string rowOf(int n) {
    UI_EVENT event(EVENT_ROW_DATA, n);
    // EXPECT, not ASSERT, because gtest's fatal checks cannot leave a function that returns a
    // value. An exception from the row function passes through to the caller, which the
    // closed-table test relies on.
    EXPECT_EQ(BrowseTable::rowFunction(window->browseTable->row, event, EVENT_ROW_DATA),
              EVENT_ROW_DATA);
    std::string text;
    window->browseTable->row->Get("RECORD_OBJECT")->Information(INFO_GET_TEXT, &text);
    return text;
  }
  void showFiles(const std::vector<FileRow>& rows) {
    makeNetSystem(rows);
    descendTo(LEVEL_FILES);
  }
};

TEST(BrowseRowText, FileRowsKeepTheirColumns) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // 46 is the widest description a file row keeps; the cases stand at that width and one character
  // past it.
  const std::string desc46(46, 'd');
  const Case cases[] = {
      {"short name keeps its blanks", fileRowText("A.TXT       ", "  12", "01/02/95", "x"),
       "A.TXT" + std::string(11, ' ') + "12k  01/02/95  x"},
      {"blank size", fileRowText("B.ZIP       ", "    ", "01/02/95", "y"),
       "B.ZIP" + std::string(13, ' ') + "k  01/02/95  y"},
      {"46 characters whole", fileRowText("C.ZIP       ", "   1", "  /  /  ", desc46),
       "C.ZIP" + std::string(12, ' ') + "1k    /  /    " + desc46},
      {"47 cut to 46", fileRowText("C.ZIP       ", "   1", "  /  /  ", desc46 + "e"),
       "C.ZIP" + std::string(12, ' ') + "1k    /  /    " + desc46},
      {"continuation", continuationRowText(desc46 + "e"), std::string(31, ' ') + desc46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
    // Twelve for the name, two blanks, four for the size, the k, two blanks, eight for the date
    // and two blanks make 31; with 46 of description that is 77.
    EXPECT_LE(c.text.size(), 77u);
  }
  EXPECT_EQ(fileRowText("A.TXT       ", "  12", "01/02/95", "x").find("12k"),
            16u);  // SIZE from column 15
}

TEST_F(BrowseTableTest, FileListRowsByEntryType) {
  const std::string long76(76, 't');
  showFiles({{0, "", "", "", "  " + long76.substr(0, 70) + "  "},
             {1, "PKZ204G.EXE", " 202", "02/01/93", "  PKZip 2.04g  "},
             {2, "", "", "", " the zipper"},
             {1, "NODATE.TXT", "   3", "", "no date"},
             {7, "", "", "", "unknown type"}});
  EXPECT_EQ(rowOf(0), long76.substr(0, 70));  // text rows are not cut
  EXPECT_EQ(rowOf(1), "PKZ204G.EXE    202k  02/01/93  PKZip 2.04g");
  EXPECT_EQ(rowOf(2), std::string(31, ' ') + "the zipper");
  // The table's empty date comes back as blanks around the two slashes, eight characters wide, so
  // the description stays in its column.
  EXPECT_EQ(rowOf(3), "NODATE.TXT       3k    /  /    no date");
  // An entry type that no list holds builds nothing: the row shows the text built last.
  EXPECT_EQ(rowOf(4), "NODATE.TXT       3k    /  /    no date");
  // Row 4 did move the table to record 5, so the repeated text above comes from the unknown type
  // and not from a table that stayed where it was.
  EXPECT_EQ(d4recNo(window->fileTable->data), 5);
  EXPECT_EQ(window->browseTable->Font(), FNT_FIXED_FONT);
  EXPECT_EQ(window->browseTable->row->Get("RECORD_OBJECT")->Font(), FNT_FIXED_FONT);
  EXPECT_STREQ(window->browseTable->ClassName(), "UIW_TABLE");
}

TEST_F(BrowseTableTest, UpperLevelsShowOneFieldStripped) {
  makeSystems({" NET "});
  makeAreas("NET", {{"UTIL", "  Utilities  "}});
  makeDirectories("NET", "UTIL", {{"DISK1", " DOS tools ", "UTILDOS3"}});
  makeFiles("NET", "UTILDOS3", {{1, "A", "   1", "", ""}});
  send(CONTROL_START);
  EXPECT_EQ(rowOf(0), "NET");
  send(CONTROL_NEXT);
  EXPECT_EQ(rowOf(0), "Utilities");
  send(CONTROL_NEXT);
  EXPECT_EQ(rowOf(0), "DOS tools");
}

TEST_F(BrowseTableTest, LogicalEntryTypesReadAsOneForYesOrTrue) {
  Database table("LOGICAL.DBF", Database::defaultSettings());
  table.addField("ENTRYTYPE", 'L', 1, 0);
  table.create();
  // Both cases of a letter are covered, and a blank field reads as 0 like a no.
  const std::pair<const char*, long> cases[] = {{"T", 1}, {"y", 1}, {"N", 0}, {"f", 0}, {" ", 0}};
  for (const auto& [stored, expected] : cases) {
    d4appendStart(table.data, 0);
    d4blank(table.data);
    table.field("ENTRYTYPE").storeText(stored);
    d4append(table.data);
    EXPECT_EQ(entryTypeOf(table), expected) << stored;
  }
  table.close();
}

TEST_F(BrowseTableTest, TheListFollowsTheCurrentRowWithoutMovingUpperTables) {
  showFiles({{1, "A.TXT", "   1", "", "a"},
             {1, "B.TXT", "   2", "", "b"},
             {1, "C.TXT", "   3", "", "c"}});
  // currentRow counts from 1, so two presses of the down arrow lead to 3.
  EXPECT_EQ(window->currentRow, 1);
  pressKey(KEY_DOWN_ARROW);
  pressKey(KEY_DOWN_ARROW);
  run();
  EXPECT_EQ(window->currentRow, 3);
  EXPECT_EQ(d4recNo(window->systemTable.data), 1);
  EXPECT_EQ(d4recNo(window->areaTable->data), 1);
  EXPECT_EQ(d4recNo(window->directoryTable->data), 1);
}

TEST_F(BrowseTableTest, AClosedLevelTableRaisesFromTheRowFunction) {
  showFiles({{1, "A.TXT", "   1", "", "a"}});
  // Closed behind the window's back: the list still stands when its table is gone.
  window->fileTable->close();
  try {
    rowOf(0);
    FAIL() << "no exception";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "Attempt to access invalid database.");
  }
}

TEST_F(BrowseTableTest, ReplacingTheListPutsBackTheStatusText) {
  showFiles({{1, "A.TXT", "   1", "", "a"}});
  const std::string before = window->statusLine->DataGet();
  window->statusLine->DataSet("A.TXT added to request queue.");
  // Going up a level replaces the file list by the directory list, which is the moment the old
  // text must return.
  send(CONTROL_PREVIOUS);
  EXPECT_EQ(window->statusLine->DataGet(), before);
}

TEST_F(BrowseTableTest, DestroyingTheWindowWithAListLeavesTheGoneStatusLineAlone) {
  showFiles({{1, "A.TXT", "   1", "", "a"}});
  window->statusLine->DataSet("changed");
  // The window leaves the manager before it is deleted, and the pointers to it are cleared so that
  // nobody reaches the dead window through them.
  app->windowManager->Subtract(window);
  app->windowManager->mainWindow = nullptr;
  delete window;  // the status line goes before the list; the list must not write to it
  window = nullptr;
  // There is nothing left to compare; getting here without a crash is the result.
  SUCCEED();
}

}  // namespace
