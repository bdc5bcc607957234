// The control window: start-up of the control tables, the four browse levels with their
// tables, the import, queue and about windows, clearing every queue, and marking a file
// through the browse list's row function.
#include "app/ControlWindow.h"

#include <memory>

#include "app/BrowseTable.h"
#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportWindow.h"
#include "app/QueueWindow.h"
#include "app/RequiredChild.h"
#include "app/SystemTables.h"
#include "kit/UIW_STRING.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "kit/UI_ERROR_SYSTEM.h"
#include "kit/UI_WINDOW_MANAGER.h"
#include "kit/ZAF_MESSAGE_WINDOW.h"
#include "support/DeleteFiles.h"
#include "support/PathLookup.h"
#include "support/TextError.h"

namespace {

const char* const NO_SYSTEMS_TITLE = "TOV Initialization";
const char* const NO_SYSTEMS_TEXT =
    "No systems defined; download and import\r\na .TOV packet.  See docs for details.";
const char* const IMPORT_LOG_TITLE = "Import Log";
const char* const IMPORT_LOG_TEXT =
    "Warning: ERROR.LOG was detected.  You should\r\nreview this file for errors that may have "
    "occured during\r\n"
    "import.  After you have done so, delete the file.\r\n";
const char* const IMPORT_CONFLICT_TITLE = "Import Conflict";
const char* const IMPORT_CONFLICT_TEXT =
    "This system cannot be selected\r\nuntil Import is complete.";
const char* const NEXT_TITLE = "List - Next";
const char* const NEXT_TEXT = "There is nothing below\r\nthis level in the list.";
const char* const PREVIOUS_TITLE = "List - Previous";
const char* const PREVIOUS_TEXT = "There is nothing above\r\nthis level in the list.";
const char* const LIMIT_TITLE = "TOV v1.0 Limitation";
const char* const LIMIT_TEXT =
    "TOV v1.0 cannot display more than 1500\r\nrecords in a single list; v1.1 will\r\nnot have "
    "this limitation and should\r\n"
    "be released before June 1, 1995.";
const char* const MARK_TITLE = "Mark File";
const char* const MARK_TEXT = "You must be in a file directory\r\nto mark files.  Use >> button.";
const char* const CLEAR_TITLE = "Queues - Clear all";
const char* const CLEAR_TEXT = "Do you want to delete the request\r\nqueues for all systems?";
const char* const EMPTY_TEXT = "The selected database is empty; report to sysop.";
const char* const FILES_PROMPT = "Press <enter> to add file to request queue.";
const char* const SELECT_PROMPT = "Press <enter> to select.";

// Names that come from a packet never take the browse outside the system's directory (nor
// the current one): the import makes no table for such a name. Both readings are checked,
// since a table's path is cut at its first blank: ".. X" would open the table of "..".
bool usableName(const std::string& name) {
  return isSafePathComponent(name, NameBlanks::wholeName) &&
         isSafePathComponent(name, NameBlanks::partBeforeFirst);
}

void reportEmpty() {
  if (UI_WINDOW_OBJECT::errorSystem)
    UI_WINDOW_OBJECT::errorSystem->ReportError(UI_WINDOW_OBJECT::windowManager, 0, EMPTY_TEXT);
}

void closeAndDelete(Database*& slot) {
  Database* table = slot;
  slot = nullptr;
  if (!table) return;
  std::unique_ptr<Database> owned(table);
  owned->close();
}

}  // namespace

void messageBox(const char* title, const char* text) {
  UI_ERROR_SYSTEM::Beep();
  ZAF_MESSAGE_WINDOW box(title, "ASTERISK", ZIL_MSG_OK, ZIL_MSG_OK, text);
  box.RunModal();
}

ControlWindow::ControlWindow()
    : UIW_WINDOW("p_tov.dat~TOV_CONTROL"),
      systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings()),
      settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings()) {
  statusLine = requiredChild<UIW_STRING>(this, "TOV_CONTROL", "COPYRIGHT_STRING");
}

ControlWindow::~ControlWindow() {
  // Nothing may leave a destructor; after a failure has ended the run the engine still
  // answers that failure on every close, and no handler is active at shutdown.
  try {
    systemTable.close();
  } catch (const TextError&) {
  } catch (...) {
  }
  // The level tables stay open for the engine settings object to close at program end; only
  // their handles go, which close nothing.
  delete fileTable;
  delete directoryTable;
  delete areaTable;
  fileTable = directoryTable = areaTable = nullptr;
}

std::string ControlWindow::currentSystemName() {
  std::string name;
  systemTable.field("SYSTEM").getText(name, DataField::STRIP_BOTH);
  return name;
}

void ControlWindow::restoreBrowsedSystem() {
  if (level == LEVEL_SYSTEMS || browsedSystem < 1 || !systemTable.data) return;
  if (d4recNo(systemTable.data) != browsedSystem) d4go(systemTable.data, browsedSystem);
}

void ControlWindow::showTable() {
  if (browseTable) {
    BrowseTable* old = browseTable;
    Subtract(old);
    delete old;
    browseTable = nullptr;
    Information(INFO_CHANGED, nullptr);
  }
  const char* prompt = level == LEVEL_FILES ? FILES_PROMPT : SELECT_PROMPT;
  currentRow = 1;
  browseTable = new BrowseTable(statusLine, prompt, rowCount);
  Add(browseTable);
  // Enter goes to the list at once, without a Tab first.
  SetCurrent(browseTable);
  Event(UI_EVENT(EVENT_REDISPLAY, 0));
}

void ControlWindow::openLevel(Database*& slot, std::uint8_t newLevel, const std::string& path) {
  slot = new Database(path, Database::defaultSettings());
  // A valid packet need not name every table (one with a header and no entries names
  // none): a level whose table was never written is as empty as one without records, and
  // no open failure, which would end the program.
  if (!pathExists(slot->fileName)) {
    reportEmpty();
    closeAndDelete(slot);
    return;
  }
  slot->open();
  const long count = d4recCount(slot->data);
  if (count <= 0) {
    reportEmpty();
    closeAndDelete(slot);
    return;
  }
  if (count > MAX_LIST_ROWS) {
    messageBox(LIMIT_TITLE, LIMIT_TEXT);
    closeAndDelete(slot);
    return;
  }
  rowCount = static_cast<std::int32_t>(count);
  level = newLevel;
  showTable();
}

void ControlWindow::start() {
  ControlFiles files(&systemTable, &settingsTable, statusLine);
  files.prepare();
  const long count = d4recCount(systemTable.data);
  if (count > 0) {
    rowCount = static_cast<std::int32_t>(count);
    showTable();
  } else {
    messageBox(NO_SYSTEMS_TITLE, NO_SYSTEMS_TEXT);
  }
}

void ControlWindow::importDone() {
  if (pathExists("error.log")) messageBox(IMPORT_LOG_TITLE, IMPORT_LOG_TEXT);
  const long count = systemTable.data ? d4recCount(systemTable.data) : 0;
  if (level == LEVEL_SYSTEMS && count > 0) {
    rowCount = static_cast<std::int32_t>(count);
    showTable();
  } else {
    restoreBrowsedSystem();
    Event(UI_EVENT(EVENT_REDISPLAY, 0));
  }
}

void ControlWindow::next() {
  if (!browseTable) return;
  switch (level) {
    case LEVEL_SYSTEMS: {
      d4go(systemTable.data, currentRow);
      const std::string name = currentSystemName();
      if (name == importSystemName) {
        messageBox(IMPORT_CONFLICT_TITLE, IMPORT_CONFLICT_TEXT);
        return;
      }
      if (!usableName(name)) {
        reportEmpty();
        return;
      }
      browsedSystem = currentRow;
      openLevel(areaTable, LEVEL_AREAS, areaNamesPath(name));
      return;
    }
    case LEVEL_AREAS: {
      restoreBrowsedSystem();
      d4go(areaTable->data, currentRow);
      // Without the field's padding; blanks that the name itself begins with stay.
      std::string fileArea;
      areaTable->field("FILEAREA").getText(fileArea, DataField::STRIP_TRAILING);
      const std::string system = currentSystemName();
      if (!usableName(system) || !usableName(fileArea)) {
        reportEmpty();
        return;
      }
      openLevel(directoryTable, LEVEL_DIRECTORIES, areaDirectoriesPath(system, fileArea));
      return;
    }
    case LEVEL_DIRECTORIES: {
      restoreBrowsedSystem();
      d4go(directoryTable->data, currentRow);
      std::string dirFile;
      directoryTable->field("DIRFILE").getText(dirFile, DataField::STRIP_BOTH);
      const std::string system = currentSystemName();
      // Only a name of eight characters shows the bucket byte; a shorter one opens no list.
      const char bucket = fileListBucket(dirFile);
      if (bucket == '\0' || !usableName(system) || !usableName(dirFile)) {
        reportEmpty();
        return;
      }
      openLevel(fileTable, LEVEL_FILES, fileListPath(system, dirFile, bucket));
      return;
    }
    default: messageBox(NEXT_TITLE, NEXT_TEXT); return;
  }
}

void ControlWindow::previous() {
  if (!browseTable) return;
  long count = 0;
  switch (level) {
    case LEVEL_FILES:
      closeAndDelete(fileTable);
      level = LEVEL_DIRECTORIES;
      count = d4recCount(directoryTable->data);
      break;
    case LEVEL_DIRECTORIES:
      closeAndDelete(directoryTable);
      level = LEVEL_AREAS;
      count = d4recCount(areaTable->data);
      break;
    case LEVEL_AREAS:
      closeAndDelete(areaTable);
      level = LEVEL_SYSTEMS;
      count = d4recCount(systemTable.data);
      break;
    default: messageBox(PREVIOUS_TITLE, PREVIOUS_TEXT); return;
  }
  rowCount = static_cast<std::int32_t>(count);
  showTable();
}

void ControlWindow::clearQueues() {
  UI_ERROR_SYSTEM::Beep();
  ZAF_MESSAGE_WINDOW box(CLEAR_TITLE, "QUESTION", ZIL_MSG_YES | ZIL_MSG_NO, ZIL_MSG_NO, CLEAR_TEXT);
  if (box.RunModal() == ZIL_DLG_YES) deleteFiles("", REQUEST_QUEUE_PATTERN);
}

void ControlWindow::mark() {
  if (level != LEVEL_FILES || !browseTable || !browseTable->row) {
    messageBox(MARK_TITLE, MARK_TEXT);
    return;
  }
  UI_EVENT select(EVENT_SELECT, currentRow - 1);
  BrowseTable::rowFunction(browseTable->row, select, EVENT_SELECT);
}

void ControlWindow::about() {
  if (UI_WINDOW_OBJECT* window = UI_WINDOW_OBJECT::New("p_tov.dat~TOV_ABOUT"))
    if (windowManager) windowManager->Add(window);
}

EVENT_TYPE ControlWindow::Event(const UI_EVENT& event) {
  switch (event.type) {
    case CONTROL_START: start(); return event.type;
    case CONTROL_IMPORT_DONE: importDone(); return event.type;
    case CONTROL_IMPORT:
      if (windowManager) windowManager->Add(new ImportWindow(this, &systemTable));
      return event.type;
    case CONTROL_ABOUT: about(); return event.type;
    case CONTROL_NEXT: next(); return event.type;
    case CONTROL_PREVIOUS: previous(); return event.type;
    case CONTROL_QUEUES:
      if (windowManager) windowManager->Add(new QueueWindow(&systemTable));
      return event.type;
    case CONTROL_CLEAR_QUEUES: clearQueues(); return event.type;
    case CONTROL_MARK: mark(); return event.type;
    default: return UIW_WINDOW::Event(event);
  }
}
