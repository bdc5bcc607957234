// The one-line text field: its text and maximum length, editing keys, drawing with the
// cursor, and DataSet, which shows a changed text at once and leaves an unchanged one alone.
#include "kit/UIW_STRING.h"

#include <algorithm>
#include <cctype>

#include "kit/UIW_TABLE_RECORD.h"
#include "kit/UI_ERROR_SYSTEM.h"

// Keeps one line of text with an insertion point and a sideways scroll offset, edits it from key
// and mouse events, and draws the part from firstShown on. Text from outside goes through
// SetTextQuietly, which cuts it to maxLength and pulls the cursor back inside it, while Event
// edits the string in place. KeepCursorVisible then moves firstShown so that the cursor falls
// within the field. Enter and Esc are settled by Validate and Revert, whose answers decide whether
// the key is passed on.
UIW_STRING::UIW_STRING(int left, int top, int width, const char* text_, int maxLength_,
                       UIF_FLAGS stFlags_, UIF_FLAGS woFlags_, USER_FUNCTION userFunction_)
    : UI_WINDOW_OBJECT(left, top, width, 1, woFlags_), stFlags(stFlags_) {
  searchID = ID_STRING;
  userFunction = userFunction_;
  // A field holds what it shows unless it is given a length of its own.
  maxLength = maxLength_ >= 0 ? maxLength_ : (width > 0 ? width : -1);
  // maxLength must be set before this call, which cuts to it: with width 5 and no length given,
  // "abcdefg" is kept as "abcde".
  SetTextQuietly(text_ ? text_ : "");
}

UIW_STRING::UIW_STRING(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UI_WINDOW_OBJECT(0, 0, 0, 1, WOF_BORDER | WOF_AUTO_CLEAR) {
  searchID = ID_STRING;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_STRING::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                  const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_STRING(name, file, object, objectTable, userTable);
}

void UIW_STRING::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                      const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Load(name, file, object, objectTable, userTable);
  if (!object) return;
  std::string stored;
  std::int32_t storedMax = -1;
  // Text, length and flags are read in the order Store writes them.
  object->Load(&stored);
  object->Load(&storedMax);
  object->Load(&stFlags);
  // Anything below -1 is taken as -1, which means no limit.
  maxLength = storedMax < -1 ? -1 : storedMax;
  // Set last, so that the text is cut to the limit just loaded.
  SetTextQuietly(stored);
}

void UIW_STRING::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Store(name, file, object, objectTable, userTable);
  if (!object) return;
  object->Store(text);
  object->Store(static_cast<std::int32_t>(maxLength));
  object->Store(stFlags);
}

void UIW_STRING::SetTextQuietly(const std::string& newText) {
  text = newText;
  if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength)
    text.resize(static_cast<std::size_t>(maxLength));
  // The cursor moves only if the new text ends before it; callers that want it at the end place it
  // there themselves.
  cursor = std::min(cursor, static_cast<int>(text.size()));
  KeepCursorVisible();
}

void UIW_STRING::KeepCursorVisible() {
  // At least one cell is assumed, so that a field without a width still gets a usable offset.
  int width = std::max(1, relative.Width());
  if (cursor < firstShown) firstShown = cursor;
  // Scrolls just far enough to put the cursor in the last cell: with width 10 and cursor 10,
  // firstShown becomes 1.
  if (cursor >= firstShown + width) firstShown = cursor - width + 1;
  if (firstShown < 0) firstShown = 0;
}

void UIW_STRING::DataSet(const char* newText, int newMaxLength) {
  // -1 leaves the limit as it is, while any lower value, such as -2, removes it.
  if (newMaxLength != -1) maxLength = newMaxLength < -1 ? -1 : newMaxLength;
  if (!newText) {
    // The text goes through the cut again, because the limit may have just become shorter.
    SetTextQuietly(text);
    RedrawNow();
    return;
  }
  // Cut before comparing, so that a long text whose kept part is already in the field counts as
  // unchanged: with a limit of 3, "abcd" over "abc" draws nothing.
  std::string cut = newText;
  if (maxLength >= 0 && static_cast<int>(cut.size()) > maxLength)
    cut.resize(static_cast<std::size_t>(maxLength));
  // The same text again changes nothing on the screen, so nothing is drawn.
  if (cut == text) return;
  SetTextQuietly(cut);
  cursor = static_cast<int>(text.size());
  // Undoes any scrolling SetTextQuietly did for the old cursor.
  firstShown = 0;
  // Only a field being edited scrolls to its cursor; any other shows its text from the first
  // character, so a text exactly as wide as the field shows whole.
  if (IsFocused()) KeepCursorVisible();
  RedrawNow();
}

bool UIW_STRING::Refuse(const std::string& message) {
  // Stands in when no shared error system is set, so the message is still reported.
  UI_ERROR_SYSTEM fallback;
  UI_ERROR_SYSTEM* errors = errorSystem ? errorSystem : &fallback;
  errors->ReportError(windowManager, 0, message);
  return false;
}

void UIW_STRING::ReplaceText(const std::string& newText) {
  SetTextQuietly(newText);
  // SetTextQuietly may have left the cursor in the middle, so it is moved to the end and made
  // visible again.
  cursor = static_cast<int>(text.size());
  KeepCursorVisible();
  Invalidate();
}

void UIW_STRING::FocusChanged(bool gained) {
  // Reset on gaining and on losing the focus, so each visit to the field starts with the
  // auto-clear ready.
  cleared = false;
  if (gained) {
    cursor = static_cast<int>(text.size());
    KeepCursorVisible();
  }
}

EVENT_TYPE UIW_STRING::Event(const UI_EVENT& event) {
  if (event.type == E_MOUSE) {
    if (event.input.action == InputEvent::PRESS &&
        trueRegion.Contains(event.input.x, event.input.y)) {
      cursor =
          std::min(static_cast<int>(text.size()), firstShown + event.input.x - trueRegion.left);
      // A click counts as starting to edit, so the next character is inserted rather than
      // replacing the whole text.
      cleared = true;
      Invalidate();
      return event.type;
    }
    return S_UNKNOWN;
  }
  if (event.type != E_KEY) return UI_WINDOW_OBJECT::Event(event);
  // A view-only field passes on every key, Enter and Esc included.
  if (woFlags & WOF_VIEW_ONLY) return S_UNKNOWN;
  const InputEvent& input = event.input;
  int key = input.key;
  if (key == KEY_ESCAPE) return Revert() ? event.type : S_UNKNOWN;
  // Enter goes on to the window once the field has taken what was typed.
  if (key == KEY_ENTER) return Validate() ? S_UNKNOWN : event.type;
  int length = static_cast<int>(text.size());
  if (TypesCharacter(input)) {
    // The first character typed after the field becomes current replaces the old text. The length
    // is set to 0 as well, so that a full field still accepts that character.
    if ((woFlags & WOF_AUTO_CLEAR) && !cleared) {
      text.clear();
      cursor = 0;
      firstShown = 0;
      length = 0;
    }
    cleared = true;
    // A full field swallows the character, so it does not reach the window as a key of its own.
    if (maxLength >= 0 && length >= maxLength) return event.type;
    char c = static_cast<char>(key);
    // The casts to unsigned char matter because the C case functions are undefined for negative
    // values other than EOF. With both flags set, lower case is applied last and wins.
    if (stFlags & STF_UPPER_CASE)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (stFlags & STF_LOWER_CASE)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text.insert(text.begin() + cursor, c);
    ++cursor;
  } else if (key == KEY_BACKSPACE || key == 127) {
    cleared = true;
    // Backspace at the start is swallowed, unlike the arrows below, which are passed on when the
    // cursor cannot move further.
    if (cursor == 0) return event.type;
    text.erase(text.begin() + cursor - 1);
    --cursor;
  } else if (key == KEY_DELETE_KEY) {
    cleared = true;
    if (cursor < length) text.erase(text.begin() + cursor);
  } else if (key == KEY_LEFT_ARROW) {
    cleared = true;
    if (cursor == 0) return S_UNKNOWN;
    --cursor;
  } else if (key == KEY_RIGHT_ARROW) {
    cleared = true;
    if (cursor >= length) return S_UNKNOWN;
    ++cursor;
  } else if (key == KEY_HOME_KEY) {
    cleared = true;
    cursor = 0;
  } else if (key == KEY_END_KEY) {
    cleared = true;
    cursor = length;
  } else {
    return S_UNKNOWN;
  }
  KeepCursorVisible();
  Invalidate();
  return event.type;
}

void* UIW_STRING::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  switch (request) {
    case INFO_GET_TEXT: return AnswerTextRequest(text, data);
    case INFO_SET_TEXT: DataSet(RequestedText(data)); return nullptr;
    case INFO_INITIALIZE_CLASS: searchID = ID_STRING; return nullptr;
    default: return UI_WINDOW_OBJECT::Information(request, data, objectID);
  }
}

void UIW_STRING::Draw(UI_PAINTER& painter) {
  std::uint8_t colour;
  // A nonzero colour in the painter takes precedence over the field's own colours, focus included.
  if (painter.rowColour)
    colour = painter.rowColour;
  else if (woFlags & WOF_VIEW_ONLY)
    colour = kitColour::WINDOW;
  else
    colour = IsFocused() ? kitColour::FIELD_CURRENT : kitColour::FIELD;
  // Only the top line of the region is used, whatever its height.
  UI_REGION row{trueRegion.left, trueRegion.top, trueRegion.right, trueRegion.top};
  painter.Fill(row, ' ', colour);
  // The test keeps substr from being asked for a start past the end, which would throw.
  std::string shown = firstShown < static_cast<int>(text.size())
                          ? text.substr(static_cast<std::size_t>(firstShown))
                          : "";
  // One star stands for each character left after scrolling; the text itself is untouched.
  if (stFlags & STF_PASSWORD) shown.assign(shown.size(), '*');
  int width = row.Width();
  // Justifying applies only to text shorter than the field: 4 characters in a width of 10 start at
  // 6 when right-justified and at 3 when centred.
  int x = row.left;
  if ((woFlags & WOF_JUSTIFY_RIGHT) && static_cast<int>(shown.size()) < width)
    x += width - static_cast<int>(shown.size());
  else if ((woFlags & WOF_JUSTIFY_CENTER) && static_cast<int>(shown.size()) < width)
    x += (width - static_cast<int>(shown.size())) / 2;
  painter.Text(x, row.top, shown, colour, 0, width);
}

bool UIW_STRING::CursorPosition(int* x, int* y) const {
  // When the answer is false, *x and *y are left unwritten.
  if ((woFlags & WOF_VIEW_ONLY) || !laidOut || !IsFocused()) return false;
  *x = trueRegion.left + cursor - firstShown;
  *y = trueRegion.top;
  return true;
}
