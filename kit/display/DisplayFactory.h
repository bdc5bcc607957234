// Making the displays: the text display (kit/display/TextDisplay.cpp defines its factory),
// the graphics display (none yet), and the choice between them from the command line.
#pragma once

class UI_DISPLAY;

// The text display on the terminal; defined with the text display.
UI_DISPLAY* createTextDisplay();
// The graphics display in a desktop window; NULL while there is none.
UI_DISPLAY* createGraphicsDisplay();

enum class DisplayChoice { TEXT, GRAPHICS, DEFAULT };
// argv[1] "/t", "-t", "/text", "-text": the text display; "/svga": the graphics display;
// anything else or nothing: graphics when a desktop session is there, text otherwise.
DisplayChoice displayChoice(int argc, char** argv);
bool desktopSessionAvailable();
// The display the choice asks for, falling back to the text display where the graphics
// display cannot be made.
UI_DISPLAY* chooseDisplay(int argc, char** argv);
