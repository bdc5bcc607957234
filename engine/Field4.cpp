// Fields of the current record: lookup by name and number, reading and writing the values
// the dBASE way (numbers as right-aligned text, logicals Y/N), the field classes on top, and
// the field description lists that a create takes.
#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/Engine4.h"

using namespace engine4;

namespace {

// Names are compared without case and without trailing blanks, as dBASE compared them.
std::string lookupName(const char* name) {
  std::string text = name != nullptr ? name : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int findField(DATA4* data, const char* name) {
  std::string wanted = lookupName(name);
  for (size_t i = 0; i < data->fields.size(); ++i)
    if (::strcasecmp(data->fields[i].name.c_str(), wanted.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

void reportMissing(DATA4* data, const char* name) {
  if (data->code != nullptr && data->code->errFieldName)
    report(data->code, e4fieldName, name != nullptr ? name : "");
}

// For writing: a record read in place in the map is copied into the buffer first.
char* fieldBytes(FIELD4* field) { return field->data->record.data() + field->offset; }

const char* fieldView(const FIELD4* field) { return field->data->record.view() + field->offset; }

// A null as other tools write it; text, logical and memo fields have none.
bool isNull(const FIELD4* field, const char* at) {
  const char* end = at + field->len;
  const auto blank = [&] { return std::all_of(at, end, [](char c) { return c == ' '; }); };
  switch (field->type) {
    case 'N':
    case 'F': return blank() || std::memchr(at, '*', field->len) != nullptr;
    case 'D': return blank() || std::all_of(at, end, [](char c) { return c == '0'; });
    default: return false;
  }
}

void markChanged(FIELD4* field) { field->data->changed = true; }

// Right-aligned over the whole field and blank-filled; all '*' when the text does not fit.
void putRightAligned(FIELD4* field, const char* text, size_t length) {
  char* at = fieldBytes(field);
  if (length > field->len) {
    std::memset(at, '*', field->len);
  } else {
    std::memset(at, ' ', field->len - length);
    std::memcpy(at + field->len - length, text, length);
  }
  markChanged(field);
}

void putLogical(FIELD4* field, bool value) {
  char* at = fieldBytes(field);
  std::memset(at, ' ', field->len);
  at[0] = value ? 'Y' : 'N';
  markChanged(field);
}

// The decimal number at the start of the text (blanks first allowed), nothing else: no hex,
// no infinities, as the dBASE numeric fields held them.
double decimalValue(const char* bytes, unsigned length) {
  char text[128];
  unsigned n = length < 127 ? length : 127;
  unsigned at = 0;
  while (at < n && bytes[at] == ' ') ++at;
  unsigned used = 0;
  auto take = [&](char c) {
    text[used++] = c;
    ++at;
  };
  if (at < n && (bytes[at] == '-' || bytes[at] == '+')) take(bytes[at]);
  bool digits = false;
  uint64_t whole = 0;
  unsigned wholeDigits = 0;
  while (at < n && bytes[at] >= '0' && bytes[at] <= '9') {
    whole = whole * 10 + static_cast<uint64_t>(bytes[at] - '0');
    ++wholeDigits;
    take(bytes[at]);
    digits = true;
  }
  // A whole number of up to 15 digits is exact in a double: strtod, which a scan would call
  // for every numeric field of every record, could give nothing else.
  const bool fraction = at < n && bytes[at] == '.';
  const bool exponent = at + 1 < n && (bytes[at] == 'e' || bytes[at] == 'E');
  if (digits && !fraction && !exponent && wholeDigits <= 15) {
    const double value = static_cast<double>(whole);
    return used > wholeDigits && text[0] == '-' ? -value : value;
  }
  if (fraction) {
    take('.');
    while (at < n && bytes[at] >= '0' && bytes[at] <= '9') {
      take(bytes[at]);
      digits = true;
    }
  }
  if (!digits) return 0.0;
  if (at + 1 < n && (bytes[at] == 'e' || bytes[at] == 'E')) {
    unsigned mark = used;
    unsigned markAt = at;
    take('e');
    if (at < n && (bytes[at] == '-' || bytes[at] == '+')) take(bytes[at]);
    bool exponentDigits = false;
    while (at < n && bytes[at] >= '0' && bytes[at] <= '9') {
      take(bytes[at]);
      exponentDigits = true;
    }
    if (!exponentDigits) {
      used = mark;
      at = markAt;
    }
  }
  text[used] = '\0';
  return std::strtod(text, nullptr);
}

char sharedText[256];

}  // namespace

FIELD4* d4field(DATA4* data, const char* name) {
  if (data == nullptr) return nullptr;
  int index = findField(data, name);
  if (index < 0) {
    reportMissing(data, name);
    return nullptr;
  }
  return &data->fields[static_cast<size_t>(index)];
}

int d4fieldNumber(DATA4* data, const char* name) {
  if (data == nullptr) return -1;
  int index = findField(data, name);
  if (index < 0) {
    reportMissing(data, name);
    return -1;
  }
  return index + 1;
}

FIELD4* d4fieldJ(DATA4* data, int number) {
  if (data == nullptr || number < 1 || static_cast<size_t>(number) > data->fields.size())
    return nullptr;
  return &data->fields[static_cast<size_t>(number - 1)];
}

int d4numFields(DATA4* data) {
  return data != nullptr ? static_cast<int>(data->fields.size()) : -1;
}

const char* f4name(FIELD4* field) { return field != nullptr ? field->name.c_str() : ""; }

char f4type(FIELD4* field) {
  if (field == nullptr) return '\0';
  return field->type == 'F' ? 'N' : field->type;
}

char* f4ptr(FIELD4* field) {
  if (field == nullptr) return nullptr;
  field->data->recordExposed = true;
  return fieldBytes(field);
}

unsigned f4len(FIELD4* field) { return field != nullptr ? field->len : 0; }

int f4decimals(FIELD4* field) { return field != nullptr ? static_cast<int>(field->dec) : 0; }

DATA4* f4data(FIELD4* field) { return field != nullptr ? field->data : nullptr; }

void f4assign(FIELD4* field, const char* text) {
  f4assignN(field, text, text != nullptr ? static_cast<unsigned>(std::strlen(text)) : 0);
}

void f4assignN(FIELD4* field, const char* text, unsigned length) {
  if (field == nullptr) return;
  char* at = fieldBytes(field);
  unsigned n = text == nullptr ? 0 : (length < field->len ? length : field->len);
  if (n > 0) std::memcpy(at, text, n);
  std::memset(at + n, ' ', field->len - n);
  markChanged(field);
}

void f4assignChar(FIELD4* field, int character) {
  if (field == nullptr) return;
  char* at = fieldBytes(field);
  std::memset(at, ' ', field->len);
  at[0] = static_cast<char>(character);
  markChanged(field);
}

void f4assignLong(FIELD4* field, long value) {
  if (field == nullptr) return;
  if (field->type == 'L') return putLogical(field, value != 0);
  char text[32];
  int n = std::snprintf(text, sizeof text, "%ld", value);
  putRightAligned(field, text, static_cast<size_t>(n));
}

void f4assignDouble(FIELD4* field, double value) {
  if (field == nullptr) return;
  if (field->type == 'L') return putLogical(field, value != 0.0);
  if (!std::isfinite(value)) {
    // No dBASE number spells an infinity: it does not fit, like any number too wide.
    putRightAligned(field, "", field->len + 1u);
    return;
  }
  char text[400];
  int decimals = field->type == 'C' ? 0 : static_cast<int>(field->dec);
  int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) n = static_cast<int>(field->len) + 1;
  putRightAligned(field, text, static_cast<size_t>(n));
}

void f4blank(FIELD4* field) {
  if (field == nullptr) return;
  std::memset(fieldBytes(field), ' ', field->len);
  if (field->type == 'M') {
    field->memoText.clear();
    field->memoLoaded = true;
    field->memoChanged = true;
  }
  markChanged(field);
}

int f4null(FIELD4* field) {
  if (field == nullptr) return 0;
  const bool null = isNull(field, fieldView(field));
  if (!recordReadable(field->data)) return f4null(field);
  return null ? 1 : 0;
}

double f4double(FIELD4* field) {
  if (field == nullptr) return 0.0;
  const char* at = fieldView(field);
  // Other tools (GDAL) write a null number as asterisks: no digits of it are a value.
  const bool asterisks =
      (field->type == 'N' || field->type == 'F') && std::memchr(at, '*', field->len) != nullptr;
  const double value = asterisks ? 0.0 : decimalValue(at, field->len);
  if (!recordReadable(field->data)) return f4double(field);
  return value;
}

long f4long(FIELD4* field) {
  double value = f4double(field);
  if (value >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  if (value <= static_cast<double>(LONG_MIN)) return LONG_MIN;
  return static_cast<long>(value);
}

int f4true(FIELD4* field) {
  if (field == nullptr || field->len == 0) return 0;
  const char c = fieldView(field)[0];
  if (!recordReadable(field->data)) return f4true(field);
  return c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

namespace {

// Any field's text: the copy into the shared buffer, a null as blanks.
const char* textOf(FIELD4* field) {
  if (field == nullptr) {
    sharedText[0] = '\0';
    return sharedText;
  }
  size_t n = field->len < sizeof sharedText - 1 ? field->len : sizeof sharedText - 1;
  const char* at = fieldView(field);
  // A null shows as blanks, not as the asterisks or zeros it is written with.
  if (isNull(field, at))
    std::memset(sharedText, ' ', n);
  else
    std::memcpy(sharedText, at, n);
  sharedText[n] = '\0';
  if (!recordReadable(field->data)) return textOf(field);
  return sharedText;
}

}  // namespace

// A random read asks for one short text field: its path is kept to a few instructions, as
// the reads of the following records wait behind them for the memory they need.
const char* f4str(FIELD4* field) {
  if (field == nullptr || field->type != 'C' || field->len < 8 || field->len > 16)
    return textOf(field);
  const size_t n = field->len;
  const char* at = fieldView(field);
  // Two overlapping word copies: memcpy's call would cost more than the copy.
  uint64_t head, tail;
  std::memcpy(&head, at, 8);
  std::memcpy(&tail, at + n - 8, 8);
  std::memcpy(sharedText, &head, 8);
  std::memcpy(sharedText + n - 8, &tail, 8);
  sharedText[n] = '\0';
  if (!recordReadable(field->data)) return textOf(field);
  return sharedText;
}

const char* f4memoStr(FIELD4* field) {
  if (field == nullptr || field->type != 'M') return f4str(field);
  loadMemo(field);
  return field->memoText.c_str();
}

unsigned f4memoLen(FIELD4* field) {
  if (field == nullptr) return 0;
  if (field->type != 'M') return field->len;
  loadMemo(field);
  return static_cast<unsigned>(field->memoText.size());
}

int f4memoAssign(FIELD4* field, const char* text) {
  return f4memoAssignN(field, text, text != nullptr ? static_cast<unsigned>(std::strlen(text)) : 0);
}

int f4memoAssignN(FIELD4* field, const char* text, unsigned length) {
  if (field == nullptr) return -1;
  if (field->type != 'M') {
    f4assignN(field, text, length);
    return 0;
  }
  field->memoText.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
  field->memoLoaded = true;
  field->memoChanged = true;
  markChanged(field);
  return 0;
}

int f4memoSetLen(FIELD4* field, unsigned length) {
  if (field == nullptr) return -1;
  if (field->type != 'M') return 0;
  loadMemo(field);
  field->memoText.resize(length, ' ');
  field->memoChanged = true;
  markChanged(field);
  return 0;
}

char* f4memoPtr(FIELD4* field) {
  if (field == nullptr) return nullptr;
  if (field->type != 'M') return f4ptr(field);
  loadMemo(field);
  return field->memoText.data();
}

// The field classes.

Field4::Field4(DATA4* data, const char* name) : fieldDescriptor(d4field(data, name)) {}
Field4::Field4(DATA4* data, int number) : fieldDescriptor(d4fieldJ(data, number)) {}

const char* Field4::name() const { return f4name(fieldDescriptor); }
char Field4::type() const { return f4type(fieldDescriptor); }
DATA4* Field4::data() const { return f4data(fieldDescriptor); }
void Field4::assign(const char* text) { f4assign(fieldDescriptor, text); }
void Field4::assignLong(long value) { f4assignLong(fieldDescriptor, value); }
void Field4::assignDouble(double value) { f4assignDouble(fieldDescriptor, value); }
double Field4::number() const { return f4double(fieldDescriptor); }
void Field4::changed() {
  if (fieldDescriptor != nullptr) d4changed(fieldDescriptor->data, 1);
}
int Field4::decimals() const { return f4decimals(fieldDescriptor); }
unsigned Field4::len() const { return f4len(fieldDescriptor); }
unsigned Field4::maximum() const { return f4len(fieldDescriptor); }
char* Field4::ptr() { return f4ptr(fieldDescriptor); }
const char* Field4::str() { return f4str(fieldDescriptor); }
int Field4::setLen(unsigned) { return 0; }
int Field4::setMax(unsigned) { return 0; }

Field4memo::Field4memo(DATA4* data, const char* name) : Field4(data, name) {}
void Field4memo::changed() {
  if (fieldDescriptor == nullptr) return;
  if (fieldDescriptor->type == 'M') {
    loadMemo(fieldDescriptor);
    fieldDescriptor->memoChanged = true;
  }
  d4changed(fieldDescriptor->data, 1);
}
unsigned Field4memo::len() const { return f4memoLen(fieldDescriptor); }
unsigned Field4memo::maximum() const { return f4memoLen(fieldDescriptor); }
char* Field4memo::ptr() { return f4memoPtr(fieldDescriptor); }
const char* Field4memo::str() { return f4memoStr(fieldDescriptor); }
int Field4memo::setLen(unsigned length) { return f4memoSetLen(fieldDescriptor, length); }
int Field4memo::setMax(unsigned) { return 0; }

// Field description lists.

struct Field4info::Impl {
  std::deque<std::string> names;  // a deque keeps the names where the list points at them
  std::vector<FIELD4INFO> list{FIELD4INFO{nullptr, 0, 0, 0}};
};

Field4info::Field4info(CODE4&) : impl(new Impl) {}
Field4info::~Field4info() { delete impl; }

int Field4info::add(const char* name, char type, int len, int dec) {
  if (name == nullptr) return -1;
  impl->names.emplace_back(name);
  impl->list.back() =
      FIELD4INFO{impl->names.back().c_str(), type, static_cast<unsigned short>(len < 0 ? 0 : len),
                 static_cast<unsigned short>(dec < 0 ? 0 : dec)};
  impl->list.push_back(FIELD4INFO{nullptr, 0, 0, 0});
  return 0;
}

int Field4info::add(FIELD4* field) {
  if (field == nullptr) return -1;
  return add(field->name.c_str(), field->type, static_cast<int>(field->len),
             static_cast<int>(field->dec));
}

int Field4info::numFields() const { return static_cast<int>(impl->list.size()) - 1; }
const FIELD4INFO* Field4info::fields() const { return impl->list.data(); }
