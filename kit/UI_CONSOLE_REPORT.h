// The data engine's console report while a display owns the screen: a modal message window
// with the report's lines that any key answers, as the key wait on the console did. It lives
// in the kit, above the displays, so that a display without a terminal behind it (the
// graphics display) shows reports the same way as the text display.
#pragma once

#include <string>

#include "kit/ZAF_MESSAGE_WINDOW.h"

class UI_CONSOLE_REPORT : public ZAF_MESSAGE_WINDOW {
 public:
  // The report's text as the engine formats it; its leading blank lines, which only set it
  // apart from earlier console output, are dropped.
  explicit UI_CONSOLE_REPORT(const std::string& text);

  EVENT_TYPE Event(const UI_EVENT& event) override;
  const char* ClassName() const override { return "UI_CONSOLE_REPORT"; }

  // Shows the report in a modal window now; while the window manager is drawing, once that
  // draw has finished (a modal loop inside a draw would draw the same window again, and it
  // might report again). Without a window manager the display shows it its own way.
  static void Show(const std::string& text);
  // Shows the reports held back during a draw; the window manager calls it after drawing.
  static void ShowPending();
};
