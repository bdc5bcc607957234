// The program's Main: the module's globals (the timer device), the error system, the
// control window as the main window, the exit function that opens the exit window, the
// report of an exception of the program's own, and the switch of the lists' font.
#include "app/Main.h"

#include <new>

#include "app/ControlWindow.h"
#include "engine/d4all.h"
#include "kit/RequiredResources.h"
#include "kit/UI_APPLICATION.h"
#include "kit/UI_DEVICE.h"
#include "kit/UI_ERROR_SYSTEM.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "kit/UI_WINDOW_MANAGER.h"
#include "kit/UI_WINDOW_OBJECT.h"
#include "support/OsCalls.h"
#include "support/TextError.h"

UI_TIMER_DEVICE* timerDevice = nullptr;

constexpr int TIMER_INTERVAL_MS = 2000;

// importSystemName is built empty by its own definition (ImportGlobals.cpp); touching it
// here could run before that definition is constructed, so only the timer is made here.
void controlWindowModuleInit() {
  timerDevice = new (std::nothrow) UI_TIMER_DEVICE(D_ON, TIMER_INTERVAL_MS, 0);
}

namespace {
struct ModuleInit {
  ModuleInit() {
    controlWindowModuleInit();
    // Without its main window or its exit window the program could be neither used nor
    // ended; the kit's main refuses to start without them.
    requireStoredObjects("p_tov.dat", {"TOV_CONTROL", "EXIT_APPLICATION"});
  }
} moduleInit;
}  // namespace

void reportError(const char* text) {
  if (UI_WINDOW_OBJECT::errorSystem)
    UI_WINDOW_OBJECT::errorSystem->ReportError(UI_WINDOW_OBJECT::windowManager, 0,
                                               text ? text : "");
}

void setFixedFont(UI_DISPLAY* display) {
  // Only the graphics display draws with the table; the text display keeps it unused.
  if (display) display->fontTable[FNT_FIXED_FONT].font = 1;
}

EVENT_TYPE confirmExit(UI_DISPLAY*, UI_EVENT_MANAGER*, UI_WINDOW_MANAGER* windowManager) {
  UI_ERROR_SYSTEM::Beep();
  UI_WINDOW_OBJECT* window = UI_WINDOW_OBJECT::New("p_tov.dat~EXIT_APPLICATION");
  if (window && windowManager) {
    windowManager->Center(window);
    windowManager->Add(window);
  } else {
    delete window;
  }
  // Never the exit code: only the exit window's own control ends the loop.
  return EVENT_CONTINUE;
}

int UI_APPLICATION::Main() {
  UI_WINDOW_OBJECT::errorSystem = new (std::nothrow) UI_ERROR_SYSTEM;
  setFixedFont(display);

  // The engine's console report is shown by the kit, inside the display while windows can be
  // shown; the support library's beep sounds through the display.
  error4setReportFunction(
      [](int, const std::string& text) { UI_APPLICATION::showConsoleReport(text); });
  setBeepHook([](unsigned frequencyHz, unsigned durationMs) {
    if (UI_WINDOW_OBJECT::display) UI_WINDOW_OBJECT::display->beep(frequencyHz, durationMs);
  });

  // A failure that ended the program must not look like a normal end to a script or a
  // launcher.
  int status = 0;
  try {
    // The event manager owns the device from here and deletes it; a later Main (the tests
    // run several in one process) makes its own.
    if (!timerDevice) controlWindowModuleInit();
    eventManager->Add(timerDevice);
    timerDevice = nullptr;

    windowManager->Add(new (std::nothrow) ControlWindow);
    windowManager->mainWindow = windowManager->First();
    windowManager->exitFunction = confirmExit;
    eventManager->Put(UI_EVENT(CONTROL_START, 0), Q_END);
    Control();
  } catch (const TextError& error) {
    reportError(error.text);
    status = 1;
  }

  error4setReportFunction(nullptr);
  setBeepHook(nullptr);
  delete UI_WINDOW_OBJECT::errorSystem;
  UI_WINDOW_OBJECT::errorSystem = nullptr;
  return status;
}
