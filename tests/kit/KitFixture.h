// A kit on the headless display for the tests: application object, managers and helpers
// that run the loop until the script is used up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Kit.h"
#include "kit/display/HeadlessDisplay.h"

class KitFixture : public ::testing::Test {
 protected:
  KitFixture() : display(new HeadlessDisplay(80, 25)), app(0, nullptr, display) {}

  UI_EVENT_MANAGER* events() { return app.eventManager; }
  UI_WINDOW_MANAGER* windows() { return app.windowManager; }

  // Runs the loop until the scripted input is used up (the display then interrupts).
  EVENT_TYPE run() { return app.Control(); }
  // Hands every queued event to the window manager, without waiting for input.
  void drain() {
    UI_EVENT event;
    while (events()->Get(event, Q_NO_POLL) == 0) windows()->Event(event);
  }
  // Draws what changed and flushes, as the loop does when the queue runs empty.
  void refresh() { windows()->Refresh(); }

  static UI_EVENT key(int code, unsigned modifiers = MOD_NONE) {
    UI_EVENT event(E_KEY);
    event.input.type = InputEvent::KEY;
    event.input.key = code;
    event.input.modifiers = modifiers;
    return event;
  }
  static UI_EVENT mouse(int x, int y, InputEvent::MouseAction action = InputEvent::PRESS) {
    UI_EVENT event(E_MOUSE);
    event.input.type = InputEvent::MOUSE;
    event.input.x = x;
    event.input.y = y;
    event.input.button = 1;
    event.input.action = action;
    return event;
  }
  std::string line(int row) const {
    std::vector<std::string> lines = display->screenLines();
    return row >= 0 && row < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row)]
                                                            : std::string();
  }

  HeadlessDisplay* display;  // owned by app
  UI_APPLICATION app;
};

template <typename T>
T* findChild(UI_WINDOW_OBJECT* window, const char* name) {
  return dynamic_cast<T*>(static_cast<UI_WINDOW_OBJECT*>(
      window->Information(INFO_FIND_STRING_ID, const_cast<char*>(name))));
}
