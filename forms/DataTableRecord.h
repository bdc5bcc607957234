// DataTableRecord: the dictionary table's row template. It holds one data-aware control per
// visible dictionary field; each time the table shows a row it moves the table to that row's
// record and has every control show its field.
#pragma once

#include "forms/DataControl.h"
#include "forms/FormClasses.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "support/Database.h"

class DataTableRecord : public FormClass<DataTableRecord, UIW_TABLE_RECORD, ID_DATA_TABLE_RECORD> {
 public:
  // Builds the controls from the table's dictionary. The Database is borrowed.
  DataTableRecord(Database* database, int width, int height, USER_FUNCTION userFunction,
                  UIF_FLAGS woFlags);
  // From the kit's storage: the kit base's data (the controls among its children).
  DataTableRecord(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                  const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // A row request (EVENT_ROW_DATA, the row's index from 0 as raw code) shows record
  // index + 1; everything else is the kit row's.
  EVENT_TYPE Event(const UI_EVENT& event) override;

  // Borrowed; refreshed from the parent table on every row request. Not stored.
  Database* database = nullptr;
};
