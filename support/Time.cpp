// Moments in time, broken down and built in the local time zone through the C library
// (localtime_r and mktime follow the environment's TZ).
#include "support/Time.h"

#include <chrono>
#include <ctime>

namespace {

bool toLocal(std::int64_t seconds, std::tm& local) {
  std::time_t t = static_cast<std::time_t>(seconds);
  return localtime_r(&t, &local) != nullptr;
}

}  // namespace

Time::Time(const Date& date, unsigned hour, unsigned minute, unsigned second) {
  if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return;
  std::tm local{};
  local.tm_year = date.year() - 1900;
  local.tm_mon = static_cast<int>(date.month()) - 1;
  local.tm_mday = static_cast<int>(date.day());
  local.tm_hour = static_cast<int>(hour);
  local.tm_min = static_cast<int>(minute);
  local.tm_sec = static_cast<int>(second);
  local.tm_isdst = -1;
  // mktime answers -1 both on failure and for one second before the epoch; only a
  // success fills in the weekday.
  local.tm_wday = -1;
  std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1) && local.tm_wday == -1) return;
  seconds_ = static_cast<std::int64_t>(t);
}

Time Time::fromSecondsSinceEpoch(std::int64_t seconds) {
  Time time;
  time.seconds_ = seconds;
  return time;
}

Time Time::now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return fromSecondsSinceEpoch(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

Date Time::date() const {
  std::tm local{};
  if (!toLocal(seconds_, local)) return Date();
  return Date(static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_mon + 1),
              local.tm_year + 1900);
}

unsigned Time::hour() const {
  std::tm local{};
  return toLocal(seconds_, local) ? static_cast<unsigned>(local.tm_hour) : 0;
}

unsigned Time::minute() const {
  std::tm local{};
  return toLocal(seconds_, local) ? static_cast<unsigned>(local.tm_min) : 0;
}

unsigned Time::second() const {
  std::tm local{};
  return toLocal(seconds_, local) ? static_cast<unsigned>(local.tm_sec) : 0;
}
