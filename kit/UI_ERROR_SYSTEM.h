// The error system: the beep of the message box and ReportError, a modal dialog with one
// button that shows a text as it stands.
#pragma once

#include <string>

#include "kit/UI_EVENT.h"

class UI_ERROR_SYSTEM {
 public:
  // The title is the kit's language's ERROR_TITLE ("Error").
  UI_ERROR_SYSTEM();
  virtual ~UI_ERROR_SYSTEM() = default;
  // 200 Hz for 100 ms through the display.
  static void Beep();
  // Beeps, then shows the text (as text, never as a format) in a modal dialog with one OK
  // button; answers when the user has answered or closed it.
  virtual EVENT_TYPE ReportError(UI_WINDOW_MANAGER* windowManager, int errorLevel,
                                 const char* text);
  EVENT_TYPE ReportError(UI_WINDOW_MANAGER* windowManager, int errorLevel,
                         const std::string& text) {
    return ReportError(windowManager, errorLevel, text.c_str());
  }
  // The title of the dialog.
  std::string title;
};
