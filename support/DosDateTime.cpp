// Conversion between moments and DOS date and time words in the local time zone.
#include "support/DosDateTime.h"

#include "support/Date.h"
#include "support/Time.h"

namespace {

std::uint16_t dateWord(int year, unsigned month, unsigned day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t timeWord(unsigned hour, unsigned minute, unsigned second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

}  // namespace

DosDateTime toDosDateTime(std::time_t moment) {
  DosDateTime words;
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return {dateWord(1980, 1, 1), 0};
  int year = local.tm_year + 1900;
  if (year < 1980) return {dateWord(1980, 1, 1), 0};
  if (year > 2107) return {dateWord(2107, 12, 31), timeWord(23, 59, 58)};
  // A leap second (tm_sec 60) shows as the last even second of its minute.
  unsigned second = local.tm_sec > 59 ? 59u : static_cast<unsigned>(local.tm_sec);
  words.date =
      dateWord(year, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
  words.time =
      timeWord(static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min), second);
  return words;
}

bool fromDosDateTime(DosDateTime words, std::time_t& moment) {
  Date date(dosDay(words.date), dosMonth(words.date), dosYear(words.date));
  unsigned hour = dosHour(words.time);
  unsigned minute = dosMinute(words.time);
  unsigned second = dosSecond(words.time);
  if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return false;
  // Years from 1980 on: the moment 0, Time's answer for a local time it cannot
  // build, is never a real result here.
  Time time(date, hour, minute, second);
  if (time.secondsSinceEpoch() == 0) return false;
  moment = static_cast<std::time_t>(time.secondsSinceEpoch());
  return true;
}
