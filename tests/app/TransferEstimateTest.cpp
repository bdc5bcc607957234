// Tests of the queue window's estimates: transfer minutes from a total and a rate, the
// kilobytes left of a daily allowance and the minutes left of a call, with the limits of 0
// that mean none, a rate that gives no estimate, negative results and totals beyond 32 bits.
#include <gtest/gtest.h>

#include <limits>

#include "app/TransferEstimate.h"

namespace {

TEST(TransferEstimateTest, MinutesAreWholeSecondsRoundedUpToMinutes) {
  struct Case {
    std::int64_t total, bps, minutes;
  } cases[] = {
      {100, 2400, 8},    // 1,024,000 bits, 426 seconds (cut), 7.1 minutes rounded up
      {6, 1024, 1},      // 60 seconds: exactly one minute
      {7, 1024, 2},      // 70 seconds
      {1, 9600, 1},      // one second still makes a minute
      {0, 2400, 0},      // an empty queue
      {1, 20480, 0},     // half a second is cut to none
      {-100, 2400, -7},  // a damaged SIZE: seconds -426, rounded up toward zero
      // 300,000 kilobytes overflowed 32 bits in the product; carried in 64 bits here.
      {300000, 28800, 1778},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " k at " + std::to_string(c.bps));
    const std::optional<std::int64_t> minutes = transferMinutes(c.total, c.bps);
    ASSERT_TRUE(minutes.has_value());
    EXPECT_EQ(*minutes, c.minutes);
  }
}

TEST(TransferEstimateTest, NoRateGivesNoEstimate) {
  EXPECT_FALSE(transferMinutes(100, 0).has_value());
  EXPECT_FALSE(transferMinutes(100, -2400).has_value());
  EXPECT_EQ(transferTimeText(std::nullopt), "Unknown");
  EXPECT_EQ(timeLeftText(60, std::nullopt), "Unknown");
  EXPECT_EQ(timeLeftText(0, std::nullopt), "Unlimited");
}

TEST(TransferEstimateTest, Texts) {
  struct Case {
    std::int64_t bpd, mpc, total, minutes;
    const char* time;
    const char* kbytesLeft;
    const char* timeLeft;
  } cases[] = {
      {1000000, 60, 100, 8, "8 mins", "877", "52"},  // allowance 976.5625 rounded up to 977
      {1000000, 60, 0, 0, "0 mins", "977", "60"},
      {0, 0, 100, 8, "8 mins", "Unlimited", "Unlimited"},
      {1024, 5, 3, 8, "8 mins", "-2", "-3"},                    // beyond the limits: negative
      {9999999999, 99999, 1, 1, "1 mins", "9765624", "99998"},  // BPD beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kbytesLeft);
    EXPECT_EQ(transferTimeText(c.minutes), c.time);
    EXPECT_EQ(kbytesLeftText(c.bpd, c.total), c.kbytesLeft);
    EXPECT_EQ(timeLeftText(c.mpc, c.minutes), c.timeLeft);
  }
}

TEST(TransferEstimateTest, WholeNumbersOfFieldValues) {
  EXPECT_EQ(wholeNumber(2400.0), 2400);
  EXPECT_EQ(wholeNumber(-7.9), -7);
  EXPECT_EQ(wholeNumber(9999999999.0), 9999999999);
  EXPECT_EQ(wholeNumber(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(wholeNumber(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(wholeNumber(std::numeric_limits<double>::quiet_NaN()), 0);
  // A total that no table can hold still gives an estimate, not an overflow.
  const std::optional<std::int64_t> huge =
      transferMinutes(std::numeric_limits<std::int64_t>::max(), 1);
  ASSERT_TRUE(huge.has_value());
  EXPECT_GT(*huge, 0);
}

}  // namespace
