// The range text of the integer and date fields: "lo..hi", several of them separated by
// commas, either bound left out for no limit, or a single value; and how a value is held
// against it, the same for both fields.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FieldRangePart {
  std::string low;   // "" for no lower limit
  std::string high;  // "" for no upper limit
};

// The parts of a range text, blanks around them removed; none for an empty text.
std::vector<FieldRangePart> SplitFieldRange(const std::string& range);

// Whether the value, given as a number that orders as the values do, lies in some part of
// the range. readBound answers a bound's text as such a number, or nothing when the text is
// no value of the field's kind: that bound sets no limit. An empty range admits every value.
bool FieldRangeAdmits(const std::string& range, long long value,
                      const std::function<std::optional<long long>(const std::string&)>& readBound);

// A typed value, like a bound, is read without the blanks around it.
std::string WithoutBlanksAround(const std::string& text);
