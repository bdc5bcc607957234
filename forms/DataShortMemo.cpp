// DataShortMemo: the first line of a memo field of the current record, without carriage returns.
#include "forms/DataShortMemo.h"

#include <string>

#include <new>

#include "forms/DataTable.h"
#include "forms/DictionaryValues.h"
#include "forms/FormClasses.h"
#include "support/MemoField.h"

namespace {
[[maybe_unused]] const bool registered =
    (UI_WINDOW_OBJECT::RegisterClass(ID_DATA_SHORTMEMO, &DataShortMemo::New), true);
}  // namespace

DataShortMemo::DataShortMemo(std::unique_ptr<FieldDescriptor> descriptor, std::uint16_t fieldNo_)
    : DataShortMemo(forms::describedBy(descriptor), fieldNo_) {
    descriptor.reset();
}

DataShortMemo::DataShortMemo(const FieldDescriptor& d, std::uint16_t fieldNo_)
    : UIW_STRING(d.left, d.top, d.width, nullptr, -1, d.stfFlags, d.wofFlags, nullptr), fieldNo(fieldNo_) {
    searchID = ID_DATA_SHORTMEMO;
}

DataShortMemo::DataShortMemo(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                             const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_STRING(0, 0, 0, nullptr, -1, 0, 0x804, nullptr) {
    fieldNo = 0;
    DataShortMemo::Load(name, file, object, objectTable, userTable);
    // Each level of the kit chain sets its own identifiers again, then the class's own.
    UI_WINDOW_OBJECT::Information(INFO_INITIALIZE_CLASS, nullptr, 0);
    UIW_STRING::Information(INFO_INITIALIZE_CLASS, nullptr, 0);
    searchID = ID_DATA_SHORTMEMO;
    UIW_STRING::DataSet(text, -1);
}

DataShortMemo::~DataShortMemo() = default;

EVENT_TYPE DataShortMemo::Event(const UI_EVENT& event) {
    if (event.type != EVENT_ROW_DATA) return UIW_STRING::Event(event);
    MemoField memo(DataTable::databaseOf(this)->field(fieldNo));
    std::string text = memo.str();
    const std::string::size_type lineFeed = text.find('\n');
    if (lineFeed != std::string::npos) text.erase(lineFeed);
    std::erase(text, '\r');
    UIW_STRING::DataSet(text, static_cast<int>(text.size()));
    return EVENT_ROW_DATA;
}

UI_NEW_FUNCTION DataShortMemo::NewFunction() {
    return &DataShortMemo::New;
}

void DataShortMemo::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                         const UI_ITEM* objectTable, const UI_ITEM* userTable) {
    UIW_STRING::Load(name, file, object, objectTable, userTable);
    if (object) object->Load(&fieldNo);
}

void DataShortMemo::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                          const UI_ITEM* objectTable, const UI_ITEM* userTable) {
    UIW_STRING::Store(name, file, object, objectTable, userTable);
    if (object) object->Store(fieldNo);
}

UI_WINDOW_OBJECT* DataShortMemo::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                     const UI_ITEM* objectTable, const UI_ITEM* userTable) {
    return new (std::nothrow) DataShortMemo(name, file, object, objectTable, userTable);
}
