// DataText: the whole text of a memo field of the current record, line breaks and all.
#include "forms/DataText.h"

#include <string>

#include <new>

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/MemoField.h"

namespace {
[[maybe_unused]] const bool registered =
    (UI_WINDOW_OBJECT::RegisterClass(ID_DATA_TEXT, &DataText::New), true);
}  // namespace

DataText::DataText(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataText(forms::describedBy(descriptor), fieldNo_) {
    descriptor.reset();
}

DataText::DataText(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : UIW_TEXT(d.left, d.top, d.width, d.height, nullptr, -1, 0, d.wofFlags, nullptr), fieldNo(fieldNo_) {
    searchID = ID_DATA_TEXT;
}

DataText::DataText(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
                   const UI_ITEM* userTable)
    : UIW_TEXT(0, 0, 0, 0, nullptr, -1, 1, 0x804, nullptr) {
    fieldNo = 0;
    DataText::Load(name, file, object, objectTable, userTable);
    // Each level of the kit chain sets its own identifiers again, then the class's own.
    UI_WINDOW_OBJECT::Information(INFO_INITIALIZE_CLASS, nullptr, 0);
    UIW_WINDOW::Information(INFO_INITIALIZE_CLASS, nullptr, 0);
    UIW_TEXT::Information(INFO_INITIALIZE_CLASS, nullptr, 0);
    searchID = ID_DATA_TEXT;
    UIW_TEXT::DataSet(text.c_str(), -1);
}

DataText::~DataText() = default;

EVENT_TYPE DataText::Event(const UI_EVENT& event) {
    if (event.type != EVENT_ROW_DATA) return UIW_TEXT::Event(event);
    MemoField memo(DataTable::databaseOf(this)->field(fieldNo));
    const std::string text(memo.ptr(), memo.len());
    UIW_TEXT::DataSet(text.c_str(), -1);
    return EVENT_ROW_DATA;
}

UI_NEW_FUNCTION DataText::NewFunction() {
    return &DataText::New;
}

void DataText::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
                    const UI_ITEM* userTable) {
    UIW_TEXT::Load(name, file, object, objectTable, userTable);
    if (object) object->Load(&fieldNo);
}

void DataText::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                     const UI_ITEM* objectTable, const UI_ITEM* userTable) {
    UIW_TEXT::Store(name, file, object, objectTable, userTable);
    if (object) object->Store(fieldNo);
}

UI_WINDOW_OBJECT* DataText::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                const UI_ITEM* objectTable, const UI_ITEM* userTable) {
    return new (std::nothrow) DataText(name, file, object, objectTable, userTable);
}
