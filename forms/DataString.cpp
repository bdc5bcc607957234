// DataString: a field of the current record as its stored text, trailing blanks kept.
#include "forms/DataString.h"

#include <string>

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/DataField.h"

DataString::DataString(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataString(forms::describedBy(descriptor), fieldNo_) {
  // The delegated constructor has finished reading the descriptor through a reference, so it can
  // go now. A null one never gets this far: describedBy throws before the kit base is built.
  descriptor.reset();
}

DataString::DataString(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : DataControl(d.left, d.top, d.width, nullptr, d.width, d.stfFlags, d.wofFlags, nullptr) {
  fieldNo = fieldNo_;
  searchID = ID_DATA_STRING;
}

DataString::DataString(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : DataControl(0, 0, 0, nullptr, -1, 0, WOF_BORDER | WOF_AUTO_CLEAR, nullptr) {
  // Load has to run before DataSet, which is handed the text member as it stands after loading.
  DataString::Load(name, file, object, objectTable, userTable);
  InitializeClassChain<UI_WINDOW_OBJECT, UIW_STRING>();
  UIW_STRING::DataSet(text, -1);
}

EVENT_TYPE DataString::Event(const UI_EVENT& event) {
  if (event.type != EVENT_ROW_DATA) return UIW_STRING::Event(event);
  // The row has already moved the table to its record, so only the field number is needed here.
  // Outside a DataTable row databaseOf throws, and the old text stays.
  DataField field(DataTable::databaseOf(this)->field(fieldNo));
  const std::string text = field.str();
  UIW_STRING::DataSet(text, -1);
  return EVENT_ROW_DATA;
}
