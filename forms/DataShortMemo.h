// DataShortMemo: shows the first line of a memo field of the current record, without carriage
// returns, inside the dictionary table window's row. Built from a dictionary record or from the
// kit's storage; it never writes a value back to the table.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/DataControl.h"
#include "forms/FieldDescriptor.h"
#include "forms/FormClasses.h"
#include "kit/UIW_STRING.h"

class DataShortMemo : public DataControl<DataShortMemo, UIW_STRING, ID_DATA_SHORTMEMO> {
 public:
  // Takes the descriptor and destroys it before returning; the kit base copies what it keeps.
  DataShortMemo(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo);
  // From the kit's storage: the kit base's data, then the field number.
  DataShortMemo(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // A row request (EVENT_ROW_DATA) shows the field of the table's current record; every
  // other event is the kit base's.
  EVENT_TYPE Event(const UI_EVENT& event) override;

 private:
  DataShortMemo(const FieldDescriptor& descriptor, std::uint16_t fieldNo);
};
