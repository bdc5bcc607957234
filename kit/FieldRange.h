// The range text of the integer and date fields: "lo..hi", several of them separated by
// commas, either bound left out for no limit, or a single value.
#pragma once

#include <string>
#include <vector>

struct FieldRangePart {
  std::string low;   // "" for no lower limit
  std::string high;  // "" for no upper limit
};

// The parts of a range text, blanks around them removed; none for an empty text.
std::vector<FieldRangePart> SplitFieldRange(const std::string& range);
