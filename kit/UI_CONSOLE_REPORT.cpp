// The console report's message window, and the reports held back while a draw is running.
#include "kit/UI_CONSOLE_REPORT.h"

#include <cstdio>
#include <deque>

#include "kit/KitLanguage.h"
#include "kit/UI_ERROR_SYSTEM.h"
#include "kit/UI_WINDOW_MANAGER.h"
#include "kit/display/UI_DISPLAY.h"

namespace {

std::deque<std::string>& pendingReports() {
  static std::deque<std::string> reports;
  return reports;
}

// One report window at a time: a report raised while one is shown waits for it, so that a
// window that reports each time it is drawn gives one report after another, never a report
// inside a report.
bool showingReport = false;

std::string withoutLeadingBreaks(const std::string& text) {
  const std::size_t first = text.find_first_not_of("\r\n");
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string reportTitle() {
  UI_ERROR_SYSTEM* errors = UI_WINDOW_OBJECT::errorSystem;
  return errors ? errors->title : KitLanguage::Current().Get(KitLanguage::ERROR_TITLE);
}

bool windowsCanShowReports() {
  UI_WINDOW_MANAGER* windows = UI_WINDOW_OBJECT::windowManager;
  return windows && !windows->closing && UI_WINDOW_OBJECT::eventManager;
}

}  // namespace

UI_CONSOLE_REPORT::UI_CONSOLE_REPORT(const std::string& text)
    : ZAF_MESSAGE_WINDOW(reportTitle().c_str(), "EXCLAMATION", ZIL_MSG_OK, ZIL_MSG_OK,
                         withoutLeadingBreaks(text)) {}

EVENT_TYPE UI_CONSOLE_REPORT::Event(const UI_EVENT& event) {
  // "Press a key ...": any key answers, as on the console.
  if (event.type == E_KEY) {
    answer = ZIL_DLG_OK;
    answered = true;
    return event.type;
  }
  return ZAF_MESSAGE_WINDOW::Event(event);
}

void UI_CONSOLE_REPORT::Show(const std::string& text) {
  if (!windowsCanShowReports()) {
    if (display) {
      display->showConsoleReport(text);
    } else {
      std::fputs(text.c_str(), stderr);
      std::fflush(stderr);
    }
    return;
  }
  pendingReports().push_back(text);
  ShowPending();
}

void UI_CONSOLE_REPORT::ShowPending() {
  if (showingReport || pendingReports().empty() || !windowsCanShowReports()) return;
  if (windowManager->drawing > 0) return;
  struct Showing {
    Showing() { showingReport = true; }
    ~Showing() { showingReport = false; }
  } showing;
  while (!pendingReports().empty()) {
    UI_CONSOLE_REPORT window(pendingReports().front());
    pendingReports().pop_front();
    window.RunModal();
  }
}
