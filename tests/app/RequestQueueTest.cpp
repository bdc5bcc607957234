// Marking a file into the request queue: the queue table's structure and records, the
// file entry found above a description line, rows that mark nothing, files already queued,
// the status message, and CONTROL_MARK on the current row.
#include "app/BrowseTable.h"
#include "app/ControlWindow.h"
#include "app/SystemTables.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "tests/app/ProgramFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

const char* const ALREADY = "The file selected is already in the request queue.";

class RequestQueueTest : public ControlWindowFixture {
 protected:
  void SetUp() override {
    ControlWindowFixture::SetUp();
    makeSystems({"NET"});
    makeAreas("NET", {{"UTIL", "Utilities"}});
    makeDirectories("NET", "UTIL",
                    {{"DISK1", "DOS tools", "UTILDOS3"}, {"DISK2", "More", "UTILMOR5"}});
    // The tests pick these rows by zero-based index, 0 to 6. Type 1 is a file, type 2 a
    // description line, type 0 plain text, so rows 2 and 3 belong to the file in row 1, while rows
    // 0 and 5 have no file directly above their descriptions.
    makeFiles("NET", "UTILDOS3",
              {{2, "", "", "", "a description line before any file"},
               {1, "PKZ204G.EXE", " 202", "02/01/93", "PKZip 2.04g"},
               {2, "", "", "", "the zipper"},
               {2, "", "", "", "more of it"},
               {0, "", "", "", "a text line"},
               {2, "", "", "", "under a text line"},
               {1, "pkz204g.exe", "  10", "", "lower case"}});
    makeFiles("NET", "UTILMOR5", {{1, "PKZ204G.EXE", " 202", "", "the same name elsewhere"}});
  }
  // Hands the row straight to the browse table's row function, leaving window->currentRow alone.
  // The refresh lets a test find the new status text on the display.
  void select(int row) {
    UI_EVENT event(EVENT_SELECT, row);
    EXPECT_EQ(BrowseTable::rowFunction(window->browseTable->row, event, EVENT_SELECT),
              EVENT_SELECT);
    app->windowManager->Refresh();
  }
  // Values come back at full field width, so expected strings carry padding: PKZ204G.EXE has 11
  // characters and gets one blank to fill DOSNAME's 12.
  Rows queue() { return readTable("NET.REQ", {"DOSNAME", "SIZE", "DISKNAME", "AREA", "DFILE"}); }
};

TEST_F(RequestQueueTest, TheFirstMarkCreatesTheQueueWithTheFileAndItsPlace) {
  descendTo(LEVEL_FILES);
  // Counted before the mark, so that only the beep it causes is measured.
  const int beeps = display->beeps;
  select(1);
  ASSERT_TRUE(exists("NET.REQ"));
  EXPECT_EQ(structure("NET.REQ"),
            (std::vector<std::string>{"DOSNAME C 12", "SIZE N 4", "DISKNAME C 12", "AREA C 8",
                                      "DFILE C 8"}));
  EXPECT_EQ(queue(), (Rows{{"PKZ204G.EXE ", " 202", "DISK1       ", "UTIL    ", "UTILDOS3"}}));
  EXPECT_EQ(window->statusLine->DataGet(), "PKZ204G.EXE added to request queue.");
  EXPECT_NE(display->findLine("PKZ204G.EXE added to request queue."), -1);
  EXPECT_EQ(display->beeps, beeps + 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window->queueTable, nullptr);
}

TEST_F(RequestQueueTest, AFileAlreadyQueuedIsRefusedAndTheQueueKeptAsItWas) {
  descendTo(LEVEL_FILES);
  select(1);
  // A marker text replaces the first mark's message; finding it afterwards shows that the refusal
  // did not write to the status line.
  window->statusLine->DataSet("before");
  select(2);  // a description line of the same file
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, ALREADY);
  EXPECT_EQ(queue().size(), 1u);
  EXPECT_EQ(window->statusLine->DataGet(), "before");
}

TEST_F(RequestQueueTest, RowsThatHoldNoFileMarkNothing) {
  descendTo(LEVEL_FILES);
  // Row 5 shows that the upward search stops at the text line in row 4 instead of going on to the
  // file in row 1.
  for (int row : {0, 4, 5}) {  // type 2 on record 1, a text line, a description under it
    SCOPED_TRACE(row);
    select(row);
    EXPECT_FALSE(exists("NET.REQ"));
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(RequestQueueTest, DescriptionLinesMarkTheFileAboveAndLeaveTheCurrentRow) {
  descendTo(LEVEL_FILES);
  // currentRow counts from 1, so 4 is the row that select(3) marks. The search climbs from there
  // to the file in row 1, and neither position may follow it.
  window->currentRow = 4;
  select(3);
  EXPECT_EQ(queue().size(), 1u);
  EXPECT_EQ(window->currentRow, 4);
  EXPECT_EQ(window->browseTable->CurrentRow(), 0);
}

TEST_F(RequestQueueTest, NamesDifferingInCaseOrDirectoryAreFurtherFiles) {
  descendTo(LEVEL_FILES);
  select(1);
  select(6);  // pkz204g.exe
  send(CONTROL_PREVIOUS);
  // The second directory, DISK2, whose list holds the same file name in row 0.
  window->currentRow = 2;
  send(CONTROL_NEXT);  // UTILMOR5
  ASSERT_EQ(window->level, LEVEL_FILES);
  select(0);
  EXPECT_TRUE(messages.empty());
  const Rows rows = queue();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "pkz204g.exe ");
  EXPECT_EQ(rows[2][0], "PKZ204G.EXE ");
  EXPECT_EQ(rows[2][2], "DISK2       ");
  EXPECT_EQ(rows[2][4], "UTILMOR5");
}

TEST_F(RequestQueueTest, EnterAndTheMarkButtonMarkTheCurrentRow) {
  descendTo(LEVEL_FILES);
  // Moves off row 0, which would mark nothing, to the file in row 1.
  pressKey(KEY_DOWN_ARROW);
  pressKey(KEY_ENTER);
  run();
  EXPECT_EQ(queue().size(), 1u);
  send(CONTROL_MARK);  // the same row again
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, ALREADY);
}

TEST_F(RequestQueueTest, AnImportMeanwhileDoesNotMoveTheMarkToAnotherSystem) {
  // The fixture's setup already made a system table with NET alone; it goes so that NET can be the
  // second of two.
  std::filesystem::remove_all("TOV.CTL");
  makeSystems({"BBS", "NET"});
  descendTo(LEVEL_SYSTEMS);
  window->currentRow = 2;
  send(CONTROL_NEXT);
  send(CONTROL_NEXT);
  send(CONTROL_NEXT);
  ASSERT_EQ(window->level, LEVEL_FILES);
  // Reopening drops the table's place on NET, so the queue's name must not depend on the record it
  // stands on now.
  window->systemTable.close();  // as an import does
  window->systemTable.open();
  select(1);
  EXPECT_TRUE(exists("NET.REQ"));
  EXPECT_FALSE(exists("BBS.REQ"));
}

TEST(RequestQueueName, IsTheStrippedSystemNameWithReq) {
  EXPECT_EQ(requestQueueName("  NET  "), "NET.REQ");
  EXPECT_EQ(addedToQueueText("A.TXT       "), "A.TXT added to request queue.");
}

}  // namespace
