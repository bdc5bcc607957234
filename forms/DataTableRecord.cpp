// The dictionary table's row: its controls built from the dictionary, and the row request
// that moves the table to the row's record and fills every control from it.
#include "forms/DataTableRecord.h"

#include "forms/DataTable.h"
#include "forms/FieldDictionary.h"
#include "forms/FormClasses.h"

DataTableRecord::DataTableRecord(Database* database_, int width, int height,
                                 USER_FUNCTION userFunction_, UIF_FLAGS woFlags_)
    : FormClass(width, height, userFunction_, woFlags_), database(database_) {
  if (database != nullptr) {
    FieldDictionary dictionary(database->fileName);
    for (int number = 1; number <= d4numFields(database->data); ++number)
      Add(dictionary.createControl(static_cast<std::uint16_t>(number)));
  }
  searchID = ID_DATA_TABLE_RECORD;
}

DataTableRecord::DataTableRecord(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                 const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : FormClass(0, 0, nullptr, 0) {
  DataTableRecord::Load(name, file, object, objectTable, userTable);
  InitializeClassChain<UI_WINDOW_OBJECT, UIW_WINDOW, UIW_TABLE_RECORD>();
}

EVENT_TYPE DataTableRecord::Event(const UI_EVENT& event) {
  if (event.type != EVENT_ROW_DATA) return UIW_TABLE_RECORD::Event(event);
  auto* table = dynamic_cast<DataTable*>(parent);
  database = table != nullptr ? table->database.get() : nullptr;
  // Row 0 is record 1: the rows follow the physical record order, deleted records included.
  // A failed move is not reported; on a closed table each control raises its error.
  d4go(database != nullptr ? database->data : nullptr, static_cast<long>(event.rawCode) + 1);
  for (UI_WINDOW_OBJECT* child : children) {
    UI_EVENT request(EVENT_ROW_DATA, 0);
    child->Event(request);
  }
  return EVENT_ROW_DATA;
}
