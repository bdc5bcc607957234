// The application module's globals and the routines around Main: the timer device, the
// module's initialiser, the exit function, the report of a caught exception and the switch
// of the lists' font.
#pragma once

#include "kit/UI_EVENT.h"

class UI_TIMER_DEVICE;

// Made on (2000 ms, flags 0) before Main runs; Main hands it to the event manager, which
// deletes it, and clears the pointer.
extern UI_TIMER_DEVICE* timerDevice;

void controlWindowModuleInit();
// The window manager's exit function: beeps and opens "EXIT_APPLICATION" centred; always
// answers EVENT_CONTINUE (-7), so only the exit window's own control ends the loop.
EVENT_TYPE confirmExit(UI_DISPLAY* display, UI_EVENT_MANAGER* eventManager,
                       UI_WINDOW_MANAGER* windowManager);
// Shows the text through the kit's error system, as text.
void reportError(const char* text);
// Logical font 3 draws with the fixed-pitch bitmap font 1.
void setFixedFont(UI_DISPLAY* display);
