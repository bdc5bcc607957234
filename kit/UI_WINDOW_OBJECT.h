// The base of every window object: position and flags, the parent link, Information
// requests, Event, fonts, drawing into the display's grid and the persistent-object form
// (constructor from storage, Load, Store, New, class identifiers).
#pragma once

#include <map>
#include <string>

#include "kit/UI_EVENT.h"
#include "kit/UI_PAINTER.h"
#include "kit/UI_STORAGE.h"

class UI_WINDOW_OBJECT;
class UI_ERROR_SYSTEM;
struct UI_ITEM;

using UI_NEW_FUNCTION = UI_WINDOW_OBJECT* (*)(const char* name, UI_STORAGE* file,
                                              UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
                                              const UI_ITEM* userTable);

// A row of an object table (class identifier -> New) or of a user table (name -> user
// function). A table ends with a row whose value is ID_END.
struct UI_ITEM {
  int value = 0;
  UI_NEW_FUNCTION newFunction = nullptr;
  USER_FUNCTION userFunction = nullptr;
  const char* text = nullptr;
};

// Class identifiers: the kit's own. Program classes use 3500 and up.
constexpr ZIL_OBJECTID ID_WINDOW_OBJECT = 1;
constexpr ZIL_OBJECTID ID_WINDOW = 2;
constexpr ZIL_OBJECTID ID_STRING = 3;
constexpr ZIL_OBJECTID ID_PROMPT = 4;
constexpr ZIL_OBJECTID ID_BUTTON = 5;
constexpr ZIL_OBJECTID ID_VT_LIST = 6;
constexpr ZIL_OBJECTID ID_TABLE = 7;
constexpr ZIL_OBJECTID ID_TABLE_RECORD = 8;
constexpr ZIL_OBJECTID ID_TABLE_HEADER = 9;
constexpr ZIL_OBJECTID ID_SCROLL_BAR = 10;
// ID_DATE 11, ID_INTEGER 12 and ID_TEXT 13 stand with their classes.
constexpr int ID_END = -1;

// Logical fonts (UI_WINDOW_OBJECT::Font).
constexpr int FNT_SYSTEM_FONT = 0;
constexpr int FNT_DIALOG_FONT = 1;
constexpr int FNT_SMALL_FONT = 2;
constexpr int FNT_FIXED_FONT = 3;

class UI_WINDOW_OBJECT {
 public:
  UI_WINDOW_OBJECT(int left, int top, int width, int height, UIF_FLAGS woFlags = WOF_NO_FLAGS,
                   UIF_FLAGS woAdvancedFlags = WOAF_NO_FLAGS);
  virtual ~UI_WINDOW_OBJECT();
  UI_WINDOW_OBJECT(const UI_WINDOW_OBJECT&) = delete;
  UI_WINDOW_OBJECT& operator=(const UI_WINDOW_OBJECT&) = delete;

  // The kit's services, set by the application object (or by a test).
  static UI_DISPLAY* display;
  static UI_EVENT_MANAGER* eventManager;
  static UI_WINDOW_MANAGER* windowManager;
  static UI_ERROR_SYSTEM* errorSystem;

  virtual EVENT_TYPE Event(const UI_EVENT& event);
  virtual void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0);
  virtual const char* ClassName() const { return "UI_WINDOW_OBJECT"; }
  // The object (this one or one below it, at any depth) whose string ID is the name, in any
  // case; NULL when none. Information with INFO_FIND_STRING_ID, without the casts.
  UI_WINDOW_OBJECT* Get(const char* stringID) {
    return static_cast<UI_WINDOW_OBJECT*>(
        Information(INFO_FIND_STRING_ID, const_cast<char*>(stringID)));
  }
  virtual UI_NEW_FUNCTION NewFunction() { return nullptr; }

  // Persistent form. Load reads what Store wrote, in the same order; a derived class calls
  // its base's Load/Store first and then handles its own members.
  virtual void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                    const UI_ITEM* objectTable, const UI_ITEM* userTable);
  virtual void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                     const UI_ITEM* objectTable, const UI_ITEM* userTable);
  // Builds a window from "file~name" (or from the object given): the stored class identifier
  // chooses the class. A missing file or object answers NULL, silently.
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file = nullptr,
                               UI_STORAGE_OBJECT* object = nullptr,
                               const UI_ITEM* objectTable = nullptr,
                               const UI_ITEM* userTable = nullptr);
  // Builds the child whose class identifier is id from the storage object (its data follows
  // the identifier); the object table given is searched first, then the kit's registry.
  static UI_WINDOW_OBJECT* NewFromStorage(ZIL_OBJECTID id, UI_STORAGE* file,
                                          UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
                                          const UI_ITEM* userTable);
  // The registry of classes that storage can build, and of user functions by name.
  static void RegisterClass(ZIL_OBJECTID id, UI_NEW_FUNCTION newFunction);
  static UI_NEW_FUNCTION FindClass(ZIL_OBJECTID id, const UI_ITEM* objectTable = nullptr);
  static void RegisterUserFunction(const std::string& name, USER_FUNCTION function);
  static USER_FUNCTION FindUserFunction(const std::string& name,
                                        const UI_ITEM* userTable = nullptr);
  static std::string FindUserFunctionName(USER_FUNCTION function,
                                          const UI_ITEM* userTable = nullptr);

  // The name under which the user function is stored (the resource compiler names functions
  // that only the program defines; loading finds them through the user table or registry).
  void UserFunctionName(const std::string& name) { userFunctionName = name; }
  const std::string& UserFunctionName() const { return userFunctionName; }

  // Sets the logical font; answers the previous one. Only the graphics display draws with it.
  int Font(int logicalFont);
  int Font() const { return font; }

  // The object's identity and layout.
  UI_WINDOW_OBJECT* parent = nullptr;
  ZIL_OBJECTID searchID = ID_WINDOW_OBJECT;  // class identifier, written ahead of the data
  ZIL_OBJECTID numberID = 0;
  std::string stringID;
  UIF_FLAGS woFlags = WOF_NO_FLAGS;
  UIF_FLAGS woAdvancedFlags = WOAF_NO_FLAGS;
  UIF_FLAGS woStatus = 0;
  USER_FUNCTION userFunction = nullptr;
  // The position and size given, relative to the parent's client area, in cells.
  UI_REGION relative;
  // Where the object stands on the screen since its last layout.
  UI_REGION trueRegion;
  bool laidOut = false;

  // Layout and drawing. Layout places the object in the region that its parent gives it.
  virtual void Layout(const UI_REGION& region);
  // The smallest size at which the object shows what it holds: by default the size it was
  // given; windows and tables, which grow with the space they get, answer less.
  virtual void MinimumSize(int* width, int* height) const {
    *width = relative.Width();
    *height = relative.Height();
  }
  virtual void Draw(UI_PAINTER& painter);
  // Draws the object with a painter of its own that carries the object's logical font, so
  // the cells it writes say which font drew them; parents draw their children through it.
  void Paint(const UI_PAINTER& painter);
  // Draws the object alone at once and flushes, when it is visible in the front window;
  // otherwise asks for the next full redraw. Used where a change must show at once.
  void RedrawNow();
  // Asks for a full redraw at the next idle moment, when the object is on the screen.
  void Invalidate();
  // Whether the object belongs to a window that the window manager shows (a table's row
  // template and anything not yet added are not on the screen).
  bool IsOnScreen() const;
  // The top-level window that holds the object.
  UI_WINDOW_OBJECT* TopWindow();
  // Whether the object has the input focus: current in its parent, up to the front window.
  bool IsFocused() const;
  // The cursor position, when the object shows a text cursor.
  virtual bool CursorPosition(int* x, int* y) const;
  // Whether Tab may stop on the object.
  virtual bool IsSelectable() const;
  // The underlined letter of the object's label (lower case), 0 when none.
  virtual int HotKey() const { return 0; }
  // What Enter or the hot key does to the object; buttons press.
  virtual EVENT_TYPE Press(const UI_EVENT& event);
  // Whether a press by the mouse or the hot key runs the object and leaves the focus where it
  // was (buttons), instead of making it current.
  virtual bool IsCommand() const { return false; }
  // Whether the object may be a child of a window that fills the free part of its parent.
  virtual bool FillsRegion() const { return false; }
  // Whether the object may give up the focus: a field checks what was typed, takes it as its
  // value or reports through the error system why not, and keeps the focus then. Asked on
  // Tab, Enter and a press elsewhere, before any other object acts.
  virtual bool Validate() { return true; }
  // Called when the object becomes (or stops being) its parent's current object.
  virtual void FocusChanged(bool gained) { (void)gained; }
  // Set when drawing the window threw: it is then drawn as an empty frame, so that a
  // failing row function cannot fail again in every later redraw (the error dialog's own).
  bool drawFailed = false;

 protected:
  int font = FNT_DIALOG_FONT;
  std::string userFunctionName;  // kept for Store when the function is not registered
  // The default handling of the kit's user-function call for an event.
  EVENT_TYPE CallUserFunction(const UI_EVENT& event, EVENT_TYPE ccode);
};

// Splits "file~name" into its parts; a name without '~' has no file.
void ParseResourceName(const std::string& fullName, std::string* file, std::string* name);
