// The import window: its packet buttons, the choice of a packet, and Import, which copies
// the systems table, runs the packet importer behind the progress window, puts the work
// copy in place and queues the closing of both windows and the control window's refresh.
#include "app/ImportWindow.h"

#include <memory>
#include <string>

#include "app/ControlFiles.h"
#include "app/ControlWindow.h"
#include "app/FileButtonLabel.h"
#include "app/ImportGlobals.h"
#include "app/ImportLog.h"
#include "app/ImportRun.h"
#include "app/RequiredChild.h"
#include "app/SystemName.h"
#include "kit/UIW_BUTTON.h"
#include "kit/UIW_STRING.h"
#include "kit/UIW_VT_LIST.h"
#include "kit/UI_ERROR_SYSTEM.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "kit/UI_WINDOW_MANAGER.h"
#include "support/Database.h"
#include "support/FileBuffer.h"
#include "support/FileSafety.h"
#include "support/PathLookup.h"

namespace {

const char* const IMPORT_RESOURCE = "TOV_IMPORT";
const char* const PROGRESS_RESOURCE = "TOV_MS_LIMITS";

const char* const IMPORT_CONFLICT_TITLE = "Import Conflict";
const char* const IMPORT_CONFLICT_TEXT =
    "To import this packet you must first\r\nreturn to the top (system) level.";

const char* const REPLACE_FAILED_TEXT =
    "TOV.CTL/_SYSTEM.DBF cannot be replaced by TOV.CTL/_TMPSYS.DBF;\r\nthe packet was kept.";

// The packet buttons' flags, as the resource's buttons have them.
constexpr UIF_FLAGS PACKET_BUTTON_FLAGS = BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE;

// The packet's name before its ".TOV", which the search matched without regard to case.
std::string packetBaseName(const std::string& fileName) {
  return fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

}  // namespace

ImportWindow::ImportWindow(ControlWindow* owner_, Database* systemTable_)
    : UIW_WINDOW((std::string("p_tov.dat~") + IMPORT_RESOURCE).c_str()),
      owner(owner_),
      systemTable(systemTable_) {
  packetList = requiredChild<UIW_VT_LIST>(this, IMPORT_RESOURCE, "PACKET_VT_LIST");
  packetString = requiredChild<UIW_STRING>(this, IMPORT_RESOURCE, "PACKET_STRING");
  packetList->Font(FNT_FIXED_FONT);
  packetString->Font(FNT_FIXED_FONT);
  addPacketButtons();
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::addPacketButtons() {
  // Directory order, unsorted, and never refreshed: the packets present when the window
  // opened, as the DOS program lists them.
  FileBuffer search;
  search.findFirst("*.TOV");
  while (search.isValid()) {
    auto* button = new UIW_BUTTON(0, 0, 8, fileButtonLabel(search.name()).c_str(),
                                  PACKET_BUTTON_FLAGS, WOF_NO_FLAGS, nullptr, IMPORT_PACKET_CHOSEN);
    button->Font(FNT_FIXED_FONT);
    packetList->Add(button);
    packetFiles[button] = search.name();
    search.findNext();
  }
}

EVENT_TYPE ImportWindow::Event(const UI_EVENT& event) {
  switch (event.type) {
    case IMPORT_PACKET_CHOSEN: choosePacket(event); return event.type;
    case IMPORT_RUN: runImport(); return event.type;
    default: return UIW_WINDOW::Event(event);
  }
}

void ImportWindow::refusePacket(const std::string& fileName) {
  if (errorSystem) errorSystem->ReportError(windowManager, 0, packetNameRefusal(fileName));
}

void ImportWindow::choosePacket(const UI_EVENT& event) {
  if (!event.data) return;
  // A packet whose name cannot name a system is refused when chosen, with its name and the
  // rule: the label alone, cut at its first dot and by the field's length, would name
  // another packet or none, and Import would then do nothing without a word.
  const auto file = packetFiles.find(event.data);
  if (file != packetFiles.end() && !isSystemName(systemNameOf(packetBaseName(file->second)))) {
    packetString->DataSet("");
    refusePacket(file->second);
    return;
  }
  std::string text;
  event.data->Information(INFO_GET_TEXT, &text);
  // The field keeps the length the resource gives it and cuts a longer name.
  packetString->DataSet(text);
}

void ImportWindow::runImport() {
  // Read at every level and before any test: a closed or damaged systems table fails here.
  std::string currentSystem;
  systemTable->field("SYSTEM").getText(currentSystem, DataField::STRIP_BOTH);
  // The name is set only for an import that starts, and emptied however it ends: a name
  // left from a refused import would keep its system from being opened until some other
  // import completed.
  importSystemName.clear();
  // Upper-cased as DOS named files, so that one system has one record and one directory
  // whatever the case of its packet's name or of a typed name.
  const std::string name = systemNameOf(packetString->DataGet());
  if (name.empty()) return;
  if (!isSystemName(name)) {
    refusePacket(packetString->DataGet() + ".TOV");
    return;
  }

  // A system whose name differs only in case shares the directory being written.
  if (owner && owner->level != LEVEL_SYSTEMS && sameSystemName(currentSystem, name)) {
    messageBox(IMPORT_CONFLICT_TITLE, IMPORT_CONFLICT_TEXT);
    return;
  }
  if (!pathExists(name + ".TOV")) return;

  const std::string logRefusal = importLogRefusal();
  if (!logRefusal.empty()) {
    if (errorSystem) errorSystem->ReportError(windowManager, 0, logRefusal.c_str());
    return;
  }
  // The importer must never run on a work copy left from an earlier import: a copy that
  // did not take place stops the import here, with the systems table as it was.
  const std::string copyRefusal = makeSystemsWorkCopy(systemTable);
  if (!copyRefusal.empty()) {
    if (errorSystem) errorSystem->ReportError(windowManager, 0, copyRefusal.c_str());
    return;
  }

  importSystemName = name;
  struct ClearedAtEnd {
    ~ClearedAtEnd() { importSystemName.clear(); }
  } clearedAtEnd;

  auto* progress = new UIW_WINDOW((std::string("p_tov.dat~") + PROGRESS_RESOURCE).c_str());
  // The window manager owns the window once it is shown; without one it goes with this call.
  std::unique_ptr<UIW_WINDOW> unshown(windowManager ? nullptr : progress);
  if (windowManager) windowManager->Add(progress);
  auto* packetField = requiredChild<UIW_STRING>(progress, PROGRESS_RESOURCE, "PACKET_STRING");
  auto* progressField = requiredChild<UIW_STRING>(progress, PROGRESS_RESOURCE, "PROGRESS_STRING");
  packetField->Font(FNT_FIXED_FONT);
  packetField->DataSet(importSystemName);
  // The import holds the loop for its whole length: the window is drawn now, so that the
  // percentages the importer shows stand inside it.
  if (windowManager) windowManager->Refresh();

  if (!runPacketImport(systemTable, progressField) && errorSystem)
    errorSystem->ReportError(windowManager, 0, REPLACE_FAILED_TEXT);

  progress->Event(UI_EVENT(EVENT_CURRENT, 0));
  if (eventManager) {
    eventManager->Put(UI_EVENT(EVENT_CLOSE, 0), Q_END);
    eventManager->Put(UI_EVENT(EVENT_CLOSE, 0), Q_END);
    eventManager->Put(UI_EVENT(CONTROL_IMPORT_DONE, 0), Q_END);
  }
}

bool finishImport(Database* systemTable) {
  importSystemName.clear();
  UI_ERROR_SYSTEM::Beep();
  systemTable->close();
  // The work copy is renamed over the systems table in one step: deleting the table first
  // and moving the copy after it would leave no systems table at all for a moment, and for
  // good when the run was cut off between the two. A rename that fails (no work copy) leaves
  // the table as it was. The packet is removed after this, so the new table must have
  // reached the disk before: the file and its directory are synced.
  const bool replaced =
      replaceFileDurably(resolvePath(TMP_SYSTEM_TABLE_NAME), resolvePath(SYSTEM_TABLE_NAME));
  systemTable->open();
  return replaced;
}
