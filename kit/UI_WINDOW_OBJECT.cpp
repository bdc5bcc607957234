// The window-object base: flags and position, Information, the persistent form and the
// registry of classes and user functions, and drawing at once or on the next redraw.
#include "kit/UI_WINDOW_OBJECT.h"

#include <strings.h>

#include <map>

#include "kit/UIW_BUTTON.h"
#include "kit/UIW_DATE.h"
#include "kit/UIW_INTEGER.h"
#include "kit/UIW_PROMPT.h"
#include "kit/UIW_SCROLL_BAR.h"
#include "kit/UIW_STRING.h"
#include "kit/UIW_TABLE.h"
#include "kit/UIW_TABLE_HEADER.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "kit/UIW_TEXT.h"
#include "kit/UIW_VT_LIST.h"
#include "kit/UIW_WINDOW.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "kit/UI_WINDOW_MANAGER.h"

// Gives windows and controls their shared behaviour and ties them to one static display and window
// manager, either of which may be null and is tested before use. A stored object comes to life
// through New, which reads a class identifier, has FindClass turn it into a creating function and
// calls that. Load and Store mirror each other field by field. For drawing, Invalidate marks the
// top window with the manager, whose next refresh lays it out and paints it, while RedrawNow
// paints a single object at once when nothing stands in the way.
UI_DISPLAY* UI_WINDOW_OBJECT::display = nullptr;
UI_EVENT_MANAGER* UI_WINDOW_OBJECT::eventManager = nullptr;
UI_WINDOW_MANAGER* UI_WINDOW_OBJECT::windowManager = nullptr;
UI_ERROR_SYSTEM* UI_WINDOW_OBJECT::errorSystem = nullptr;

namespace {

std::map<ZIL_OBJECTID, UI_NEW_FUNCTION>& classRegistry() {
  // Built on the first call, so a registration made during static initialisation finds the kit's
  // own classes already in place and can replace them.
  static std::map<ZIL_OBJECTID, UI_NEW_FUNCTION> registry{
      {ID_WINDOW, &UIW_WINDOW::New},
      {ID_STRING, &UIW_STRING::New},
      {ID_PROMPT, &UIW_PROMPT::New},
      {ID_BUTTON, &UIW_BUTTON::New},
      {ID_VT_LIST, &UIW_VT_LIST::New},
      {ID_TABLE, &UIW_TABLE::New},
      {ID_TABLE_RECORD, &UIW_TABLE_RECORD::New},
      {ID_TABLE_HEADER, &UIW_TABLE_HEADER::New},
      {ID_SCROLL_BAR, &UIW_SCROLL_BAR::New},
      {ID_DATE, &UIW_DATE::New},
      {ID_INTEGER, &UIW_INTEGER::New},
      {ID_TEXT, &UIW_TEXT::New},
  };
  return registry;
}

std::map<std::string, USER_FUNCTION>& userRegistry() {
  static std::map<std::string, USER_FUNCTION> registry;
  return registry;
}

}  // namespace

void ParseResourceName(const std::string& fullName, std::string* file, std::string* name) {
  // The first tilde splits the name: "p_tov.dat~MAIN" gives file "p_tov.dat" and name "MAIN", and
  // "a~b~c" gives "a" and "b~c".
  std::size_t tilde = fullName.find('~');
  if (tilde == std::string::npos) {
    file->clear();
    *name = fullName;
  } else {
    *file = fullName.substr(0, tilde);
    *name = fullName.substr(tilde + 1);
  }
}

UI_WINDOW_OBJECT::UI_WINDOW_OBJECT(int left, int top, int width, int height, UIF_FLAGS woFlags_,
                                   UIF_FLAGS woAdvancedFlags_)
    : woFlags(woFlags_), woAdvancedFlags(woAdvancedFlags_) {
  relative = UI_REGION::FromSize(left, top, width, height);
}

// Unhooks the object from whatever still points to it. The manager's own destructor takes a window
// off its list before deleting it, so Contains is then false and Subtract is skipped.
UI_WINDOW_OBJECT::~UI_WINDOW_OBJECT() {
  if (parent) {
    if (auto* window = dynamic_cast<UIW_WINDOW*>(parent)) window->Subtract(this);
  }
  if (windowManager && windowManager->Contains(this)) windowManager->Subtract(this);
  // A captured mouse would otherwise send its next move or release to a deleted object.
  if (windowManager && windowManager->mouseCapture == this) windowManager->mouseCapture = nullptr;
}

EVENT_TYPE UI_WINDOW_OBJECT::Event(const UI_EVENT& event) {
  switch (event.type) {
    // S_UNKNOWN means the input was not used. The manager relies on it for Esc: any other answer
    // from the front window keeps that window from being closed.
    case E_KEY:
    case E_MOUSE: return S_UNKNOWN;
    case EVENT_REDISPLAY: Invalidate(); return event.type;
    default: return event.type;
  }
}

void* UI_WINDOW_OBJECT::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID) {
  switch (request) {
    case INFO_FIND_STRING_ID: {
      const char* name = static_cast<const char*>(data);
      if (name && !stringID.empty() && strcasecmp(name, stringID.c_str()) == 0) return this;
      return nullptr;
    }
    case INFO_CHANGED:
      // Regions are worked out from the window the manager holds, so a change in a child lays out
      // its whole top window again.
      if (windowManager && IsOnScreen()) windowManager->LayoutWindow(TopWindow());
      Invalidate();
      return nullptr;
    case INFO_GET_STATUS:
      if (data) *static_cast<UIF_FLAGS*>(data) = woStatus;
      return &woStatus;
    case INFO_SET_STATUS:
      // Adds bits and keeps the others: status 0x05 with data 0x02 becomes 0x07, and clearing 0x04
      // then leaves 0x03. Null data changes no bits but still asks for a redraw.
      if (data) woStatus = static_cast<UIF_FLAGS>(woStatus | *static_cast<const UIF_FLAGS*>(data));
      Invalidate();
      return &woStatus;
    case INFO_CLEAR_STATUS:
      if (data) woStatus = static_cast<UIF_FLAGS>(woStatus & ~*static_cast<const UIF_FLAGS*>(data));
      Invalidate();
      return &woStatus;
    case INFO_INITIALIZE_CLASS: searchID = ID_WINDOW_OBJECT; return nullptr;
    default: return nullptr;
  }
}

// The reads must keep the order and widths of Store, because the stored form has no field tags. A
// derived class's data follows directly after the last read here.
void UI_WINDOW_OBJECT::Load(const char*, UI_STORAGE*, UI_STORAGE_OBJECT* object, const UI_ITEM*,
                            const UI_ITEM* userTable) {
  if (!object) return;
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  std::int16_t storedFont = 0;
  object->Load(&left);
  object->Load(&top);
  object->Load(&width);
  object->Load(&height);
  object->Load(&woFlags);
  object->Load(&woAdvancedFlags);
  object->Load(&numberID);
  object->Load(&stringID);
  object->Load(&storedFont);
  object->Load(&userFunctionName);
  // Sizes beyond any screen come only from a damaged file; keep them sane.
  auto clampSize = [](std::int32_t v) { return v < 0 ? 0 : (v > 10000 ? 10000 : v); };
  // Positions may be negative, sizes may not: a left of -20000 becomes -10000, a width of -5
  // becomes 0. The limits also keep position plus size far from integer overflow.
  auto clampPos = [](std::int32_t v) { return v < -10000 ? -10000 : (v > 10000 ? 10000 : v); };
  relative =
      UI_REGION::FromSize(clampPos(left), clampPos(top), clampSize(width), clampSize(height));
  font = storedFont;
  // An unknown name leaves the function null but stays in userFunctionName, so storing the object
  // again does not lose it.
  userFunction = userFunctionName.empty() ? nullptr : FindUserFunction(userFunctionName, userTable);
}

void UI_WINDOW_OBJECT::Store(const char*, UI_STORAGE*, UI_STORAGE_OBJECT* object, const UI_ITEM*,
                             const UI_ITEM* userTable) {
  if (!object) return;
  object->Store(static_cast<std::int32_t>(relative.left));
  object->Store(static_cast<std::int32_t>(relative.top));
  object->Store(static_cast<std::int32_t>(relative.Width()));
  object->Store(static_cast<std::int32_t>(relative.Height()));
  object->Store(woFlags);
  object->Store(woAdvancedFlags);
  object->Store(numberID);
  object->Store(stringID);
  object->Store(static_cast<std::int16_t>(font));
  std::string functionName = userFunctionName;
  // The name under which the current function is registered wins over the loaded one, as the
  // function may have been changed since. A function without a registered name keeps the old text.
  if (userFunction) {
    std::string registered = FindUserFunctionName(userFunction, userTable);
    if (!registered.empty()) functionName = registered;
  }
  object->Store(functionName);
}

UI_WINDOW_OBJECT* UI_WINDOW_OBJECT::New(const char* name, UI_STORAGE* file,
                                        UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
                                        const UI_ITEM* userTable) {
  if (object) {
    ZIL_OBJECTID id = 0;
    // Moves the read position past the identifier, so the class function starts at the object's
    // own data.
    object->Load(&id);
    if (object->failed()) return nullptr;
    return NewFromStorage(id, file, object, objectTable, userTable);
  }
  if (!name) return nullptr;
  std::string fileName, objectName;
  ParseResourceName(name, &fileName, &objectName);
  UI_STORAGE local;
  // A storage passed in takes precedence, and the file part of the name is then ignored. Otherwise
  // the file is opened here, and local lives until the return, so the pointer stays good while the
  // object is built. An unusable file gives an empty storage, and Find then fails.
  if (!file) {
    if (fileName.empty()) return nullptr;
    local = UI_STORAGE(fileName);
    file = &local;
  }
  UI_STORAGE_OBJECT stored;
  if (!file->Find(objectName, &stored)) return nullptr;
  ZIL_OBJECTID id = 0;
  stored.Load(&id);
  if (stored.failed()) return nullptr;
  return NewFromStorage(id, file, &stored, objectTable, userTable);
}

UI_WINDOW_OBJECT* UI_WINDOW_OBJECT::NewFromStorage(ZIL_OBJECTID id, UI_STORAGE* file,
                                                   UI_STORAGE_OBJECT* object,
                                                   const UI_ITEM* objectTable,
                                                   const UI_ITEM* userTable) {
  UI_NEW_FUNCTION newFunction = FindClass(id, objectTable);
  if (!newFunction) return nullptr;
  // The name is null because the object's bytes are already open.
  return newFunction(nullptr, file, object, objectTable, userTable);
}

void UI_WINDOW_OBJECT::RegisterClass(ZIL_OBJECTID id, UI_NEW_FUNCTION newFunction) {
  if (newFunction)
    classRegistry()[id] = newFunction;
  else
    classRegistry().erase(id);
}

UI_NEW_FUNCTION UI_WINDOW_OBJECT::FindClass(ZIL_OBJECTID id, const UI_ITEM* objectTable) {
  // The caller's table is searched before the registry, so it can override a kit class. It must
  // end with ID_END; an entry without a function is passed over.
  for (const UI_ITEM* item = objectTable; item && item->value != ID_END; ++item)
    if (item->value == id && item->newFunction) return item->newFunction;
  auto it = classRegistry().find(id);
  return it == classRegistry().end() ? nullptr : it->second;
}

void UI_WINDOW_OBJECT::RegisterUserFunction(const std::string& name, USER_FUNCTION function) {
  if (function)
    userRegistry()[name] = function;
  else
    userRegistry().erase(name);
}

// Names match by exact case here, unlike the string identifiers in Information.
USER_FUNCTION UI_WINDOW_OBJECT::FindUserFunction(const std::string& name,
                                                 const UI_ITEM* userTable) {
  for (const UI_ITEM* item = userTable; item && item->value != ID_END; ++item)
    if (item->text && name == item->text && item->userFunction) return item->userFunction;
  auto it = userRegistry().find(name);
  return it == userRegistry().end() ? nullptr : it->second;
}

std::string UI_WINDOW_OBJECT::FindUserFunctionName(USER_FUNCTION function,
                                                   const UI_ITEM* userTable) {
  for (const UI_ITEM* item = userTable; item && item->value != ID_END; ++item)
    if (item->userFunction == function && item->text) return item->text;
  // A function registered under two names answers the one that sorts first, since the map is
  // ordered by name.
  for (const auto& [name, registered] : userRegistry())
    if (registered == function) return name;
  return {};
}

int UI_WINDOW_OBJECT::Font(int logicalFont) {
  int old = font;
  font = logicalFont;
  return old;
}

// Leaves relative as it was, so a window cut to a small screen regains its size when the screen
// grows.
void UI_WINDOW_OBJECT::Layout(const UI_REGION& region) {
  trueRegion = region;
  laidOut = true;
}

void UI_WINDOW_OBJECT::Draw(UI_PAINTER&) {}

void UI_WINDOW_OBJECT::Paint(const UI_PAINTER& painter) {
  // The font is set on a copy, so it does not carry over to what the caller paints next.
  UI_PAINTER own = painter;
  own.font = static_cast<std::uint8_t>(font);
  Draw(own);
}

UI_WINDOW_OBJECT* UI_WINDOW_OBJECT::TopWindow() {
  UI_WINDOW_OBJECT* object = this;
  while (object->parent) object = object->parent;
  return object;
}

// Climbs to the root, checking for a row template at each level, then asks whether the manager
// shows that root.
bool UI_WINDOW_OBJECT::IsOnScreen() const {
  const UI_WINDOW_OBJECT* object = this;
  while (true) {
    // A table's row template is drawn by its table, once per row; changing it shows nothing.
    if (dynamic_cast<const UIW_TABLE_RECORD*>(object) &&
        dynamic_cast<const UIW_TABLE*>(object->parent))
      return false;
    if (!object->parent) break;
    object = object->parent;
  }
  return windowManager && windowManager->Contains(object);
}

bool UI_WINDOW_OBJECT::IsFocused() const {
  const UI_WINDOW_OBJECT* object = this;
  while (object->parent) {
    auto* window = dynamic_cast<const UIW_WINDOW*>(object->parent);
    // The focus must run unbroken from the front window down: one ancestor whose current child is
    // another object is enough to answer false.
    if (!window || window->current != object) return false;
    object = object->parent;
  }
  return windowManager && windowManager->First() == object;
}

void UI_WINDOW_OBJECT::Invalidate() {
  if (windowManager && IsOnScreen()) windowManager->Invalidate(TopWindow());
}

void UI_WINDOW_OBJECT::RedrawNow() {
  if (!windowManager || !display || !IsOnScreen()) return;
  UI_WINDOW_OBJECT* top = TopWindow();
  // Painting directly is right only when the object is laid out, its window is in front with
  // nothing over it, and no other change waits. In the other cases the manager draws, which also
  // handles a failed window and the too-small message.
  if (windowManager->dirty || !laidOut || top != windowManager->First() || top->drawFailed ||
      windowManager->ScreenTooSmall()) {
    windowManager->Invalidate(top);
    windowManager->Refresh();
    return;
  }
  // Narrowed by each enclosing window's client area: an object on columns 10 to 49 inside a client
  // area of 5 to 30 draws on 10 to 30 and cannot spill over a border.
  UI_REGION clip = trueRegion;
  for (UI_WINDOW_OBJECT* ancestor = parent; ancestor; ancestor = ancestor->parent) {
    if (auto* window = dynamic_cast<UIW_WINDOW*>(ancestor))
      clip = clip.Intersect(window->clientRegion);
  }
  UI_PAINTER painter(display->grid, clip);
  Paint(painter);
  // Comes before the flush so that the cells and the cursor go out together.
  windowManager->PlaceCursor();
  display->flush();
}

// False makes the manager hide the cursor, and the coordinates are left unwritten.
bool UI_WINDOW_OBJECT::CursorPosition(int*, int*) const { return false; }

bool UI_WINDOW_OBJECT::IsSelectable() const {
  // A view-only object takes no input, so the focus there would show nothing and swallow keys.
  return !(woFlags & (WOF_NON_SELECTABLE | WOF_SUPPORT_OBJECT | WOF_VIEW_ONLY)) &&
         !(woAdvancedFlags & WOAF_NON_CURRENT);
}

EVENT_TYPE UI_WINDOW_OBJECT::Press(const UI_EVENT&) { return S_UNKNOWN; }

EVENT_TYPE UI_WINDOW_OBJECT::CallUserFunction(const UI_EVENT& event, EVENT_TYPE ccode) {
  if (!userFunction) return ccode;
  // The user function gets its own copy, so its changes to the event do not reach the caller; its
  // answer replaces ccode.
  UI_EVENT copy = event;
  return userFunction(this, copy, ccode);
}
