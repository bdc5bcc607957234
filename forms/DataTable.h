// DataTable: the dictionary table window. A kit table that owns one dBASE table, brings it in
// line with its field dictionary, and shows every record as one row of data-aware controls under
// a header of column prompts, all laid out by the dictionary.
#pragma once

#include <memory>

#include "kit/UIW_TABLE.h"
#include "support/Database.h"

class DataTable : public UIW_TABLE {
 public:
  // The table's file name (".DBF" added when it has no '.'), its place and size, and the
  // window-object flags (WOF_NO_ALLOCATE_DATA is added: the rows come from the table).
  // A failure to sync, open or read the dictionary passes out; no window is built then.
  DataTable(const char* fileName, int left, int top, int width, int height, UIF_FLAGS woFlags);
  // Closes the table; a failed close is dropped, as nothing could handle it while the kit
  // destroys its windows.
  ~DataTable() override;

  // The Database of the DataTable that holds the control's row (the control's parent's
  // parent). A control placed anywhere else finds none and raises the closed-table error.
  static Database* databaseOf(UI_WINDOW_OBJECT* control);

  std::unique_ptr<Database> database;
};
