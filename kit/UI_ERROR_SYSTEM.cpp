// The error system: the message box's beep and the one-button error dialog.
#include "kit/UI_ERROR_SYSTEM.h"

#include "kit/KitLanguage.h"
#include "kit/UI_WINDOW_MANAGER.h"
#include "kit/UI_WINDOW_OBJECT.h"
#include "kit/ZAF_MESSAGE_WINDOW.h"

UI_ERROR_SYSTEM::UI_ERROR_SYSTEM() : title(KitLanguage::Current().Get(KitLanguage::ERROR_TITLE)) {}

void UI_ERROR_SYSTEM::Beep() {
  if (UI_WINDOW_OBJECT::display) UI_WINDOW_OBJECT::display->beep(200, 100);
}

EVENT_TYPE UI_ERROR_SYSTEM::ReportError(UI_WINDOW_MANAGER* windowManager, int, const char* text) {
  Beep();
  if (!windowManager) return 0;
  UI_WINDOW_MANAGER* saved = UI_WINDOW_OBJECT::windowManager;
  UI_WINDOW_OBJECT::windowManager = windowManager;
  // The text is shown as it stands: it may hold names from a packet and is never a format.
  ZAF_MESSAGE_WINDOW box(title.c_str(), "ASTERISK", ZIL_MSG_OK, ZIL_MSG_OK, text ? text : "");
  // The report usually shows a failure that ended the program's work; a window behind it
  // that fails again while it is drawn must not keep the report from being seen.
  struct Containing {
    Containing() { ++UI_WINDOW_MANAGER::containDrawFailures; }
    ~Containing() { --UI_WINDOW_MANAGER::containDrawFailures; }
  } containing;
  EVENT_TYPE answer = box.RunModal();
  UI_WINDOW_OBJECT::windowManager = saved;
  return answer;
}
