// The kit's event: what the event manager queues and every Event handler receives, with the
// kit's event codes, queue flags, window-object flags and the user-function form.
#pragma once

#include <cstdint>
#include <string>

#include "kit/display/UI_DISPLAY.h"

class UI_WINDOW_OBJECT;
class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;

// Event codes travel as 16-bit values; an int carries them so that handlers can answer any
// code without narrowing casts.
using EVENT_TYPE = int;
using UIF_FLAGS = std::uint16_t;
using ZIL_OBJECTID = std::uint16_t;
using INFO_REQUEST = int;

// Kit codes the program relies on.
constexpr EVENT_TYPE EVENT_EXIT = 1000;
constexpr EVENT_TYPE EVENT_SELECT = 1002;
constexpr EVENT_TYPE EVENT_NO_WINDOW = -3;
constexpr EVENT_TYPE EVENT_CLOSE = -11;
constexpr EVENT_TYPE EVENT_NON_CURRENT = -13;
constexpr EVENT_TYPE EVENT_REDISPLAY = -17;
constexpr EVENT_TYPE EVENT_CURRENT = -204;
constexpr EVENT_TYPE EVENT_ROW_DATA = -700;
// The answer of the exit function that keeps the loop going.
constexpr EVENT_TYPE EVENT_CONTINUE = -7;

// Codes of the kit's own input; program codes are positive and far from these.
constexpr EVENT_TYPE E_KEY = -20001;     // input: a key (input.key, input.modifiers)
constexpr EVENT_TYPE E_MOUSE = -20002;   // input: the mouse (input.x, input.y, button, action)
constexpr EVENT_TYPE E_RESIZE = -20003;  // the screen changed size; everything is drawn again
// The desktop window was closed: an exit request, as closing the main window is.
constexpr EVENT_TYPE E_EXIT_REQUEST = -20004;
// What a handler answers for an event it did not take, so that its container may.
constexpr EVENT_TYPE S_UNKNOWN = -20000;

// Answers of a message window: -2999 plus the number of the button's mask bit.
constexpr EVENT_TYPE ZIL_DLG_BASE = -2999;

// UI_EVENT_MANAGER::Put flags.
constexpr int Q_BEGIN = 0;
constexpr int Q_END = 2;
// UI_EVENT_MANAGER::Get flags.
constexpr int Q_NORMAL = 0;       // wait until an event comes
constexpr int Q_NO_BLOCK = 0x10;  // poll the devices once, then answer -1 when none came
constexpr int Q_NO_POLL = 0x20;   // take only what is queued

// Window-object flags (woFlags).
constexpr UIF_FLAGS WOF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS WOF_JUSTIFY_CENTER = 0x0001;
constexpr UIF_FLAGS WOF_JUSTIFY_RIGHT = 0x0002;
constexpr UIF_FLAGS WOF_BORDER = 0x0004;
constexpr UIF_FLAGS WOF_NO_ALLOCATE_DATA = 0x0008;
constexpr UIF_FLAGS WOF_VIEW_ONLY = 0x0010;
constexpr UIF_FLAGS WOF_SUPPORT_OBJECT = 0x0020;
constexpr UIF_FLAGS WOF_NON_FIELD_REGION = 0x0200;
constexpr UIF_FLAGS WOF_NON_SELECTABLE = 0x0400;
constexpr UIF_FLAGS WOF_AUTO_CLEAR = 0x0800;

// Advanced window-object flags (woAdvancedFlags).
constexpr UIF_FLAGS WOAF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS WOAF_NON_CURRENT = 0x0002;  // never becomes the current object
constexpr UIF_FLAGS WOAF_MODAL = 0x0010;        // a window that keeps the front until answered

// Information requests.
constexpr INFO_REQUEST INFO_FIND_STRING_ID =
    2;                                         // data: const char* name; answers the object or NULL
constexpr INFO_REQUEST INFO_CHANGED = 6;       // content changed: lay out and draw again
constexpr INFO_REQUEST INFO_GET_STATUS = 7;    // data: UIF_FLAGS* receives the status word
constexpr INFO_REQUEST INFO_SET_STATUS = 8;    // data: const UIF_FLAGS*; bits are set
constexpr INFO_REQUEST INFO_CLEAR_STATUS = 9;  // data: const UIF_FLAGS*; bits are cleared
// INFO_GET_TEXT: data, when not NULL, is a std::string* that receives the text; the answer is
// the text as a const char*, valid until the object's text changes.
constexpr INFO_REQUEST INFO_GET_TEXT = 11;
constexpr INFO_REQUEST INFO_SET_TEXT = 12;   // data: const char* text (NULL: empty)
constexpr INFO_REQUEST INFO_GET_VALUE = 13;  // data: EVENT_TYPE* receives a button's value
constexpr INFO_REQUEST INFO_SET_VALUE = 14;  // data: const EVENT_TYPE*
constexpr INFO_REQUEST INFO_INITIALIZE_CLASS = 200;

// Every object that shows a text answers INFO_GET_TEXT with it through this, and takes the
// text of INFO_SET_TEXT through RequestedText, so that the request's form is kept in one place.
inline void* AnswerTextRequest(const std::string& text, void* data) {
  if (data) *static_cast<std::string*>(data) = text;
  return const_cast<char*>(text.c_str());
}
inline const char* RequestedText(void* data) { return data ? static_cast<const char*>(data) : ""; }

// Status word bits (INFO_GET_STATUS and friends).
constexpr UIF_FLAGS WOS_SELECTED = 0x0001;  // a button held down / a pressed toggle
constexpr UIF_FLAGS WOS_CURRENT = 0x0002;

struct UI_EVENT {
  UI_EVENT() = default;
  UI_EVENT(EVENT_TYPE type_, std::int32_t rawCode_ = 0, UI_WINDOW_OBJECT* data_ = nullptr)
      : type(type_), rawCode(rawCode_), data(data_) {}
  EVENT_TYPE type = 0;
  // For a table's row requests, the row's index counted from 0.
  std::int32_t rawCode = 0;
  // The sender: the button that posted the event, for instance.
  UI_WINDOW_OBJECT* data = nullptr;
  // What the display reported, for E_KEY, E_MOUSE and E_RESIZE.
  InputEvent input;
};

// A user function: the object, the event and the code of the request; it answers a code.
using USER_FUNCTION = EVENT_TYPE (*)(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode);
// The window manager's exit function.
using EXIT_FUNCTION = EVENT_TYPE (*)(UI_DISPLAY* display, UI_EVENT_MANAGER* eventManager,
                                     UI_WINDOW_MANAGER* windowManager);
