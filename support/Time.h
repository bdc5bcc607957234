// A moment in time as a small value type, read and built in the local time zone.
#pragma once

#include <compare>
#include <cstdint>

#include "support/Date.h"

// Seconds since 1970-01-01 00:00:00 UTC. The broken-down fields (date, hour, minute,
// second) are those of the local time zone, taken from the environment's TZ.
class Time {
 public:
  // The moment 0: 1970-01-01 00:00:00 UTC.
  Time() = default;
  // The local time on that date. An invalid date or an hour, minute or second out of
  // range (24, 60, 60 or more) gives the moment 0 rather than a normalised other time.
  // A local time that a daylight-saving change skips or repeats is resolved by mktime.
  Time(const Date& date, unsigned hour, unsigned minute, unsigned second);
  static Time fromSecondsSinceEpoch(std::int64_t seconds);
  static Time now();

  Date date() const;
  unsigned hour() const;
  unsigned minute() const;
  unsigned second() const;
  std::int64_t secondsSinceEpoch() const { return seconds_; }

  friend bool operator==(const Time& a, const Time& b) { return a.seconds_ == b.seconds_; }
  friend std::strong_ordering operator<=>(const Time& a, const Time& b) {
    return a.seconds_ <=> b.seconds_;
  }

 private:
  std::int64_t seconds_ = 0;
};
