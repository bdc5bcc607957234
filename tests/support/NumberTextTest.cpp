// Tests of toText: the shared buffer, where each member writes in it, and the texts.
#include "support/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/common/CaseNames.h"

using tov::test::joinedName;
using tov::test::numberName;

namespace {

// The toText members share one static buffer, and these tests pin down where each writes in it.
// Integers are built backwards from the end, with their terminator in the last byte, which
// bufferEnd marks; floating values are written from the first byte. A returned pointer is
// therefore good only until a later call overwrites its bytes, and the tests check both the texts
// and that overlap.
const char* const bufferEnd = textBuffer + textBufferSize - 1;

struct IntegerCase {
  long value;
  const char* text;
};

// Found by GoogleTest through the argument's type, so a failure shows the value and not raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.value; }

class SignedText : public testing::TestWithParam<IntegerCase> {};

TEST_P(SignedText, BuildsAtTheEndOfTheBuffer) {
  const char* text = toText(GetParam().value);
  EXPECT_STREQ(text, GetParam().text);
  // The start moves with the length: "-7" begins two bytes before bufferEnd, "1500" four.
  EXPECT_EQ(text + std::strlen(text), bufferEnd);
}

// Covers the limits of 32 bits and of a 64-bit long; LONG_MIN has no positive counterpart in a
// long, so its sign needs care.
INSTANTIATE_TEST_SUITE_P(NumberTextTest, SignedText,
                         testing::Values(IntegerCase{0, "0"}, IntegerCase{7, "7"},
                                         IntegerCase{-7, "-7"}, IntegerCase{1500, "1500"},
                                         IntegerCase{-2147483648L, "-2147483648"},
                                         IntegerCase{2147483647L, "2147483647"},
                                         IntegerCase{LONG_MIN, "-9223372036854775808"},
                                         IntegerCase{LONG_MAX, "9223372036854775807"}),
                         [](const auto& info) { return "Value" + numberName(info.param.value); });

}  // namespace

TEST(NumberTextTest, UnsignedExtremes) {
  EXPECT_STREQ(toText(0ul), "0");
  EXPECT_STREQ(toText(4294967295ul), "4294967295");
  EXPECT_STREQ(toText(ULONG_MAX), "18446744073709551615");
  // The largest value has 20 digits, so its terminator lies 20 bytes after the start.
  EXPECT_EQ(toText(ULONG_MAX) + 20, bufferEnd);
}

TEST(NumberTextTest, KeptPointerShowsAMixtureAfterTheNextCall) {
  const char* first = toText(12345L);
  const char* second = toText(7L);
  EXPECT_STREQ(second, "7");
  // "12345" fills the five bytes before the terminator; "7" then replaces only the last of them,
  // giving "12347".
  EXPECT_STREQ(first, "12347");
}

TEST(NumberTextTest, FloatingMembersWriteFromTheFirstByte) {
  EXPECT_EQ(toText(2.5), textBuffer);
  EXPECT_EQ(toText(2.5, 1), textBuffer);
}

struct FloatingCase {
  double value;
  int decimals;  // -1: the six-decimal member that drops trailing zeros
  const char* text;
};

void PrintTo(const FloatingCase& c, std::ostream* out) {
  *out << c.value << " with " << c.decimals << " decimals";
}

class FloatingText : public testing::TestWithParam<FloatingCase> {};

TEST_P(FloatingText, Formats) {
  const FloatingCase& c = GetParam();
  // A negative count selects the one-argument member and is not passed on as a number of decimals.
  EXPECT_STREQ(c.decimals < 0 ? toText(c.value) : toText(c.value, c.decimals), c.text);
}

// Dropping zeros stops at the point, which stays: 100.0 gives "100." and not "1". With a fixed
// count the zeros are kept, and 2.5 with no decimals rounds the tie to the even "2".
INSTANTIATE_TEST_SUITE_P(
    NumberTextTest, FloatingText,
    testing::Values(FloatingCase{100.0, -1, "100."}, FloatingCase{0.0, -1, "0."},
                    FloatingCase{2.5, -1, "2.5"}, FloatingCase{2.0, -1, "2."},
                    FloatingCase{-0.125, -1, "-0.125"}, FloatingCase{1.0 / 3.0, -1, "0.333333"},
                    FloatingCase{3.14159, 2, "3.14"}, FloatingCase{2.5, 0, "2"},
                    FloatingCase{1.5, 3, "1.500"}, FloatingCase{100.0, 2, "100.00"}),
    [](const auto& info) {
      const FloatingCase& c = info.param;
      return joinedName({numberName(c.value), c.decimals < 0
                                                  ? "TrailingZerosDropped"
                                                  : numberName(c.decimals) + "Decimals"});
    });

TEST(NumberTextTest, FloatingTextTooLongIsCutToTheBuffer) {
  // 1e300 has 301 digits before its point: the text is cut to 255 characters, and
  // the zeros of the cut text, lacking a point, are kept.
  const char* text = toText(1e300);
  EXPECT_EQ(std::strlen(text), textBufferSize - 1);
  EXPECT_EQ(std::string(text, 2), "10");
  EXPECT_EQ(std::strchr(text, '.'), nullptr);
  // The double nearest 1e250 has 250 digits: they fit, the cut falls among the
  // decimals, which are all zeros and go.
  text = toText(1e250);
  // 250 digits and the point make 251 characters.
  EXPECT_EQ(std::strlen(text), 251u);
  EXPECT_EQ(text[250], '.');

  // The full text would have 402 characters; the cut leaves 255, and the zeros stay because the
  // count was given.
  text = toText(1.0, 400);
  EXPECT_EQ(std::strlen(text), textBufferSize - 1);
  EXPECT_EQ(std::string(text, 3), "1.0");
}

TEST(NumberTextTest, IntegerAfterFloatingKeepsTheFloatingTextsStart) {
  const char* floating = toText(2.5);
  const char* integer = toText(42L);
  EXPECT_STREQ(integer, "42");
  // "2.5" takes the first four bytes with its terminator and "42" the last three, so short texts
  // of the two kinds do not touch.
  EXPECT_STREQ(floating, "2.5");
}
