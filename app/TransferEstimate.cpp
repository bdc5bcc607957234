// Transfer time and allowances of a request queue at a system's rate and limits.
#include "app/TransferEstimate.h"

#include <cmath>
#include <limits>

#include "support/NumberText.h"

const char* const UNLIMITED_TEXT = "Unlimited";
const char* const UNKNOWN_TEXT = "Unknown";

std::int64_t wholeNumber(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; everything at or beyond it does not fit.
  constexpr double limit = 9223372036854775808.0;
  if (value >= limit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> transferMinutes(std::int64_t totalKbytes, std::int64_t bps) {
  if (bps <= 0) return std::nullopt;
  // Totals come from N4 fields of a queue; 64 bits carry them far beyond what 32 bits
  // held (a total above 209,715 kilobytes overflowed the product there).
  std::int64_t bits = 0;
  if (__builtin_mul_overflow(totalKbytes, std::int64_t{10240}, &bits)) {
    bits = totalKbytes < 0 ? std::numeric_limits<std::int64_t>::min()
                           : std::numeric_limits<std::int64_t>::max();
  }
  const std::int64_t seconds = bits / bps;
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(seconds) / 60.0));
}

std::int64_t kbytesAllowance(std::int64_t bpd) {
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(bpd) / 1024.0));
}

std::string transferTimeText(std::optional<std::int64_t> minutes) {
  if (!minutes) return UNKNOWN_TEXT;
  return std::string(toText(static_cast<long>(*minutes))) + " mins";
}

std::string kbytesLeftText(std::int64_t bpd, std::int64_t totalKbytes) {
  if (bpd == 0) return UNLIMITED_TEXT;
  return toText(static_cast<long>(kbytesAllowance(bpd) - totalKbytes));
}

std::string timeLeftText(std::int64_t mpc, std::optional<std::int64_t> minutes) {
  if (mpc == 0) return UNLIMITED_TEXT;
  if (!minutes) return UNKNOWN_TEXT;
  return toText(static_cast<long>(mpc - *minutes));
}
