// Tests of DataField: raw store, text out with strip modes, dates both ways, conversion
// from another field by type, and accessors that outlive a rebinding.
#include "support/DataField.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <iomanip>
#include <string>
#include <typeinfo>

#include "support/Database.h"
#include "support/TextError.h"
#include "tests/common/CaseNames.h"
#include "tests/common/EngineReports.h"
#include "tests/common/QuietSettings.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::joinedName;
using tov::test::numberName;
using tov::test::ScratchDirectory;
using tov::test::textName;

namespace {

namespace fs = std::filesystem;

// One table with a field of every kind and one blank record to write into.
class DataFieldTest : public ::testing::Test {
 protected:
  tov::test::EngineReportRecorder ignoredReports;  // no key wait in a test
  // Members are destroyed in reverse order, so the directory outlives the settings and the table
  // that keep files in it.
  ScratchDirectory dir{"tov-field"};
  tov::test::QuietSettings code;
  // Holds a pointer to code, which therefore has to be declared before it.
  Database db{dir / "FIELDS", &code};

  // Leaves the table open on its one record. The order matters: d4appendStart opens a new record
  // in the buffer, d4blank clears it, d4append adds it to the table, and d4top makes it current
  // for raw, setRaw and text.
  void SetUp() override {
    db.addField("TEXT", 'C', 8, 0);
    db.addField("SRC", 'C', 20, 0);
    db.addField("SMALL", 'N', 3, 0);
    db.addField("NUM", 'N', 5, 0);
    db.addField("AMOUNT", 'N', 8, 2);
    db.addField("WHEN", 'D', 8, 0);
    db.addField("OK", 'L', 1, 0);
    db.addField("NOTES", 'M', 10, 0);
    db.create();
    d4appendStart(db.data, 0);
    d4blank(db.data);
    d4append(db.data);
    d4top(db.data);
  }
  void TearDown() override { db.close(); }

  // The field's bytes in the record, all of its width.
  std::string raw(const char* name) {
    FIELD4* field = d4field(db.data, name);
    // The explicit length keeps trailing blanks and NUL bytes, which a plain C string copy would
    // lose or run past.
    return std::string(f4ptr(field), f4len(field));
  }
  // Puts bytes into the record directly, blank-padded to the field's width.
  void setRaw(const char* name, const std::string& bytes) {
    FIELD4* field = d4field(db.data, name);
    // The blanks go in first, so a shorter text leaves no old bytes behind it.
    std::memset(f4ptr(field), ' ', f4len(field));
    // The smaller length keeps the copy inside the field: twenty '@' put into SMALL, three wide,
    // write three bytes. The engine is not told of the change, so a test that needs it in the file
    // must call d4changed.
    std::memcpy(f4ptr(field), bytes.data(), std::min<std::size_t>(bytes.size(), f4len(field)));
  }
  // Takes the mode as a number so that case tables can list 0 to 3. It goes through db.field,
  // which rebinds the table's shared accessor.
  std::string text(const char* name, int mode) {
    std::string out;
    db.field(name).getText(out, static_cast<DataField::StripMode>(mode));
    return out;
  }
};

// ---------------------------------------------------------------------------------------
// storeText

struct StoreCase {
  const char* field;
  const char* given;
  // The whole width of the field afterwards, padding included.
  const char* stored;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the case in
// its messages.
void PrintTo(const StoreCase& c, std::ostream* out) {
  *out << c.field << " " << std::quoted(c.given);
}

// Adds parameters to the existing fixture. WithParamInterface serves here because DataFieldTest
// already derives from Test.
class StoreTextTest : public DataFieldTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreTextTest, LeftAlignsPadsAndCuts) {
  // The fill shows that the rest of the field is overwritten: storing "AB" has to leave six
  // blanks, not "AB######".
  setRaw(GetParam().field, "########################");
  db.field(GetParam().field).storeText(GetParam().given);
  EXPECT_EQ(raw(GetParam().field), GetParam().stored);
}

// The field type plays no part in storeText: "12" lands left-aligned in NUM as "12   ", while
// assignFrom right-aligns numbers. "YES" is cut to the one byte of OK.
INSTANTIATE_TEST_SUITE_P(Store, StoreTextTest,
                         ::testing::Values(StoreCase{"TEXT", "ABCDEFGHIJ", "ABCDEFGH"},
                                           StoreCase{"TEXT", "ABCDEFGH", "ABCDEFGH"},
                                           StoreCase{"TEXT", "AB", "AB      "},
                                           StoreCase{"TEXT", "", "        "},
                                           StoreCase{"NUM", "12", "12   "},
                                           StoreCase{"WHEN", "19951231", "19951231"},
                                           StoreCase{"OK", "YES", "Y"}),
                         [](const auto& info) {
                           // Test names must be unique within a suite, so the field goes in beside
                           // the text.
                           return joinedName({info.param.field, textName(info.param.given)});
                         });

TEST_F(DataFieldTest, StoreTextMarksTheRecordChangedSoItIsWritten) {
  db.field("TEXT").storeText("KEPT");
  // Closing and reopening makes the check read the file instead of the record buffer. A store that
  // did not mark the record would leave blanks there.
  db.close();
  db.open();
  EXPECT_EQ(raw("TEXT"), "KEPT    ");
}

TEST_F(DataFieldTest, NullTextIsRefused) {
  try {
    db.field("TEXT").storeText(static_cast<const char*>(nullptr));
    FAIL() << "nothing raised";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "Tried to assign a NULL pointer to DataField");
  }
  // assign refuses the null with the same exception type; its text is not compared here.
  EXPECT_THROW(db.field("TEXT").assign(static_cast<const char*>(nullptr)), DatabaseError);
}

// ---------------------------------------------------------------------------------------
// getText

struct StripCase {
  // By the expected strings, 0 strips nothing, 1 the leading blanks, 2 the trailing ones and 3
  // both.
  int mode;
  const char* expected;
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << "mode " << c.mode; }

class StripTest : public DataFieldTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripTest, StripsBlanksByMode) {
  // In the eight-byte field this is two blanks, X and five blanks, so mode 1 leaves six
  // characters, mode 2 three and mode 3 one.
  setRaw("TEXT", "  X");
  EXPECT_EQ(text("TEXT", GetParam().mode), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, StripTest,
                         ::testing::Values(StripCase{0, "  X     "}, StripCase{1, "X     "},
                                           StripCase{2, "  X"}, StripCase{3, "X"}),
                         [](const auto& info) { return "Mode" + numberName(info.param.mode); });

TEST_F(DataFieldTest, BlankFieldStripsToEmpty) {
  // The record is still blank from SetUp. Mode 0 is left out because it would give eight blanks.
  for (int mode : {1, 2, 3}) EXPECT_EQ(text("TEXT", mode), "") << mode;
}

TEST_F(DataFieldTest, NulByteEndsTheText) {
  std::string bytes = "AB";
  // The NUL is added by itself, since a string built from one literal would end at it. The field
  // then holds AB, NUL, CD and three blanks, and the text stops after AB even with no stripping.
  bytes += '\0';
  bytes += "CD";
  setRaw("TEXT", bytes);
  EXPECT_EQ(text("TEXT", 0), "AB");
}

TEST_F(DataFieldTest, DateReadsMonthDayYearAndIsNeverStripped) {
  setRaw("WHEN", "19951231");
  EXPECT_EQ(text("WHEN", 3), "12/31/95");
  setRaw("WHEN", "");
  // A blank date still shows its two slashes, so the result is eight characters long in all four
  // modes, with the outer blanks kept.
  for (int mode : {0, 1, 2, 3}) EXPECT_EQ(text("WHEN", mode), "  /  /  ") << mode;
}

// ---------------------------------------------------------------------------------------
// assign

struct AssignCase {
  const char* given;
  const char* stored;
};

void PrintTo(const AssignCase& c, std::ostream* out) { *out << std::quoted(c.given); }

class AssignDateTest : public DataFieldTest, public ::testing::WithParamInterface<AssignCase> {};

// For a date target the third character picks the path in these cases: a '/' or '-' there means
// month, day and year are taken by position, and other text is stored as it is. "12/31/95" gives
// 19, then 95, 12 and 31.
TEST_P(AssignDateTest, StoresTheDbaseForm) {
  db.field("WHEN").assign(GetParam().given);
  EXPECT_EQ(raw("WHEN"), GetParam().stored);
}

// Taking characters by position explains the odd rows. "12/31/1995" has "19" at positions 6 and 7,
// hence 1919. "12/31" has nothing there, so two blanks stand for the year after the fixed 19.
INSTANTIATE_TEST_SUITE_P(
    Dates, AssignDateTest,
    ::testing::Values(AssignCase{"12/31/95", "19951231"}, AssignCase{"12-31-95", "19951231"},
                      AssignCase{"01/02/03", "19030102"},    // the century is always 19
                      AssignCase{"12/31x95", "19951231"},    // the fifth character is not looked at
                      AssignCase{"12/31/1995", "19191231"},  // only characters 6-7 give the year
                      AssignCase{"19951231", "19951231"},    // already stored form
                      AssignCase{"1995/12/31", "1995/12/"},  // another form: its first eight
                      AssignCase{"12/31", "19  1231"},       // short: blanks where it ends
                      AssignCase{"12/", "19  12  "}),
    [](const auto& info) { return textName(info.param.given); });

TEST_F(DataFieldTest, AssignedDateReadsBackAsGiven) {
  // Stored as 19760704 and shown without its century.
  db.field("WHEN").assign("07/04/76");
  EXPECT_EQ(text("WHEN", 0), "07/04/76");
}

// Conversion depends on the target's type, not on the look of the text: a date string keeps its
// slashes in a character field, and a number stays left-aligned.
TEST_F(DataFieldTest, AssignToOtherTypesStoresTheTextUnchanged) {
  db.field("TEXT").assign("12/31/95");
  EXPECT_EQ(raw("TEXT"), "12/31/95");
  db.field("NUM").assign("42");
  EXPECT_EQ(raw("NUM"), "42   ");
  db.field("TEXT").assign(std::string("AB"));
  EXPECT_EQ(raw("TEXT"), "AB      ");
}

// ---------------------------------------------------------------------------------------
// getDate

struct GetDateCase {
  const char* stored;
  unsigned day, month;
  int year;  // 0: the invalid date
};

void PrintTo(const GetDateCase& c, std::ostream* out) { *out << std::quoted(c.stored); }

class GetDateTest : public DataFieldTest, public ::testing::WithParamInterface<GetDateCase> {};

// A case with year 0 must give a date that is both invalid and has day number 0, so callers can
// test either. Date takes day, month, year, the reverse of the stored order.
TEST_P(GetDateTest, ReadsYearMonthDay) {
  setRaw("WHEN", GetParam().stored);
  Date date = db.field("WHEN").getDate();
  if (GetParam().year == 0) {
    EXPECT_FALSE(date.isValid());
    EXPECT_EQ(date.dayNumber(), 0);
  } else {
    EXPECT_EQ(date, Date(GetParam().day, GetParam().month, GetParam().year));
  }
}

// The invalid rows each break one thing: 29 February in 1995, month 13, day 0, a blank field and
// letters. 2000 is a leap year because it divides by 400, so its 29 February is valid.
INSTANTIATE_TEST_SUITE_P(
    Dates, GetDateTest,
    ::testing::Values(GetDateCase{"19951231", 31, 12, 1995}, GetDateCase{"20000229", 29, 2, 2000},
                      GetDateCase{"19950229", 0, 0, 0}, GetDateCase{"19001301", 0, 0, 0},
                      GetDateCase{"19950100", 0, 0, 0}, GetDateCase{"", 0, 0, 0},
                      GetDateCase{"ABCDEFGH", 0, 0, 0}),
    [](const auto& info) { return textName(info.param.stored); });

TEST_F(DataFieldTest, GetDateOfOtherTypeRaisesThePlainTextError) {
  // The bytes form a proper date, so it is the field's type that makes getDate refuse.
  setRaw("TEXT", "19951231");
  try {
    db.field("TEXT").getDate();
    FAIL() << "nothing raised";
  } catch (const TextError& error) {
    // The handler would also catch a class derived from TextError; typeid pins the exact one.
    EXPECT_EQ(typeid(error), typeid(TextError));
    EXPECT_STREQ(error.text, "Cannot convert field type to RWDate");
  }
}

// ---------------------------------------------------------------------------------------
// assignFrom

struct FromCase {
  const char* target;
  const char* source;
  const char* sourceBytes;
  const char* stored;
};

void PrintTo(const FromCase& c, std::ostream* out) { *out << c.source << " into " << c.target; }

class AssignFromTest : public DataFieldTest, public ::testing::WithParamInterface<FromCase> {};

TEST_P(AssignFromTest, ConvertsByTheTargetType) {
  const FromCase& c = GetParam();
  // Fills the target, so bytes that assignFrom failed to overwrite would show up.
  setRaw(c.target, "@@@@@@@@@@@@@@@@@@@@");
  setRaw(c.source, c.sourceBytes);
  // The copy is needed: db.field(c.target) rebinds the table's one accessor, and a reference to
  // the source would then name the target.
  DataField source(db.field(c.source));
  db.field(c.target).assignFrom(source);
  EXPECT_EQ(raw(c.target), c.stored);
}

// SMALL is three wide, so 999 and -99 just fit while -100 needs four characters and turns into
// asterisks. 3.75 loses its fraction rather than being rounded. A date goes into TEXT in its
// stored form, 19951231, not as the 12/31/95 that getText shows.
INSTANTIATE_TEST_SUITE_P(
    Types, AssignFromTest,
    ::testing::Values(
        // number targets: right-aligned, whole, '*' when too wide
        FromCase{"SMALL", "SRC", "12345", "***"}, FromCase{"SMALL", "SRC", "999", "999"},
        FromCase{"SMALL", "SRC", "-99", "-99"}, FromCase{"SMALL", "SRC", "-100", "***"},
        FromCase{"NUM", "SRC", " 42", "   42"}, FromCase{"NUM", "SRC", "3.75", "    3"},
        FromCase{"NUM", "SRC", "ABC", "    0"}, FromCase{"NUM", "SRC", "", "    0"},
        FromCase{"NUM", "OK", "T", "    1"}, FromCase{"NUM", "OK", "y", "    1"},
        FromCase{"NUM", "OK", "N", "    0"},
        FromCase{"AMOUNT", "NUM", "  123", "     123"},  // decimals are not written
        // logical targets: Y or N by the first character
        FromCase{"OK", "SRC", "true", "Y"}, FromCase{"OK", "SRC", "t", "Y"},
        FromCase{"OK", "SRC", "Yes", "Y"}, FromCase{"OK", "SRC", "no", "N"},
        FromCase{"OK", "SRC", "", "N"}, FromCase{"OK", "SRC", " T", "N"},
        // character and date targets take the source's text unstripped
        FromCase{"TEXT", "SRC", "  LONGER THAN EIGHT", "  LONGER"},
        FromCase{"TEXT", "WHEN", "19951231", "19951231"},
        FromCase{"WHEN", "SRC", "12/31/95", "19951231"},
        FromCase{"WHEN", "SRC", "19951231", "19951231"}, FromCase{"WHEN", "SRC", "", "        "}),
    [](const auto& info) {
      const FromCase& c = info.param;
      // The same bytes are used with several targets, so both field names go into the test name.
      return joinedName({std::string(c.source) + "Into" + c.target, textName(c.sourceBytes)});
    });

TEST_F(DataFieldTest, DateToDateIsCopiedUnchanged) {
  // FIELDS has a single date field, so the source comes from a second table.
  Database other(dir / "OTHER", &code);
  other.addField("WHEN", 'D', 8, 0);
  other.create();
  d4appendStart(other.data, 0);
  d4blank(other.data);
  // The year 2026 tells a straight copy from a detour through the two-digit form: 01/02/26 would
  // come back as 19260102.
  other.field("WHEN").storeText("20260102");
  d4append(other.data);
  DataField source(other.field("WHEN"));
  db.field("WHEN").assignFrom(source);
  EXPECT_EQ(raw("WHEN"), "20260102");
  // Closed by hand, as in TearDown, because destroying a Database leaves its table open.
  other.close();
}

TEST_F(DataFieldTest, MemoTargetIsLeftAlone) {
  setRaw("SRC", "TEXT");
  // The field's bytes are read beforehand, so the check does not depend on what a blank memo field
  // holds.
  std::string before = raw("NOTES");
  DataField source(db.field("SRC"));
  db.field("NOTES").assignFrom(source);
  EXPECT_EQ(raw("NOTES"), before);
}

// ---------------------------------------------------------------------------------------
// Accessors

TEST_F(DataFieldTest, CopiedAccessorKeepsItsFieldWhenTheTableRebinds) {
  // A copy has its own binding, unlike the reference that db.field returns, so the next lookup
  // does not move it.
  DataField kept(db.field("TEXT"));
  db.field("NUM");
  EXPECT_STREQ(kept.name(), "TEXT");
  kept.storeText("MINE");
  EXPECT_EQ(raw("TEXT"), "MINE    ");
  // The accessor can also be built from the base class; it takes over the binding held at that
  // moment, before OK is looked up.
  const Field4& base = db.field("TEXT");
  DataField looked(base);
  db.field("OK");
  EXPECT_EQ(looked.descriptor(), d4field(db.data, "TEXT"));
}

TEST_F(DataFieldTest, UnboundAccessorIsRefused) {
  DataField unbound;
  std::string out;
  EXPECT_THROW(unbound.getText(out, DataField::STRIP_NONE), DatabaseError);
  EXPECT_THROW(unbound.storeText("X"), DatabaseError);
  EXPECT_THROW(unbound.getDate(), DatabaseError);
  // Copying an unbound accessor raises nothing and gives another unbound one.
  EXPECT_FALSE(DataField(unbound).isValid());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Nulls as other tools write them (GDAL: asterisks in numbers, zeros in dates), in a table
// written to the file and read back: they read as empty and show as blanks.

struct NullCase {
  const char* label;
  const char* field;
  const char* stored;
  const char* shown;  // getText, mode 0
  // What number() has to return. For a date field that is its eight digits read as one number,
  // such as 19951231.
  double number;
  bool validDate;  // for a date field
};

void PrintTo(const NullCase& c, std::ostream* out) { *out << c.label; }

class NullValueTest : public DataFieldTest, public ::testing::WithParamInterface<NullCase> {};

TEST_P(NullValueTest, ReadsEmptyAndShowsBlanks) {
  const NullCase& c = GetParam();
  setRaw(c.field, c.stored);
  // setRaw writes to the buffer behind the engine's back; without this mark the close would not
  // write the record.
  d4changed(db.data, 1);
  db.close();
  db.open();
  // The file must keep the foreign bytes, which shows that the blanks in the next check come from
  // reading and not from a rewrite.
  EXPECT_EQ(raw(c.field).substr(0, std::strlen(c.stored)), c.stored) << "kept as stored";
  EXPECT_EQ(text(c.field, 0), c.shown);
  EXPECT_EQ(db.field(c.field).number(), c.number);
  // getDate raises for other field types, so it is called for WHEN alone.
  if (std::strcmp(c.field, "WHEN") == 0) {
    EXPECT_EQ(db.field(c.field).getDate().isValid(), c.validDate);
  }
}

// A single asterisk voids the whole number: "  12*.00" reads as 0 and shows eight blanks, while "
// 12.50" is kept.
INSTANTIATE_TEST_SUITE_P(
    Nulls, NullValueTest,
    ::testing::Values(NullCase{"NumberOfAsterisks", "NUM", "*****", "     ", 0, false},
                      NullCase{"NumberWithAnAsterisk", "AMOUNT", "  12*.00", "        ", 0, false},
                      NullCase{"NumberOfBlanks", "NUM", "     ", "     ", 0, false},
                      NullCase{"Number", "AMOUNT", "   12.50", "   12.50", 12.5, false},
                      NullCase{"DateOfZeros", "WHEN", "00000000", "  /  /  ", 0, false},
                      NullCase{"DateOfBlanks", "WHEN", "        ", "  /  /  ", 0, false},
                      NullCase{"Date", "WHEN", "19951231", "12/31/95", 19951231, true}),
    [](const auto& info) { return std::string(info.param.label); });
