// DataInteger: shows the whole number of a field of the current record (a logical field as 1 or
// 0), inside the dictionary table window's row. Built from a dictionary record or from the kit's
// storage; it never writes a value back to the table.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/DataControl.h"
#include "forms/FieldDescriptor.h"
#include "forms/FormClasses.h"
#include "kit/UIW_INTEGER.h"

class DataInteger : public DataControl<DataInteger, UIW_INTEGER, ID_DATA_INTEGER> {
 public:
  // Takes the descriptor and destroys it before returning; the kit base copies what it keeps.
  DataInteger(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo);
  // From the kit's storage: the kit base's data, then the field number.
  DataInteger(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
              const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // A row request (EVENT_ROW_DATA) shows the field of the table's current record; every
  // other event is the kit base's.
  EVENT_TYPE Event(const UI_EVENT& event) override;

 private:
  DataInteger(const FieldDescriptor& descriptor, std::uint16_t fieldNo);
};
