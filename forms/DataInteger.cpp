// DataInteger: the whole number of a field of the current record (a logical field as 1 or 0).
#include "forms/DataInteger.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/DataField.h"

namespace {

// The field's number as decimal text: leading white space, an optional sign, then digits up
// to the first other character, over at most its first 127 bytes; kept within an int.
int leadingInteger(DataField& field) {
  char buffer[128];
  const std::size_t length = std::min<std::size_t>(field.len(), sizeof buffer - 1);
  std::memcpy(buffer, field.ptr(), length);
  buffer[length] = '\0';
  errno = 0;
  long long number = std::strtoll(buffer, nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

}  // namespace

DataInteger::DataInteger(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataInteger(forms::describedBy(descriptor), fieldNo_) {
  descriptor.reset();
}

DataInteger::DataInteger(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : DataControl(d.left, d.top, d.width, nullptr, d.range.c_str(), d.nmfFlags, d.wofFlags,
                  nullptr) {
  fieldNo = fieldNo_;
  searchID = ID_DATA_INTEGER;
}

DataInteger::DataInteger(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                         const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : DataControl(0, 0, 0, nullptr, nullptr, 0, WOF_BORDER | WOF_AUTO_CLEAR, nullptr) {
  DataInteger::Load(name, file, object, objectTable, userTable);
  InitializeClassChain<UI_WINDOW_OBJECT, UIW_STRING, UIW_INTEGER>();
}

EVENT_TYPE DataInteger::Event(const UI_EVENT& event) {
  if (event.type != EVENT_ROW_DATA) return UIW_INTEGER::Event(event);
  DataField field(DataTable::databaseOf(this)->field(fieldNo));
  value = field.type() == 'L' ? (forms::isTrueLetter(forms::firstByte(field)) ? 1 : 0)
                              : leadingInteger(field);
  UIW_INTEGER::DataSet(&value);
  return EVENT_ROW_DATA;
}
