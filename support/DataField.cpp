// DataField: field values as text in and out, dates the dBASE way, conversion by type.
#include "support/DataField.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/TextError.h"

namespace {

// The stored date's character at position i, a blank past the field's width (a foreign
// table may declare a date field narrower than eight).
char storedChar(const char* bytes, unsigned width, unsigned i) {
  return i < width ? bytes[i] : ' ';
}

// Decimal value of a run of characters as atoi reads it: leading blanks skipped, an
// optional sign, digits up to the first other character; blanks alone give 0.
long decimalValue(const char* bytes, unsigned count) {
  unsigned i = 0;
  while (i < count && bytes[i] == ' ') ++i;
  bool negative = false;
  if (i < count && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';
  long value = 0;
  for (; i < count && std::isdigit(static_cast<unsigned char>(bytes[i])); ++i)
    value = value * 10 + (bytes[i] - '0');
  return negative ? -value : value;
}

bool isTrueLetter(char c) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == 'Y' || upper == 'T';
}

// Right-aligned over the whole width, blank-filled; all '*' when the digits do not fit
// (also for a value no integer can hold).
void writeWholeNumber(char* bytes, unsigned width, double value) {
  char digits[32];
  int length = -1;
  if (std::isfinite(value) && std::fabs(value) < 1e18)
    length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  if (length < 0 || static_cast<unsigned>(length) > width) {
    std::memset(bytes, '*', width);
    return;
  }
  std::memset(bytes, ' ', width - length);
  std::memcpy(bytes + (width - length), digits, length);
}

// Every operation needs a bound accessor; an unbound one (a fresh Database's own accessor)
// is refused instead of handing the engine a null field.
void requireBound(const Field4& field) {
  if (!field.isValid()) throw DatabaseError("Attempt to access an unbound field.");
}

}  // namespace

DataField::DataField(const Field4& accessor) {
  if (accessor.isValid()) bind(Field4(accessor.data(), accessor.name()).descriptor());
}

void DataField::getText(std::string& text, StripMode stripMode) {
  requireBound(*this);
  if (type() == 'D') {
    // A null date (blanks, or the zeros other tools write) shows as the blank date.
    if (f4null(descriptor())) {
      text = "  /  /  ";
      return;
    }
    const char* bytes = ptr();
    unsigned width = len();
    const unsigned order[] = {4, 5, 8, 6, 7, 8, 2, 3};  // 8 marks a separator
    text.clear();
    for (unsigned i : order) text += i == 8 ? '/' : storedChar(bytes, width, i);
    return;
  }
  text = str();
  if (stripMode & STRIP_LEADING) text.erase(0, text.find_first_not_of(' '));
  if (stripMode & STRIP_TRAILING) {
    std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
  }
}

void DataField::assign(const char* text) {
  requireBound(*this);
  if (text != nullptr && type() == 'D' && std::strlen(text) >= 3 &&
      (text[2] == '/' || text[2] == '-')) {
    // The DOS program knew only one century: MM?DD?YY becomes 19YYMMDD. A shorter
    // text leaves blanks where its characters are missing.
    std::size_t length = std::strlen(text);
    auto at = [&](std::size_t i) { return i < length ? text[i] : ' '; };
    char stored[9] = {'1', '9', at(6), at(7), at(0), at(1), at(3), at(4), '\0'};
    storeText(stored);
    return;
  }
  storeText(text);
}

void DataField::assign(const std::string& text) { assign(text.c_str()); }

void DataField::storeText(const char* text) {
  if (text == nullptr) throw DatabaseError("Tried to assign a NULL pointer to DataField");
  requireBound(*this);
  // A memo field's bytes in the record are its block number: the text goes to the memo
  // file, as through MemoField, or the number would be overwritten by the text.
  if (type() == 'M') {
    Field4memo memo(descriptor());
    storeFieldText(memo, text);
    return;
  }
  storeFieldText(*this, text);
}

void storeFieldText(Field4& field, const char* text) {
  unsigned length = static_cast<unsigned>(std::strlen(text));
  field.changed();
  field.setLen(length);
  unsigned width = field.len();
  char* bytes = field.ptr();
  if (width == 0 || bytes == nullptr) return;
  if (length >= width) {
    std::memcpy(bytes, text, width);
  } else {
    std::memset(bytes, ' ', width);
    std::memcpy(bytes, text, length);
  }
}

void DataField::storeText(const std::string& text) { storeText(text.c_str()); }

void DataField::assignFrom(Field4& source) {
  requireBound(*this);
  requireBound(source);
  switch (type()) {
    case 'C':
    case 'D': {
      std::string text = source.str();
      assign(text.c_str());
      return;
    }
    case 'L': storeText(isTrueLetter(source.str()[0]) ? "Y" : "N"); return;
    case 'N':
    case 'F': {
      double value =
          source.type() == 'L' ? (isTrueLetter(source.str()[0]) ? 1 : 0) : source.number();
      changed();
      writeWholeNumber(ptr(), len(), value);
      return;
    }
    default: return;  // memo and the rest: nothing to convert into
  }
}

Date DataField::getDate() {
  requireBound(*this);
  if (type() != 'D') throw TextError("Cannot convert field type to RWDate");
  char stored[8];
  const char* bytes = ptr();
  unsigned width = len();
  for (unsigned i = 0; i < 8; ++i) stored[i] = storedChar(bytes, width, i);
  long year = decimalValue(stored, 4);
  long month = decimalValue(stored + 4, 2);
  long day = decimalValue(stored + 6, 2);
  if (day <= 0 || month <= 0) return Date();
  return Date(static_cast<unsigned>(day), static_cast<unsigned>(month), static_cast<int>(year));
}
