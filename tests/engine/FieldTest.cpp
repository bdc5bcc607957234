// Fields: lookup by name and number with the unrecognised-name report, the dBASE value rules
// (numbers right-aligned or all '*', logicals Y/N, decimal text read from the first 127
// characters), the shared text buffer, the field classes and the console report.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iomanip>

#include "tests/common/CaseNames.h"
#include "tests/engine/EngineFixture.h"

using tov::test::joinedName;
using tov::test::numberName;
using tov::test::textName;

namespace {

// Checks how values get into a table's record and back out, and how errors on the way are
// reported. SetUp makes a table with one blank record on which the tests assign and read, and the
// two parameterised fixtures derive from this one, so each of their cases starts from a new table.
// Results are compared as exact stored bytes or through the engine's reading functions. The last
// two tests use no table: they drive the report function with a settings object of their own.
class Fields : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    data = create("F.DBF", {{"NAME", 'C', 10, 0},
                            {"N4", 'N', 4, 0},
                            {"N82", 'N', 8, 2},
                            {"N52", 'N', 5, 2},
                            {"F73", 'F', 7, 3},
                            {"OK", 'L', 1, 0},
                            {"WIDE", 'C', 200, 0},
                            {"HUGE", 'C', 254, 0}});
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4appendBlank(data), 0);
  }
  // Keeps the trailing blanks that text() strips, so padding and alignment can be compared. The
  // field must exist, since the pointer is used unchecked.
  std::string bytes(const char* name) {
    FIELD4* f = d4field(data, name);
    return std::string(f4ptr(f), f4len(f));
  }
  DATA4* data = nullptr;
};

TEST_F(Fields, LookupIgnoresCaseAndTrailingBlanks) {
  EXPECT_EQ(d4fieldNumber(data, "name"), 1);
  EXPECT_EQ(d4fieldNumber(data, "Name   "), 1);
  EXPECT_EQ(d4field(data, "ok "), d4fieldJ(data, 6));
  EXPECT_EQ(d4numFields(data), 8);
  // Field numbers run from 1 to 8 here, so 0 and 9 are the nearest numbers outside; both give
  // null, and neither adds a report.
  EXPECT_EQ(d4fieldJ(data, 0), nullptr);
  EXPECT_EQ(d4fieldJ(data, 9), nullptr);
  EXPECT_STREQ(f4name(d4fieldJ(data, 2)), "N4");
  EXPECT_EQ(f4type(d4field(data, "F73")), 'N');  // a floating field reads as numeric
  EXPECT_EQ(f4decimals(d4field(data, "F73")), 3);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Fields, MissingNameIsReportedWithTheNameAndNumberAnswersMinusOne) {
  EXPECT_EQ(d4fieldNumber(data, "XYZ"), -1);
  EXPECT_EQ(code.errorCode, e4fieldName);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].number, -210);
  EXPECT_EQ(reports[0].text,
            "\r\n\r\nError Number  -210\r\nUnrecognized Field Name\r\nXYZ\r\nPress a key ...");
  // The caller may clear the code and go on, as the restructuring does.
  code.errorCode = 0;
  EXPECT_EQ(d4field(data, "ABC"), nullptr);
  EXPECT_EQ(reports.size(), 2u);
}

// Switching the flag off changes only the side effects: the answers are still null and -1, but the
// error code stays 0 and nothing is recorded.
TEST_F(Fields, MissingNameWithErrFieldNameOffIsQuiet) {
  code.errFieldName = false;
  EXPECT_EQ(d4field(data, "XYZ"), nullptr);
  EXPECT_EQ(d4fieldNumber(data, "XYZ"), -1);
  EXPECT_EQ(code.errorCode, 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Fields, TextIsLeftAlignedCutAndPadded) {
  FIELD4* name = d4field(data, "NAME");
  f4assign(name, "ABCDEFGHIJKL");
  EXPECT_EQ(bytes("NAME"), "ABCDEFGHIJ");
  f4assign(name, "AB");
  EXPECT_EQ(bytes("NAME"), "AB        ");
  // The count limits what is taken: two of the three characters go in, and the other eight
  // positions are blanked, so nothing of the earlier value remains.
  f4assignN(name, "XYZ", 2);
  EXPECT_EQ(bytes("NAME"), "XY        ");
  f4assignChar(name, 'Q');
  EXPECT_EQ(bytes("NAME"), "Q         ");
  f4blank(name);
  EXPECT_EQ(bytes("NAME"), std::string(10, ' '));
}

// One value to store and the field's full content afterwards. The value is held as a double for
// both kinds; asDouble picks the assign function, and the long cases cast it back.
struct NumberCase {
  const char* field;
  bool asDouble;
  double value;
  const char* stored;
};

// GoogleTest finds this overload by argument lookup and uses it to show the case when a test
// fails.
void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << c.field << (c.asDouble ? " double " : " long ") << c.value;
}

class NumberFormat : public Fields, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberFormat, RightAlignedBlankFilledOrStars) {
  const NumberCase& c = GetParam();
  FIELD4* f = d4field(data, c.field);
  if (c.asDouble)
    f4assignDouble(f, c.value);
  else
    f4assignLong(f, static_cast<long>(c.value));
  EXPECT_EQ(bytes(c.field), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    ::testing::Values(NumberCase{"N4", false, 12, "  12"}, NumberCase{"N4", false, 9999, "9999"},
                      NumberCase{"N4", false, 12345, "****"}, NumberCase{"N4", false, -123, "-123"},
                      NumberCase{"N4", false, -1234, "****"}, NumberCase{"N4", false, 0, "   0"},
                      NumberCase{"N82", true, 3.14159, "    3.14"},
                      NumberCase{"N82", true, -2.5, "   -2.50"},
                      NumberCase{"N52", true, 12.34, "12.34"},
                      NumberCase{"N52", true, 123.45, "*****"},
                      NumberCase{"F73", true, 1.5, "  1.500"}, NumberCase{"N4", true, 2.6, "   3"},
                      NumberCase{"N82", false, 42, "      42"}, NumberCase{"OK", false, 1, "Y"},
                      NumberCase{"OK", false, 0, "N"}, NumberCase{"OK", true, 0.5, "Y"},
                      NumberCase{"N82", true, 1e300, "********"},
                      NumberCase{"N82", true, std::nan(""), "********"},
                      NumberCase{"N4", true, -HUGE_VAL, "****"}),
    [](const auto& info) {
      const NumberCase& c = info.param;
      // GoogleTest needs a different name for each case, so field, kind and value all go into it.
      return joinedName({c.field, c.asDouble ? "Double" : "Long", numberName(c.value)});
    });

struct ReadCase {
  const char* field;
  std::string stored;
  double value;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.field << " " << std::quoted(c.stored);
}

class NumberRead : public Fields, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(NumberRead, DecimalTextFromTheFirst127Characters) {
  f4assign(d4field(data, GetParam().field), GetParam().stored.c_str());
  EXPECT_DOUBLE_EQ(f4double(d4field(data, GetParam().field)), GetParam().value);
}

// Leading blanks count towards the 127 characters. After 120 blanks the 5 is character 121 and is
// read; after 126 blanks the 5 is character 127 and the 8 behind it is dropped, giving 5 and not
// 58; after 130 blanks no digit is reached and the result is 0. Hexadecimal and "inf", which
// strtod would accept, must give 0, while "12abc" gives the number before the letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRead,
    ::testing::Values(ReadCase{"N4", "  12", 12}, ReadCase{"N4", "", 0}, ReadCase{"N4", "-3", -3},
                      ReadCase{"N82", "   -2.50", -2.5}, ReadCase{"NAME", "12abc", 12},
                      ReadCase{"NAME", "abc", 0}, ReadCase{"NAME", "0x1A", 0},
                      ReadCase{"NAME", "inf", 0}, ReadCase{"NAME", "  +7.25", 7.25},
                      ReadCase{"WIDE", std::string(120, ' ') + "5", 5},
                      ReadCase{"WIDE", std::string(126, ' ') + "58", 5},
                      ReadCase{"WIDE", std::string(130, ' ') + "5", 0}),
    [](const auto& info) {
      return joinedName({info.param.field, textName(info.param.stored)});
    });

// The fraction is dropped towards zero, so -7.99 gives -7 and not -8, and a number too large for a
// long stops at LONG_MAX instead of wrapping.
TEST_F(Fields, LongReadTruncatesAndStaysInRange) {
  f4assign(d4field(data, "N82"), "   -7.99");
  EXPECT_EQ(f4long(d4field(data, "N82")), -7);
  f4assign(d4field(data, "WIDE"), "99999999999999999999999999999");
  EXPECT_EQ(f4long(d4field(data, "WIDE")), LONG_MAX);
}

TEST_F(Fields, LogicalTrueIsYOrTInEitherCase) {
  FIELD4* ok = d4field(data, "OK");
  for (const char* yes : {"Y", "y", "T", "t"}) {
    f4assign(ok, yes);
    EXPECT_EQ(f4true(ok), 1) << yes;
  }
  for (const char* no : {"N", "F", " ", "?"}) {
    f4assign(ok, no);
    EXPECT_EQ(f4true(ok), 0) << no;
  }
}

// A pointer from f4str holds its text only until the next call, even one for another field, so a
// caller that needs two texts must copy the first. Field4::str hands out the same buffer.
TEST_F(Fields, TextCopiesShareOneBuffer) {
  f4assign(d4field(data, "NAME"), "FIRST");
  f4assignLong(d4field(data, "N4"), 7);
  const char* first = f4str(d4field(data, "NAME"));
  EXPECT_STREQ(first, "FIRST     ");
  const char* second = f4str(d4field(data, "N4"));
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "   7");  // the next call overwrote it
  Field4 name(data, "NAME");
  EXPECT_EQ(name.str(), first);
  // Fills the widest field of the table to its last byte, so the length found also shows that the
  // terminator comes right after it.
  std::string full(254, 'x');
  f4assign(d4field(data, "HUGE"), full.c_str());
  EXPECT_EQ(std::strlen(f4str(d4field(data, "HUGE"))), 254u);
}

TEST_F(Fields, FieldClassesWorkThroughTheStringInterface) {
  Field4 size(data, "N82");
  // Calls through the base reference must reach the field's own behaviour, not that of a general
  // string.
  Str4& asString = size;
  size.assignDouble(12.5);
  EXPECT_DOUBLE_EQ(asString.number(), 12.5);
  EXPECT_EQ(asString.len(), 8u);
  EXPECT_EQ(asString.maximum(), 8u);
  EXPECT_EQ(asString.decimals(), 2);
  EXPECT_EQ(asString.setLen(3), 0);
  EXPECT_EQ(asString.len(), 8u);  // a fixed-width field keeps its width
  // These bytes go straight into the record, past the assign functions, so changed() has to tell
  // the engine of them. Moving off the record and back then shows that 99.00 was kept.
  std::memcpy(asString.ptr(), "   99.00", 8);
  asString.changed();
  d4skip(data, 1);
  d4top(data);
  EXPECT_DOUBLE_EQ(Field4(data, 3).number(), 99.0);
  EXPECT_STREQ(Field4(data, 3).name(), "N82");

  // An object never tied to a field is merely invalid and reports nothing; a failed lookup by name
  // does report, which accounts for the single report at the end.
  Field4 unbound;
  EXPECT_FALSE(unbound.isValid());
  EXPECT_EQ(unbound.len(), 0u);
  Field4 missing(data, "NOPE");
  EXPECT_FALSE(missing.isValid());
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Fields, FieldDescriptionListsCopyWhatTheyAreGiven) {
  Field4info list(code);
  std::string name = "abc";
  list.add(name.c_str(), 'C', 5, 0);
  // Changing the string after add would show through if the list had kept the caller's pointer.
  name = "zzz";
  list.add(d4field(data, "N82"));
  ASSERT_EQ(list.numFields(), 2);
  EXPECT_STREQ(list.fields()[0].name, "abc");
  EXPECT_STREQ(list.fields()[1].name, "N82");
  EXPECT_EQ(list.fields()[1].len, 8);
  EXPECT_EQ(list.fields()[1].dec, 2);
  // The entry after the last field has a null name, the end mark that lets fields() go directly to
  // d4create below.
  EXPECT_EQ(list.fields()[2].name, nullptr);
  DATA4* copy = d4create(&code, path("COPY.DBF").c_str(), list.fields(), nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(d4fieldNumber(copy, "ABC"), 1);
  EXPECT_EQ(f4len(d4fieldJ(copy, 2)), 8u);
}

TEST(EngineReport, FormatsNumberTextAndUpToThreeContextLines) {
  tov::test::EngineReportRecorder recorder;
  const std::vector<std::string>& seen = recorder.texts;
  CODE4 code;
  error4describe(code, -920, "Out of Memory", "one", "two", "three");
  error4describe(code, -70, "Reading File");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(
      seen[0],
      "\r\n\r\nError Number  -920\r\nOut of Memory\r\none\r\ntwo\r\nthree\r\nPress a key ...");
  // The number is right-aligned, so -70 has one blank more before it than -920, and without
  // context lines the key prompt follows the text directly.
  EXPECT_EQ(seen[1], "\r\n\r\nError Number   -70\r\nReading File\r\nPress a key ...");
  EXPECT_EQ(code.errorCode, -70);
}

// Without a report function of the caller's the report goes to standard error; with standard
// input no terminal, nothing waits for a key.
TEST(EngineReport, DefaultGoesToStandardErrorWithoutWaitingOffATerminal) {
  // Standard input is replaced for the whole process, so a duplicate is kept and put back before
  // the results are compared; later tests then find it as it was.
  int savedInput = ::dup(STDIN_FILENO);
  int nothing = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(nothing, 0);
  ::dup2(nothing, STDIN_FILENO);
  error4setReportFunction(nullptr);
  CODE4 code;
  ::testing::internal::CaptureStderr();
  error4describe(code, -120, "Writing to File", "X.DBF");
  std::string printed = ::testing::internal::GetCapturedStderr();
  ::dup2(savedInput, STDIN_FILENO);
  ::close(savedInput);
  ::close(nothing);
  EXPECT_EQ(printed, "\r\n\r\nError Number  -120\r\nWriting to File\r\nX.DBF\r\nPress a key ...");
  EXPECT_EQ(code.errorCode, -120);
}

}  // namespace
