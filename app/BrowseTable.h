// The browse list: the control window's one scrolling list of systems, file areas,
// directories or file entries. It keeps no copy of the records: the kit asks the row's user
// function for each row it draws, and the function reads that record of the shown level's
// table. The same function follows the current row and answers Enter: it descends on the
// upper levels and marks the file on the file level.
#pragma once

#include <string>

#include "kit/UIW_TABLE.h"

class ControlWindow;
class UIW_STRING;
class UIW_TABLE_RECORD;

class BrowseTable : public UIW_TABLE {
 public:
  // The control window's status line (not owned), the header's prompt and the number of
  // rows (the shown level's record count).
  BrowseTable(UIW_STRING* statusLine, const char* prompt, int count);
  // Puts back the status line's text of the moment the list was built, unless the control
  // window is being destroyed and the status line may be gone already.
  ~BrowseTable() override;

  // The row template's user function: EVENT_ROW_DATA builds a row's text, EVENT_CURRENT
  // follows the current row, EVENT_SELECT descends or marks. Always answers the code.
  static EVENT_TYPE rowFunction(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);

  // Marks the file of row n (counted from 0) into the system's request queue (SystemTables.h),
  // creating the queue when it is missing.
  void markFile(int row);

  // The text built last: a row's text or a message of the mark operation.
  static std::string rowText;

  UIW_TABLE_RECORD* row = nullptr;
  UIW_STRING* statusLine = nullptr;
  std::string savedStatus;

  // The control window that shows the list, or null while the list stands alone.
  ControlWindow* controlWindow() const;
};

// The entry type of the current record of a file list: ENTRYTYPE read as a number (a
// logical field gives 1 for Y or T, else 0).
long entryTypeOf(class Database& fileTable);

// Row texts of a file list, built from the record's stored texts.
std::string fileRowText(const std::string& dosName, const std::string& size,
                        const std::string& date, const std::string& desc);
std::string continuationRowText(const std::string& desc);

// The mark's status message of a file added to a queue, and its refusal of a file queued
// already.
std::string addedToQueueText(const std::string& dosName);
extern const char* const ALREADY_QUEUED_TEXT;
