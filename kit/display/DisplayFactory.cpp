// The choice of display from the command line and the desktop session.
#include "kit/display/DisplayFactory.h"

#include <cstdlib>
#include <cstring>

#include "kit/display/UI_DISPLAY.h"

DisplayChoice displayChoice(int argc, char** argv) {
  if (argc < 2 || !argv || !argv[1]) return DisplayChoice::DEFAULT;
  const char* option = argv[1];
  for (const char* text : {"/t", "-t", "/text", "-text"})
    if (std::strcmp(option, text) == 0) return DisplayChoice::TEXT;
  if (std::strcmp(option, "/svga") == 0) return DisplayChoice::GRAPHICS;
  return DisplayChoice::DEFAULT;
}

bool desktopSessionAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// There is no graphics display yet: this is where it will be made.
UI_DISPLAY* createGraphicsDisplay() { return nullptr; }

UI_DISPLAY* chooseDisplay(int argc, char** argv) {
  DisplayChoice choice = displayChoice(argc, argv);
  if (choice == DisplayChoice::GRAPHICS ||
      (choice == DisplayChoice::DEFAULT && desktopSessionAvailable())) {
    if (UI_DISPLAY* graphics = createGraphicsDisplay()) return graphics;
  }
  return createTextDisplay();
}
