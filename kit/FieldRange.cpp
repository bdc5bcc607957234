// Splitting a field's range text into its parts; the fields read the bounds in their own way.
#include "kit/FieldRange.h"

namespace {

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<FieldRangePart> SplitFieldRange(const std::string& range) {
  std::vector<FieldRangePart> parts;
  std::size_t start = 0;
  while (start <= range.size()) {
    std::size_t comma = range.find(',', start);
    std::size_t length = comma == std::string::npos ? std::string::npos : comma - start;
    std::string part = trimmed(range.substr(start, length));
    if (!part.empty()) {
      std::size_t dots = part.find("..");
      if (dots == std::string::npos)
        parts.push_back({part, part});
      else
        parts.push_back({trimmed(part.substr(0, dots)), trimmed(part.substr(dots + 2))});
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}
