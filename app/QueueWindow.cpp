// The queue window: the list of request queues, the files, totals and estimates of the
// queue chosen, removing one file from it and deleting it.
#include "app/QueueWindow.h"

#include <cstdint>
#include <optional>
#include <string>

#include "app/FileButtonLabel.h"
#include "app/RequiredChild.h"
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

// The buttons' flags: the kit's BTF_SEND_MESSAGE with 0x040 and 0x001.
constexpr UIF_FLAGS LIST_BUTTON_FLAGS = 0x241;
constexpr int QUEUE_BUTTON_WIDTH = 8;
constexpr int FILE_BUTTON_WIDTH = 20;

std::string stripped(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The queue table of a system name as a queue field holds it.
std::string queueFileName(const std::string& systemName) { return stripped(systemName) + ".REQ"; }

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
  // Directory order, unsorted, as the first version listed them.
  FileBuffer search;
  search.findFirst("*.REQ");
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
    case QUEUE_REMOVE_FILE:
      removeFile();
      return event.type;
    case QUEUE_DELETE:
      deleteQueue();
      return event.type;
    case QUEUE_SHOW:
      showQueue(event);
      return event.type;
    case QUEUE_FILE_CHOSEN:
      chooseFile(event);
      return event.type;
    default:
      return UIW_WINDOW::Event(event);
  }
}

void QueueWindow::showQueue(const UI_EVENT& event) {
  if (!event.data) return;
  const std::string name = textOf(event);
  queueString->DataSet(name);
  fileString->DataSet("");
  fileList->Destroy();

  // A queue deleted after its button was made (all queues cleared in the control window
  // meanwhile) is reported and the program goes on; the first version ended the program
  // here on the table's open failure.
  const std::string fileName = queueFileName(queueString->DataGet());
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
    const std::string label = storedText(queue.field("DOSNAME")) + " " + storedText(queue.field("SIZE")) + "k";
    auto* button = new UIW_BUTTON(0, 0, FILE_BUTTON_WIDTH, literalLabel(label).c_str(), LIST_BUTTON_FLAGS,
                                  WOF_NO_FLAGS, nullptr, QUEUE_FILE_CHOSEN);
    button->Font(FNT_FIXED_FONT);
    fileList->Add(button);
    // A move that fails without reaching the end would repeat the record for ever.
    if (d4skip(queue.data, 1) < 0) break;
  }
  queue.close();

  // The rate and limits are those of the system the control window stands on, whatever
  // queue is shown.
  const std::int64_t bps = numberOf(*systemTable, "BPS");
  const std::optional<std::int64_t> minutes = transferMinutes(total, bps);
  std::string rateText;
  systemTable->field("BPS").getText(rateText, 3);
  const std::int64_t bpd = numberOf(*systemTable, "BPD");
  const std::int64_t mpc = numberOf(*systemTable, "MPC");

  totalFilesString->DataSet(toText(static_cast<long>(count)));
  totalKbytesString->DataSet(toText(static_cast<long>(total)));
  transferRateString->DataSet(rateText + " bps");
  transferTimeString->DataSet(transferTimeText(minutes));
  kbytesLeftString->DataSet(kbytesLeftText(bpd, total));
  timeLeftString->DataSet(timeLeftText(mpc, minutes));

  redisplay(fileList);
}

void QueueWindow::chooseFile(const UI_EVENT& event) {
  if (!event.data) return;
  // The field keeps its first 12 characters: the file's DOSNAME, blank-padded.
  fileString->DataSet(textOf(event));
}

void QueueWindow::removeFile() {
  const std::string fileName = queueFileName(queueString->DataGet());
  if (!pathExists(fileName)) return;
  Database queue(fileName, Database::defaultSettings());
  queue.open();
  const std::string key = stripped(fileString->DataGet());
  if (!queue.find("DOSNAME", key, false)) {
    d4delete(queue.data);
    d4pack(queue.data);
    if (eventManager) eventManager->Put(UI_EVENT(QUEUE_SHOW, 0, queueString), Q_END);
  }
  queue.close();
}

void QueueWindow::deleteQueue() {
  const std::string fileName = queueFileName(queueString->DataGet());
  if (!pathExists(fileName)) return;
  osDelete(fileName.c_str());
  for (UIW_STRING* field : {queueString, fileString, totalFilesString, totalKbytesString, kbytesLeftString,
                            transferRateString, transferTimeString, timeLeftString}) {
    field->DataSet("");
  }
  fileList->Destroy();
  redisplay(fileList);
  queueList->Destroy();
  fillQueueList();
}
