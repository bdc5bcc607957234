// DataShortMemo: the first line of a memo field of the current record, without carriage returns.
#include "forms/DataShortMemo.h"

#include <string>

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/MemoField.h"

// Shows a memo's opening line in a string control. It is built either from a descriptor or from
// storage, and both ways leave fieldNo set; each row request then uses that number to read the
// memo afresh and replace the shown text.
DataShortMemo::DataShortMemo(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataShortMemo(forms::describedBy(descriptor), fieldNo_) {
  descriptor.reset();
}

DataShortMemo::DataShortMemo(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : DataControl(d.left, d.top, d.width, nullptr, -1, d.stfFlags, d.wofFlags, nullptr) {
  fieldNo = fieldNo_;
  searchID = ID_DATA_SHORTMEMO;
}

DataShortMemo::DataShortMemo(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                             const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : DataControl(0, 0, 0, nullptr, -1, 0, WOF_BORDER | WOF_AUTO_CLEAR, nullptr) {
  DataShortMemo::Load(name, file, object, objectTable, userTable);
  // Runs after Load, from the lowest kit level up, so that this class's own searchID is set last.
  InitializeClassChain<UI_WINDOW_OBJECT, UIW_STRING>();
  UIW_STRING::DataSet(text, -1);
}

EVENT_TYPE DataShortMemo::Event(const UI_EVENT& event) {
  if (event.type != EVENT_ROW_DATA) return UIW_STRING::Event(event);
  MemoField memo(DataTable::databaseOf(this)->field(fieldNo));
  std::string text = memo.str();
  const std::string::size_type lineFeed = text.find('\n');
  // "Total\r\nPaid" is cut to "Total\r", and the next step drops the carriage return. A carriage
  // return alone ends no line: "A\rB" shows as "AB".
  if (lineFeed != std::string::npos) text.erase(lineFeed);
  std::erase(text, '\r');
  UIW_STRING::DataSet(text, static_cast<int>(text.size()));
  return EVENT_ROW_DATA;
}
