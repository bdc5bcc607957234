// The program's exception family: ownership of the message text and the copies.
#include "support/TextError.h"

#include <cerrno>
#include <cstring>
#include <new>

const char* const TextError::outOfMemoryText = "Out of memory for error text.";

namespace {

// A fresh owned copy, or null when no memory is left.
char* copyText(const char* text) {
  std::size_t length = std::strlen(text);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

TextError::TextError(const char* text) : TextError(text, true) {}

TextError::TextError(const std::string& text) : TextError(text.c_str(), true) {}

TextError::TextError(const char* text, bool copy) : text(""), ownsText(false) {
  if (text == nullptr) return;
  if (!copy) {
    this->text = text;
    return;
  }
  char* owned = copyText(text);
  if (owned == nullptr) {
    this->text = outOfMemoryText;
    return;
  }
  this->text = owned;
  ownsText = true;
}

TextError::TextError(const TextError& other) : TextError(other.text, other.ownsText) {}

TextError& TextError::operator=(const TextError& other) {
  if (this == &other) return *this;
  // Copy first, free after: an assignment that runs out of memory still leaves a
  // valid text behind, and never frees the other object's array.
  TextError copy(other);
  if (ownsText) delete[] const_cast<char*>(text);
  text = copy.text;
  ownsText = copy.ownsText;
  copy.ownsText = false;
  return *this;
}

TextError::~TextError() {
  if (ownsText) delete[] const_cast<char*>(text);
}

void TextError::raise() const { throw TextError(*this); }

DatabaseError::DatabaseError(const char* text) : TextError(text) {}
DatabaseError::DatabaseError(const std::string& text) : TextError(text) {}
DatabaseError::~DatabaseError() = default;

FileBufferError::FileBufferError(const char* text) : TextError(text) {}
FileBufferError::FileBufferError(const std::string& text) : TextError(text) {}
FileBufferError::~FileBufferError() = default;

SystemError::SystemError() : TextError(std::strerror(errno)) {}
SystemError::~SystemError() = default;
