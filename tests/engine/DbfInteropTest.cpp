// Interop tests of the engine's files with independent dBASE code: tables the engine
// writes (every field type, deleted records, a pack) are read back by Python's dbfread,
// and tables Python's dbf package writes are read by the engine, value by value.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/d4all.h"
#include "tests/common/EngineReports.h"
#include "tests/common/QuietSettings.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::ScratchDirectory;

namespace {

namespace fs = std::filesystem;

// Debian's Python modules are seen by this interpreter; another python3 on PATH may not.
const char* const python = "/usr/bin/python3";

std::string script(const char* name) { return std::string(TOV_TEST_SOURCE_DIR) + "/" + name; }

// Runs a command and answers its standard output as lines; the exit status goes to status.
std::vector<std::string> runLines(const std::string& command, int& status) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  // No process was started, so there is no exit status to give; -1 makes the callers' checks for 0
  // fail.
  if (pipe == nullptr) {
    status = -1;
    return lines;
  }
  // Holds the line under way across reads, because a line may go on past the end of one 4096-byte
  // buffer.
  std::string current;
  char buffer[4096];
  std::size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        lines.push_back(current);
        current.clear();
      } else {
        current += buffer[i];
      }
    }
  }
  // Output that does not end in a newline still yields its last line.
  if (!current.empty()) lines.push_back(current);
  // The pipe has been read to its end, so the command is not cut off while writing. The value is a
  // wait status rather than the plain exit code: an exit with 1 comes out as 256, and only 0 means
  // success.
  status = pclose(pipe);
  return lines;
}

// dbfread's view of a table: the lines of dbfread_dump.py.
std::vector<std::string> dumpWithDbfread(const fs::path& table) {
  int status = 0;
  // The single quotes keep a path with blanks in it one argument for the shell that popen starts.
  std::vector<std::string> lines = runLines(
      std::string(python) + " " + script("dbfread_dump.py") + " '" + table.string() + "'", status);
  // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function that
  // answers one. The caller goes on with whatever lines came.
  EXPECT_EQ(status, 0) << "dbfread_dump.py failed on " << table;
  return lines;
}

// Keeps the order of the lines. The callers end the prefix with a blank, so that it matches a
// whole first word; a line shorter than the prefix never matches.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

struct Today {
  int yearByte, month, day;
};

Today today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year already counts from 1900 as the header's year byte does, while tm_mon starts at 0 and
  // needs the 1 added: December is 11 there and 12 here.
  return {local.tm_year, local.tm_mon + 1, local.tm_mday};
}

// For version 0xF5, 19 February 2026 and five records this gives "header 245 126 2 19 5".
std::string headerLine(int version, const Today& date, long count) {
  return "header " + std::to_string(version) + " " + std::to_string(date.yearByte) + " " +
         std::to_string(date.month) + " " + std::to_string(date.day) + " " + std::to_string(count);
}

class DbfInteropTest : public ::testing::Test {
 protected:
  // The order of the members matters: they are destroyed from the last to the first, so the
  // settings go while the recorder still listens, and the directory is removed after both.
  ScratchDirectory dir{"tov-interop"};
  tov::test::EngineReportRecorder recorder;
  // Refers to the recorder's own list, so reports that come later show up here without copying.
  const std::vector<std::string>& reports = recorder.texts;
  tov::test::QuietSettings code;

  // Fails a test whose engine calls reported anything, even if its values were right. The message
  // is built only on failure, so front() is not reached on an empty list.
  void TearDown() override { EXPECT_TRUE(reports.empty()) << reports.front(); }

  // A field that is not found is named in the failure, but the null pointer still goes back to the
  // caller.
  FIELD4* field(DATA4* data, const char* name) {
    FIELD4* found = d4field(data, name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};

// ---------------------------------------------------------------------------------------
// The engine writes, dbfread reads

struct Person {
  const char* name;
  long qty;
  double price;
  const char* born;  // CCYYMMDD or blank
  const char* ok;    // "Y", "N" or blank
  std::string notes;
  bool deleted;
};

// Long enough, at 3003 bytes, to need many memo blocks of 64, with an ending that differs from the
// rest.
const std::string longNotes = std::string(3000, 'x') + "end";

// The values sit on the edges of the fields: 123456 fills the six places of QTY, 99999.99 the
// eight of PRICE, and the fourth person is blank or zero throughout. The tests compare in this
// order, and they hold the totals as numbers, 5 records in all and 3 live ones, which must follow
// a change here.
std::vector<Person> people() {
  return {
      {"Alice", 12, 3.5, "19951231", "Y", "first\r\nsecond", false},
      {"Bob", -7, 0.25, "", "N", "", true},
      {"Caf\x82", 123456, 99999.99, "20260219", "Y", longNotes, false},
      {"", 0, 0, "", "", "", false},
      {"Dora", 5, 1, "20000229", "N", "gone", true},
  };
}

// The JSON values dbfread_dump.py prints for a person.
std::string personJson(const Person& p) {
  // Only these three characters are escaped. A person whose text has a quote, a backslash or
  // another character beyond ASCII needs a further case here.
  auto quoted = [](const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '\r')
        out += "\\r";
      else if (c == '\n')
        out += "\\n";
      else if (c == '\x82')
        out += "\\u00e9";  // code page 437 e acute
      else
        out += c;
    }
    return out + "\"";
  };
  auto number = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string out = text;
    // Python prints a float with a decimal point even when it is whole, so 1 has to become "1.0";
    // 3.5 stays as it is.
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
  };
  std::string born = "null";
  if (*p.born) {
    // Cuts "19951231" into "1995-12-31". A blank date skips this and stays null.
    std::string b = p.born;
    born = "\"" + b.substr(0, 4) + "-" + b.substr(4, 2) + "-" + b.substr(6, 2) + "\"";
  }
  std::string ok = *p.ok == 'Y' ? "true" : *p.ok == 'N' ? "false" : "null";
  // The fourth person becomes ["", 0, 0.0, null, null, ""]: blank date and logical fields are
  // null, blank text and an empty memo are empty strings.
  return "[" + quoted(p.name) + ", " + std::to_string(p.qty) + ", " + number(p.price) + ", " +
         born + ", " + ok + ", " + quoted(p.notes) + "]";
}

class EngineWritesTest : public DbfInteropTest {
 protected:
  fs::path table() { return dir / "PEOPLE.DBF"; }

  // A failed assertion in here ends this function only; the test that called it carries on with
  // its next line.
  void writePeople() {
    const FIELD4INFO fields[] = {{"NAME", 'C', 12, 0}, {"QTY", 'N', 6, 0}, {"PRICE", 'N', 8, 2},
                                 {"BORN", 'D', 8, 0},  {"OK", 'L', 1, 0},  {"NOTES", 'M', 10, 0},
                                 {nullptr, 0, 0, 0}};
    DATA4* data = d4create(&code, table().c_str(), fields, nullptr);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(code.errorCode, 0);
    for (const Person& p : people()) {
      ASSERT_EQ(d4appendStart(data, 0), 0);
      d4blank(data);
      f4assign(field(data, "NAME"), p.name);
      f4assignLong(field(data, "QTY"), p.qty);
      f4assignDouble(field(data, "PRICE"), p.price);
      f4assign(field(data, "BORN"), p.born);
      f4assign(field(data, "OK"), p.ok);
      f4memoAssign(field(data, "NOTES"), p.notes.c_str());
      ASSERT_EQ(d4append(data), 0);
      // Works on the record just appended, so it has to follow d4append. It only marks the record,
      // which stays in the file and in the header's count until a pack.
      if (p.deleted) d4delete(data);
    }
    // Python opens the files as another process and sees only what has been written out, so the
    // table is closed first.
    ASSERT_EQ(d4close(data), 0);
  }
};

TEST_F(EngineWritesTest, DbfreadReadsEveryValueAndTheDeletedRecords) {
  // The date is taken before the write and again after the dump, so that a run across midnight
  // passes with either day.
  Today before = today();
  writePeople();
  std::vector<std::string> dump = dumpWithDbfread(table());
  ASSERT_FALSE(dump.empty());

  // The memo table's version byte, the record count and the date of last update, whose
  // year byte counts from 1900 (126 for 2026).
  std::string header = linesStartingWith(dump, "header ").at(0);
  Today after = today();
  EXPECT_TRUE(header == headerLine(0xF5, before, 5) || header == headerLine(0xF5, after, 5))
      << header;

  EXPECT_EQ(linesStartingWith(dump, "field "),
            (std::vector<std::string>{"field NAME C 12 0", "field QTY N 6 0", "field PRICE N 8 2",
                                      "field BORN D 8 0", "field OK L 1 0", "field NOTES M 10 0"}));

  std::vector<std::string> live, deleted;
  // Splits the people in their order into the two lists, each line with the word that the dump
  // puts before such a record.
  for (const Person& p : people())
    (p.deleted ? deleted : live).push_back((p.deleted ? "deleted " : "record ") + personJson(p));
  EXPECT_EQ(linesStartingWith(dump, "record "), live);
  EXPECT_EQ(linesStartingWith(dump, "deleted "), deleted);
}

TEST_F(EngineWritesTest, AfterPackDbfreadSeesOnlyTheLiveRecordsWithTheirMemos) {
  writePeople();
  DATA4* data = d4open(&code, table().c_str());
  ASSERT_NE(data, nullptr);
  // Removing Bob moves the third person up to record 2. Comparing the memo texts afterwards shows
  // that each live record kept its own.
  ASSERT_EQ(d4pack(data), 0);
  EXPECT_EQ(d4recCount(data), 3);
  ASSERT_EQ(d4close(data), 0);

  std::vector<std::string> dump = dumpWithDbfread(table());
  std::vector<std::string> live;
  for (const Person& p : people())
    if (!p.deleted) live.push_back("record " + personJson(p));
  EXPECT_EQ(linesStartingWith(dump, "record "), live);
  EXPECT_TRUE(linesStartingWith(dump, "deleted ").empty());
  std::string header = linesStartingWith(dump, "header ").at(0);
  // The count is the last word of the header line, so the cut at the last blank leaves " 3"; the
  // version and date are not looked at here.
  EXPECT_EQ(header.substr(header.rfind(' ')), " 3");
}

TEST_F(DbfInteropTest, TableWithoutMemoIsPlainDbaseThree) {
  fs::path table = dir / "FILES.DBF";
  const FIELD4INFO fields[] = {{"ENTRYTYPE", 'N', 2, 0}, {"DOSNAME", 'C', 12, 0},
                               {"SIZE", 'N', 4, 0},      {"DATE", 'D', 8, 0},
                               {"DESC", 'C', 76, 0},     {nullptr, 0, 0, 0}};
  DATA4* data = d4create(&code, table.c_str(), fields, nullptr);
  ASSERT_NE(data, nullptr);
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(d4appendStart(data, 0), 0);
    d4blank(data);
    f4assignLong(field(data, "ENTRYTYPE"), n);
    f4assign(field(data, "DOSNAME"), ("FILE" + std::to_string(n) + ".ZIP").c_str());
    f4assignLong(field(data, "SIZE"), 1000 * n);
    f4assign(field(data, "DATE"), "19940102");
    // Each record gets its own letter over the full 76 places, "b" for the first and "d" for the
    // third, so a record shifted wrongly by the zap would show.
    f4assign(field(data, "DESC"), std::string(76, 'a' + n).c_str());
    ASSERT_EQ(d4append(data), 0);
  }
  ASSERT_EQ(d4zap(data, 2, 1), 0);  // removes the second record
  ASSERT_EQ(d4close(data), 0);
  EXPECT_FALSE(fs::exists(dir / "FILES.FPT"));

  std::vector<std::string> dump = dumpWithDbfread(table);
  // The blank after the 3 is part of the comparison and keeps a version such as 30 from passing.
  EXPECT_EQ(linesStartingWith(dump, "header ").at(0).substr(0, 9), "header 3 ");
  std::vector<std::string> expected;
  for (int n : {1, 3})
    expected.push_back("record [" + std::to_string(n) + ", \"FILE" + std::to_string(n) +
                       ".ZIP\", " + std::to_string(1000 * n) + ", \"1994-01-02\", \"" +
                       std::string(76, 'a' + n) + "\"]");
  EXPECT_EQ(linesStartingWith(dump, "record "), expected);
}

// ---------------------------------------------------------------------------------------
// Python's dbf writes, the engine reads

std::string trimmed(const char* text) {
  std::string out = text;
  std::size_t last = out.find_last_not_of(' ');
  // For "Alice  " the last other character is at 4 and the erase starts at 5. Text of blanks alone
  // has none, so it is erased from 0 and comes back empty.
  return out.erase(last == std::string::npos ? 0 : last + 1);
}

class EngineReadsTest : public DbfInteropTest {
 protected:
  // Python writes its tables into a new directory for each test, so the one that appends does not
  // change what the others read. If the script fails, the assertion keeps the test body from
  // running.
  void SetUp() override {
    DbfInteropTest::SetUp();
    int status = 0;
    runLines(std::string(python) + " " + script("dbf_write.py") + " '" + dir.path() + "'", status);
    ASSERT_EQ(status, 0) << "dbf_write.py failed";
  }
};

TEST_F(EngineReadsTest, ReadsEveryValueOfADbaseThreeTable) {
  DATA4* data = d4open(&code, (dir / "PLAIN.DBF").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(code.errorCode, 0);
  ASSERT_EQ(d4numFields(data), 5);
  EXPECT_EQ(d4recCount(data), 3);

  struct Row {
    const char* name;
    double qty, price;
    const char* born;
    bool ok;
    bool deleted;
  };
  // The rows repeat what dbf_write.py stores and have to change together with it. Bob is marked
  // deleted but is still expected in the walk, which does not pass over such records.
  const Row rows[] = {{"Alice", 12, 3.5, "19951231", true, false},
                      {"Bob", -7, 0.25, "        ", false, true},
                      {"Caf\x82", 123456, 99999.99, "20260219", true, false}};
  int n = 0;
  for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1), ++n) {
    // Stops before rows is read past its end if the table gives more records than expected.
    ASSERT_LT(n, 3);
    const Row& row = rows[n];
    EXPECT_EQ(d4recNo(data), n + 1);
    EXPECT_EQ(trimmed(f4str(field(data, "NAME"))), row.name);
    EXPECT_DOUBLE_EQ(f4double(field(data, "QTY")), row.qty);
    EXPECT_DOUBLE_EQ(f4double(field(data, "PRICE")), row.price);
    // Compares the eight stored bytes, so a blank date has to be eight blanks and not an empty
    // string.
    EXPECT_EQ(std::string(f4ptr(field(data, "BORN")), 8), row.born);
    EXPECT_EQ(f4true(field(data, "OK")) != 0, row.ok);
    EXPECT_EQ(d4deleted(data) != 0, row.deleted);
  }
  // Catches a walk that ended early, which the checks inside the loop cannot notice.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(d4close(data), 0);
}

TEST_F(EngineReadsTest, ReadsTheMemosOfAFoxProTable) {
  DATA4* data = d4open(&code, (dir / "MEMO.DBF").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(code.errorCode, 0);
  const std::string notes[] = {"first\r\nsecond", "", std::string(3000, 'x') + "end"};
  const char* names[] = {"one", "two", "three"};
  int n = 0;
  for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1), ++n) {
    ASSERT_LT(n, 3);
    EXPECT_EQ(trimmed(f4str(field(data, "NAME"))), names[n]);
    FIELD4* memo = field(data, "NOTES");
    // Taking the length from the engine lets the empty memo of the second record and the line
    // break in the first be compared exactly.
    EXPECT_EQ(std::string(f4memoStr(memo), f4memoLen(memo)), notes[n]);
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(d4close(data), 0);
}

TEST_F(EngineReadsTest, AppendsToADbfTableThatDbfreadThenReads) {
  DATA4* data = d4open(&code, (dir / "MEMO.DBF").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4appendStart(data, 0), 0);
  d4blank(data);
  f4assign(field(data, "NAME"), "four");
  f4memoAssign(field(data, "NOTES"), "added by the engine");
  ASSERT_EQ(d4append(data), 0);
  ASSERT_EQ(d4close(data), 0);
  std::vector<std::string> records =
      linesStartingWith(dumpWithDbfread(dir / "MEMO.DBF"), "record ");
  // An assertion, because the lines below index into the list: three records from Python and the
  // one added.
  ASSERT_EQ(records.size(), 4u);
  // An old record is checked beside the new one, to show that the append left the memos already in
  // the file readable.
  EXPECT_EQ(records[0], "record [\"one\", \"first\\r\\nsecond\"]");
  EXPECT_EQ(records[3], "record [\"four\", \"added by the engine\"]");
}

}  // namespace
