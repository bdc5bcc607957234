// The queue window's estimates: how long a queue takes to download at a system's rate, and
// what is left of the system's daily kilobyte allowance and of its minutes per call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A numeric field's value as a whole number, cut toward zero; a value beyond the range of
// 64 bits (only a damaged table holds one) is held at the nearest end.
std::int64_t wholeNumber(double value);

// Transfer time in whole minutes, rounded up: total kilobytes times 10240 bits (ten bits a
// byte on the wire), divided by the rate in bits per second and cut to whole seconds first.
// None when the rate is 0 or below: no time can be estimated then.
std::optional<std::int64_t> transferMinutes(std::int64_t totalKbytes, std::int64_t bps);

// The whole kilobytes that a daily allowance in bytes gives, rounded up.
std::int64_t kbytesAllowance(std::int64_t bpd);

// The texts the queue window shows.
extern const char* const UNLIMITED_TEXT;  // "Unlimited": a limit of 0
extern const char* const UNKNOWN_TEXT;    // no rate to estimate with

// The minutes followed by " mins"; UNKNOWN_TEXT without an estimate.
std::string transferTimeText(std::optional<std::int64_t> minutes);
// "Unlimited" for an allowance of 0, else the kilobytes left of it (negative when the queue
// is larger).
std::string kbytesLeftText(std::int64_t bpd, std::int64_t totalKbytes);
// "Unlimited" for MPC 0, else the minutes left of MPC; UNKNOWN_TEXT when MPC limits the
// call but no transfer time could be estimated.
std::string timeLeftText(std::int64_t mpc, std::optional<std::int64_t> minutes);
