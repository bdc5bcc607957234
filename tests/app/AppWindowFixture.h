// Test support for the program's windows: a fresh temporary directory as the current
// directory (AppTestDirectory), the kit on the headless display above it (tests/common's
// HeadlessKitFixture) with the error system, p_tov.dat found through ZINC_PATH, a main window that
// records the program events that reach it, and helpers that hand queued events to the window
// manager.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/Kit.h"
#include "kit/display/HeadlessDisplay.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/common/HeadlessKitFixture.h"

// Stands behind the windows under test, as the control window does in the program.
class RecordingMainWindow : public UIW_WINDOW {
 public:
  RecordingMainWindow() : UIW_WINDOW(0, 0, 80, 25) { title = "Main"; }
  EVENT_TYPE Event(const UI_EVENT& event) override {
    if (event.type >= 10000) {
      programEvents.push_back(event.type);
      return event.type;
    }
    return UIW_WINDOW::Event(event);
  }
  std::vector<EVENT_TYPE> programEvents;
};

class AppWindowFixture : public tov::test::HeadlessKitFixture<AppTestDirectory> {
 protected:
  void SetUp() override {
    AppTestDirectory::SetUp();
    searchResourcesIn(TOV_RESOURCE_DIR);
    UI_WINDOW_OBJECT::errorSystem = &errorSystem;
    mainWindow = new RecordingMainWindow;
    windows()->Add(mainWindow);
    windows()->mainWindow = mainWindow;
  }

  void TearDown() override {
    endKit();
    UI_WINDOW_OBJECT::errorSystem = nullptr;
    AppTestDirectory::TearDown();
  }

  // The queued event types, in order, without taking them.
  std::vector<EVENT_TYPE> queuedTypes() {
    std::vector<UI_EVENT> taken;
    UI_EVENT event;
    while (events()->Get(event, Q_NO_POLL) == 0) taken.push_back(event);
    std::vector<EVENT_TYPE> types;
    for (const UI_EVENT& e : taken) {
      types.push_back(e.type);
      events()->Put(e, Q_END);
    }
    return types;
  }
  // Answers the next message window or error report with Enter and keeps what the screen
  // showed while it waited.
  void answerNextBox() {
    display->onIdle = [this](HeadlessDisplay& d) {
      if (boxScreen.empty()) {
        boxScreen = d.screenText();
        d.pushKey(KEY_ENTER);
      }
    };
  }

  template <typename T>
  static T* child(UI_WINDOW_OBJECT* window, const char* name) {
    return dynamic_cast<T*>(window->Get(name));
  }

  UI_ERROR_SYSTEM errorSystem;
  RecordingMainWindow* mainWindow = nullptr;  // owned by the window manager
  std::string boxScreen;
};
