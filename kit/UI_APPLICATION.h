// The application object that the kit's main builds: the display chosen from the command
// line, the event manager with its devices and queue of 100 events, the window manager; the
// program defines UI_APPLICATION::Main.
#pragma once

#include <string>

#include "kit/UI_EVENT.h"

class UI_APPLICATION {
 public:
  // Reads the kit's data files iso.dat and i18n.dat (the code page and the language that
  // ZINC_LANG chooses), then chooses the display from argv[1] (see chooseDisplay in
  // kit/display/DisplayFactory.h).
  UI_APPLICATION(int argc, char** argv);
  // Takes the display given (the tests' headless display); the application owns it. The
  // kit's data files are not read: the built-in code page and English stay in use.
  UI_APPLICATION(int argc, char** argv, UI_DISPLAY* display);
  // Deletes the window manager (with every window), the event manager (with its devices),
  // then the display.
  virtual ~UI_APPLICATION();
  UI_APPLICATION(const UI_APPLICATION&) = delete;
  UI_APPLICATION& operator=(const UI_APPLICATION&) = delete;

  // The program's main routine.
  int Main();
  // The event loop: hands each event to the window manager until it answers EVENT_EXIT or
  // EVENT_NO_WINDOW, and answers that code.
  EVENT_TYPE Control();

  // Shows a console report (the data engine's failures): inside the display as a modal
  // message window while windows can be shown (UI_CONSOLE_REPORT), else the display's own
  // way, and without a display on standard error.
  static void showConsoleReport(const std::string& text);

  int argc;
  char** argv;
  UI_DISPLAY* display = nullptr;
  UI_EVENT_MANAGER* eventManager = nullptr;
  UI_WINDOW_MANAGER* windowManager = nullptr;
  static UI_APPLICATION* current;

 private:
  void Build(UI_DISPLAY* chosen);
};
