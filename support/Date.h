// A calendar date as a small value type on std::chrono: the program's date class.
#pragma once

#include <compare>

// A day of the proleptic Gregorian calendar, years 1 to 9999 (the dates a dBASE field
// can hold in its eight digits). The day number is the Julian day number (1 January 4713
// BC of the Julian calendar is 0; 1 January 1970 is 2440588), so every valid date has a
// positive day number and day number 0 means invalid.
class Date {
 public:
  // An invalid date (day number 0).
  Date() = default;
  // Invalid when the three do not form a date of years 1 to 9999 (31 February, month 13).
  Date(unsigned day, unsigned month, int year);
  // A date from its Julian day number; invalid outside years 1 to 9999.
  static Date fromDayNumber(long dayNumber);
  // Today in the local time zone (the environment's TZ).
  static Date today();

  bool isValid() const { return dayNumber_ != 0; }
  long dayNumber() const { return dayNumber_; }
  // 0 for an invalid date.
  unsigned day() const;
  unsigned month() const;
  int year() const;

  // Dates compare by day number; an invalid date comes before every valid one.
  friend bool operator==(const Date& a, const Date& b) { return a.dayNumber_ == b.dayNumber_; }
  friend std::strong_ordering operator<=>(const Date& a, const Date& b) {
    return a.dayNumber_ <=> b.dayNumber_;
  }

  // The Julian day number of 1 January 1970.
  static constexpr long unixEpochDayNumber = 2440588;

 private:
  long dayNumber_ = 0;
};
