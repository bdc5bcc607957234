// DataDate: a date field of the current record in the date control's own date value.
#include "forms/DataDate.h"

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/DataField.h"

DataDate::DataDate(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataDate(forms::describedBy(descriptor), fieldNo_) {
  descriptor.reset();
}

DataDate::DataDate(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : DataControl(d.left, d.top, d.width, nullptr, d.range.c_str(), d.dtfFlags, d.wofFlags,
                  nullptr) {
  fieldNo = fieldNo_;
  searchID = ID_DATA_DATE;
}

DataDate::DataDate(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                   const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : DataControl(0, 0, 0, nullptr, nullptr, 0, WOF_BORDER | WOF_AUTO_CLEAR, nullptr) {
  DataDate::Load(name, file, object, objectTable, userTable);
  InitializeClassChain<UI_WINDOW_OBJECT, UIW_STRING, UIW_DATE>();
}

EVENT_TYPE DataDate::Event(const UI_EVENT& event) {
  if (event.type != EVENT_ROW_DATA) return UIW_DATE::Event(event);
  DataField field(DataTable::databaseOf(this)->field(fieldNo));
  // A blank or impossible date is the invalid date, whose year and month 0 show blank.
  const ::Date value = field.getDate();
  date.Import(value.year(), static_cast<int>(value.month()), static_cast<int>(value.day()), 0, 0, 0,
              0);
  UIW_DATE::DataSet(&date);
  return EVENT_ROW_DATA;
}
