// The browse list: construction of the kit table with its row template, header and scroll
// bars, the row texts of the four levels, the row function that the kit calls, and the mark
// operation: the file entry under the selected row (stepping back over description lines),
// the system's request queue created when missing, a file already queued refused, otherwise
// appended with its disk, area and directory file.
#include "app/BrowseTable.h"

#include <cctype>
#include <memory>

#include "app/Blanks.h"
#include "app/ControlWindow.h"
#include "app/PacketFormat.h"
#include "app/SystemTables.h"
#include "kit/UIW_PROMPT.h"
#include "kit/UIW_SCROLL_BAR.h"
#include "kit/UIW_STRING.h"
#include "kit/UIW_TABLE_HEADER.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "kit/UI_ERROR_SYSTEM.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "support/Database.h"
#include "support/PathLookup.h"

const char* const ALREADY_QUEUED_TEXT = "The file selected is already in the request queue.";

std::string BrowseTable::rowText;

namespace {

constexpr std::size_t DESCRIPTION_COLUMNS = 46;
constexpr std::size_t CONTINUATION_INDENT = 31;

std::string stripped(Database& table, const char* name) {
  std::string text;
  table.field(name).getText(text, DataField::STRIP_BOTH);
  return text;
}

std::string asStored(Database& table, const char* name) {
  std::string text;
  table.field(name).getText(text, DataField::STRIP_NONE);
  return text;
}

std::string cutDescription(const std::string& desc) { return desc.substr(0, DESCRIPTION_COLUMNS); }

}  // namespace

long entryTypeOf(Database& fileTable) {
  DataField& field = fileTable.field("ENTRYTYPE");
  if (field.type() == 'L') {
    const char first = field.len() > 0 ? field.ptr()[0] : ' ';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
    return upper == 'Y' || upper == 'T' ? 1 : 0;
  }
  return static_cast<long>(field.number());
}

std::string fileRowText(const std::string& dosName, const std::string& size,
                        const std::string& date, const std::string& desc) {
  return dosName + "  " + size + "k  " + date + "  " + cutDescription(desc);
}

std::string continuationRowText(const std::string& desc) {
  return std::string(CONTINUATION_INDENT, ' ') + cutDescription(desc);
}

std::string addedToQueueText(const std::string& dosName) {
  return stripBlanks(dosName) + " added to request queue.";
}

BrowseTable::BrowseTable(UIW_STRING* statusLine_, const char* prompt, int count)
    : UIW_TABLE(0, 0, 90, 7, 1, 0, -1, nullptr, count, TBLF_NO_FLAGS,
                WOF_NON_FIELD_REGION | WOF_NO_ALLOCATE_DATA),
      statusLine(statusLine_) {
  if (statusLine) savedStatus = statusLine->DataGet();

  auto* text = new UIW_STRING(0, 0, 87, "", 80, STF_NO_FLAGS, WOF_VIEW_ONLY);
  text->woAdvancedFlags |= WOAF_NON_CURRENT;
  text->stringID = "RECORD_OBJECT";
  row = new UIW_TABLE_RECORD(87, 1, &BrowseTable::rowFunction, WOF_NO_FLAGS);
  row->Add(text);

  auto* header = new UIW_TABLE_HEADER(THF_COLUMN_HEADER, 0, -1, nullptr, WOF_BORDER);
  auto* headerRow = new UIW_TABLE_RECORD(88, 1, nullptr, WOF_NO_FLAGS);
  headerRow->Add(new UIW_PROMPT(0, 0, prompt ? prompt : "", WOF_NO_FLAGS));
  header->Add(headerRow);

  const UIF_FLAGS barFlags = WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION;
  auto* horizontal = new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_HORIZONTAL, barFlags);
  auto* vertical = new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_VERTICAL, barFlags);
  auto* corner = new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_CORNER, barFlags);
  Add(corner);
  Add(vertical);
  Add(horizontal);
  Add(header);
  Add(row);
  Font(FNT_FIXED_FONT);
}

BrowseTable::~BrowseTable() {
  // While the control window deletes its children the status line, added before the list,
  // has gone already; only a list replaced by showTable (taken out of the window first)
  // puts the saved text back.
  auto* window = dynamic_cast<UIW_WINDOW*>(parent);
  if (statusLine && !(window && window->destroying)) statusLine->DataSet(savedStatus, -1);
}

ControlWindow* BrowseTable::controlWindow() const { return dynamic_cast<ControlWindow*>(parent); }

EVENT_TYPE BrowseTable::rowFunction(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
  if (!object || !object->parent) return ccode;
  auto* table = dynamic_cast<BrowseTable*>(object->parent);
  ControlWindow* window = table ? table->controlWindow() : nullptr;
  if (!window) return ccode;

  switch (ccode) {
    case EVENT_CURRENT: window->currentRow = event.rawCode + 1; break;
    case EVENT_SELECT:
      if (window->level == LEVEL_FILES) {
        table->markFile(event.rawCode);
      } else if (eventManager) {
        eventManager->Put(UI_EVENT(CONTROL_NEXT, 0), Q_END);
      }
      break;
    case EVENT_ROW_DATA: {
      Database* levelTable = nullptr;
      switch (window->level) {
        case LEVEL_SYSTEMS: levelTable = &window->systemTable; break;
        case LEVEL_AREAS: levelTable = window->areaTable; break;
        case LEVEL_DIRECTORIES: levelTable = window->directoryTable; break;
        case LEVEL_FILES: levelTable = window->fileTable; break;
        default: break;
      }
      if (!levelTable) break;
      // A closed table raises on the field read below; the move itself is not checked.
      if (levelTable->data) d4go(levelTable->data, event.rawCode + 1L);
      if (window->level == LEVEL_SYSTEMS) {
        rowText = stripped(*levelTable, "SYSTEM");
      } else if (window->level != LEVEL_FILES) {
        rowText = stripped(*levelTable, "DESC");
      } else {
        const long type = entryTypeOf(*levelTable);
        if (type == 0) {
          rowText = stripped(*levelTable, "DESC");
        } else if (type == 1) {
          const std::string dosName = asStored(*levelTable, "DOSNAME");
          const std::string size = asStored(*levelTable, "SIZE");
          const std::string date = asStored(*levelTable, "DATE");
          rowText = fileRowText(dosName, size, date, stripped(*levelTable, "DESC"));
        } else if (type == 2) {
          rowText = continuationRowText(stripped(*levelTable, "DESC"));
        }
        // Any other entry type is no line of a file list: the row shows the text built
        // last.
      }
      if (UI_WINDOW_OBJECT* field = object->Get("RECORD_OBJECT")) {
        field->Font(FNT_FIXED_FONT);
        if (UI_WINDOW_OBJECT* again = object->Get("RECORD_OBJECT"))
          again->Information(INFO_SET_TEXT, const_cast<char*>(rowText.c_str()));
      }
      break;
    }
    default: break;
  }
  return ccode;
}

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
  rowText = requestQueueName(stripped(window->systemTable, "SYSTEM"));

  // Owned here for the length of the operation; the member only names it meanwhile, so a
  // failure on the way out does not leave it pointing at a destroyed table.
  auto queue = std::make_unique<Database>(rowText, Database::defaultSettings());
  window->queueTable = queue.get();
  struct ClearSlot {
    ControlWindow* window;
    ~ClearSlot() { window->queueTable = nullptr; }
  } clearSlot{window};

  if (!pathExists(rowText)) createTable(*queue, REQUEST_QUEUE_FIELDS);
  queue->open();

  const std::string fileName = stripped(files, "DOSNAME");
  const std::string directoryFile = stripped(*window->directoryTable, "DIRFILE");

  bool found = false;
  while (!found && !d4eof(queue->data)) {
    const std::string queuedName = stripped(*queue, "DOSNAME");
    const std::string queuedDirectory = stripped(*queue, "DFILE");
    if (queuedName == fileName && queuedDirectory == directoryFile) {
      found = true;
    } else {
      d4skip(queue->data, 1);
    }
  }

  if (found) {
    if (UI_WINDOW_OBJECT::errorSystem)
      UI_WINDOW_OBJECT::errorSystem->ReportError(UI_WINDOW_OBJECT::windowManager, 0,
                                                 ALREADY_QUEUED_TEXT);
  } else {
    UI_ERROR_SYSTEM::Beep();
    d4appendStart(queue->data, 0);
    d4blank(queue->data);
    queue->field("DOSNAME").assign(asStored(files, "DOSNAME"));
    queue->field("SIZE").assign(asStored(files, "SIZE"));
    queue->field("DISKNAME").assign(asStored(*window->directoryTable, "DISKNAME"));
    queue->field("AREA").assign(asStored(*window->areaTable, "FILEAREA"));
    queue->field("DFILE").assign(asStored(*window->directoryTable, "DIRFILE"));
    d4append(queue->data);
    rowText = addedToQueueText(stripped(*queue, "DOSNAME"));
    if (statusLine) statusLine->DataSet(rowText, -1);
  }
  queue->close();
}
