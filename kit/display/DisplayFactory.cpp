// The choice of display from the command line and the desktop session.
#include "kit/display/DisplayFactory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/display/UI_DISPLAY.h"

// Looks at argv[1] alone and compares it whole and case-sensitively, so "/T" or "/text80" gives
// DEFAULT.
DisplayChoice displayChoice(int argc, char** argv) {
  if (argc < 2 || !argv || !argv[1]) return DisplayChoice::DEFAULT;
  const char* option = argv[1];
  for (const char* text : {"/t", "-t", "/text", "-text"})
    if (std::strcmp(option, text) == 0) return DisplayChoice::TEXT;
  if (std::strcmp(option, "/svga") == 0) return DisplayChoice::GRAPHICS;
  return DisplayChoice::DEFAULT;
}

bool desktopSessionAvailable() {
  // A variable that is set but empty counts as no session.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// An explicit choice overrides the session: GRAPHICS tries the window even when desktopSession is
// false. The larger window comes only with GRAPHICS.
DisplayPlan displayPlan(DisplayChoice choice, bool desktopSession) {
  switch (choice) {
    case DisplayChoice::TEXT: return {false, false};
    case DisplayChoice::GRAPHICS: return {true, true};
    case DisplayChoice::DEFAULT: break;
  }
  return {desktopSession, false};
}

UI_DISPLAY* chooseDisplay(int argc, char** argv) {
  DisplayPlan plan = displayPlan(displayChoice(argc, argv), desktopSessionAvailable());
  if (plan.graphics) {
    // The program's name without its directories: "/usr/bin/abc" gives "abc". Without argv[0] the
    // title is empty, and createGraphicsDisplay then keeps its default one.
    std::string title = argc > 0 && argv && argv[0] ? argv[0] : "";
    size_t slash = title.find_last_of('/');
    if (slash != std::string::npos) title.erase(0, slash + 1);
    // NULL is no failure of the program: control falls through to the text display.
    if (UI_DISPLAY* graphics = createGraphicsDisplay(plan.svga, title.c_str())) return graphics;
    std::fputs("The graphics display cannot be opened; the text display is used instead.\n",
               stderr);
  }
  return createTextDisplay();
}
