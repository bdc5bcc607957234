// DOS date and time words: the 16-bit forms in which DOS directory entries and file
// handles carry a file's write date and time, in local time.
#pragma once

#include <cstdint>
#include <ctime>

// Date word: bits 0-4 day, 5-8 month, 9-15 years since 1980.
// Time word: bits 0-4 seconds divided by two, 5-10 minutes, 11-15 hours.
struct DosDateTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

// The words of a moment, in the local time zone. DOS cannot show an odd second (it is
// taken down to the even one before it), nor a moment before 1980 or after 2107: those
// are clamped to 1980-01-01 00:00:00 and 2107-12-31 23:59:58.
DosDateTime toDosDateTime(std::time_t moment);

// The moment the words name in the local time zone; false when they name no date or
// time (day or month 0, 31 February, hour 24 or more, minute 60 or more, second 60 or more).
bool fromDosDateTime(DosDateTime words, std::time_t& moment);

// The fields of the words, without any check.
inline unsigned dosDay(std::uint16_t date) { return date & 0x1Fu; }
inline unsigned dosMonth(std::uint16_t date) { return (date >> 5) & 0x0Fu; }
inline int dosYear(std::uint16_t date) { return 1980 + static_cast<int>((date >> 9) & 0x7Fu); }
inline unsigned dosHour(std::uint16_t time) { return (time >> 11) & 0x1Fu; }
inline unsigned dosMinute(std::uint16_t time) { return (time >> 5) & 0x3Fu; }
inline unsigned dosSecond(std::uint16_t time) { return 2u * (time & 0x1Fu); }
