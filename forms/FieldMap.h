// The field map of a restructure: which field of the old table fills which field of the
// new one, in dictionary record order.
#pragma once

#include <cstdint>
#include <vector>

// Both numbers count from 1 and are above 0.
struct FieldMapEntry {
  std::int32_t oldFieldNo = 0;
  std::int32_t newFieldNo = 0;
};

using FieldMap = std::vector<FieldMapEntry>;
