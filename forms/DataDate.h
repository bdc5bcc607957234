// DataDate: shows a date field of the current record in the date control's own date value,
// inside the dictionary table window's row. Built from a dictionary record or from the kit's
// storage; it never writes a value back to the table.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/FieldDescriptor.h"
#include "kit/UIW_DATE.h"

class DataDate : public UIW_DATE {
public:
    // Takes the descriptor and destroys it before returning; the kit base copies what it keeps.
    DataDate(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo);
    // From the kit's storage: the kit base's data, then the field number.
    DataDate(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
             const UI_ITEM* userTable);
    ~DataDate() override;

    // A row request (EVENT_ROW_DATA) shows the field of the table's current record; every
    // other event is the kit base's.
    EVENT_TYPE Event(const UI_EVENT& event) override;
    UI_NEW_FUNCTION NewFunction() override;
    void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
              const UI_ITEM* userTable) override;
    void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
               const UI_ITEM* userTable) override;
    // NULL when no memory is left.
    static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                 const UI_ITEM* objectTable, const UI_ITEM* userTable);

    // The shown field's number in the table, which is also its dictionary record's number.
    std::uint16_t fieldNo = 0;

private:
    DataDate(const FieldDescriptor& descriptor, std::uint16_t fieldNo);
};
