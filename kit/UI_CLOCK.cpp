// The kit's clock: the steady clock, or the source that a test installed.
#include "kit/UI_CLOCK.h"

#include <chrono>

namespace {

std::function<std::int64_t()>& source() {
  static std::function<std::int64_t()> installed;
  return installed;
}

}  // namespace

std::int64_t UI_CLOCK::Milliseconds() {
  if (source()) return source()();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

void UI_CLOCK::Source(std::function<std::int64_t()> newSource) { source() = std::move(newSource); }
