// The import window: one button per packet file ("*.TOV") in the current directory, the
// chosen packet's name, and the Import control that runs the whole import inside one event
// and then closes the progress window and itself.
#pragma once

#include <map>
#include <string>

#include "kit/UIW_WINDOW.h"
#include "kit/UI_EVENT.h"

class ControlWindow;
class Database;
class UIW_STRING;
class UIW_VT_LIST;

// Posted by the window's Import control.
constexpr EVENT_TYPE IMPORT_RUN = 10110;
// The value of every packet button.
constexpr EVENT_TYPE IMPORT_PACKET_CHOSEN = 10111;

class ImportWindow : public UIW_WINDOW {
 public:
  // The control window and its systems table; neither is owned.
  ImportWindow(ControlWindow* owner, Database* systemTable);
  ~ImportWindow() override;

  EVENT_TYPE Event(const UI_EVENT& event) override;

 private:
  void addPacketButtons();
  void choosePacket(const UI_EVENT& event);
  void runImport();
  void refusePacket(const std::string& fileName);

  ControlWindow* owner;
  Database* systemTable;
  UIW_VT_LIST* packetList = nullptr;
  UIW_STRING* packetString = nullptr;
  // The file that each packet button stands for, so that a refusal can name it as it is.
  std::map<const UI_WINDOW_OBJECT*, std::string> packetFiles;
};

// The last step of an import: empties importSystemName, beeps, and puts the work copy
// "TOV.CTL/_TMPSYS.DBF" in place of the systems table "TOV.CTL/_SYSTEM.DBF", durably, which
// is open again on its first record afterwards. False when the work copy is not surely in
// place (no work copy, a failed rename or sync): the packet must then stay.
bool finishImport(Database* systemTable);
