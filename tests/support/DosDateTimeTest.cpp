// Tests of the DOS date and time words: the bit layout, the two-second step and the
// range DOS can show.
#include "support/DosDateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/common/EnvironmentVariables.h"

namespace {

// Converts moments to DOS date and time words and back, and compares the words with values built
// by hand from shifted fields. The fixture sets the time zone to UTC for each test, so that the
// expected hours do not depend on the machine.
class DosDateTimeTest : public testing::Test {
 protected:
  const tov::test::TimeZone utc{"UTC0"};
};

// 2024-01-17 13:45:59 UTC.
constexpr std::time_t sample = 1705499159;

}  // namespace

TEST_F(DosDateTimeTest, WordsOfAMoment) {
  DosDateTime words = toDosDateTime(sample);
  // The year is stored as an offset from 1980: 2024 gives 44.
  EXPECT_EQ(words.date, (44 << 9) | (1 << 5) | 17);
  // Seconds are stored halved, so 59 becomes 29 and reads back as 58.
  EXPECT_EQ(words.time, (13 << 11) | (45 << 5) | 29);
  EXPECT_EQ(dosYear(words.date), 2024);
  EXPECT_EQ(dosMonth(words.date), 1u);
  EXPECT_EQ(dosDay(words.date), 17u);
  EXPECT_EQ(dosHour(words.time), 13u);
  EXPECT_EQ(dosMinute(words.time), 45u);
  EXPECT_EQ(dosSecond(words.time), 58u);
}

TEST_F(DosDateTimeTest, RoundTripLosesTheOddSecond) {
  std::time_t moment = 0;
  ASSERT_TRUE(fromDosDateTime(toDosDateTime(sample), moment));
  EXPECT_EQ(moment, sample - 1);
}

TEST_F(DosDateTimeTest, YearsOutsideTheRangeAreClamped) {
  // Time 0 lies in 1970, before the first DOS year, and becomes the first moment of 1980.
  DosDateTime early = toDosDateTime(0);
  EXPECT_EQ(early.date, (0 << 9) | (1 << 5) | 1);
  EXPECT_EQ(early.time, 0);
  EXPECT_EQ(dosYear(0), 1980);
  DosDateTime late = toDosDateTime(static_cast<std::time_t>(5000000000LL));  // in 2128
  // Seven bits of year reach 127, which is 2107, so 2128 becomes the last moment of that year.
  EXPECT_EQ(late.date, (127 << 9) | (12 << 5) | 31);
  EXPECT_EQ(late.time, (23 << 11) | (59 << 5) | 29);
}

TEST_F(DosDateTimeTest, WordsThatNameNoMomentAreRefused) {
  std::time_t moment = 123;
  const std::uint16_t goodDate = (44 << 9) | (1 << 5) | 17;
  // In turn: month and day zero, month 13, 30 February, hour 24, minute 60, and a halved second of
  // 30, which would mean 60.
  for (DosDateTime words :
       {DosDateTime{0, 0}, DosDateTime{(44 << 9) | (13 << 5) | 1, 0},
        DosDateTime{(44 << 9) | (2 << 5) | 30, 0}, DosDateTime{goodDate, 24 << 11},
        DosDateTime{goodDate, 60 << 5}, DosDateTime{goodDate, 30}}) {
    EXPECT_FALSE(fromDosDateTime(words, moment)) << words.date << " " << words.time;
    // A refusal must leave the caller's variable as it was.
    EXPECT_EQ(moment, 123);
  }
}
