// Tests of Database: names, create and open with their failures, close, field access,
// find, sort, record shifting, tags, structure copies and the program's settings.
#include "support/Database.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/TextError.h"
#include "tests/common/CaseNames.h"
#include "tests/common/EngineReports.h"
#include "tests/common/QuietSettings.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::joinedName;
using tov::test::ScratchDirectory;
using tov::test::textName;

namespace {

namespace fs = std::filesystem;

// Runs Database on tables in a scratch directory and checks records, positions and exact error
// texts. Most tests fill a table through makeNames, which leaves it open on its first record, act
// on it, and compare the outcome with rows; failures are caught by errorOf. Tables of one test
// usually share the settings in code, and an engine error stays in those settings, so a failure on
// one table can make a later open, create or close of another raise. Where a change has to reach
// the file, the table is closed and opened again before the comparison.
class DatabaseTest : public ::testing::Test {
 protected:
  // Declared first: removed after the settings have closed every table.
  ScratchDirectory dir{"tov-db"};
  // Collects the engine's reports, so a test can tell an error the engine announced from one that
  // Database raised by itself.
  tov::test::EngineReportRecorder recorder;
  // Refers into recorder, which must be declared first.
  std::vector<tov::test::EngineReport>& reports = recorder.reports;
  tov::test::QuietSettings code;  // the test's own: an error code never leaks

  std::string path(const std::string& name) { return dir / name; }

  // A table NAMES (NAME C 10, SEQ N 4) holding the given names in order, left open.
  void makeNames(Database& db, const std::vector<std::string>& names) {
    db.addField("NAME", 'C', 10, 0);
    db.addField("SEQ", 'N', 4, 0);
    // Creates the tags queued by addTag as well, so a test that wants an index queues it before
    // calling makeNames.
    db.create();
    int seq = 1;
    for (const std::string& name : names) {
      // An ASSERT returns from this helper only; the calling test runs on with a partly filled
      // table.
      ASSERT_EQ(d4appendStart(db.data, 0), 0);
      d4blank(db.data);
      db.field("NAME").assign(name);
      // Written as a number, since assign would store the digits left-aligned. SEQ records where a
      // row started, which lets sorts and shifts be followed afterwards.
      f4assignLong(db.field("SEQ").descriptor(), seq++);
      ASSERT_EQ(d4append(db.data), 0);
    }
    d4top(db.data);
  }

  // Every record's NAME (trailing blanks stripped) and SEQ, in record order, with '*'
  // before the name of a deleted record.
  std::vector<std::string> rows(Database& db) {
    std::vector<std::string> out;
    std::string name;
    for (long n = 1; n <= d4recCount(db.data); ++n) {
      // Moving by record number ignores a selected tag. The walk leaves the last record current,
      // so a test that checks the position has to do so before calling rows.
      d4go(db.data, n);
      db.field("NAME").getText(name, DataField::STRIP_TRAILING);
      std::string row = (d4deleted(db.data) ? "*" : "") + name + ":" +
                        std::to_string(f4long(db.field("SEQ").descriptor()));
      out.push_back(row);
    }
    return out;
  }

  // Runs the action and gives the text of the DatabaseError it raised. Other exception types pass
  // through and fail the test, and the fixed text at the end makes a missing error show up in a
  // comparison.
  std::string errorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const DatabaseError& error) {
      return error.text;
    }
    return "(nothing raised)";
  }
};

// ---------------------------------------------------------------------------------------
// Names

struct NameCase {
  const char* given;
  const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << std::quoted(c.given); }

// Needs no table or directory, because constructing a Database opens nothing.
class SetNameTest : public ::testing::TestWithParam<NameCase> {};

// The cut comes before the test for a dot: "MY FILE.DBF" becomes "MY", which has no dot left, and
// ends as "MY.DBF". A leading blank leaves an empty name and so ".DBF". In "A.B/X" the dot of the
// directory counts, and nothing is added.
TEST_P(SetNameTest, CutsAtFirstBlankAndAddsExtensionOnlyWithoutAnyDot) {
  Database db(GetParam().given, Database::defaultSettings());
  EXPECT_EQ(db.fileName, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SetNameTest,
    ::testing::Values(NameCase{"AREA/X", "AREA/X.DBF"}, NameCase{"AREA\\X", "AREA\\X.DBF"},
                      NameCase{"A.B/X", "A.B/X"}, NameCase{"MY FILE.DBF", "MY.DBF"},
                      NameCase{" LEADING.DBF", ".DBF"}, NameCase{"", ".DBF"},
                      NameCase{"NET.REQ", "NET.REQ"}, NameCase{"TRAIL ", "TRAIL.DBF"}),
    [](const auto& info) { return textName(info.param.given); });

TEST(DatabaseSettingsTest, ProgramSettingsReplaceFilesAndOpenQuietly) {
  EXPECT_FALSE(databaseSettings().errOpen);
  EXPECT_FALSE(databaseSettings().safety);
  EXPECT_EQ(databaseSettings().dateFormat, "MM/DD/YY");
  EXPECT_EQ(Database::defaultSettings(), &databaseSettings());
}

// A global of another file, built before main, may use the settings from its constructor.
struct EarlyUser {
  // C++ sets no order for building globals of different source files, so defaultSettings has to
  // have the settings ready on first use. Both flags are read here, before main runs.
  bool quietOpens = Database::defaultSettings()->errOpen == false;
  bool replacingCreates = !Database::defaultSettings()->safety;
} earlyUser;

// The values were captured during start-up, so this checks what the constructor saw then and not
// the settings as they are now.
TEST(DatabaseSettingsTest, GlobalsOfOtherFilesFindTheSettingsBuilt) {
  EXPECT_TRUE(earlyUser.quietOpens);
  EXPECT_TRUE(earlyUser.replacingCreates);
}

TEST(DatabaseSettingsTest, NewObjectsTakeTheReplacedDefault) {
  // Declared before db, which keeps a pointer to it.
  CODE4 other;
  Database::setDefaultSettings(&other);
  Database db("X", Database::defaultSettings());
  // The default is shared by the whole program and other ends with this test, so it is put back
  // before the checks. An object takes the default when it is built: db keeps pointing to other.
  Database::setDefaultSettings(&databaseSettings());
  EXPECT_EQ(db.settings, &other);
  EXPECT_EQ(Database::defaultSettings(), &databaseSettings());
}

TEST(DatabaseConstructionTest, WithoutNameStaysEmptyAndClosed) {
  Database db(Database::defaultSettings());
  EXPECT_EQ(db.fileName, "");
  EXPECT_EQ(db.data, nullptr);
  EXPECT_EQ(db.pendingFields, nullptr);
  EXPECT_EQ(db.pendingTags, nullptr);
  EXPECT_FALSE(db.currentField.isValid());
  EXPECT_FALSE(db.currentMemo.isValid());
}

// ---------------------------------------------------------------------------------------
// create

TEST_F(DatabaseTest, CreateWithoutFieldsIsRefused) {
  // Fields have to be queued with addField first; with none queued, create raises before a table
  // is opened.
  Database db(path("T"), &code);
  EXPECT_EQ(errorOf([&] { db.create(); }), "No database structure has been created.");
  EXPECT_EQ(db.data, nullptr);
}

TEST_F(DatabaseTest, SecondCreateNeedsNewFields) {
  Database db(path("T"), &code);
  db.addField("NAME", 'C', 10, 0);
  db.create();
  EXPECT_NE(db.data, nullptr);
  // A successful create uses up the queued fields, which is why the create after the close finds
  // no structure.
  EXPECT_EQ(db.pendingFields, nullptr);
  db.close();
  EXPECT_EQ(errorOf([&] { db.create(); }), "No database structure has been created.");
}

TEST_F(DatabaseTest, CreateLeavesAnEmptyTableOpenWithFieldsInCallOrder) {
  Database db(path("T"), &code);
  db.addField("name", 'C', 10, 0);
  db.addField("SIZE", 'N', 6, 2);
  // A date field has a fixed shape: the length 0 and the 3 decimals given here become 8 and 0
  // below.
  db.addField("WHEN", 'D', 0, 3);
  db.addField("FLAG", 'L', 1, 0);
  db.create();
  ASSERT_NE(db.data, nullptr);
  EXPECT_EQ(d4recCount(db.data), 0);
  ASSERT_EQ(d4numFields(db.data), 4);
  EXPECT_STREQ(f4name(d4fieldJ(db.data, 1)), "NAME");
  EXPECT_EQ(f4type(d4fieldJ(db.data, 2)), 'N');
  EXPECT_EQ(f4decimals(d4fieldJ(db.data, 2)), 2);
  EXPECT_EQ(f4len(d4fieldJ(db.data, 3)), 8u);
  EXPECT_EQ(f4decimals(d4fieldJ(db.data, 3)), 0);
  db.close();
  EXPECT_TRUE(fs::exists(path("T.DBF")));
}

TEST_F(DatabaseTest, CreateReplacesAnExistingTable) {
  Database db(path("T"), &code);
  makeNames(db, {"OLD"});
  db.close();
  db.addField("OTHER", 'C', 4, 0);
  db.create();
  // No records and one field show that the old table, with two fields and a row, was replaced and
  // not reopened.
  EXPECT_EQ(d4recCount(db.data), 0);
  EXPECT_EQ(d4numFields(db.data), 1);
  db.close();
}

TEST_F(DatabaseTest, FailedCreateKeepsTheFieldsAndNamesTheFile) {
  // NODIR is never made, so the file system refuses the file and its reason becomes part of the
  // message.
  Database db(path("NODIR/T"), &code);
  db.addField("NAME", 'C', 10, 0);
  EXPECT_EQ(errorOf([&] { db.create(); }),
            path("NODIR/T") + ".DBF cannot be created: No such file or directory.");
  EXPECT_EQ(db.data, nullptr);
  // The queue survives the failure, so a caller can mend the cause and call create again.
  EXPECT_NE(db.pendingFields, nullptr);
  EXPECT_FALSE(reports.empty());  // the engine reports a failed create itself
}

// ---------------------------------------------------------------------------------------
// open and close

TEST_F(DatabaseTest, OpenWithoutFileNameIsRefused) {
  Database db(&code);
  EXPECT_EQ(errorOf([&] { db.open(); }),
            "Attempt to open a database without initializing filename.");
}

TEST_F(DatabaseTest, OpenOfMissingFileRaisesWithoutConsoleReport) {
  Database db(path("MISSING"), &code);
  EXPECT_EQ(errorOf([&] { db.open(); }), path("MISSING") + ".DBF cannot be opened.");
  // A missing file is an ordinary outcome: the object stays closed and the engine reports nothing,
  // yet the r4noOpen code remains in the shared settings.
  EXPECT_EQ(db.data, nullptr);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(code.errorCode, r4noOpen);
}

TEST_F(DatabaseTest, OpenGoesToFirstRecordAlsoWhenAlreadyOpen) {
  Database db(path("T"), &code);
  makeNames(db, {"A", "B", "C"});
  db.close();
  db.open();
  EXPECT_EQ(d4recNo(db.data), 1);
  DATA4* handle = db.data;
  d4go(db.data, 3);
  // Opening an open table keeps its handle and merely goes back to record 1, so a caller loses its
  // position.
  db.open();
  EXPECT_EQ(db.data, handle);
  EXPECT_EQ(d4recNo(db.data), 1);
  db.close();
}

TEST_F(DatabaseTest, OpenFindsNamesWithoutRegardToCase) {
  fs::create_directory(dir / "tov.ctl");
  {
    Database lower(path("tov.ctl/_system.dbf"), &code);
    makeNames(lower, {"NET"});
    lower.close();
  }
  // The names differ from the file in the case of both directory and file, and one uses a
  // backslash as separator.
  for (const char* name : {"TOV.CTL/_SYSTEM.DBF", "TOV.CTL\\_SYSTEM.DBF", "Tov.Ctl/_System.Dbf"}) {
    Database db(path(name), &code);
    EXPECT_EQ(errorOf([&] { db.open(); }), "(nothing raised)") << name;
    // A failed open has already been recorded above; going on would hand the engine a null table.
    if (db.data == nullptr) continue;
    EXPECT_EQ(d4recCount(db.data), 1) << name;
    db.close();
  }
  // The lookup must find the existing directory without making one in the case asked for.
  EXPECT_FALSE(fs::exists(dir / "TOV.CTL"));
}

TEST_F(DatabaseTest, CreateOfAnExistingNameInOtherCaseReplacesThatFile) {
  Database lower(path("queue.req"), &code);
  makeNames(lower, {"A"});
  lower.close();
  Database upper(path("QUEUE.REQ"), &code);
  upper.addField("NAME", 'C', 10, 0);
  upper.create();
  upper.close();
  EXPECT_FALSE(fs::exists(dir / "QUEUE.REQ"));
  // Opened under its old name, the file has lost its one record, so the create under the other
  // case went to this same file.
  lower.open();
  EXPECT_EQ(d4recCount(lower.data), 0);
  lower.close();
}

TEST_F(DatabaseTest, NewFilesAreCreatedExactlyAsNamed) {
  Database db(path("New.Dbf"), &code);
  db.addField("NAME", 'C', 10, 0);
  db.create();
  db.close();
  EXPECT_TRUE(fs::exists(dir / "New.Dbf"));
}

TEST_F(DatabaseTest, CloseTwiceDoesNothingTheSecondTime) {
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  db.close();
  EXPECT_EQ(db.data, nullptr);
  EXPECT_NO_THROW(db.close());
}

TEST_F(DatabaseTest, CloseAfterEngineReportClosesAndRaises) {
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  // A name the table lacks goes down to the engine, which reports it and leaves its error code set
  // in the settings.
  EXPECT_EQ(errorOf([&] { db.field("XYZ"); }), "XYZ: Invalid Field.");
  // An ASSERT, because the next line reads the first report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].number, e4fieldName);
  // The close raises for the error still standing, but the table is closed all the same and data
  // is null afterwards.
  EXPECT_EQ(errorOf([&] { db.close(); }), path("T") + ".DBF cannot be closed.");
  EXPECT_EQ(db.data, nullptr);
}

TEST_F(DatabaseTest, StandingEngineErrorFailsLaterOpensAndCreates) {
  Database first(path("FIRST"), &code);
  makeNames(first, {"A"});
  Database second(path("SECOND"), &code);
  makeNames(second, {"B"});
  // Closed while the code is still clear; after the bad lookup this would raise.
  second.close();
  EXPECT_THROW(first.field("XYZ"), DatabaseError);  // reported: the code stays negative
  // The file of second is sound. The open fails because first left its error in the settings they
  // share.
  EXPECT_EQ(errorOf([&] { second.open(); }), path("SECOND") + ".DBF cannot be opened.");
  EXPECT_EQ(second.data, nullptr);
  Database third(path("THIRD"), &code);
  third.addField("NAME", 'C', 10, 0);
  // This message carries no reason from the system, unlike the one for a missing directory. The
  // queued fields are kept here too.
  EXPECT_EQ(errorOf([&] { third.create(); }), path("THIRD") + ".DBF cannot be created.");
  EXPECT_EQ(third.data, nullptr);
  EXPECT_NE(third.pendingFields, nullptr);
  EXPECT_THROW(first.close(), DatabaseError);
}

// A failed open that was not reported also leaves its code behind, and that is enough to make the
// close of an unrelated table raise.
TEST_F(DatabaseTest, CloseAfterAnotherTablesFailedOpenRaises) {
  Database good(path("GOOD"), &code);
  makeNames(good, {"A"});
  Database missing(path("MISSING"), &code);
  EXPECT_THROW(missing.open(), DatabaseError);
  EXPECT_EQ(errorOf([&] { good.close(); }), path("GOOD") + ".DBF cannot be closed.");
  // Despite the exception the table is closed, so the caller need not try again.
  EXPECT_EQ(good.data, nullptr);
}

TEST_F(DatabaseTest, SecondOpenOfAnOpenTableIsRefusedAndNoUpdateIsLost) {
  Database first(path("T"), &code);
  makeNames(first, {"A"});
  Database second(path("t.dbf"), &code);  // found whatever its case
  // The refusal keeps one file from having two record buffers, where the later write could undo
  // the earlier one.
  EXPECT_EQ(errorOf([&] { second.open(); }), path("t.dbf") + " cannot be opened.");
  EXPECT_EQ(second.data, nullptr);
  d4appendStart(first.data, 0);
  first.field("NAME").assign("B");
  d4append(first.data);
  // The refused open's code stands until the next open, as after any failed open.
  EXPECT_EQ(errorOf([&] { first.close(); }), path("T.DBF") + " cannot be closed.");
  // With first closed the file is free again, and this open succeeds in spite of the code left
  // before it.
  second.open();
  EXPECT_EQ(rows(second), (std::vector<std::string>{"A:1", "B:1"}));  // the buffer kept SEQ
  second.close();
}

TEST_F(DatabaseTest, DestroyedObjectLeavesTableOpenUntilSettingsEnd) {
  // Held by pointer so that the settings can be ended in the middle of the test.
  auto local = std::make_unique<CODE4>();
  local->errOpen = false;
  local->safety = false;
  {
    Database db(path("T"), local.get());
    makeNames(db, {"A", "B"});
  }
  local.reset();  // program end: the settings close what is still open
  Database db(path("T"), &code);
  db.open();
  // Both records are in the file although close was never called on the first object.
  EXPECT_EQ(d4recCount(db.data), 2);
  db.close();
}

TEST_F(DatabaseTest, CopySharesTheOpenTableButNothingElse) {
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  // Queues a field, so the test can see that the copy does not take over the pending list.
  db.addField("EXTRA", 'C', 1, 0);
  Database copy(db);
  EXPECT_EQ(copy.data, db.data);
  EXPECT_EQ(copy.fileName, db.fileName);
  EXPECT_EQ(copy.settings, db.settings);
  EXPECT_EQ(copy.pendingFields, nullptr);
  EXPECT_FALSE(copy.currentField.isValid());
  copy.close();
  // The copy has closed the table they shared, which leaves this handle dangling; clearing it
  // keeps db from using it.
  db.data = nullptr;
}

// ---------------------------------------------------------------------------------------
// Field access

TEST_F(DatabaseTest, FieldOfClosedTableIsRefusedBeforeTheEngine) {
  Database db(path("T"), &code);
  EXPECT_EQ(errorOf([&] { db.field("NAME"); }), "Attempt to access invalid database.");
  EXPECT_EQ(errorOf([&] { db.field(1); }), "Attempt to access invalid database.");
  // Database refuses by itself when no table is open. The engine is not asked, its code stays 0,
  // and later calls on other tables are unaffected.
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(code.errorCode, 0);
}

TEST_F(DatabaseTest, FieldNumbersOutsideTheTableAreRefused) {
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  // Field numbers start at 1 and this table has two fields, so 3 is the first number past the end.
  for (int number : {0, -1, 3, 1000})
    EXPECT_EQ(errorOf([&] { db.field(number); }), "Invalid Field number.") << number;
  EXPECT_STREQ(db.field(2).name(), "SEQ");
  // This close would raise if a refused number had reached the engine and set its error code.
  db.close();
}

TEST_F(DatabaseTest, MissingFieldNameIsGivenAsTheCallerWroteIt) {
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  // No close follows, since the engine's error now stands and it would raise; the table is left to
  // the settings.
  EXPECT_EQ(errorOf([&] { db.field("nosuch"); }), "nosuch: Invalid Field.");
}

TEST_F(DatabaseTest, EveryAccessRebindsTheOneAccessor) {
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  // The reference names the accessor inside db and not a private one, so a later lookup changes
  // what it means. Code that needs two fields at once has to copy one of them.
  DataField& first = db.field("name");
  EXPECT_EQ(&first, &db.currentField);
  EXPECT_STREQ(first.name(), "NAME");
  db.field("SEQ");
  EXPECT_STREQ(first.name(), "SEQ");
  db.close();
}

// ---------------------------------------------------------------------------------------
// find

TEST_F(DatabaseTest, FindStopsOnTheFirstMatchFromTheCurrentRecord) {
  Database db(path("T"), &code);
  makeNames(db, {"ABC", "X", "ABC", "Y"});
  // find returns false when it has found a match and true when it has not. The current record is
  // included, so the position stays on 1.
  EXPECT_FALSE(db.find("NAME", "ABC", false));
  EXPECT_EQ(d4recNo(db.data), 1);
  // Without this step the next search would match record 1 again.
  d4skip(db.data, 1);
  EXPECT_FALSE(db.find("NAME", "ABC", false));
  EXPECT_EQ(d4recNo(db.data), 3);
  db.close();
}

TEST_F(DatabaseTest, FindAfterTheOnlyMatchEndsAtEndOfFile) {
  Database db(path("T"), &code);
  makeNames(db, {"ABC", "X", "Y"});
  d4go(db.data, 2);
  // The search runs from record 2 to the end and does not wrap round to the match in record 1.
  EXPECT_TRUE(db.find("NAME", "ABC", false));
  EXPECT_EQ(d4eof(db.data), 1);
  EXPECT_TRUE(db.find("NAME", "X", false));  // already at end of file
  EXPECT_EQ(d4eof(db.data), 1);
  db.close();
}

struct FindCase {
  const char* stored;
  const char* sought;
  bool ignoreCase;
  // Whether a match is expected, the opposite sense of what find returns.
  bool found;
};

void PrintTo(const FindCase& c, std::ostream* out) {
  *out << std::quoted(c.stored) << " sought as " << std::quoted(c.sought)
       << (c.ignoreCase ? " ignoring case" : "");
}

class FindCompareTest : public DatabaseTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindCompareTest, ComparesStrippedTextWithOrWithoutCase) {
  const FindCase& c = GetParam();
  Database db(path("T"), &code);
  makeNames(db, {c.stored});
  // The negation turns the result of find, false for a match, into the sense of found.
  EXPECT_EQ(!db.find("NAME", c.sought, c.ignoreCase), c.found);
  db.close();
}

// The stored text loses its blanks at both ends, but the sought text is taken as given: "  ABC"
// matches "ABC", while "ABC " with its trailing blank matches nothing. The whole text has to
// agree, so "AB" does not find "ABC".
INSTANTIATE_TEST_SUITE_P(
    Compare, FindCompareTest,
    ::testing::Values(FindCase{"ABC", "ABC", false, true}, FindCase{"  ABC", "ABC", false, true},
                      FindCase{"ABC", "abc", false, false}, FindCase{"ABC", "abc", true, true},
                      FindCase{"aBc", "AbC", true, true}, FindCase{"ABC", "AB", true, false},
                      FindCase{"ABC", "ABC ", false, false}, FindCase{"", "", false, true}),
    [](const auto& info) {
      const FindCase& c = info.param;
      // Cases that differ only in the treatment of case need the last part to get names of their
      // own.
      return joinedName({"Stored" + textName(c.stored), "Sought" + textName(c.sought),
                         c.ignoreCase ? "IgnoringCase" : ""});
    });

TEST_F(DatabaseTest, FindOnMissingFieldRaises) {
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  EXPECT_EQ(errorOf([&] { db.find("NOPE", "A", false); }), "NOPE: Invalid Field.");
  // A closed table is refused with its own message, before the field name is looked at.
  Database closed(path("T"), &code);
  EXPECT_EQ(errorOf([&] { closed.find("NAME", "A", false); }),
            "Attempt to access invalid database.");
}

// ---------------------------------------------------------------------------------------
// sortBy

int descending(const void* a, const void* b, size_t length) { return -std::memcmp(a, b, length); }

TEST_F(DatabaseTest, SortKeepsRecordOrderOfEqualKeys) {
  Database db(path("T"), &code);
  // SEQ tells equal names apart: the three A rows start as 2, 4 and 6 and must come out in that
  // order.
  makeNames(db, {"B", "A", "C", "A", "B", "A"});
  db.sortBy("NAME", nullptr);
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:2", "A:4", "A:6", "B:1", "B:5", "C:3"}));
  db.close();
  db.open();  // the rewritten records reached the file
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:2", "A:4", "A:6", "B:1", "B:5", "C:3"}));
  db.close();
}

TEST_F(DatabaseTest, SortWithCompareFunctionStillKeepsEqualKeysInOrder) {
  Database db(path("T"), &code);
  makeNames(db, {"B", "A", "C", "A", "B"});
  // With this function the names run from C to A. It gives 0 for equal keys, so their order has to
  // come from the sort itself, and B:1 stays before B:5. The field name is accepted in lower case.
  db.sortBy("name", descending);
  EXPECT_EQ(rows(db), (std::vector<std::string>{"C:3", "B:1", "B:5", "A:2", "A:4"}));
  db.close();
}

TEST_F(DatabaseTest, SortCarriesTheDeletionMarkWithItsRecord) {
  Database db(path("T"), &code);
  makeNames(db, {"B", "A"});
  d4go(db.data, 1);
  // The mark belongs to the record, so it has to move along with B from place 1 to place 2.
  d4delete(db.data);
  db.sortBy("NAME", nullptr);
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:2", "*B:1"}));
  db.close();
}

TEST_F(DatabaseTest, SortFailures) {
  Database closed(path("T"), &code);
  // Sorting a closed table has its own message, unlike field access or the record shifts.
  EXPECT_EQ(errorOf([&] { closed.sortBy("NAME", nullptr); }),
            "Attempt to sort an invalid database.");
  Database db(path("T"), &code);
  makeNames(db, {"A"});
  EXPECT_EQ(errorOf([&] { db.sortBy("NOPE", nullptr); }), "NOPE: Invalid Field.");
}

// ---------------------------------------------------------------------------------------
// Record shifting, pack and zap

TEST_F(DatabaseTest, InsertBlankShiftsTheRestDown) {
  Database db(path("T"), &code);
  makeNames(db, {"A", "B", "C", "D"});
  d4go(db.data, 2);
  db.insertBlank();
  // The new blank record takes the place of the current one and stays current. It is checked
  // before rows moves the position.
  EXPECT_EQ(d4recNo(db.data), 2);
  // The blank record shows as ":0", an empty name and a blank number read as 0. B, C and D each
  // moved one place down.
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:1", ":0", "B:2", "C:3", "D:4"}));
  db.close();
}

TEST_F(DatabaseTest, InsertBlankAtTheLastRecord) {
  Database db(path("T"), &code);
  makeNames(db, {"A", "B"});
  d4go(db.data, 2);
  db.insertBlank();
  // The blank goes in front of the last record, not behind it.
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:1", ":0", "B:2"}));
  db.close();
}

TEST_F(DatabaseTest, RemoveCurrentShiftsTheRestUpAndPackDropsTheTail) {
  Database db(path("T"), &code);
  makeNames(db, {"A", "B", "C", "D"});
  d4go(db.data, 2);
  db.removeCurrent();
  EXPECT_EQ(d4recNo(db.data), 2);
  // The number of records does not change: the rows behind move up, and a blank record marked as
  // deleted is left at the end.
  EXPECT_EQ(d4recCount(db.data), 4);
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:1", "C:3", "D:4", "*:0"}));
  // Packing drops the records marked as deleted, here the blank one, and brings the count down to
  // 3.
  d4pack(db.data);
  EXPECT_EQ(d4recCount(db.data), 3);
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:1", "C:3", "D:4"}));
  db.close();
}

TEST_F(DatabaseTest, RemoveCurrentOfTheLastRecord) {
  Database db(path("T"), &code);
  makeNames(db, {"A", "B"});
  d4go(db.data, 2);
  db.removeCurrent();
  // There is nothing to move up, so the last record is just blanked and marked as deleted.
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:1", "*:0"}));
  db.close();
}

TEST_F(DatabaseTest, RemoveCurrentAtEndOfFileChangesNothing) {
  Database db(path("T"), &code);
  makeNames(db, {"A", "B"});
  d4go(db.data, 2);
  // Skipping from the last record leaves no current record to remove.
  d4skip(db.data, 1);
  ASSERT_EQ(d4eof(db.data), 1);
  db.removeCurrent();
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:1", "B:2"}));
  db.close();
}

TEST_F(DatabaseTest, ShiftingAClosedTableIsRefused) {
  Database db(path("T"), &code);
  EXPECT_EQ(errorOf([&] { db.insertBlank(); }), "Attempt to access invalid database.");
  EXPECT_EQ(errorOf([&] { db.removeCurrent(); }), "Attempt to access invalid database.");
}

TEST_F(DatabaseTest, PackAndZapCounts) {
  Database db(path("T"), &code);
  makeNames(db, {"A", "B", "C", "D", "E"});
  for (long n : {2L, 4L}) {
    d4go(db.data, n);
    d4delete(db.data);
  }
  EXPECT_EQ(d4pack(db.data), 0);
  // The remaining records are numbered afresh, while SEQ still shows the places 1, 3 and 5 they
  // came from.
  EXPECT_EQ(rows(db), (std::vector<std::string>{"A:1", "C:3", "E:5"}));
  // The range takes in all records, from 1 to the current count.
  EXPECT_EQ(d4zap(db.data, 1, d4recCount(db.data)), 0);
  EXPECT_EQ(d4recCount(db.data), 0);
  db.close();
  db.open();
  EXPECT_EQ(d4recCount(db.data), 0);
  // Opening an empty table succeeds and stands at end of file at once, since there is no first
  // record to go to.
  EXPECT_EQ(d4eof(db.data), 1);
  db.close();
}

TEST_F(DatabaseTest, TagWithoutAFilterAdmitsEveryRecord) {
  Database db(path("T"), &code);
  // One tag has a null filter and the other an empty one; both must let all records in. The tags
  // are queued before makeNames because its create builds them.
  db.addTag("BYNAME", "NAME", nullptr, 0, 0);
  db.addTag("BYSEQ", "SEQ", "", 0, 1);
  makeNames(db, {"B", "C", "A"});
  for (const char* tag : {"BYNAME", "BYSEQ"}) {
    db.selectTag(tag);
    std::string order, name;
    // Ends at end of file or as soon as a move returns something other than 0, so an engine error
    // cannot make it loop.
    for (int rc = d4top(db.data); rc == 0 && !d4eof(db.data); rc = d4skip(db.data, 1)) {
      db.field("NAME").getText(name, DataField::STRIP_BOTH);
      order += name;
    }
    // SEQ is 1 for B, 2 for C and 3 for A. The last argument of BYSEQ is 1, which turns its order
    // round and gives A, C, B.
    EXPECT_EQ(order, std::string(tag) == "BYNAME" ? "ABC" : "ACB") << tag;
  }
  db.close();
  EXPECT_TRUE(reports.empty());
}

// ---------------------------------------------------------------------------------------
// The physical operations under a selected tag: they walk by record number all the same,
// and the tag stays selected and in step with the records.

struct PhysicalCase {
  const char* name;
  long position;  // the record the operation starts on
  // Takes the table as its argument, so the case can be set up before a table exists.
  std::function<void(Database&)> operation;
  std::vector<std::string> expected;  // rows in record order afterwards
};

void PrintTo(const PhysicalCase& c, std::ostream* out) { *out << c.name; }

// Combines the cases with a flag that tells whether the tag is selected while the operation runs.
class PhysicalOperationTest : public DatabaseTest,
                              public ::testing::WithParamInterface<std::tuple<PhysicalCase, bool>> {
};

TEST_P(PhysicalOperationTest, WalksByRecordNumberAndKeepsTheSelectedTag) {
  const PhysicalCase& c = std::get<0>(GetParam());
  const bool tagged = std::get<1>(GetParam());
  Database db(path("T"), &code);
  // The tag is built in both variants, so the index has to follow the records even when it is not
  // selected.
  db.addTag("BYNAME", "NAME", "", 0, 0);
  // Key order and record order differ throughout: by number B is followed by E, by key it is
  // followed by C. An operation that stepped along the tag would therefore move the wrong rows.
  makeNames(db, {"D", "B", "E", "A", "C"});
  if (tagged) db.selectTag("BYNAME");
  // Remembered so that the check after the operation can show the selection was put back.
  TAG4* selected = d4tagSelected(db.data);
  d4go(db.data, c.position);
  c.operation(db);
  EXPECT_EQ(d4tagSelected(db.data), selected);
  EXPECT_EQ(rows(db), c.expected);

  std::vector<std::string> byKey, walked;
  for (const std::string& row : c.expected) {
    // Turns each expected row into its key by dropping the deletion mark and the number: "B:2"
    // gives "B", and "*:0" gives an empty name. Deleted records stay in the list because the walk
    // below meets them too.
    std::size_t start = row[0] == '*' ? 1 : 0;
    byKey.push_back(row.substr(start, row.find(':') - start));
  }
  std::sort(byKey.begin(), byKey.end());
  // Selected in the plain variant as well, so the index is tested either way.
  db.selectTag("BYNAME");
  std::string name;
  for (int rc = d4top(db.data); rc == 0 && !d4eof(db.data); rc = d4skip(db.data, 1)) {
    db.field("NAME").getText(name, DataField::STRIP_TRAILING);
    walked.push_back(name);
  }
  // An index entry that was lost, doubled or left with an old key would make the two lists differ.
  EXPECT_EQ(walked, byKey);
  db.close();
  db.open();  // what the operation rewrote reached the file
  EXPECT_EQ(rows(db), c.expected);
  db.close();
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Operations, PhysicalOperationTest,
                         ::testing::Combine(
                             ::testing::Values(
                                 PhysicalCase{"SortBy",
                                              1,
                                              [](Database& db) { db.sortBy("NAME", nullptr); },
                                              {"A:4", "B:2", "C:5", "D:1", "E:3"}},
                                 PhysicalCase{"InsertBlank",
                                              2,
                                              [](Database& db) {
                                                db.insertBlank();
                                                // Checked inside the operation, because the
                                                // comparison of rows afterwards moves the position.
                                                EXPECT_EQ(d4recNo(db.data), 2);
                                              },
                                              {"D:1", ":0", "B:2", "E:3", "A:4", "C:5"}},
                                 PhysicalCase{"InsertBlankAtTheLast",
                                              5,
                                              [](Database& db) { db.insertBlank(); },
                                              {"D:1", "B:2", "E:3", "A:4", ":0", "C:5"}},
                                 PhysicalCase{
                                     "RemoveCurrent",
                                     2,
                                     [](Database& db) {
                                       db.removeCurrent();
                                       EXPECT_EQ(d4recNo(db.data), 2);
                                     },
                                     {"D:1", "E:3", "A:4", "C:5", "*:0"}},
                                 PhysicalCase{"RemoveTheFirst",
                                              1,
                                              [](Database& db) { db.removeCurrent(); },
                                              {"B:2", "E:3", "A:4", "C:5", "*:0"}}),
                             ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<PhysicalCase, bool>>& info) {
                           // The suffix keeps the two variants of a case apart, as their names
                           // must be unique.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Tagged" : "Plain");
                         });

// ---------------------------------------------------------------------------------------
// Structure copies and tags

TEST_F(DatabaseTest, CopyStructureMakesTheSameFields) {
  Database source(path("SRC"), &code);
  source.addField("NAME", 'C', 12, 0);
  source.addField("SIZE", 'N', 9, 2);
  source.addField("WHEN", 'D', 8, 0);
  source.addField("NOTES", 'M', 10, 0);
  source.create();
  Database copy(path("DST"), &code);
  // copyStructure replaces the queued fields instead of adding to them, so this one must not turn
  // up: the new table has four fields, not five.
  copy.addField("DROPPED", 'C', 1, 0);
  // Reads the fields from the open source and queues them; no file is written until create.
  copy.copyStructure(source.data);
  copy.create();
  ASSERT_EQ(d4numFields(copy.data), 4);
  for (int n = 1; n <= 4; ++n) {
    FIELD4* a = d4fieldJ(source.data, n);
    FIELD4* b = d4fieldJ(copy.data, n);
    EXPECT_STREQ(f4name(a), f4name(b));
    EXPECT_EQ(f4type(a), f4type(b));
    EXPECT_EQ(f4len(a), f4len(b));
    EXPECT_EQ(f4decimals(a), f4decimals(b));
  }
  copy.close();
  source.close();
}

TEST_F(DatabaseTest, TagsBuiltWithTheTableGiveTheirOrder) {
  Database db(path("T"), &code);
  db.addField("NAME", 'C', 10, 0);
  db.addField("SEQ", 'N', 4, 0);
  db.addTag("BYNAME", "NAME", "", 0, 0);
  db.create();
  // Like the fields, the queued tags are used up by the create that builds them.
  EXPECT_EQ(db.pendingTags, nullptr);
  int seq = 1;
  for (const char* name : {"M", "C", "X", "A"}) {
    d4appendStart(db.data, 0);
    d4blank(db.data);
    db.field("NAME").assign(name);
    f4assignLong(db.field("SEQ").descriptor(), seq++);
    // Each append also enters the record in the index, so the tag gives the right order without
    // being rebuilt.
    d4append(db.data);
  }
  db.selectTag("BYNAME");
  std::string order, name;
  for (int rc = d4top(db.data); rc == 0 && !d4eof(db.data); rc = d4skip(db.data, 1)) {
    db.field("NAME").getText(name, DataField::STRIP_BOTH);
    order += name;
  }
  EXPECT_EQ(order, "ACMX");
  // A null name still leaves a tag selected, so this is no way back to record order.
  db.selectTag(nullptr);  // the default tag: the one selected
  EXPECT_NE(d4tagSelected(db.data), nullptr);
  db.close();
}

}  // namespace
