// The application object: builds the display, the event manager with its devices and the
// window manager, runs the event loop, and hands console reports to the kit's report window.
#include "kit/UI_APPLICATION.h"

#include "kit/KitLanguage.h"
#include "kit/UI_CONSOLE_REPORT.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "kit/UI_WINDOW_MANAGER.h"
#include "kit/UI_WINDOW_OBJECT.h"
#include "kit/display/CodePageMap.h"
#include "kit/display/DisplayFactory.h"

UI_APPLICATION* UI_APPLICATION::current = nullptr;

UI_APPLICATION::UI_APPLICATION(int argc_, char** argv_) : argc(argc_), argv(argv_) {
  // Before the display: it takes its glyphs from the code page, and a line about a missing
  // file must reach standard error before the screen is taken.
  CodePageMap::Load();
  KitLanguage::Load();
  Build(chooseDisplay(argc_, argv_));
}

UI_APPLICATION::UI_APPLICATION(int argc_, char** argv_, UI_DISPLAY* display_)
    : argc(argc_), argv(argv_) {
  Build(display_);
}

void UI_APPLICATION::Build(UI_DISPLAY* chosen) {
  display = chosen;
  eventManager = new UI_EVENT_MANAGER(display, UI_EVENT_MANAGER::QUEUE_SIZE);
  eventManager->Add(new UID_KEYBOARD);
  eventManager->Add(new UID_MOUSE);
  eventManager->Add(new UID_CURSOR);
  windowManager = new UI_WINDOW_MANAGER(display, eventManager);
  UI_WINDOW_OBJECT::display = display;
  UI_WINDOW_OBJECT::eventManager = eventManager;
  UI_WINDOW_OBJECT::windowManager = windowManager;
  current = this;
}

UI_APPLICATION::~UI_APPLICATION() {
  delete windowManager;
  UI_WINDOW_OBJECT::windowManager = nullptr;
  delete eventManager;
  UI_WINDOW_OBJECT::eventManager = nullptr;
  delete display;
  UI_WINDOW_OBJECT::display = nullptr;
  if (current == this) current = nullptr;
}

EVENT_TYPE UI_APPLICATION::Control() {
  EVENT_TYPE code = 0;
  do {
    UI_EVENT event;
    if (eventManager->Get(event, Q_NORMAL) != 0) continue;
    code = windowManager->Event(event);
  } while (code != EVENT_EXIT && code != EVENT_NO_WINDOW);
  return code;
}

void UI_APPLICATION::showConsoleReport(const std::string& text) { UI_CONSOLE_REPORT::Show(text); }
