// The request queue table and the mark operation: the file entry under the selected row
// (stepping back over description lines), the system's queue created when missing, a file
// already queued refused, otherwise appended with its disk, area and directory file.
#include "app/RequestQueue.h"

#include <memory>

#include "app/BrowseTable.h"
#include "app/ControlWindow.h"
#include "app/PacketFormat.h"
#include "kit/UIW_STRING.h"
#include "kit/UI_ERROR_SYSTEM.h"
#include "kit/UI_WINDOW_OBJECT.h"
#include "support/Database.h"
#include "support/PathLookup.h"

const char* const ALREADY_QUEUED_TEXT = "The file selected is already in the request queue.";

namespace {

std::string strippedText(Database& table, const char* name) {
  std::string text;
  table.field(name).getText(text, DataField::STRIP_BOTH);
  return text;
}

std::string storedText(Database& table, const char* name) {
  std::string text;
  table.field(name).getText(text, DataField::STRIP_NONE);
  return text;
}

std::string stripBoth(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string requestQueueName(const std::string& systemName) { return stripBoth(systemName) + ".REQ"; }

void addRequestQueueFields(Database& queueTable) {
  queueTable.addField("DOSNAME", 'C', 12, 0);
  queueTable.addField("SIZE", 'N', 4, 0);
  queueTable.addField("DISKNAME", 'C', 12, 0);
  queueTable.addField("AREA", 'C', 8, 0);
  queueTable.addField("DFILE", 'C', 8, 0);
}

std::string addedToQueueText(const std::string& dosName) { return stripBoth(dosName) + " added to request queue."; }

void BrowseTable::markFile(int rowNumber) {
  ControlWindow* window = controlWindow();
  if (!window || !window->fileTable) return;
  Database& files = *window->fileTable;
  if (files.data) d4go(files.data, rowNumber + 1L);

  long type = entryTypeOf(files);
  while (type == FILE_ENTRY_MORE && d4recNo(files.data) > 1) {
    d4skip(files.data, -1);
    type = entryTypeOf(files);
  }
  if (type != FILE_ENTRY_FILE) return;

  // The upper tables must stand on the browsed system, area and directory; an import
  // finished meanwhile leaves the systems table on its first record.
  window->restoreBrowsedSystem();
  rowText = requestQueueName(strippedText(window->systemTable, "SYSTEM"));

  // Owned here for the length of the operation; the member only names it meanwhile, so a
  // failure on the way out does not leave it pointing at a destroyed table.
  auto queue = std::make_unique<Database>(rowText, Database::defaultSettings());
  window->queueTable = queue.get();
  struct ClearSlot {
    ControlWindow* window;
    ~ClearSlot() { window->queueTable = nullptr; }
  } clearSlot{window};

  if (!pathExists(rowText)) {
    addRequestQueueFields(*queue);
    queue->create();
  }
  queue->open();

  const std::string fileName = strippedText(files, "DOSNAME");
  const std::string directoryFile = strippedText(*window->directoryTable, "DIRFILE");

  bool found = false;
  while (!found && !d4eof(queue->data)) {
    const std::string queuedName = strippedText(*queue, "DOSNAME");
    const std::string queuedDirectory = strippedText(*queue, "DFILE");
    if (queuedName == fileName && queuedDirectory == directoryFile) {
      found = true;
    } else {
      d4skip(queue->data, 1);
    }
  }

  if (found) {
    if (UI_WINDOW_OBJECT::errorSystem)
      UI_WINDOW_OBJECT::errorSystem->ReportError(UI_WINDOW_OBJECT::windowManager, 0, ALREADY_QUEUED_TEXT);
  } else {
    UI_ERROR_SYSTEM::Beep();
    d4appendStart(queue->data, 0);
    d4blank(queue->data);
    queue->field("DOSNAME").assign(storedText(files, "DOSNAME"));
    queue->field("SIZE").assign(storedText(files, "SIZE"));
    queue->field("DISKNAME").assign(storedText(*window->directoryTable, "DISKNAME"));
    queue->field("AREA").assign(storedText(*window->areaTable, "FILEAREA"));
    queue->field("DFILE").assign(storedText(*window->directoryTable, "DIRFILE"));
    d4append(queue->data);
    rowText = addedToQueueText(strippedText(*queue, "DOSNAME"));
    if (statusLine) statusLine->DataSet(rowText, -1);
  }
  queue->close();
}
