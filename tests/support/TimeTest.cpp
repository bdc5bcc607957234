// Tests of the time value type in a fixed local time zone.
#include "support/Time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "tests/common/EnvironmentVariables.h"

namespace {

// Sets TZ for the test and puts the previous value back afterwards.
class TimeTest : public testing::Test {
 protected:
  static void useZone(const char* zone) { tov::test::TimeZone::use(zone); }
  const tov::test::TimeZone zone;
};

}  // namespace

TEST_F(TimeTest, BuildsInTheLocalZone) {
  useZone("UTC0");
  EXPECT_EQ(Time(Date(1, 1, 1970), 0, 0, 0).secondsSinceEpoch(), 0);
  EXPECT_EQ(Time(Date(2, 1, 1970), 1, 2, 3).secondsSinceEpoch(), 86400 + 3723);
  useZone("XYZ-2");  // two hours east of UTC
  EXPECT_EQ(Time(Date(1, 1, 1970), 2, 0, 0).secondsSinceEpoch(), 0);
  EXPECT_EQ(Time(Date(31, 12, 1969), 23, 59, 59).secondsSinceEpoch(), -7201);
}

TEST_F(TimeTest, FieldsAreTheLocalOnes) {
  useZone("XYZ+5");  // five hours west of UTC
  Time time(Date(5, 3, 2024), 13, 45, 59);
  EXPECT_EQ(time.date(), Date(5, 3, 2024));
  EXPECT_EQ(time.hour(), 13u);
  EXPECT_EQ(time.minute(), 45u);
  EXPECT_EQ(time.second(), 59u);
  useZone("UTC0");
  EXPECT_EQ(time.hour(), 18u);
}

TEST_F(TimeTest, OneSecondBeforeTheEpochIsARealMoment) {
  useZone("UTC0");
  EXPECT_EQ(Time(Date(31, 12, 1969), 23, 59, 59).secondsSinceEpoch(), -1);
}

TEST_F(TimeTest, OutOfRangeFieldsGiveTheMomentZero) {
  useZone("UTC0");
  EXPECT_EQ(Time(Date(), 12, 0, 0).secondsSinceEpoch(), 0);
  EXPECT_EQ(Time(Date(1, 1, 2000), 24, 0, 0).secondsSinceEpoch(), 0);
  EXPECT_EQ(Time(Date(1, 1, 2000), 0, 60, 0).secondsSinceEpoch(), 0);
  EXPECT_EQ(Time(Date(1, 1, 2000), 0, 0, 60).secondsSinceEpoch(), 0);
  EXPECT_EQ(Time().secondsSinceEpoch(), 0);
}

TEST_F(TimeTest, NowLiesBetweenTwoReadingsOfTheClock) {
  // std::time may read the coarse clock, a tick behind the one Time::now reads, so the
  // bounds come from the same clock.
  auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  std::int64_t before = seconds();
  Time now = Time::now();
  std::int64_t after = seconds();
  EXPECT_GE(now.secondsSinceEpoch(), before);
  EXPECT_LE(now.secondsSinceEpoch(), after);
  EXPECT_LT(Time::fromSecondsSinceEpoch(before - 1), now);
}
