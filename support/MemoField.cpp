// MemoField: the memo counterpart of DataField's raw store.
#include "support/MemoField.h"

#include "support/DataField.h"
#include "support/TextError.h"

MemoField::MemoField(const Field4& accessor) {
  if (accessor.isValid()) bind(Field4memo(accessor.data(), accessor.name()).descriptor());
}

void MemoField::storeText(const char* text) {
  if (text == nullptr) throw DatabaseError("Tried to assign a NULL pointer to MemoField");
  if (!isValid()) throw DatabaseError("Attempt to access an unbound field.");
  // Setting the length first makes the memo exactly the text: width and bytes are then
  // the memo's own.
  storeFieldText(*this, text);
}

void MemoField::storeText(const std::string& text) { storeText(text.c_str()); }
