// The queue window: the list of request queues, the files, totals and estimates of the
// queue chosen at its own system's rate and limits, removing one file from it and deleting
// it.
#include "app/QueueWindow.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "app/Blanks.h"
#include "app/FileButtonLabel.h"
#include "app/RequiredChild.h"
#include "app/SystemTables.h"
#include "app/TransferEstimate.h"
#include "kit/UIW_BUTTON.h"
#include "kit/UIW_STRING.h"
#include "kit/UIW_VT_LIST.h"
#include "kit/UI_ERROR_SYSTEM.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "support/Database.h"
#include "support/FileBuffer.h"
#include "support/NumberText.h"
#include "support/OsCalls.h"
#include "support/PathLookup.h"

namespace {

const char* const QUEUE_RESOURCE = "TOV_QUEUE";

// The list buttons' flags, as the resource's buttons have them.
constexpr UIF_FLAGS LIST_BUTTON_FLAGS = BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE;
constexpr int QUEUE_BUTTON_WIDTH = 8;
constexpr int FILE_BUTTON_WIDTH = 20;

// A field's characters as stored, trailing blanks included.
std::string storedText(DataField& field) { return std::string(field.ptr(), field.len()); }

std::int64_t numberOf(Database& table, const char* fieldName) {
  return wholeNumber(table.field(fieldName).number());
}

std::string textOf(const UI_EVENT& event) {
  std::string text;
  if (event.data) event.data->Information(INFO_GET_TEXT, &text);
  return text;
}

}  // namespace

QueueWindow::QueueWindow(Database* systemTable_)
    : UIW_WINDOW((std::string("p_tov.dat~") + QUEUE_RESOURCE).c_str()), systemTable(systemTable_) {
  queueList = requiredChild<UIW_VT_LIST>(this, QUEUE_RESOURCE, "QUEUE_VT_LIST");
  fileList = requiredChild<UIW_VT_LIST>(this, QUEUE_RESOURCE, "FNAME_VT_LIST");
  queueString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "QUEUE_STRING");
  fileString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "FNAME_STRING");
  totalFilesString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "TOTAL_FILES_STRING");
  totalKbytesString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "TOTAL_KBYTES_STRING");
  kbytesLeftString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "KBYTES_LEFT_STRING");
  transferRateString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "TRANSFER_RATE_STRING");
  transferTimeString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "TRANSFER_TIME_STRING");
  timeLeftString = requiredChild<UIW_STRING>(this, QUEUE_RESOURCE, "TIME_LEFT_STRING");
  // The queue's file name is built from QUEUE_STRING, which must hold a whole system name;
  // removing a file takes its DOSNAME from FNAME_STRING, which must cut a file button's
  // label after the name. A resource file that breaks either is damaged.
  const int queueLength = queueString->MaxLength();
  if (queueLength >= 0 && queueLength < 8) {
    throw TextError("p_tov.dat~TOV_QUEUE: QUEUE_STRING keeps fewer than 8 characters.");
  }
  const int fileLength = fileString->MaxLength();
  if (fileLength < 0 || fileLength > 12) {
    throw TextError("p_tov.dat~TOV_QUEUE: FNAME_STRING keeps more than 12 characters.");
  }
  queueList->Font(FNT_FIXED_FONT);
  fileList->Font(FNT_FIXED_FONT);
  queueString->Font(FNT_FIXED_FONT);
  fileString->Font(FNT_FIXED_FONT);
  fillQueueList();
}

QueueWindow::~QueueWindow() = default;

void QueueWindow::redisplay(UIW_VT_LIST* list) {
  list->Information(INFO_CHANGED, nullptr);
  list->Event(UI_EVENT(EVENT_REDISPLAY, 0));
}

void QueueWindow::fillQueueList() {
  // Directory order, unsorted, as the DOS program lists them.
  FileBuffer search;
  search.findFirst(REQUEST_QUEUE_PATTERN);
  while (search.isValid()) {
    auto* button = new UIW_BUTTON(0, 0, QUEUE_BUTTON_WIDTH, fileButtonLabel(search.name()).c_str(),
                                  LIST_BUTTON_FLAGS, WOF_NO_FLAGS, nullptr, QUEUE_SHOW);
    button->Font(FNT_FIXED_FONT);
    queueList->Add(button);
    search.findNext();
  }
  redisplay(queueList);
}

EVENT_TYPE QueueWindow::Event(const UI_EVENT& event) {
  switch (event.type) {
    case QUEUE_REMOVE_FILE: removeFile(); return event.type;
    case QUEUE_DELETE: deleteQueue(); return event.type;
    case QUEUE_SHOW: showQueue(event); return event.type;
    case QUEUE_FILE_CHOSEN: chooseFile(event); return event.type;
    default: return UIW_WINDOW::Event(event);
  }
}

void QueueWindow::showQueue(const UI_EVENT& event) {
  if (!event.data) return;
  const std::string name = textOf(event);
  queueString->DataSet(name);
  fileString->DataSet("");
  fileList->Destroy();

  // A queue deleted after its button was made (all queues cleared in the control window
  // meanwhile) is reported and the program goes on: opening it would be an open failure,
  // which ends the program.
  const std::string fileName = requestQueueName(queueString->DataGet());
  if (!pathExists(fileName)) {
    redisplay(fileList);
    if (errorSystem) errorSystem->ReportError(windowManager, 0, fileName + " cannot be opened.");
    return;
  }

  std::int64_t count = 0;
  std::int64_t total = 0;
  Database queue(fileName, Database::defaultSettings());
  queue.open();
  while (!d4eof(queue.data)) {
    ++count;
    total += numberOf(queue, "SIZE");
    const std::string label =
        storedText(queue.field("DOSNAME")) + " " + storedText(queue.field("SIZE")) + "k";
    auto* button = new UIW_BUTTON(0, 0, FILE_BUTTON_WIDTH, literalLabel(label).c_str(),
                                  LIST_BUTTON_FLAGS, WOF_NO_FLAGS, nullptr, QUEUE_FILE_CHOSEN);
    button->Font(FNT_FIXED_FONT);
    fileList->Add(button);
    // A move that fails without reaching the end would repeat the record for ever.
    if (d4skip(queue.data, 1) < 0) break;
  }
  queue.close();

  totalFilesString->DataSet(toText(static_cast<long>(count)));
  totalKbytesString->DataSet(toText(static_cast<long>(total)));
  showEstimates(queueString->DataGet(), total);
  // Only the showing that a removal put keeps the list's place; a queue button starts at
  // its top.
  if (removedAt && event.data == queueString) keepPosition(*removedAt);
  removedAt.reset();

  redisplay(fileList);
}

std::optional<QueueWindow::SystemRates> QueueWindow::ratesOf(const std::string& queueName) {
  // The control window's lower levels, the mark and the descent read the browsed system
  // from the table's current record; the search must leave it where it stood.
  struct Restore {
    Database& table;
    long record;
    ~Restore() {
      if (table.data && record >= 1 && record <= d4recCount(table.data)) d4go(table.data, record);
    }
  } restore{*systemTable, systemTable->data ? d4recNo(systemTable->data) : 0};

  // A closed systems table raises its error here, as reading its fields would.
  if (!systemTable->data) systemTable->field("SYSTEM");
  const std::string name = stripBlanks(queueName);
  if (name.empty()) return std::nullopt;
  d4top(systemTable->data);
  bool missing = systemTable->find("SYSTEM", name, false);
  // A queue file that differs from its system's name only in case (made where names were
  // not yet upper-cased) still belongs to it.
  if (missing) {
    d4top(systemTable->data);
    missing = systemTable->find("SYSTEM", name, true);
  }
  if (missing) return std::nullopt;
  SystemRates rates;
  rates.bps = numberOf(*systemTable, "BPS");
  systemTable->field("BPS").getText(rates.rateText, DataField::STRIP_BOTH);
  rates.bpd = numberOf(*systemTable, "BPD");
  rates.mpc = numberOf(*systemTable, "MPC");
  return rates;
}

void QueueWindow::showEstimates(const std::string& queueName, std::int64_t total) {
  // The figures are those of the queue's own system, whatever system the control window
  // stands on: a caller plans the call to that system with them.
  const std::optional<SystemRates> rates = ratesOf(queueName);
  if (!rates) {
    for (UIW_STRING* field :
         {transferRateString, transferTimeString, kbytesLeftString, timeLeftString})
      field->DataSet(UNKNOWN_TEXT);
    return;
  }
  const std::optional<std::int64_t> minutes = transferMinutes(total, rates->bps);
  transferRateString->DataSet(rates->rateText + " bps");
  transferTimeString->DataSet(transferTimeText(minutes));
  kbytesLeftString->DataSet(kbytesLeftText(rates->bpd, total));
  timeLeftString->DataSet(timeLeftText(rates->mpc, minutes));
}

void QueueWindow::keepPosition(const ListPosition& position) {
  const int count = static_cast<int>(fileList->children.size());
  if (count == 0 || position.index < 0) return;
  // The file after the removed one takes its place; after the last, the new last.
  auto item = fileList->children.begin();
  std::advance(item, std::min(position.index, count - 1));
  fileList->firstShown = position.firstShown;
  fileList->SetCurrent(*item);
  std::string label;
  (*item)->Information(INFO_GET_TEXT, &label);
  fileString->DataSet(label);
}

void QueueWindow::chooseFile(const UI_EVENT& event) {
  if (!event.data) return;
  // The field keeps its first 12 characters: the file's DOSNAME, blank-padded.
  fileString->DataSet(textOf(event));
}

void QueueWindow::removeFile() {
  const std::string fileName = requestQueueName(queueString->DataGet());
  if (!pathExists(fileName)) return;
  Database queue(fileName, Database::defaultSettings());
  queue.open();
  const std::string key = stripBlanks(fileString->DataGet());
  if (!queue.find("DOSNAME", key, false)) {
    // The files are listed in record order.
    removedAt = ListPosition{static_cast<int>(d4recNo(queue.data)) - 1, fileList->firstShown};
    d4delete(queue.data);
    d4pack(queue.data);
    if (eventManager) eventManager->Put(UI_EVENT(QUEUE_SHOW, 0, queueString), Q_END);
  }
  queue.close();
}

void QueueWindow::deleteQueue() {
  const std::string fileName = requestQueueName(queueString->DataGet());
  if (!pathExists(fileName)) return;
  osDelete(fileName.c_str());
  for (UIW_STRING* field :
       {queueString, fileString, totalFilesString, totalKbytesString, kbytesLeftString,
        transferRateString, transferTimeString, timeLeftString}) {
    field->DataSet("");
  }
  fileList->Destroy();
  redisplay(fileList);
  queueList->Destroy();
  fillQueueList();
}
