// Tests of the date value type: which day, month and year triples are dates, the day
// numbers and the order.
#include "support/Date.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/common/CaseNames.h"

using tov::test::numberName;

namespace {

// Checks the date value type in two ways. A table of day, month and year triples runs through one
// parameterized test, where each row says whether it forms a date, and single tests cover day
// numbers, order and today's date. A row that is no date must come back with zero in all its parts
// and in its day number, so the expected result picks which set of checks runs.
struct DateCase {
  unsigned day;
  unsigned month;
  int year;
  bool valid;
};

// gtest finds this overload by argument lookup and prints a failing row as 29.2.1900 rather than
// as raw bytes.
void PrintTo(const DateCase& c, std::ostream* out) {
  *out << c.day << "." << c.month << "." << c.year;
}

class DateValidity : public testing::TestWithParam<DateCase> {};

TEST_P(DateValidity, FormsADateOrIsInvalid) {
  const DateCase& c = GetParam();
  Date date(c.day, c.month, c.year);
  EXPECT_EQ(date.isValid(), c.valid);
  if (c.valid) {
    EXPECT_EQ(date.day(), c.day);
    EXPECT_EQ(date.month(), c.month);
    EXPECT_EQ(date.year(), c.year);
    EXPECT_GT(date.dayNumber(), 0);
  } else {
    EXPECT_EQ(date.dayNumber(), 0);
    EXPECT_EQ(date.day(), 0u);
    EXPECT_EQ(date.month(), 0u);
    EXPECT_EQ(date.year(), 0);
  }
}

// The rows sit on the edges of the rules. 1900 divides by 100 but not by 400, so 29 February fails
// there and passes in 2000. Years 1 and 9999 are the first and last accepted; 0 and 10000 lie just
// outside.
INSTANTIATE_TEST_SUITE_P(DateTest, DateValidity,
                         testing::Values(DateCase{1, 1, 1980, true}, DateCase{31, 12, 1999, true},
                                         DateCase{29, 2, 2000, true}, DateCase{29, 2, 1900, false},
                                         DateCase{29, 2, 1996, true}, DateCase{29, 2, 1997, false},
                                         DateCase{31, 4, 1995, false}, DateCase{0, 1, 1995, false},
                                         DateCase{1, 0, 1995, false}, DateCase{1, 13, 1995, false},
                                         DateCase{32, 1, 1995, false}, DateCase{1, 1, 1, true},
                                         DateCase{31, 12, 9999, true}, DateCase{1, 1, 0, false},
                                         DateCase{1, 1, 10000, false}, DateCase{1, 1, -5, false}),
                         [](const auto& info) {
                           // gtest takes only letters, digits and underscores in a parameter name
                           // and needs the names to be unique, so the name is built from all three
                           // numbers.
                           const DateCase& c = info.param;
                           return "Day" + numberName(c.day) + "Month" + numberName(c.month) +
                                  "Year" + numberName(c.year);
                         });

}  // namespace

TEST(DateTest, DefaultIsInvalid) {
  Date date;
  EXPECT_FALSE(date.isValid());
  EXPECT_EQ(date.dayNumber(), 0);
}

TEST(DateTest, DayNumbersAreJulianDayNumbers) {
  EXPECT_EQ(Date(1, 1, 1970).dayNumber(), 2440588);
  EXPECT_EQ(Date(1, 1, 2000).dayNumber(), 2451545);
  // 2000 is a leap year, so 29 February lies between the two dates and the difference is 2, not 1.
  EXPECT_EQ(Date(1, 3, 2000).dayNumber() - Date(28, 2, 2000).dayNumber(), 2);
  EXPECT_EQ(Date(1, 1, 1).dayNumber(), 1721426);
}

TEST(DateTest, FromDayNumberRoundTripsAndRejectsTheOutOfRange) {
  Date date = Date::fromDayNumber(Date(15, 6, 1994).dayNumber());
  EXPECT_EQ(date, Date(15, 6, 1994));
  EXPECT_FALSE(Date::fromDayNumber(0).isValid());
  EXPECT_FALSE(Date::fromDayNumber(-3).isValid());
  // The day before 1.1.1 has number 1721425, which is positive yet below the first valid day.
  EXPECT_FALSE(Date::fromDayNumber(Date(1, 1, 1).dayNumber() - 1).isValid());
  EXPECT_FALSE(Date::fromDayNumber(Date(31, 12, 9999).dayNumber() + 1).isValid());
}

TEST(DateTest, OrderFollowsTheCalendar) {
  EXPECT_LT(Date(31, 12, 1994), Date(1, 1, 1995));
  EXPECT_GT(Date(2, 1, 1995), Date(1, 1, 1995));
  EXPECT_EQ(Date(1, 1, 1995), Date(1, 1, 1995));
  EXPECT_NE(Date(1, 1, 1995), Date(1, 2, 1995));
  // An invalid date sorts before the earliest valid one.
  EXPECT_LT(Date(), Date(1, 1, 1));
}

TEST(DateTest, TodayIsTheLocalDate) {
  // Midnight may pass while the test runs, so the clock is read on both sides of today() and
  // either day is accepted.
  std::time_t before = std::time(nullptr);
  Date today = Date::today();
  std::time_t after = std::time(nullptr);
  std::tm local{};
  localtime_r(&before, &local);
  Date first(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  localtime_r(&after, &local);
  Date second(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  EXPECT_TRUE(today == first || today == second);
}
