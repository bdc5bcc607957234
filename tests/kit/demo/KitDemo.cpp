// kit_demo: the kit's test window from p_tov.dat on the real display. The status line shows
// the last event received, so the terminal tests can read the kit's state off the screen;
// nothing is written to standard output.
#include <cstring>
#include <string>

#include "kit/Kit.h"

namespace {

// Shows a window loaded from a resource and answers events by writing a line into its status
// field. Main registers the row function, builds the window, makes it the main window with
// confirmExit as its guard, and then runs the loop in Control(). DemoWindow looks the status field
// up once and keeps it in a file-wide pointer, through which showStatus serves the window, the row
// function and the exit function. The four numbers are the events DemoWindow handles itself; the
// rest go to its base class.
constexpr EVENT_TYPE DEMO_POST = 10001;
constexpr EVENT_TYPE DEMO_MESSAGE = 10002;
constexpr EVENT_TYPE DEMO_ERROR = 10003;
constexpr EVENT_TYPE DEMO_ITEM = 10004;

UIW_STRING* statusLine = nullptr;

void showStatus(const std::string& text) {
  // Does nothing while no status field is known: before the window is built, after it is gone, or
  // if the resource has no such field.
  if (statusLine) statusLine->DataSet(text);
}

std::string senderName(UI_WINDOW_OBJECT* object) {
  if (!object) return "nobody";
  // Prefers the string ID, then the object's text, and falls back to its class name, so that the
  // status line has something to show for an object without either.
  if (!object->stringID.empty()) return object->stringID;
  std::string text;
  object->Information(INFO_GET_TEXT, &text);
  return text.empty() ? object->ClassName() : text;
}

EVENT_TYPE demoRow(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
  // rawCode carries the row's index from 0, so index 0 is shown as "Row 1".
  std::string row = std::to_string(event.rawCode + 1);
  if (ccode == EVENT_ROW_DATA) {
    std::string text = "Row " + row;
    object->Information(INFO_SET_TEXT, const_cast<char*>(text.c_str()));
    // The text goes to the record itself and, if it has one, to the field inside it. The lookup
    // ignores case and answers null when nothing matches.
    if (auto* field = static_cast<UI_WINDOW_OBJECT*>(
            object->Information(INFO_FIND_STRING_ID, const_cast<char*>("RECORD_OBJECT"))))
      field->Information(INFO_SET_TEXT, const_cast<char*>(text.c_str()));
  } else if (ccode == EVENT_CURRENT) {
    showStatus("Current row " + row);
  } else if (ccode == EVENT_SELECT) {
    showStatus("Selected row " + row);
  }
  return ccode;
}

class DemoWindow : public UIW_WINDOW {
 public:
  DemoWindow() : UIW_WINDOW("p_tov.dat~TEST_WINDOW") {
    // Works only after the base constructor has loaded the children. A null result stays null
    // through the cast and merely silences showStatus.
    statusLine = static_cast<UIW_STRING*>(
        Information(INFO_FIND_STRING_ID, const_cast<char*>("STATUS_STRING")));
  }
  // The field is deleted with its window, so the shared pointer must not outlive it.
  ~DemoWindow() override { statusLine = nullptr; }

  EVENT_TYPE Event(const UI_EVENT& event) override {
    switch (event.type) {
      case DEMO_POST:
      case DEMO_ITEM:
        showStatus("Event " + std::to_string(event.type) + " from " + senderName(event.data));
        return event.type;
      case DEMO_MESSAGE: {
        UI_ERROR_SYSTEM::Beep();
        ZAF_MESSAGE_WINDOW box("Kit demo", "QUESTION", ZIL_MSG_YES | ZIL_MSG_NO, ZIL_MSG_NO,
                               "Is this a message window?\r\nIt has two buttons.");
        // Returns only when the box has been answered, so the box can live on the stack and the
        // answer can be shown at once.
        EVENT_TYPE answer = box.RunModal();
        showStatus("Message answered " + std::to_string(answer));
        return event.type;
      }
      case DEMO_ERROR:
        if (errorSystem)
          errorSystem->ReportError(windowManager, 0, "An error report: 100% text, no %s format.");
        showStatus("Error report closed");
        return event.type;
      default: return UIW_WINDOW::Event(event);
    }
  }
};

EVENT_TYPE confirmExit(UI_DISPLAY*, UI_EVENT_MANAGER*, UI_WINDOW_MANAGER*) {
  ZAF_MESSAGE_WINDOW box("Exit", "QUESTION", ZIL_MSG_YES | ZIL_MSG_NO, ZIL_MSG_YES,
                         "Leave the kit demo?");
  EVENT_TYPE answer = box.RunModal();
  // An answer other than Yes keeps the loop going.
  if (answer == ZIL_DLG_YES) return EVENT_EXIT;
  showStatus("Exit refused");
  return EVENT_CONTINUE;
}

}  // namespace

int UI_APPLICATION::Main() {
  // Comes before the window is built, so that the name is known by the time the resource is
  // loaded.
  UI_WINDOW_OBJECT::RegisterUserFunction("kitDemoRow", demoRow);
  UI_ERROR_SYSTEM errors;
  UI_WINDOW_OBJECT::errorSystem = &errors;
  auto* window = new DemoWindow;
  windowManager->Add(window);
  windowManager->mainWindow = window;
  windowManager->exitFunction = confirmExit;
  Control();
  // The error system is local to this function, so the static pointer is cleared before it goes
  // out of scope.
  UI_WINDOW_OBJECT::errorSystem = nullptr;
  return 0;
}
