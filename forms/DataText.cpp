// DataText: the whole text of a memo field of the current record, line breaks and all.
#include "forms/DataText.h"

#include <string>

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/MemoField.h"

DataText::DataText(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataText(forms::describedBy(descriptor), fieldNo_) {
  // Freed only after the delegated constructor has copied out the position, size and flags it
  // needs.
  descriptor.reset();
}

DataText::DataText(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : DataControl(d.left, d.top, d.width, d.height, nullptr, -1, 0, d.wofFlags, nullptr) {
  fieldNo = fieldNo_;
  searchID = ID_DATA_TEXT;
}

DataText::DataText(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                   const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : DataControl(0, 0, 0, 0, nullptr, -1, 1, WOF_BORDER | WOF_AUTO_CLEAR, nullptr) {
  // The zeros and flags given to the base are placeholders until Load has run; DataSet below then
  // receives the loaded text.
  DataText::Load(name, file, object, objectTable, userTable);
  InitializeClassChain<UI_WINDOW_OBJECT, UIW_WINDOW, UIW_TEXT>();
  UIW_TEXT::DataSet(text.c_str(), -1);
}

EVENT_TYPE DataText::Event(const UI_EVENT& event) {
  if (event.type != EVENT_ROW_DATA) return UIW_TEXT::Event(event);
  // A control outside a DataTable row makes databaseOf throw here, before the shown text is
  // touched.
  MemoField memo(DataTable::databaseOf(this)->field(fieldNo));
  // The memo is copied by its length, which gives a terminated string for DataSet; the kit sees it
  // up to the first zero byte, if the memo holds one.
  const std::string text(memo.ptr(), memo.len());
  UIW_TEXT::DataSet(text.c_str(), -1);
  return EVENT_ROW_DATA;
}
