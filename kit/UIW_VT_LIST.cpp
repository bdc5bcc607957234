// The vertical list: items one a row, scrolled to keep the current item in view, moved by the
// arrow and page keys and the wheel, pressed by Enter or a click.
#include "kit/UIW_VT_LIST.h"

#include <algorithm>

// Shows the children as rows of height one, with the window's current child as the selection and
// firstShown as the scroll offset. Event turns arrows, page keys, wheel and clicks into calls of
// MoveTo, which limits the index, makes that item current, adjusts firstShown and lays the list
// out again. Layout applies the same scrolling rule itself, so the current item also stays in view
// after a resize. It places the hidden items too, outside the client region, and Draw leaves those
// out. Enter, the space bar and a click on an item end in that item's Press.
UIW_VT_LIST::UIW_VT_LIST(int left, int top, int width, int height,
                         COMPARE_FUNCTION compareFunction_, UIF_FLAGS wnFlags_, UIF_FLAGS woFlags_,
                         UIF_FLAGS woAdvancedFlags_)
    : UIW_WINDOW(left, top, width, height, woFlags_, woAdvancedFlags_),
      wnFlags(wnFlags_),
      compareFunction(compareFunction_) {
  searchID = ID_VT_LIST;
}

UIW_VT_LIST::UIW_VT_LIST(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                         const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_WINDOW(0, 0, 0, 0, WOF_BORDER) {
  searchID = ID_VT_LIST;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_VT_LIST::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                   const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_VT_LIST(name, file, object, objectTable, userTable);
}

void UIW_VT_LIST::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Load(name, file, object, objectTable, userTable);
  // Follows the window's own data, as in Store; the two must change together.
  if (object) object->Load(&wnFlags);
}

void UIW_VT_LIST::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                        const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Store(name, file, object, objectTable, userTable);
  if (object) object->Store(wnFlags);
}

UIW_WINDOW* UIW_VT_LIST::Add(UI_WINDOW_OBJECT* object) {
  UIW_WINDOW::Add(object);
  // Items are kept in the order added: the program's lists show files in search order.
  return this;
}

UIW_WINDOW* UIW_VT_LIST::Subtract(UI_WINDOW_OBJECT* object) {
  UIW_WINDOW::Subtract(object);
  int count = static_cast<int>(children.size());
  // Keeps the offset on an existing item: with 5 items and firstShown 4, removing one gives 3. An
  // empty list gives 0.
  if (firstShown > std::max(0, count - 1)) firstShown = std::max(0, count - 1);
  return this;
}

void UIW_VT_LIST::Destroy() {
  UIW_WINDOW::Destroy();
  firstShown = 0;
}

UI_WINDOW_OBJECT* UIW_VT_LIST::ItemAt(int index) const {
  // Null for an index outside the list; Event relies on it for clicks on the blank rows below the
  // last item.
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  auto it = children.begin();
  std::advance(it, index);
  return *it;
}

int UIW_VT_LIST::CurrentIndex() const {
  int index = 0;
  for (UI_WINDOW_OBJECT* child : children) {
    if (child == current) return index;
    ++index;
  }
  // Also the answer when there are items but none of them is current.
  return -1;
}

int UIW_VT_LIST::VisibleItems() const {
  // Before the first layout there is no client region yet, so the count is estimated from the
  // requested size: a framed list of height 10 gives 8. The result is at least 1, so that a page
  // key still moves.
  UI_REGION client = laidOut ? clientRegion : relative;
  if (!laidOut && HasFrame()) return std::max(1, client.Height() - 2);
  return std::max(1, client.Height());
}

void UIW_VT_LIST::MoveTo(int index) {
  int count = static_cast<int>(children.size());
  // Must come before the clamp, whose upper bound would be -1 for an empty list.
  if (count == 0) return;
  // Lets callers overshoot: page down from item 7 of 10 with 5 visible asks for 12 and gets 9.
  index = std::clamp(index, 0, count - 1);
  SetCurrent(ItemAt(index));
  int visible = VisibleItems();
  if (index < firstShown) firstShown = index;
  // Scrolls just far enough to make the item the last one shown: with 5 visible, index 7 sets
  // firstShown to 3, showing items 3 to 7.
  if (index >= firstShown + visible) firstShown = index - visible + 1;
  // The children's regions depend on firstShown, so they must be placed anew before the next
  // drawing.
  if (laidOut) Layout(trueRegion);
  Invalidate();
}

void UIW_VT_LIST::Layout(const UI_REGION& region) {
  TakeRegion(region);
  int visible = std::max(1, clientRegion.Height());
  int count = static_cast<int>(children.size());
  int index = CurrentIndex();
  // Without a current item the offset stays, apart from the clamp below.
  if (index >= 0) {
    if (index < firstShown) firstShown = index;
    if (index >= firstShown + visible) firstShown = index - visible + 1;
  }
  // Leaves no blank rows at the end while items are hidden above: 10 items with 4 visible allow at
  // most 6. The current item stays in view, since even the last one, 9, is shown from there.
  firstShown = std::clamp(firstShown, 0, std::max(0, count - visible));
  int row = 0;
  for (UI_WINDOW_OBJECT* child : children) {
    // Top and bottom are the same row, as regions include their last row. With firstShown 3 the
    // first item lands three rows above the client region.
    child->Layout(UI_REGION{clientRegion.left, clientRegion.top + row - firstShown,
                            clientRegion.right, clientRegion.top + row - firstShown});
    ++row;
  }
}

void UIW_VT_LIST::Draw(UI_PAINTER& painter) {
  UI_PAINTER own = painter.Sub(trueRegion);
  own.Fill(trueRegion, ' ', kitColour::LIST);
  if (HasFrame()) {
    own.Frame(trueRegion, IsFocused() ? kitColour::FRAME_ACTIVE : kitColour::LIST, false);
    int count = static_cast<int>(children.size());
    if (firstShown > 0)
      own.Put(trueRegion.right, trueRegion.top + 1, kitChar::ARROW_UP, kitColour::LIST);
    if (firstShown + clientRegion.Height() < count)
      own.Put(trueRegion.right, trueRegion.bottom - 1, kitChar::ARROW_DOWN, kitColour::LIST);
  }
  UI_PAINTER client = own.Sub(clientRegion);
  for (UI_WINDOW_OBJECT* child : children) {
    // Leaves out the items that Layout placed above or below the visible rows.
    if (!child->laidOut || child->trueRegion.top < clientRegion.top ||
        child->trueRegion.top > clientRegion.bottom)
      continue;
    UI_PAINTER item = client.Sub(child->trueRegion);
    child->Paint(item);
  }
}

EVENT_TYPE UIW_VT_LIST::Event(const UI_EVENT& event) {
  if (event.type == E_KEY) {
    const InputEvent& input = event.input;
    if (input.modifiers & (MOD_ALT | MOD_CTRL)) return S_UNKNOWN;
    int index = CurrentIndex();
    int visible = VisibleItems();
    int count = static_cast<int>(children.size());
    switch (input.key) {
      case KEY_UP_ARROW:
        // Also true for -1, so Up does nothing when no item is current, while Down then goes to
        // item 0.
        if (index <= 0) return S_UNKNOWN;
        MoveTo(index - 1);
        return event.type;
      case KEY_DOWN_ARROW:
        if (index + 1 >= count) return S_UNKNOWN;
        MoveTo(index + 1);
        return event.type;
      // Unlike the arrows, the page keys count as handled even when the list cannot move further.
      case KEY_PAGE_UP: MoveTo(index - visible); return event.type;
      case KEY_PAGE_DOWN: MoveTo(index + visible); return event.type;
      case KEY_HOME_KEY: MoveTo(0); return event.type;
      // In an empty list this passes -1, which MoveTo ignores.
      case KEY_END_KEY: MoveTo(count - 1); return event.type;
      case KEY_LEFT_ARROW:
      case KEY_RIGHT_ARROW:
        // Items are as wide as the list: nothing to scroll, and the focus stays in the list.
        return event.type;
      case KEY_ENTER:
      case ' ': return current ? current->Press(event) : S_UNKNOWN;
      default: return S_UNKNOWN;
    }
  }
  if (event.type == E_MOUSE) {
    const InputEvent& input = event.input;
    int index = CurrentIndex();
    if (input.action == InputEvent::WHEEL_UP) {
      // The wheel moves the current item and not only the view, because the next Layout would pull
      // the view back to it.
      MoveTo(index - 3);
      return event.type;
    }
    if (input.action == InputEvent::WHEEL_DOWN) {
      MoveTo(index + 3);
      return event.type;
    }
    if (input.action != InputEvent::PRESS) return event.type;
    if (!clientRegion.Contains(input.x, input.y)) {
      // A click on the frame's arrows scrolls a page.
      if (HasFrame() && input.x == trueRegion.right)
        MoveTo(input.y <= trueRegion.top + 1 ? index - VisibleItems() : index + VisibleItems());
      return event.type;
    }
    // With firstShown 3, a click on the third visible row gives item 5.
    UI_WINDOW_OBJECT* item = ItemAt(firstShown + input.y - clientRegion.top);
    if (!item) return event.type;
    // The item becomes current before it is pressed. It is already in view, so this does not
    // scroll the list.
    MoveTo(firstShown + input.y - clientRegion.top);
    return item->Press(event);
  }
  if (event.type == EVENT_REDISPLAY) {
    // Gives items added or removed since the last layout their proper rows; before the first
    // layout there is no region to reuse.
    if (laidOut) Layout(trueRegion);
    Invalidate();
    return event.type;
  }
  return UIW_WINDOW::Event(event);
}
