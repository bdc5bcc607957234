// MemoField: the accessor of a memo field of a table's current record; through the
// engine's memo-field class, width and bytes are the memo text's length and characters.
#pragma once

#include <string>

#include "engine/d4all.h"

// Adds no members and overrides nothing of Field4memo.
class MemoField : public Field4memo {
 public:
  // Unbound.
  MemoField() = default;
  // Bound to the field of the same name in the same table as the given accessor; the
  // name is looked up again in that table. An unbound accessor gives an unbound one.
  explicit MemoField(const Field4& accessor);
  MemoField(const MemoField& other) = default;
  MemoField& operator=(const MemoField& other) = default;
  ~MemoField() override = default;

  // Makes the memo exactly the given text; a null text raises DatabaseError.
  void storeText(const char* text);
  void storeText(const std::string& text);
};
