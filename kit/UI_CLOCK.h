// The kit's clock: milliseconds of a monotonic clock, stamped on input as it arrives, so that
// a double click is told from two clicks. Tests put a clock of their own in its place.
#pragma once

#include <cstdint>
#include <functional>

class UI_CLOCK {
 public:
  // Milliseconds since an arbitrary start; never 0, since 0 on an event means "not stamped".
  static std::int64_t Milliseconds();
  // Replaces the clock; an empty function puts the monotonic clock back.
  static void Source(std::function<std::int64_t()> source);
};

// Two presses on the same row within this many milliseconds are a double click: the middle
// of the 400-500 ms that desktops use.
constexpr std::int64_t DOUBLE_CLICK_MS = 450;
