// Calendar dates on std::chrono, counted as Julian day numbers.
#include "support/Date.h"

#include <chrono>
#include <ctime>

namespace {

using namespace std::chrono;

constexpr int firstYear = 1;
constexpr int lastYear = 9999;

// Day 2440589 becomes 1 after the subtraction, which is 2 January 1970.
year_month_day toCivil(long dayNumber) {
  return year_month_day{sys_days{days{dayNumber - Date::unixEpochDayNumber}}};
}

}  // namespace

Date::Date(unsigned day, unsigned month, int year) {
  // The ranges are checked before the chrono types are built, since those leave the value
  // unspecified for a month or day above 255.
  if (year < firstYear || year > lastYear || month < 1 || month > 12 || day < 1 || day > 31) return;
  year_month_day civil{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  // Catches days past the month's end, such as 29 February 1900; the day number then stays 0.
  if (!civil.ok()) return;
  dayNumber_ = sys_days{civil}.time_since_epoch().count() + unixEpochDayNumber;
}

Date Date::fromDayNumber(long dayNumber) {
  Date date;
  if (dayNumber <= 0) return date;
  year_month_day civil = toCivil(dayNumber);
  int y = static_cast<int>(civil.year());
  // A positive day number can still precede year 1, whose 1 January is day 1721426.
  if (y < firstYear || y > lastYear) return date;
  date.dayNumber_ = dayNumber;
  return date;
}

Date Date::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return Date();
  return Date(static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_mon + 1),
              local.tm_year + 1900);
}

// Without the validity test, day number 0 would convert to a real date, 24 November, and give 24.
unsigned Date::day() const {
  return isValid() ? static_cast<unsigned>(toCivil(dayNumber_).day()) : 0;
}

unsigned Date::month() const {
  return isValid() ? static_cast<unsigned>(toCivil(dayNumber_).month()) : 0;
}

int Date::year() const { return isValid() ? static_cast<int>(toCivil(dayNumber_).year()) : 0; }
