// MemoField: the memo counterpart of DataField's raw store.
#include "support/MemoField.h"

#include <cstring>

#include "support/TextError.h"

MemoField::MemoField(const Field4& accessor) {
    if (accessor.isValid()) bind(Field4memo(accessor.data(), accessor.name()).descriptor());
}

void MemoField::storeText(const char* text) {
    if (text == nullptr) throw DatabaseError("Tried to assign a NULL pointer to MemoField");
    if (!isValid()) throw DatabaseError("Attempt to access an unbound field.");
    unsigned length = static_cast<unsigned>(std::strlen(text));
    changed();
    // Setting the length first makes the memo exactly the text: width and bytes below
    // are then the memo's own.
    setLen(length);
    unsigned width = len();
    char* bytes = ptr();
    if (width == 0 || bytes == nullptr) return;
    if (length >= width) {
        std::memcpy(bytes, text, width);
    } else {
        std::memset(bytes, ' ', width);
        std::memcpy(bytes, text, length);
    }
}

void MemoField::storeText(const std::string& text) { storeText(text.c_str()); }
