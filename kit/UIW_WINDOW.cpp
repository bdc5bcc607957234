// The window: children, current object, frame and title, keys and mouse between children,
// layout of the free part of the client area, and the window's persistent form.
#include "kit/UIW_WINDOW.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "kit/UIW_SCROLL_BAR.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "kit/UIW_VT_LIST.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "kit/UI_WINDOW_MANAGER.h"

// Holds an owned list of children with one current child among them, and passes layout, drawing
// and input between the two levels. Layout gives the window its region and divides the client area
// among the children; drawing and mouse lookup then use those regions and pass over a child that
// is not laid out. A key goes to the current child first, and one it leaves as S_UNKNOWN may move
// the focus or press a hot key. The list order decides layout, painting, Tab stops and the stored
// form alike.
UIW_WINDOW::UIW_WINDOW(int left, int top, int width, int height, UIF_FLAGS woFlags_,
                       UIF_FLAGS woAdvancedFlags_)
    : UI_WINDOW_OBJECT(left, top, width, height, woFlags_, woAdvancedFlags_) {
  searchID = ID_WINDOW;
}

// Given an object, reads on from where it stands, as for a child whose class ID the container has
// already read. Otherwise it finds the object by name and reads the ID itself, so both ways reach
// Load just behind the ID. Inside a constructor the call runs this class's Load, even when a
// derived class is being built.
UIW_WINDOW::UIW_WINDOW(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UI_WINDOW_OBJECT(0, 0, 40, 10, WOF_BORDER) {
  searchID = ID_WINDOW;
  if (object) {
    Load(name, file, object, objectTable, userTable);
    return;
  }
  if (!name) return;
  std::string fileName, objectName;
  ParseResourceName(name, &fileName, &objectName);
  // Declared out here because file may point to it until Load has returned.
  UI_STORAGE local;
  if (!file) {
    if (fileName.empty()) return;
    local = UI_STORAGE(fileName);
    file = &local;
  }
  UI_STORAGE_OBJECT stored;
  if (!file->Find(objectName, &stored)) return;
  ZIL_OBJECTID id = 0;
  stored.Load(&id);
  // Only a stored window can become a window; anything else leaves the empty window.
  if (stored.failed() || id != ID_WINDOW) return;
  Load(objectName.c_str(), file, &stored, objectTable, userTable);
}

UIW_WINDOW::~UIW_WINDOW() {
  current = nullptr;
  destroying = true;
  // The order is fixed in a separate list because each delete shortens children, which would break
  // a loop walking it.
  std::list<UI_WINDOW_OBJECT*> doomed;
  for (UI_WINDOW_OBJECT* child : children)
    if (child->woFlags & WOF_SUPPORT_OBJECT) doomed.push_back(child);
  for (UI_WINDOW_OBJECT* child : children)
    if (!(child->woFlags & WOF_SUPPORT_OBJECT)) doomed.push_back(child);
  for (UI_WINDOW_OBJECT* child : doomed) {
    delete child;  // its destructor takes it out of the list
    children.remove(child);
  }
  children.clear();
}

UI_WINDOW_OBJECT* UIW_WINDOW::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                  const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_WINDOW(name, file, object, objectTable, userTable);
}

namespace {
// Windows nest a few levels deep (window, table, row, field); a file that nests them deeper
// is damaged, and following it would only exhaust the stack.
constexpr int MAX_STORED_DEPTH = 32;
// Counts the windows now reading their children. It is shared by all windows, since each nested
// level is loaded by a different object.
int loadDepth = 0;
}  // namespace

// Reads what Store wrote: the base part, the title, a 16-bit count, then an ID and the data of
// each child. Going through Add keeps the stored order and makes the first selectable child
// current. When reading stops early, the children read so far stay.
void UIW_WINDOW::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                      const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Load(name, file, object, objectTable, userTable);
  if (!object) return;
  object->Load(&title);
  std::uint16_t count = 0;
  object->Load(&count);
  // The outermost window comes here at depth 0, so 32 nested levels read their children and the
  // 33rd stops after its title and count.
  if (loadDepth >= MAX_STORED_DEPTH) return;
  struct Depth {
    Depth() { ++loadDepth; }
    ~Depth() { --loadDepth; }
  } depth;
  for (std::uint16_t i = 0; i < count && !object->failed(); ++i) {
    ZIL_OBJECTID id = 0;
    object->Load(&id);
    if (object->failed()) break;
    UI_WINDOW_OBJECT* child = NewFromStorage(id, file, object, objectTable, userTable);
    // A class nobody knows cannot be skipped (its data has no length): stop there.
    if (!child) break;
    Add(child);
  }
}

// Must keep the field order that Load expects. Children are written without a name into the same
// object, one behind the other, and searchID goes ahead of each because Load picks the class by
// it.
void UIW_WINDOW::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Store(name, file, object, objectTable, userTable);
  if (!object) return;
  object->Store(title);
  object->Store(static_cast<std::uint16_t>(std::min<std::size_t>(children.size(), 0xFFFF)));
  for (UI_WINDOW_OBJECT* child : children) {
    object->Store(child->searchID);
    child->Store(nullptr, file, object, objectTable, userTable);
  }
}

// A child already here keeps its place in the list, and one held by another window is taken out
// there first, so that two windows never both delete it.
UIW_WINDOW* UIW_WINDOW::Add(UI_WINDOW_OBJECT* object) {
  if (!object || object->parent == this) return this;
  if (object->parent) {
    if (auto* old = dynamic_cast<UIW_WINDOW*>(object->parent)) old->Subtract(object);
  }
  object->parent = this;
  children.push_back(object);
  // Makes the child current without calling FocusChanged. A plain window added while still empty
  // is not selectable yet, so it is not picked here.
  if (!current && object->IsSelectable()) current = object;
  Invalidate();
  return this;
}

// Afterwards the caller owns the object. An object that is not a child is left untouched.
UIW_WINDOW* UIW_WINDOW::Subtract(UI_WINDOW_OBJECT* object) {
  auto it = std::find(children.begin(), children.end(), object);
  if (it == children.end()) return this;
  Invalidate();
  // The next selectable child takes over, or else the first one in the list. With A, B and C all
  // selectable, removing a current B gives C, and removing a current C gives A.
  if (current == object) {
    current = nullptr;
    auto next = std::next(it);
    for (auto search = next; search != children.end(); ++search)
      if ((*search)->IsSelectable()) {
        current = *search;
        break;
      }
    if (!current)
      for (auto search = children.begin(); search != it; ++search)
        if ((*search)->IsSelectable()) {
          current = *search;
          break;
        }
  }
  children.erase(it);
  object->parent = nullptr;
  // Its old region means nothing outside this window; until a new layout it is neither drawn nor
  // hit by the mouse.
  object->laidOut = false;
  return this;
}

// Each child is subtracted before its deletion, so its destructor finds no parent, unlike in the
// window's own destructor, where parent still points here.
void UIW_WINDOW::Destroy() {
  std::vector<UI_WINDOW_OBJECT*> doomed;
  for (UI_WINDOW_OBJECT* child : children)
    if (!(child->woFlags & WOF_SUPPORT_OBJECT)) doomed.push_back(child);
  for (UI_WINDOW_OBJECT* child : doomed) {
    Subtract(child);
    delete child;
  }
  // Subtract may have handed current to a selectable support object, which survives. Clearing it
  // lets the next selectable child added become current.
  current = nullptr;
  Invalidate();
}

bool UIW_WINDOW::HasFrame() const { return (woFlags & WOF_BORDER) != 0; }

void UIW_WINDOW::TakeRegion(const UI_REGION& region) {
  trueRegion = region;
  laidOut = true;
  clientRegion = region;
  // Edges are inclusive: columns 0 to 39 leave 1 to 38. A region two cells wide leaves an empty
  // client area, and one narrower or lower than that is used whole, since shrinking it would push
  // the edges past each other.
  if (HasFrame() && region.Width() >= 2 && region.Height() >= 2)
    clientRegion = UI_REGION{region.left + 1, region.top + 1, region.right - 1, region.bottom - 1};
}

void UIW_WINDOW::Layout(const UI_REGION& region) {
  TakeRegion(region);
  LayoutChildren();
}

void UIW_WINDOW::LayoutChildren() {
  // Objects with WOF_NON_FIELD_REGION take their places from the free part of the client
  // area in the order they were added: scroll bars the edges, a table or list all that is
  // left, anything else full-width rows at the top. The others stand where they were put.
  UI_REGION free = clientRegion;
  std::vector<UI_WINDOW_OBJECT*> corners;
  for (UI_WINDOW_OBJECT* child : children) {
    if (!(child->woFlags & WOF_NON_FIELD_REGION)) {
      int height = std::max(1, child->relative.Height());
      int width = child->relative.Width();
      // Measured from the client area and not from what is free, so these children take no room
      // from the others and may overlap them.
      child->Layout(UI_REGION::FromSize(clientRegion.left + child->relative.left,
                                        clientRegion.top + child->relative.top, width, height));
      continue;
    }
    if (auto* bar = dynamic_cast<UIW_SCROLL_BAR*>(child)) {
      if (bar->sbFlags & SBF_VERTICAL) {
        // With columns 1 to 38 free, the bar gets column 38 and the rest ends at 37. A horizontal
        // bar added later therefore stops at 37 too.
        child->Layout(UI_REGION{free.right, free.top, free.right, free.bottom});
        free.right -= 1;
      } else if (bar->sbFlags & SBF_HORIZONTAL) {
        child->Layout(UI_REGION{free.left, free.bottom, free.right, free.bottom});
        free.bottom -= 1;
      } else {
        corners.push_back(child);
      }
      continue;
    }
    if (child->FillsRegion()) {
      child->Layout(free);
      // Turns the free area inside out, so that it counts as empty. Scroll bars and rows must be
      // added before the filling object, or they find no room left.
      free.right = free.left - 1;
      free.bottom = free.top - 1;
    } else {
      int height = std::max(1, child->relative.Height());
      child->Layout(UI_REGION{free.left, free.top, free.right, free.top + height - 1});
      free.top += height;
    }
  }
  for (UI_WINDOW_OBJECT* corner : corners)
    corner->Layout(UI_REGION{free.right + 1, free.bottom + 1, free.right + 1, free.bottom + 1});
}

void UIW_WINDOW::DrawFrame(UI_PAINTER& painter) {
  if (parent || !HasFrame()) return;
  UI_PAINTER own = painter.Sub(trueRegion);
  bool front = windowManager && windowManager->First() == this;
  own.Frame(trueRegion, front ? kitColour::FRAME_ACTIVE : kitColour::FRAME_INACTIVE, front);
  if (!title.empty() && trueRegion.Width() > 4) {
    std::string shown = " " + title + " ";
    // The top edge without its two corners. At width 20 the title "Orders" becomes 8 characters in
    // a room of 18 and starts 6 cells from the left edge. A longer text is cut at its end.
    int room = trueRegion.Width() - 2;
    if (static_cast<int>(shown.size()) > room) shown.resize(static_cast<std::size_t>(room));
    int x = trueRegion.left + 1 + (room - static_cast<int>(shown.size())) / 2;
    own.Text(x, trueRegion.top, shown, front ? kitColour::TITLE_ACTIVE : kitColour::TITLE_INACTIVE);
  }
}

void UIW_WINDOW::Draw(UI_PAINTER& painter) {
  UI_PAINTER own = painter.Sub(trueRegion);
  if (!parent) {
    own.Fill(trueRegion, ' ', kitColour::WINDOW);
    DrawFrame(own);
    // With drawFailed set, a top-level window shows just its background and frame.
    if (drawFailed) return;
  } else if (HasFrame()) {
    own.Frame(trueRegion, kitColour::WINDOW, false);
  }
  DrawChildren(own);
}

void UIW_WINDOW::DrawChildren(UI_PAINTER& painter) {
  UI_PAINTER client = painter.Sub(clientRegion);
  for (UI_WINDOW_OBJECT* child : children) {
    if (!child->laidOut) continue;
    UI_PAINTER sub = client.Sub(child->trueRegion);
    // These children take their painter from the whole window, the hand-placed ones from the
    // client area. ObjectAt draws the same line for the mouse, so the two must change together.
    if (child->woFlags & WOF_NON_FIELD_REGION) sub = painter.Sub(child->trueRegion);
    child->Paint(sub);
  }
}

bool UIW_WINDOW::CursorPosition(int* x, int* y) const {
  return current ? current->CursorPosition(x, y) : false;
}

// A window is worth stopping on only if something inside it can take the focus, at whatever depth.
bool UIW_WINDOW::IsSelectable() const {
  if (!UI_WINDOW_OBJECT::IsSelectable()) return false;
  for (UI_WINDOW_OBJECT* child : children)
    if (child->IsSelectable()) return true;
  return false;
}

// Null leaves no child current, and an object that is not a child is ignored. The new current is
// in place before either FocusChanged call. Nothing is validated here; MoveCurrent and the input
// handlers do that beforehand.
void UIW_WINDOW::SetCurrent(UI_WINDOW_OBJECT* object) {
  if (object == current) return;
  if (object && std::find(children.begin(), children.end(), object) == children.end()) return;
  UI_WINDOW_OBJECT* old = current;
  current = object;
  if (old) old->FocusChanged(false);
  if (object) object->FocusChanged(true);
  Invalidate();
}

bool UIW_WINDOW::MoveCurrent(bool forward) {
  // A field that refuses what was typed keeps the focus; the key is used up all the same.
  if (current && !current->Validate()) return true;
  std::vector<UI_WINDOW_OBJECT*> stops;
  for (UI_WINDOW_OBJECT* child : children)
    if (child->IsSelectable()) stops.push_back(child);
  if (stops.empty()) return false;
  auto it = std::find(stops.begin(), stops.end(), current);
  // Stays -1 when no stop is current; forward then gives the first stop and backward the last.
  int index = it == stops.end() ? -1 : static_cast<int>(it - stops.begin());
  int count = static_cast<int>(stops.size());
  int next = forward ? index + 1 : (index < 0 ? count - 1 : index - 1);
  if (next < 0 || next >= count) {
    // A window inside a window lets its container move on; the top window wraps around.
    if (parent) return false;
    // With 3 stops, going forward from 2 gives 3 and wraps to 0, and going back from 0 gives -1
    // and wraps to 2.
    next = (next + count) % count;
  }
  SetCurrent(stops[static_cast<std::size_t>(next)]);
  return true;
}

// Searches backwards because later children are painted over earlier ones. It looks at direct
// children only; a nested window searches its own when the event reaches it.
UI_WINDOW_OBJECT* UIW_WINDOW::ObjectAt(int x, int y) {
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    UI_WINDOW_OBJECT* child = *it;
    if (!child->laidOut || !child->trueRegion.Contains(x, y)) continue;
    if (!(child->woFlags & WOF_NON_FIELD_REGION) && !clientRegion.Contains(x, y)) continue;
    return child;
  }
  return this;
}

// Tests a child before what is inside it, in list order, so the first of two equal hot keys wins.
// Table records are not searched inside.
UI_WINDOW_OBJECT* UIW_WINDOW::FindHotKey(int letter) {
  for (UI_WINDOW_OBJECT* child : children) {
    if (child->HotKey() == letter && !(child->woFlags & WOF_NON_SELECTABLE)) return child;
    auto* window = dynamic_cast<UIW_WINDOW*>(child);
    if (window && !dynamic_cast<UIW_TABLE_RECORD*>(child)) {
      if (UI_WINDOW_OBJECT* found = window->FindHotKey(letter)) return found;
    }
  }
  return nullptr;
}

UI_WINDOW_OBJECT* UIW_WINDOW::FindStringID(const char* name) {
  // Names the base class because the virtual call would come straight back to this method and
  // never end.
  if (UI_WINDOW_OBJECT::Information(INFO_FIND_STRING_ID, const_cast<char*>(name))) return this;
  for (UI_WINDOW_OBJECT* child : children) {
    if (void* found = child->Information(INFO_FIND_STRING_ID, const_cast<char*>(name)))
      return static_cast<UI_WINDOW_OBJECT*>(found);
  }
  return nullptr;
}

void* UIW_WINDOW::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  switch (request) {
    case INFO_FIND_STRING_ID: return data ? FindStringID(static_cast<const char*>(data)) : nullptr;
    case INFO_GET_TEXT: return AnswerTextRequest(title, data);
    case INFO_SET_TEXT: Title(RequestedText(data)); return nullptr;
    case INFO_INITIALIZE_CLASS: searchID = ID_WINDOW; return nullptr;
    default: return UI_WINDOW_OBJECT::Information(request, data, objectID);
  }
}

EVENT_TYPE UIW_WINDOW::Event(const UI_EVENT& event) {
  switch (event.type) {
    case E_KEY: return HandleKey(event);
    case E_MOUSE: return HandleMouse(event);
    case E_RESIZE:
    case EVENT_REDISPLAY:
    case EVENT_CURRENT:
    case EVENT_NON_CURRENT: Invalidate(); return event.type;
    default: return S_UNKNOWN;
  }
}

// The innermost current object sees the key first; each container acts only on an answer of
// S_UNKNOWN. An arrow key that no child wants thus works like Tab.
EVENT_TYPE UIW_WINDOW::HandleKey(const UI_EVENT& event) {
  if (current) {
    EVENT_TYPE answer = current->Event(event);
    if (answer != S_UNKNOWN) return answer;
  }
  const InputEvent& input = event.input;
  int key = input.key;
  if (key == KEY_TAB && !(input.modifiers & MOD_SHIFT))
    return MoveCurrent(true) ? event.type : S_UNKNOWN;
  if (key == KEY_BACKTAB || (key == KEY_TAB && (input.modifiers & MOD_SHIFT)))
    return MoveCurrent(false) ? event.type : S_UNKNOWN;
  if (key == KEY_DOWN_ARROW || key == KEY_RIGHT_ARROW)
    return MoveCurrent(true) ? event.type : S_UNKNOWN;
  if (key == KEY_UP_ARROW || key == KEY_LEFT_ARROW)
    return MoveCurrent(false) ? event.type : S_UNKNOWN;
  // The range test comes before isalnum, which is defined only for unsigned char values and EOF.
  if ((input.modifiers & MOD_ALT) && key > 0 && key < 256 && std::isalnum(key)) {
    // Alt with the underlined letter presses that button, wherever it stands in the window.
    if (parent) return S_UNKNOWN;
    // The focus stays where it was, so that Enter afterwards acts on what the user left
    // current; only a list shows which of its items was pressed.
    int letter = std::tolower(key);
    UI_WINDOW_OBJECT* found = FindHotKey(letter);
    if (!found) return S_UNKNOWN;
    // A field that refuses its text blocks the button, yet the key counts as used.
    if (!Validate()) return event.type;
    if (auto* list = dynamic_cast<UIW_VT_LIST*>(found->parent)) list->SetCurrent(found);
    return found->Press(event);
  }
  return S_UNKNOWN;
}

EVENT_TYPE UIW_WINDOW::HandleMouse(const UI_EVENT& event) {
  const InputEvent& input = event.input;
  if (input.action == InputEvent::RELEASE || input.action == InputEvent::MOVE) return event.type;
  UI_WINDOW_OBJECT* target = ObjectAt(input.x, input.y);
  if (target == this) return S_UNKNOWN;
  if (input.action == InputEvent::PRESS && target != current) {
    // A press elsewhere leaves the current field, which may refuse; nothing else acts then.
    if (current && !current->Validate()) return event.type;
    // A command still gets the press below, but the focus stays on the field the user was in.
    if (target->IsSelectable() && !target->IsCommand()) SetCurrent(target);
  }
  return target->Event(event);
}

void UIW_WINDOW::MinimumSize(int* width, int* height) const {
  int placedWidth = 0, placedHeight = 0, flowWidth = 0, flowHeight = 0, barsWidth = 0,
      barsHeight = 0;
  for (const UI_WINDOW_OBJECT* child : children) {
    if (!(child->woFlags & WOF_NON_FIELD_REGION)) {
      placedWidth = std::max(placedWidth, child->relative.left + child->relative.Width());
      placedHeight =
          std::max(placedHeight, child->relative.top + std::max(1, child->relative.Height()));
      continue;
    }
    if (auto* bar = dynamic_cast<const UIW_SCROLL_BAR*>(child)) {
      if (bar->sbFlags & SBF_VERTICAL)
        barsWidth += 1;
      else if (bar->sbFlags & SBF_HORIZONTAL)
        barsHeight += 1;
      continue;
    }
    int childWidth = child->relative.Width(), childHeight = std::max(1, child->relative.Height());
    if (child->FillsRegion()) child->MinimumSize(&childWidth, &childHeight);
    flowWidth = std::max(flowWidth, childWidth);
    flowHeight += childHeight;
  }
  // The hand-placed children and the stacked ones share the same area, so the larger need counts,
  // not the sum. A 30 by 8 table with both scroll bars and a frame needs 33 by 11.
  int frame = HasFrame() ? 2 : 0;
  *width = std::max(placedWidth, flowWidth + barsWidth) + frame;
  *height = std::max(placedHeight, flowHeight + barsHeight) + frame;
}
