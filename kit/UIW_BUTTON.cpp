// The push button: label with its hot key, drawing (as a button, or as an item of a list),
// and the press: the user function, or the value posted at the front of the queue.
#include "kit/UIW_BUTTON.h"

#include <cctype>

#include "kit/UIW_VT_LIST.h"
#include "kit/UI_EVENT_MANAGER.h"

// Turns a marked text into a label and a hot key, and turns Enter, space or a left click into a
// press. The text keeps its '&' marks, and label_ is a copy without them that has to be rebuilt
// whenever text changes, as the constructor, Load and DataSet do. Event recognises the press and
// hands it to Press, which answers through the user function, a posted message or a plain select.
// Draw walks the marked text itself, because it needs the marks to find the character to
// underline.
UIW_BUTTON::UIW_BUTTON(int left, int top, int width, const char* text_, UIF_FLAGS btFlags_,
                       UIF_FLAGS woFlags_, USER_FUNCTION userFunction_, EVENT_TYPE value_,
                       const char* bitmapName_)
    : UI_WINDOW_OBJECT(left, top, width, 1, woFlags_),
      btFlags(btFlags_),
      value(value_),
      text(text_ ? text_ : ""),
      bitmapName(bitmapName_ ? bitmapName_ : "") {
  searchID = ID_BUTTON;
  userFunction = userFunction_;
  label_ = Label();
}

UIW_BUTTON::UIW_BUTTON(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UI_WINDOW_OBJECT(0, 0, 0, 1, WOF_JUSTIFY_CENTER) {
  searchID = ID_BUTTON;
  // A virtual call inside a constructor stays in this class, so a derived class that stores more
  // must call its own Load.
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_BUTTON::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                  const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_BUTTON(name, file, object, objectTable, userTable);
}

void UIW_BUTTON::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                      const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Load(name, file, object, objectTable, userTable);
  // Without an object only the base part has run, and the label, flags and value keep their
  // defaults.
  if (!object) return;
  // The value is stored in 16 signed bits, so it is read in that width first and widened
  // afterwards. The order text, flags, value, bitmap name must match Store.
  std::int16_t storedValue = 0;
  object->Load(&text);
  object->Load(&btFlags);
  object->Load(&storedValue);
  object->Load(&bitmapName);
  value = storedValue;
  label_ = Label();
}

void UIW_BUTTON::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Store(name, file, object, objectTable, userTable);
  if (!object) return;
  object->Store(text);
  object->Store(btFlags);
  object->Store(static_cast<std::int16_t>(value));
  object->Store(bitmapName);
}

// Drops each marking '&' and keeps the character after it: "E&xit" gives "Exit" and "A&&B" gives
// "A&B". A '&' at the very end marks nothing and stays.
std::string UIW_BUTTON::Label() const {
  std::string label;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;  // "&&" shows one '&'
    label += text[i];
  }
  return label;
}

// Finds the first '&' that marks a character and returns that character in lower case, or 0 when
// there is none. "A&&B &Quit" gives 'q'. A final '&' is never reached, since the loop needs a
// character after it.
int UIW_BUTTON::HotKey() const {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      // Together with the loop's own step this passes both characters of "&&"; otherwise the
      // second one would be taken for a mark.
      ++i;
      continue;
    }
    // The cast keeps characters above 127 from reaching tolower as negative numbers, for which it
    // is undefined.
    return std::tolower(static_cast<unsigned char>(text[i + 1]));
  }
  return 0;
}

void UIW_BUTTON::DataSet(const char* newText) {
  if (newText) {
    text = newText;
    label_ = Label();
  }
  RedrawNow();
}

// The user function comes first: when there is one, BTF_SEND_MESSAGE is not looked at and nothing
// is posted here.
EVENT_TYPE UIW_BUTTON::Press(const UI_EVENT& event) {
  if (userFunction) {
    // The event is const, so a copy carries the button to the user function in its data.
    UI_EVENT copy = event;
    copy.data = this;
    return userFunction(this, copy, EVENT_SELECT);
  }
  // With no event manager nothing is queued, but the caller still gets the value as the answer.
  if (btFlags & BTF_SEND_MESSAGE) {
    // The message goes ahead of everything queued: the press is answered before older events.
    if (eventManager) eventManager->Put(UI_EVENT(value, 0, this), Q_BEGIN);
    return value;
  }
  return EVENT_SELECT;
}

EVENT_TYPE UIW_BUTTON::Event(const UI_EVENT& event) {
  switch (event.type) {
    case E_KEY: {
      int key = event.input.key;
      // Enter or space with Alt or Ctrl held is no press and is answered S_UNKNOWN like other
      // keys, without going to the base class.
      if ((key == KEY_ENTER || key == ' ') && !(event.input.modifiers & (MOD_ALT | MOD_CTRL)))
        return Press(event);
      return S_UNKNOWN;
    }
    case E_MOUSE:
      if (event.input.action == InputEvent::PRESS && event.input.button == 1) return Press(event);
      return S_UNKNOWN;
    default: return UI_WINDOW_OBJECT::Event(event);
  }
}

void* UIW_BUTTON::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  switch (request) {
    // Answers from the member and not from Label(), whose result is a temporary that would be gone
    // after the call.
    case INFO_GET_TEXT: return AnswerTextRequest(label_, data);
    case INFO_SET_TEXT: DataSet(RequestedText(data)); return nullptr;
    // The copy to data is optional; the returned pointer is to the live value, so writing through
    // it changes what a press posts.
    case INFO_GET_VALUE:
      if (data) *static_cast<EVENT_TYPE*>(data) = value;
      return &value;
    case INFO_SET_VALUE:
      if (data) value = *static_cast<const EVENT_TYPE*>(data);
      return &value;
    case INFO_INITIALIZE_CLASS: searchID = ID_BUTTON; return nullptr;
    default: return UI_WINDOW_OBJECT::Information(request, data, objectID);
  }
}

void UIW_BUTTON::Draw(UI_PAINTER& painter) {
  int width = trueRegion.Width();
  if (width <= 0) return;
  // The parent decides the look: a direct child of a list is drawn as a row, anything else as a
  // button.
  auto* list = dynamic_cast<UIW_VT_LIST*>(parent);
  bool focused = IsFocused();
  std::uint8_t colour, hotColour;
  // A button standing alone is raised until it is pressed; a list item or a table cell is not.
  std::uint8_t face = 0;
  int x = trueRegion.left;
  if (list) {
    bool currentItem = list->current == this;
    colour = currentItem ? (list->IsFocused() ? kitColour::LIST_CURRENT : kitColour::LIST_SELECTED)
                         : kitColour::LIST;
    // In a list the hot key has the row's colour and stands out by its underline alone.
    hotColour = colour;
    painter.Fill(UI_REGION{trueRegion.left, trueRegion.top, trueRegion.right, trueRegion.top}, ' ',
                 colour);
    x += 1;
  } else {
    // A row colour wins over the pressed state, and that over the focus. Only when neither of the
    // first two applies does the button get its hot key colour and raised face.
    if (painter.rowColour)
      colour = painter.rowColour;
    else if (woStatus & WOS_SELECTED)
      colour = kitColour::BUTTON_DOWN;
    else
      colour = focused ? kitColour::BUTTON_CURRENT : kitColour::BUTTON;
    hotColour = focused ? kitColour::BUTTON_CURRENT_HOTKEY : kitColour::BUTTON_HOTKEY;
    if (painter.rowColour || (woStatus & WOS_SELECTED))
      hotColour = colour;
    else
      face = ATTR_RAISED;
    painter.Fill(UI_REGION{trueRegion.left, trueRegion.top, trueRegion.right, trueRegion.top}, ' ',
                 colour, face);
    int labelWidth = static_cast<int>(label_.size());
    // A label as wide as the button or wider starts at the left edge. Centred, "Save" in a width
    // of 11 moves right by (11 - 4) / 2 = 3, and the odd column is left over on the right.
    if ((woFlags & WOF_JUSTIFY_CENTER) && labelWidth < width)
      x += (width - labelWidth) / 2;
    else if ((woFlags & WOF_JUSTIFY_RIGHT) && labelWidth < width)
      x += width - labelWidth;
  }
  bool marked = false;
  int column = 0;
  // Skips marks exactly as Label does, so the columns used agree with the label_ size that placed
  // the text. Only the first mark is highlighted, the same one that HotKey answers.
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool hot = false;
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      hot = text[i] != '&' && !marked;
      if (hot) marked = true;
    }
    // The right edge is inclusive, so a label that is too long is cut after that column.
    if (x + column > trueRegion.right) break;
    painter.Put(x + column, trueRegion.top, static_cast<unsigned char>(text[i]),
                hot ? hotColour : colour,
                static_cast<std::uint8_t>((hot ? ATTR_UNDERLINE : 0) | face));
    ++column;
  }
}
