// Making the displays: the text display and the graphics display (each defines its factory)
// and the choice between them from the command line and the desktop session.
#pragma once

class UI_DISPLAY;

// The text display on the terminal; defined with the text display.
UI_DISPLAY* createTextDisplay();
// The graphics display in a desktop window of 640x480 pixels (800x600 with svga), titled
// title; defined with the graphics display. NULL, after a message on standard error, when it
// cannot be opened.
UI_DISPLAY* createGraphicsDisplay(bool svga, const char* title);

enum class DisplayChoice { TEXT, GRAPHICS, DEFAULT };
// argv[1] "/t", "-t", "/text", "-text": the text display; "/svga": the graphics display;
// anything else or nothing: graphics when a desktop session is there, text otherwise.
DisplayChoice displayChoice(int argc, char** argv);
bool desktopSessionAvailable();
// What the choice comes to: whether the graphics display is tried first (and at which size);
// the text display is used when it is not, or when it cannot be opened.
struct DisplayPlan {
  bool graphics;
  bool svga;
  bool operator==(const DisplayPlan&) const = default;
};
DisplayPlan displayPlan(DisplayChoice choice, bool desktopSession);
// The display the choice asks for, falling back to the text display, with a line on standard
// error, where the graphics display cannot be opened.
UI_DISPLAY* chooseDisplay(int argc, char** argv);
