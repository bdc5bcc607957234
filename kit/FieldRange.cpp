// Splitting a field's range text into its parts and holding a value against them; the fields
// read the bounds in their own way.
#include "kit/FieldRange.h"

// Only the space character counts as a blank, so a tab stays. Text that is all blanks leaves early
// with "", because substr would throw if given npos as its start.
std::string WithoutBlanksAround(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::vector<FieldRangePart> SplitFieldRange(const std::string& range) {
  std::vector<FieldRangePart> parts;
  std::size_t start = 0;
  // The <= lets a trailing comma through: start then equals the size, substr gives "" and the
  // empty part is dropped. So "1..5, 9,,20.." splits into 1 to 5, 9 to 9, and 20 with no upper
  // limit.
  while (start <= range.size()) {
    std::size_t comma = range.find(',', start);
    std::size_t length = comma == std::string::npos ? std::string::npos : comma - start;
    std::string part = WithoutBlanksAround(range.substr(start, length));
    if (!part.empty()) {
      std::size_t dots = part.find("..");
      if (dots == std::string::npos)
        parts.push_back({part, part});
      else
        parts.push_back({WithoutBlanksAround(part.substr(0, dots)),
                         WithoutBlanksAround(part.substr(dots + 2))});
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

bool FieldRangeAdmits(
    const std::string& range, long long value,
    const std::function<std::optional<long long>(const std::string&)>& readBound) {
  std::vector<FieldRangePart> parts = SplitFieldRange(range);
  // A range of nothing but blanks and commas also ends here and admits every value.
  if (parts.empty()) return true;
  for (const FieldRangePart& part : parts) {
    std::optional<long long> low = readBound(part.low);
    // Failing one part only moves on to the next: with "1..5,9", 7 is above the first part and
    // below the second, so the answer is false.
    if (low && value < *low) continue;
    std::optional<long long> high = readBound(part.high);
    if (high && value > *high) continue;
    return true;
  }
  return false;
}
