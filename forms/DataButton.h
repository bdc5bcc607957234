// DataButton: shows a logical field of the current record as a button, pressed for Y or T
// (either case), raised otherwise, inside the dictionary table window's row. Built from a
// dictionary record or from the kit's storage; it never writes a value back to the table.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/DataControl.h"
#include "forms/FieldDescriptor.h"
#include "forms/FormClasses.h"
#include "kit/UIW_BUTTON.h"

class DataButton : public DataControl<DataButton, UIW_BUTTON, ID_DATA_BUTTON> {
 public:
  // Takes the descriptor and destroys it before returning; the kit base copies what it keeps.
  DataButton(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo);
  // From the kit's storage: the kit base's data, then the field number.
  DataButton(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // A row request (EVENT_ROW_DATA) shows the field of the table's current record; every
  // other event is the kit base's.
  EVENT_TYPE Event(const UI_EVENT& event) override;

 private:
  DataButton(const FieldDescriptor& descriptor, std::uint16_t fieldNo);
};
