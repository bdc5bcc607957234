// The control window: start-up with and without systems, descending and climbing the four
// levels with their tables, the record-count limits, the refusals and their messages, the
// end of an import, clearing every queue, and names that cannot name an import's table.
#include "app/ControlWindow.h"

#include <filesystem>
#include <fstream>

#include "app/BrowseTable.h"
#include "app/ImportGlobals.h"
#include "support/TextError.h"
#include "tests/app/ProgramFixture.h"

namespace {

const char* const NO_SYSTEMS =
    "No systems defined; download and import\r\na .TOV packet.  See docs for details.";
// Stands for two different refusals in these tests: a table without records, and a table that is
// missing or whose name is not accepted.
const char* const EMPTY = "The selected database is empty; report to sysop.";

// Fixture for tests that write tables to disk, send control codes or keys to the window, and
// compare its level, row count, open tables, messages and screen text. Messages pile up over a
// test, so a loop that expects exactly one clears them on each pass. Passes that go down climb
// back to the systems level before the tables are made anew.
class ControlWindowTest : public ControlWindowFixture {
 protected:
  // Three rows but one file: the rows around it carry only text, yet each counts as a row of the
  // list.
  static std::vector<FileRow> someFiles() {
    return {{0, "", "", "", "A text line of the list"},
            {1, "PKZ204G.EXE", " 202", "02/01/93", "PKZip 2.04g"},
            {2, "", "", "", "the zipper"}};
  }
  // The one message is the empty report, and the level shown stays.
  void expectRefusedAsEmpty(std::uint8_t level) {
    // A failed ASSERT leaves only this helper, not the calling test. The count of one also means
    // that older messages must have been cleared.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, EMPTY);
    EXPECT_EQ(window->level, level);
  }
};

TEST_F(ControlWindowTest, FirstStartMakesTheControlTablesAndReportsNoSystems) {
  send(CONTROL_START);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "TOV Initialization");
  EXPECT_EQ(messages[0].text, NO_SYSTEMS);
  EXPECT_TRUE(exists("TOV.CTL/_GSET.DBF"));
  EXPECT_TRUE(exists("TOV.CTL/_SYSTEM.DBF"));
  EXPECT_EQ(recordCount("TOV.CTL/_GSET.DBF"), 1);
  EXPECT_NE(window->systemTable.data, nullptr);
  EXPECT_EQ(window->settingsTable.data, nullptr);
  EXPECT_EQ(window->browseTable, nullptr);
  EXPECT_GT(display->beeps, 0);

  // Without a list the browse moves do nothing; marking is refused.
  send(CONTROL_NEXT);
  // With a list at the systems level this move reports that nothing is above; here the message
  // count stays at one.
  send(CONTROL_PREVIOUS);
  EXPECT_EQ(messages.size(), 1u);
  send(CONTROL_MARK);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].title, "Mark File");
  EXPECT_EQ(messages[1].text, "You must be in a file directory\r\nto mark files.  Use >> button.");
}

TEST_F(ControlWindowTest, StartShowsTheSystemsByNameInRecordOrder) {
  makeSystems({"NET", " BBS  "});
  send(CONTROL_START);
  EXPECT_TRUE(messages.empty());
  ASSERT_NE(window->browseTable, nullptr);
  EXPECT_EQ(window->level, LEVEL_SYSTEMS);
  EXPECT_EQ(window->rowCount, 2);
  EXPECT_EQ(window->currentRow, 1);
  const int net = display->findLine("NET");
  const int bbs = display->findLine("BBS");
  // A missing text gives -1, so NET has to be found before its row can serve as the base for the
  // next check.
  ASSERT_NE(net, -1);
  EXPECT_EQ(bbs, net + 1);
  EXPECT_EQ(display->findLine("NET system"), -1);
  EXPECT_NE(display->findLine("Press <enter> to select."), -1);
  // The list is current, so Enter reaches it at once.
  EXPECT_EQ(window->current, window->browseTable);
}

TEST_F(ControlWindowTest, SystemsThatDifferOnlyInCaseAreShownAsTheyAre) {
  // Twins made before names were upper-cased where they enter: both rows stay, as stored,
  // and each opens.
  makeSystems({"net", "NET"});
  // Only NET gets an areas table, so the row stored as "net" has to reach the same one.
  makeAreas("NET", {{"UTIL", "Utilities"}});
  send(CONTROL_START);
  EXPECT_EQ(window->rowCount, 2);
  const int lower = display->findLine("net");
  ASSERT_NE(lower, -1);
  EXPECT_EQ(display->findLine("NET"), lower + 1);
  for (int row = 1; row <= 2; ++row) {
    // Rows count from 1. The row is set on each pass because climbing back puts the list on its
    // first row.
    window->currentRow = row;
    send(CONTROL_NEXT);
    EXPECT_EQ(window->level, LEVEL_AREAS) << row;
    EXPECT_NE(display->findLine("Utilities"), -1) << row;
    send(CONTROL_PREVIOUS);
  }
}

TEST_F(ControlWindowTest, DescendsThroughEveryLevelAndClimbsBackToTheFirstRow) {
  makeNetSystem(someFiles());
  descendTo(LEVEL_FILES);
  EXPECT_NE(window->areaTable, nullptr);
  EXPECT_NE(window->directoryTable, nullptr);
  ASSERT_NE(window->fileTable, nullptr);
  EXPECT_EQ(window->rowCount, 3);
  EXPECT_NE(display->findLine("Press <enter> to add file to request queue."), -1);
  // The stored size " 202" is shown with a k after it.
  EXPECT_NE(display->findLine("PKZ204G.EXE    202k  02/01/93  PKZip 2.04g"), -1);

  send(CONTROL_NEXT);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "List - Next");
  EXPECT_EQ(messages[0].text, "There is nothing below\r\nthis level in the list.");
  EXPECT_EQ(window->level, LEVEL_FILES);

  // Each climb leaves null the table pointer of the level just left: first the files, then the
  // directories, then the areas.
  send(CONTROL_PREVIOUS);
  EXPECT_EQ(window->level, LEVEL_DIRECTORIES);
  EXPECT_EQ(window->fileTable, nullptr);
  EXPECT_EQ(window->currentRow, 1);
  EXPECT_NE(display->findLine("DOS tools"), -1);
  send(CONTROL_PREVIOUS);
  EXPECT_EQ(window->directoryTable, nullptr);
  EXPECT_NE(display->findLine("Utilities"), -1);
  send(CONTROL_PREVIOUS);
  EXPECT_EQ(window->areaTable, nullptr);
  EXPECT_EQ(window->level, LEVEL_SYSTEMS);
  EXPECT_EQ(window->rowCount, 1);

  send(CONTROL_PREVIOUS);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].title, "List - Previous");
  EXPECT_EQ(messages[1].text, "There is nothing above\r\nthis level in the list.");
}

TEST_F(ControlWindowTest, EnterOnAnUpperLevelDescendsIntoTheCurrentRow) {
  makeSystems({"NET", "BBS"});
  makeAreas("BBS", {{"GAMES", "Games of BBS"}});
  send(CONTROL_START);
  // Keys only queue up here; run() handles them in order, Down to BBS and then Enter.
  pressKey(KEY_DOWN_ARROW);
  pressKey(KEY_ENTER);
  run();
  // This is the first row of the new areas list, not row 2 of the systems list, where Enter was
  // pressed.
  EXPECT_EQ(window->currentRow, 1);
  EXPECT_EQ(window->level, LEVEL_AREAS);
  EXPECT_NE(display->findLine("Games of BBS"), -1);
}

TEST_F(ControlWindowTest, AButtonPressedByItsLetterOrTheMouseLeavesTheFocusOnTheList) {
  // Alt+A, Esc, Enter: the About window comes and goes, and Enter opens the system.
  struct Case {
    const char* what;
    bool byMouse;
  } cases[] = {{"Alt+A", false}, {"a click on About", true}};
  for (const Case& c : cases) {
    makeSystems({"NET", "BBS"});
    makeAreas("BBS", {{"GAMES", "Games of BBS"}});
    send(CONTROL_START);
    pressKey(KEY_DOWN_ARROW);
    run();
    if (c.byMouse) {
      auto* about = static_cast<UI_WINDOW_OBJECT*>(window->Get("ABOUT_BUTTON"));
      ASSERT_NE(about, nullptr);
      // One column in from the button's left edge, on its top row, so the click lands inside it.
      display->pushMouse(about->trueRegion.left + 1, about->trueRegion.top);
    } else {
      pressKey('a', MOD_ALT);
    }
    run();
    EXPECT_NE(display->findLine("About TOV"), -1) << c.what;
    // Both keys are queued before run(): Escape closes the About window, and Enter must then reach
    // the list, still on BBS. Had the button kept the focus, Enter would not open the areas.
    pressKey(KEY_ESCAPE);
    pressKey(KEY_ENTER);
    run();
    EXPECT_EQ(window->current, window->browseTable) << c.what;
    EXPECT_EQ(window->level, LEVEL_AREAS) << c.what;
    EXPECT_EQ(display->findLine("About TOV"), -1) << c.what;
    EXPECT_NE(display->findLine("Games of BBS"), -1) << c.what;
    // Back to the systems level, so that the mouse pass starts from the same place as the key
    // pass.
    send(CONTROL_PREVIOUS);
  }
}

// One size of the areas table and the outcome of opening it: the list, or a refusal under the
// given title.
struct LimitCase {
  int records;
  bool shown;
  const char* title;  // of the refusal, when refused
};

TEST_F(ControlWindowTest, LevelTablesAreShownUpToFifteenHundredRecords) {
  // Both sides of each limit: 0 is refused as empty and 1 is shown, 1500 is shown and 1501 is
  // refused.
  const LimitCase cases[] = {
      {0, false, "Error"}, {1, true, ""}, {1500, true, ""}, {1501, false, "TOV v1.0 Limitation"}};
  makeSystems({"NET"});
  for (const LimitCase& limit : cases) {
    SCOPED_TRACE(limit.records);
    // The rows are all alike, since only their number decides.
    std::vector<std::pair<std::string, std::string>> areas(static_cast<std::size_t>(limit.records),
                                                           {"UTIL", "An area"});
    makeAreas("NET", areas);
    messages.clear();
    send(CONTROL_START);
    send(CONTROL_NEXT);
    if (limit.shown) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(window->level, LEVEL_AREAS);
      EXPECT_EQ(window->rowCount, limit.records);
      ASSERT_NE(window->areaTable, nullptr);
      // Climbing gives up the areas table before the next pass writes a new one in its place.
      send(CONTROL_PREVIOUS);
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].title, limit.title);
      if (limit.records == 0)
        EXPECT_EQ(messages[0].text, EMPTY);
      else
        EXPECT_EQ(messages[0].text,
                  "TOV v1.0 cannot display more than 1500\r\nrecords in a single list; v1.1 "
                  "will\r\nnot have this "
                  "limitation and should\r\nbe released before June 1, 1995.");
      EXPECT_EQ(window->level, LEVEL_SYSTEMS);
      EXPECT_EQ(window->areaTable, nullptr);
      // The one row is NET in the systems list, which a refusal leaves as it was.
      EXPECT_EQ(window->rowCount, 1);
    }
  }
}

TEST_F(ControlWindowTest, TheSystemBeingImportedCannotBeOpened) {
  makeNetSystem(someFiles());
  // No import runs here; setting the name is enough to make the window treat NET as being
  // imported.
  importSystemName = "NET";
  send(CONTROL_START);
  send(CONTROL_NEXT);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Import Conflict");
  EXPECT_EQ(messages[0].text, "This system cannot be selected\r\nuntil Import is complete.");
  EXPECT_EQ(window->level, LEVEL_SYSTEMS);
  // The trailing blank makes the names differ, so the system opens although it would match after
  // stripping.
  importSystemName = "NET ";  // compared exactly
  send(CONTROL_NEXT);
  EXPECT_EQ(window->level, LEVEL_AREAS);
}

TEST_F(ControlWindowTest, ALevelTableThatDoesNotExistIsReportedAsEmpty) {
  struct Case {
    std::uint8_t from;
    const char* missing;
  } cases[] = {{LEVEL_SYSTEMS, "NET/_ANAMES.DBF"},
               {LEVEL_AREAS, "NET/AREAS/UTIL.DBF"},
               {LEVEL_DIRECTORIES, "NET/DIRFILES/3/UTILDOS3.DBF"}};
  makeNetSystem({{1, "A.ZIP", "   1", "01/01/95", "a file"}});
  send(CONTROL_START);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Moved aside instead of deleted, so that it can be put back for the next pass, which may need
    // it on the way down.
    std::filesystem::rename(c.missing, "kept.DBF");
    while (window->level < c.from) send(CONTROL_NEXT);
    // The loop above stops at the level that still opens; this further step needs the missing
    // table. For LEVEL_DIRECTORIES two steps succeed and the third is refused.
    send(CONTROL_NEXT);
    EXPECT_EQ(window->level, c.from) << "the level shown stays";
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "The selected database is empty; report to sysop.");
    // Tables of the levels already passed stay open. When the directories table is missing, the
    // areas table is set and the other two are null.
    EXPECT_EQ(window->areaTable != nullptr, c.from >= LEVEL_AREAS);
    EXPECT_EQ(window->directoryTable != nullptr, c.from >= LEVEL_DIRECTORIES);
    EXPECT_EQ(window->fileTable, nullptr);
    EXPECT_FALSE(exists(c.missing)) << "nothing is made";
    while (window->level > LEVEL_SYSTEMS) send(CONTROL_PREVIOUS);
    // Put back only after the climb to the systems level, when the window has let go of the tables
    // below it.
    std::filesystem::rename("kept.DBF", c.missing);
  }
  // With every table back the walk goes all the way down.
  while (window->level < LEVEL_FILES) send(CONTROL_NEXT);
  EXPECT_EQ(window->level, LEVEL_FILES);
}

TEST_F(ControlWindowTest, ALevelTableThatCannotBeOpenedRaisesItsName) {
  makeSystems({"NET"});
  std::filesystem::create_directories("NET");
  // The file exists but holds no table. Unlike a missing file, which is reported as empty, this
  // raises an exception that passes through send().
  std::ofstream("NET/_ANAMES.DBF") << "not a table";
  send(CONTROL_START);
  try {
    send(CONTROL_NEXT);
    FAIL() << "no exception";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "NET/_ANAMES.DBF cannot be opened.");
  }
  // The level may change only once the table has opened, or the window would be left on a level
  // without a list.
  EXPECT_EQ(window->level, LEVEL_SYSTEMS);
}

TEST_F(ControlWindowTest, DirectoryFileNamesThatNameNoListAreRefusedAsEmpty) {
  // The names fail in different ways: SHORT has five characters, the second climbs out of its
  // directory, and the third has eight characters but contains a separator, so a check of length
  // alone would accept it.
  for (const char* dirFile : {"SHORT", "../../X", "AB/CDEF9"}) {
    SCOPED_TRACE(dirFile);
    makeSystems({"NET"});
    makeAreas("NET", {{"UTIL", "Utilities"}});
    makeDirectories("NET", "UTIL", {{"DISK1", "Odd", dirFile}});
    messages.clear();
    send(CONTROL_START);
    send(CONTROL_NEXT);
    send(CONTROL_NEXT);
    // The first two steps reach the directories level; this third one has to turn the stored name
    // into a file list and is refused.
    send(CONTROL_NEXT);
    expectRefusedAsEmpty(LEVEL_DIRECTORIES);
    EXPECT_EQ(window->fileTable, nullptr);
    send(CONTROL_PREVIOUS);
    send(CONTROL_PREVIOUS);
  }
}

TEST_F(ControlWindowTest, ASystemNamedDotDotOpensNothingAboveTheCurrentDirectory) {
  // An areas table where the system ".." would find it: in the directory above.
  std::filesystem::create_directory("inner");
  // From here on ".." means the test's own directory, so the areas table made next lands there.
  const tov::test::CurrentDirectory inside("inner");
  makeAreas("..", {{"UTIL", "Above the current directory"}});
  // Shows that the table really is there to be found, so the refusal below cannot come from a
  // missing file.
  ASSERT_TRUE(exists("../_ANAMES.DBF"));
  makeSystems({".."});
  send(CONTROL_START);
  send(CONTROL_NEXT);
  expectRefusedAsEmpty(LEVEL_SYSTEMS);
  EXPECT_EQ(window->areaTable, nullptr);
  EXPECT_EQ(display->findLine("Above the current directory"), -1);
}

TEST_F(ControlWindowTest, ASystemWhoseNameBeforeABlankIsDotDotOpensNothing) {
  // The whole name differs from ".."; only the part before the blank equals it, so comparing the
  // full name would not catch it.
  makeSystems({".. X"});
  send(CONTROL_START);
  send(CONTROL_NEXT);
  expectRefusedAsEmpty(LEVEL_SYSTEMS);
  EXPECT_EQ(window->areaTable, nullptr);
}

TEST_F(ControlWindowTest, AnAreaNamedDotDotOrDotOpensNothing) {
  // Its table's path would name a directory of the system's, which no table opens as.
  // ".. X": the table's name is cut at its first blank, so its path is that of "..".
  for (const char* area : {"..", ".", ".. X", ". X"}) {
    SCOPED_TRACE(area);
    makeSystems({"NET"});
    makeAreas("NET", {{area, "Odd"}});
    messages.clear();
    send(CONTROL_START);
    send(CONTROL_NEXT);
    // The odd name is stored as an area, so the areas list itself must open first; only the next
    // step is refused.
    ASSERT_EQ(window->level, LEVEL_AREAS);
    send(CONTROL_NEXT);
    expectRefusedAsEmpty(LEVEL_AREAS);
    EXPECT_EQ(window->directoryTable, nullptr);
    send(CONTROL_PREVIOUS);
  }
}

TEST_F(ControlWindowTest, ImportDoneRebuildsTheSystemsListAndWarnsOfTheLog) {
  // There are no systems yet, so this start shows a message and builds no list.
  send(CONTROL_START);
  makeSystems({"NET"});  // as an import leaves the table: closed and reopened
  window->systemTable.close();
  window->systemTable.open();
  // Made in lower case, while the warning names it in upper case: the log is found without regard
  // to case.
  std::ofstream("error.log") << "something\n";
  messages.clear();
  send(CONTROL_IMPORT_DONE);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Import Log");
  // The first 35 characters reach just past the two blanks after the first sentence; the rest of
  // the wording is left open.
  EXPECT_EQ(messages[0].text.substr(0, 35), "Warning: ERROR.LOG was detected.  Y");
  // The start left this null, so the list was built by the end of the import.
  ASSERT_NE(window->browseTable, nullptr);
  EXPECT_EQ(window->rowCount, 1);
  EXPECT_NE(display->findLine("NET"), -1);
}

TEST_F(ControlWindowTest, ImportDoneBelowTheSystemsLevelKeepsTheBrowsedSystem) {
  makeSystems({"NET", "BBS"});
  makeAreas("BBS", {{"GAMES", "Games"}});
  makeDirectories("BBS", "GAMES", {{"DISK2", "Arcade", "GAMEDIR1"}});
  send(CONTROL_START);
  // Row 2 is BBS, the only system here with an areas table.
  window->currentRow = 2;
  send(CONTROL_NEXT);
  ASSERT_EQ(window->level, LEVEL_AREAS);
  // The import reopens the systems table on its first record.
  window->systemTable.close();
  window->systemTable.open();
  send(CONTROL_IMPORT_DONE);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window->level, LEVEL_AREAS);
  // Reopening put the table on record 1, NET. The window has to move it back to record 2, or the
  // next step down would look for the directories under NET.
  EXPECT_EQ(d4recNo(window->systemTable.data), 2);
  send(CONTROL_NEXT);
  EXPECT_EQ(window->level, LEVEL_DIRECTORIES);
  EXPECT_NE(display->findLine("Arcade"), -1);
}

// One answer to the question and whether the queue files are gone afterwards.
struct ClearCase {
  const char* name;
  bool answerYes;
  bool deleted;
};

TEST_F(ControlWindowTest, ClearingQueuesAsksAndDeletesEveryQueueOnYes) {
  // The refusal comes first and must keep the files; both passes write them again before asking.
  const ClearCase cases[] = {{"No by default", false, false}, {"Yes", true, true}};
  send(CONTROL_START);
  for (const ClearCase& clear : cases) {
    SCOPED_TRACE(clear.name);
    std::ofstream("NET.REQ") << "x";
    std::ofstream("other.req") << "x";  // a queue of a system not in the table
    std::ofstream("KEEP.TXT") << "x";
    messages.clear();
    // Queued before the send, because the question is asked and answered within it. Without an
    // entry the test chooses nothing, and the queues must stay.
    if (clear.answerYes) answers.push_back(keyInput('y', MOD_ALT));
    send(CONTROL_CLEAR_QUEUES);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Queues - Clear all");
    EXPECT_EQ(messages[0].text, "Do you want to delete the request\r\nqueues for all systems?");
    EXPECT_EQ(exists("NET.REQ"), !clear.deleted);
    EXPECT_EQ(exists("other.req"), !clear.deleted);
    EXPECT_TRUE(exists("KEEP.TXT"));
  }
}

TEST_F(ControlWindowTest, ImportQueueAndAboutOpenANewWindowEachTime) {
  send(CONTROL_START);
  // Counted after the start, so only the windows opened by the six codes make up the difference.
  const std::size_t before = app->windowManager->windows.size();
  for (EVENT_TYPE code : {CONTROL_IMPORT, CONTROL_IMPORT, CONTROL_QUEUES, CONTROL_QUEUES,
                          CONTROL_ABOUT, CONTROL_ABOUT})
    send(code);
  EXPECT_EQ(app->windowManager->windows.size(), before + 6);
}

TEST_F(ControlWindowTest, AboutWindowShowsEachOfItsLinesWhole) {
  send(CONTROL_START);
  send(CONTROL_ABOUT);
  // The newest window is the first in the manager's list, so this is the About window just opened.
  auto* about = dynamic_cast<UIW_WINDOW*>(app->windowManager->First());
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->title, "About TOV");
  for (const UI_WINDOW_OBJECT* child : about->children) {
    std::string text;
    // Information() is called on a non-const object, while the loop holds its children as const.
    const_cast<UI_WINDOW_OBJECT*>(child)->Information(INFO_GET_TEXT, &text);
    // Only the prompts carry the lines of text; borders, buttons and the like are passed over.
    if (!dynamic_cast<const UIW_PROMPT*>(child)) continue;
    EXPECT_TRUE(screenShows(text)) << text;
  }
  // A fixed line, because the loop would also pass if the window held no prompts at all.
  EXPECT_TRUE(screenShows("directories and files, and mark files to request."));
}

}  // namespace
