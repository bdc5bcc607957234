// DataField: the accessor through which the program reads and writes one field of a
// table's current record, as text (dates shown as MM/DD/YY), as stored text, by
// conversion from another field, and as a Date.
#pragma once

#include <string>

#include "engine/d4all.h"
#include "support/Date.h"

// Adds no members and overrides nothing of Field4: an accessor is only the engine's field
// pointer, so it can be copied freely and stays valid while its table is open.
class DataField : public Field4 {
 public:
  // Unbound.
  DataField() = default;
  // Bound to the field of the same name in the same table as the given accessor; the
  // name is looked up again in that table. An unbound accessor gives an unbound one.
  explicit DataField(const Field4& accessor);
  DataField(const DataField& other) = default;
  DataField& operator=(const DataField& other) = default;
  ~DataField() override = default;

  // Which blanks getText strips from a text copy: one bit for each end.
  enum StripMode { STRIP_NONE = 0, STRIP_LEADING = 1, STRIP_TRAILING = 2, STRIP_BOTH = 3 };

  // The field's value as text. A date field reads MM/DD/YY and is never stripped; any
  // other field gives its text copy with the blanks of stripMode stripped.
  void getText(std::string& text, StripMode stripMode);

  // Stores a value given as text. A date field given MM/DD/YY (or MM-DD-YY) is stored as
  // 19YYMMDD; everything else goes through storeText unchanged.
  void assign(const char* text);
  void assign(const std::string& text);

  // Raw store: left-aligned, blank-padded, cut at the field's width; no NUL is written.
  // A null text raises DatabaseError.
  void storeText(const char* text);
  void storeText(const std::string& text);

  // Converts the source field's value by this field's type (C, D, L, N/F; other types
  // are left unchanged).
  void assignFrom(Field4& source);

  // The value of a date field; the invalid date when the digits do not form a date.
  // Any other field type raises TextError.
  Date getDate();
};

// The raw store that DataField and MemoField share, on a bound field and a text that is not
// null: marks the field changed, sets its length (only a memo takes it), then copies the text
// left-aligned, blank-padded and cut at the field's width.
void storeFieldText(Field4& field, const char* text);
