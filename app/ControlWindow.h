// The control window: the program's main window. It owns the systems and settings tables and
// the open table of each browse level (file areas, directories, files), shows the browse
// list and the status line, and handles the control window's program events: start-up, the
// end of an import, descending and climbing the levels, the import, queue and about
// windows, clearing every request queue and marking a file.
#pragma once

#include <cstdint>
#include <string>

#include "kit/UIW_WINDOW.h"
#include "kit/UI_EVENT.h"
#include "support/Database.h"

class BrowseTable;
class UIW_STRING;

// Program events of the control window.
constexpr EVENT_TYPE CONTROL_START = 10000;
constexpr EVENT_TYPE CONTROL_IMPORT_DONE = 10001;
constexpr EVENT_TYPE CONTROL_IMPORT = 10010;
constexpr EVENT_TYPE CONTROL_ABOUT = 10011;
constexpr EVENT_TYPE CONTROL_NEXT = 10012;
constexpr EVENT_TYPE CONTROL_PREVIOUS = 10013;
constexpr EVENT_TYPE CONTROL_QUEUES = 10014;
constexpr EVENT_TYPE CONTROL_CLEAR_QUEUES = 10015;
constexpr EVENT_TYPE CONTROL_MARK = 10016;

// Browse levels.
constexpr std::uint8_t LEVEL_SYSTEMS = 0;
constexpr std::uint8_t LEVEL_AREAS = 1;
constexpr std::uint8_t LEVEL_DIRECTORIES = 2;
constexpr std::uint8_t LEVEL_FILES = 3;

// The largest record count that a list of levels 1 to 3 may show; the systems list has no
// limit.
constexpr long MAX_LIST_ROWS = 1500;

class ControlWindow : public UIW_WINDOW {
 public:
  // Built from "p_tov.dat~TOV_CONTROL"; no table is opened until CONTROL_START.
  ControlWindow();
  // Closes the systems table and drops a failure of that close; the level tables are left
  // open for the engine settings object, which closes them at program end (their Database
  // handles, which close nothing when destroyed, are deleted).
  ~ControlWindow() override;

  EVENT_TYPE Event(const UI_EVENT& event) override;

  // Replaces the browse list by a new one for `level` with `rowCount` rows.
  void showTable();
  // Opens the table at path into the slot (areaTable, directoryTable or fileTable) and, when
  // it has 1 to MAX_LIST_ROWS records, shows it as newLevel; otherwise reports why and
  // closes it again.
  void openLevel(Database*& slot, std::uint8_t newLevel, const std::string& path);

  // The browse list, the mark operation and the import and queue windows work on these
  // directly.
  Database systemTable;
  Database settingsTable;
  Database* areaTable = nullptr;
  Database* directoryTable = nullptr;
  Database* fileTable = nullptr;
  Database* queueTable = nullptr;
  std::uint8_t level = LEVEL_SYSTEMS;
  std::int32_t currentRow = 0;
  std::int32_t rowCount = 0;
  UIW_STRING* statusLine = nullptr;
  BrowseTable* browseTable = nullptr;
  // The record number of the system that the descent from the systems level went to. An
  // import closes and reopens the systems table, which leaves it on its first record; the
  // lower levels, the mark and the queue window read the browsed system from the table's
  // current record, so the window moves it back there (record numbers survive an import,
  // which only appends systems).
  long browsedSystem = 0;

  // Moves the systems table back to the browsed system while a lower level is shown.
  void restoreBrowsedSystem();

 private:
  void start();
  void importDone();
  void next();
  void previous();
  void clearQueues();
  void mark();
  void about();
  // The text of SYSTEM of the systems table's current record, stripped at both ends.
  std::string currentSystemName();
};

// A message box: a beep, then a modal message window with the title, the icon "ASTERISK"
// and one OK button, deleted once answered.
void messageBox(const char* title, const char* text);
