// The dictionary table window: the table synced with its dictionary and opened, the number
// of rows, the header of column prompts, the row of controls and the three scroll bars.
#include "forms/DataTable.h"

#include <algorithm>
#include <climits>

#include "forms/DataTableRecord.h"
#include "forms/FieldDictionary.h"
#include "kit/UIW_PROMPT.h"
#include "kit/UIW_SCROLL_BAR.h"
#include "kit/UIW_TABLE_HEADER.h"
#include "support/TextError.h"

namespace {

void closeQuietly(Database& table) {
  try {
    table.close();
  } catch (const TextError&) {
    // Dropped: there is nobody to tell while the window goes away.
  }
}

}  // namespace

DataTable::DataTable(const char* fileName, int left, int top, int width, int height,
                     UIF_FLAGS woFlags_)
    : UIW_TABLE(left, top, width, height, 1, 0, -1, nullptr, 0, TBLF_NO_FLAGS,
                static_cast<UIF_FLAGS>(woFlags_ | WOF_NO_ALLOCATE_DATA)) {
  // A null file name becomes an empty one, since a std::string cannot be built from null.
  database =
      std::make_unique<Database>(fileName != nullptr ? fileName : "", Database::defaultSettings());
  // A constructor that throws never reaches its destructor, so the catch below has to close the
  // table itself before the exception passes on.
  try {
    std::int32_t rowWidth = 0;
    std::int32_t rowHeight = 0;
    std::unique_ptr<UIW_TABLE_RECORD> headerRow;
    {
      // This block ends the dictionary's life, and so closes its file, before DataTableRecord
      // opens a second FieldDictionary on the same table. syncTable leaves the described table
      // closed, which is why open follows it.
      FieldDictionary dictionary(database->fileName);
      dictionary.syncTable();
      database->open();
      const long records = d4recCount(database->data);
      // The kit takes an int: a negative count gives 0 rows, and one above INT_MAX is cut to
      // INT_MAX.
      DataSet(nullptr, static_cast<int>(std::clamp<long>(records, 0, INT_MAX)), -1);
      rowWidth = dictionary.formWidth();
      rowHeight = dictionary.formHeight();
      headerRow = std::make_unique<UIW_TABLE_RECORD>(rowWidth, 1, nullptr, WOF_NO_FLAGS);
      for (int number = 1; number <= d4numFields(database->data); ++number)
        headerRow->Add(dictionary.createColumnPrompt(static_cast<std::uint16_t>(number)));
    }
    auto header = std::make_unique<UIW_TABLE_HEADER>(THF_COLUMN_HEADER, 0, -1, nullptr, WOF_BORDER);
    header->Add(headerRow.release());
    auto row = std::make_unique<DataTableRecord>(database.get(), rowWidth, rowHeight, nullptr,
                                                 WOF_NO_FLAGS);
    constexpr UIF_FLAGS barFlags = WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION;
    auto horizontal = std::make_unique<UIW_SCROLL_BAR>(0, 0, 0, 0, SBF_HORIZONTAL, barFlags);
    auto vertical = std::make_unique<UIW_SCROLL_BAR>(0, 0, 0, 0, SBF_VERTICAL, barFlags);
    auto corner = std::make_unique<UIW_SCROLL_BAR>(0, 0, 0, 0, SBF_CORNER, barFlags);
    // Until its release each part belongs to a unique_ptr, so a throw while the parts are being
    // built frees them; from Add on the kit's table holds them.
    Add(corner.release());
    Add(vertical.release());
    Add(horizontal.release());
    Add(header.release());
    Add(row.release());
  } catch (...) {
    closeQuietly(*database);
    throw;
  }
}

DataTable::~DataTable() {
  if (database) closeQuietly(*database);
  // The row only borrows this pointer. Once it is reset, databaseOf finds no Database and raises
  // its error instead of returning a dead one.
  database.reset();
}

Database* DataTable::databaseOf(UI_WINDOW_OBJECT* control) {
  UI_WINDOW_OBJECT* row = control != nullptr ? control->parent : nullptr;
  // The expected chain is control, row, DataTable. A missing row or a grandparent of another class
  // leaves table null.
  auto* table = row != nullptr ? dynamic_cast<DataTable*>(row->parent) : nullptr;
  if (table == nullptr || !table->database)
    throw DatabaseError("Attempt to access invalid database.");
  return table->database.get();
}
