// How the forms read and write the numbers and flags of a dictionary record and of a
// described table's fields: by the field's own type, as the dictionary's rules say.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/DataField.h"

namespace forms {

// 'Y' or 'T' in either case is true, anything else false.
inline bool isTrueLetter(char c) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == 'Y' || upper == 'T';
}

// The first stored byte of the field; a blank for a field without bytes.
inline char firstByte(Field4& field) { return field.len() > 0 ? field.ptr()[0] : ' '; }

// A logical field gives 1 or 0; any other its decimal value (blanks or asterisks give 0),
// cut to a whole number and kept within 32 bits so that a damaged record cannot overflow.
inline std::int32_t readNumber(DataField& field) {
  if (field.type() == 'L') return isTrueLetter(firstByte(field)) ? 1 : 0;
  double value = field.number();
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// A flag word keeps the low 16 bits of the field's value (70000 reads as 4464).
inline std::uint16_t readFlags(DataField& field) {
  if (field.type() == 'L') return isTrueLetter(firstByte(field)) ? 1 : 0;
  double value = field.number();
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

// A logical field receives "Y" or "N"; any other the value right-aligned over its width,
// all '*' when it does not fit.
inline void writeNumber(DataField& field, long value) {
  if (field.type() == 'L') {
    field.storeText(value != 0 ? "Y" : "N");
    return;
  }
  field.changed();
  field.assignLong(value);
}

}  // namespace forms

#include <memory>

#include "forms/FieldDescriptor.h"
#include "support/TextError.h"

namespace forms {

// The descriptor a control is built from; a control cannot be built from none.
inline const FieldDescriptor& describedBy(const std::unique_ptr<FieldDescriptor>& descriptor) {
  if (!descriptor) throw TextError("A data-aware control needs a field descriptor.");
  return *descriptor;
}

}  // namespace forms
