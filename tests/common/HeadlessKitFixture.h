// The kit on the headless display for tests: an 80x25 screen, the application object with
// its event and window managers, the kit's search variables given back afterwards, and the
// helpers that hand events to the window manager and read the screen. The kit's, the forms'
// and the program's fixtures build on it, each over the base it needs below the kit (a plain
// test, or one whose directory and recorder must outlive the kit).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/Kit.h"
#include "kit/display/HeadlessDisplay.h"
#include "tests/common/EnvironmentVariables.h"

namespace tov::test {

template <typename Base = ::testing::Test>
class HeadlessKitFixture : public Base {
 protected:
  static constexpr int kScreenColumns = 80;
  static constexpr int kScreenRows = 25;

  // The arguments go to the base.
  template <typename... BaseArguments>
  explicit HeadlessKitFixture(BaseArguments&&... arguments)
      : Base(std::forward<BaseArguments>(arguments)...),
        display(new HeadlessDisplay(kScreenColumns, kScreenRows)),
        app(std::make_unique<UI_APPLICATION>(0, nullptr, display)) {}

  UI_EVENT_MANAGER* events() { return app->eventManager; }
  UI_WINDOW_MANAGER* windows() { return app->windowManager; }

  // Runs the loop until the scripted input is used up (the display then interrupts).
  EVENT_TYPE run() { return app->Control(); }
  // Hands every queued event to the window manager, without waiting for input.
  void drain() {
    UI_EVENT event;
    while (events()->Get(event, Q_NO_POLL) == 0) windows()->Event(event);
  }
  // Draws what changed and flushes, as the loop does when the queue runs empty.
  void refresh() { windows()->Refresh(); }
  // One row of the flushed screen, "" outside it.
  std::string line(int row) const {
    std::vector<std::string> lines = display->screenLines();
    return row >= 0 && row < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row)]
                                                            : std::string();
  }

  // The kit finds the built p_tov.dat and its data files here before anywhere else.
  static void searchResourcesIn(const char* directory) { ::setenv("ZINC_PATH", directory, 1); }
  // Takes the kit down before what its windows still work with (tables, an error system).
  void endKit() {
    app.reset();
    display = nullptr;
  }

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

  KitSearchVariables searchVariables;  // first: given back after the kit is gone
  HeadlessDisplay* display;            // owned by app
  std::unique_ptr<UI_APPLICATION> app;
};

}  // namespace tov::test
