// DataButton: a logical field of the current record as a button, pressed for Y or T (either case),
// raised otherwise.
#include "forms/DataButton.h"

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/DataField.h"

DataButton::DataButton(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataButton(forms::describedBy(descriptor), fieldNo_) {
  descriptor.reset();
}

DataButton::DataButton(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : DataControl(d.left, d.top, d.width, nullptr, d.btfFlags, d.wofFlags, nullptr, 0, nullptr) {
  fieldNo = fieldNo_;
  searchID = ID_DATA_BUTTON;
}

DataButton::DataButton(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : DataControl(0, 0, 0, nullptr, 0x21, WOF_JUSTIFY_CENTER, nullptr, 0, nullptr) {
  DataButton::Load(name, file, object, objectTable, userTable);
  InitializeClassChain<UI_WINDOW_OBJECT, UIW_BUTTON>();
  UIW_BUTTON::DataSet(text.c_str());
}

EVENT_TYPE DataButton::Event(const UI_EVENT& event) {
  if (event.type != EVENT_ROW_DATA) return UIW_BUTTON::Event(event);
  DataField field(DataTable::databaseOf(this)->field(fieldNo));
  // The whole status word is replaced: the down state, or nothing.
  woStatus = forms::isTrueLetter(forms::firstByte(field)) ? WOS_SELECTED : 0;
  UIW_BUTTON::DataSet(nullptr);
  return EVENT_ROW_DATA;
}
