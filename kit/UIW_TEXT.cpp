// The multi-line text field: lines drawn inside its frame, typing at the end of the text.
#include "kit/UIW_TEXT.h"

#include <vector>

namespace {

// Holds the text as one string and edits it only at its end. This function splits the string
// afresh for Draw and for CursorPosition, so both agree on which line is the last and where it
// stands. CR is dropped and LF starts a line, while the string itself keeps both, and both count
// towards maxLength. Typing goes through Event and replacement through DataSet; each checks the
// limit before it changes the text.
std::vector<std::string> textLines(const std::string& text) {
  // One empty line to begin with, so the result is never empty and back() is valid. "a\r\n" gives
  // "a" and "", which puts the cursor on the new line.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

}  // namespace

UIW_TEXT::UIW_TEXT(int left, int top, int width, int height, const char* text_, int maxLength_,
                   UIF_FLAGS txFlags_, UIF_FLAGS woFlags_, USER_FUNCTION userFunction_)
    : UIW_WINDOW(left, top, width, height, woFlags_),
      txFlags(txFlags_),
      maxLength(maxLength_ < -1 ? -1 : maxLength_) {
  searchID = ID_TEXT;
  userFunction = userFunction_;
  text = text_ ? text_ : "";
  // The limit counts bytes, with a line break as two of them.
  if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength)
    text.resize(static_cast<std::size_t>(maxLength));
}

UIW_TEXT::UIW_TEXT(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                   const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_WINDOW(0, 0, 0, 0, WOF_BORDER) {
  searchID = ID_TEXT;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_TEXT::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_TEXT(name, file, object, objectTable, userTable);
}

void UIW_TEXT::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                    const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Load(name, file, object, objectTable, userTable);
  if (!object) return;
  std::uint32_t length = 0;
  std::int32_t storedMax = -1;
  object->Load(&length);
  // A memo may exceed the 64 KB of a stored string, so its length has 32 bits.
  text.clear();
  // Stops at the first failed read, so a wrong length cannot keep the loop running; the bytes read
  // until then stay in the text.
  for (std::uint32_t i = 0; i < length && !object->failed(); ++i) {
    std::uint8_t byte = 0;
    object->Load(&byte);
    if (!object->failed()) text += static_cast<char>(byte);
  }
  object->Load(&storedMax);
  object->Load(&txFlags);
  // Values below -1 become -1, so that elsewhere a negative limit simply means no limit.
  maxLength = storedMax < -1 ? -1 : storedMax;
}

void UIW_TEXT::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                     const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Store(name, file, object, objectTable, userTable);
  if (!object) return;
  // The order is length, bytes, limit, flags; Load reads them back in the same order.
  object->Store(static_cast<std::uint32_t>(text.size()));
  for (char c : text) object->Store(static_cast<std::uint8_t>(c));
  object->Store(static_cast<std::int32_t>(maxLength));
  object->Store(txFlags);
}

void UIW_TEXT::DataSet(const char* newText, int newMaxLength) {
  // -1 keeps the present limit, so it cannot be used to lift it; a lower value such as -2 does, as
  // it is stored as -1.
  if (newMaxLength != -1) maxLength = newMaxLength < -1 ? -1 : newMaxLength;
  // Null keeps the text but still applies the limit: DataSet(nullptr, 5) shortens "abcdefgh" to
  // "abcde".
  std::string replacement = newText ? newText : text;
  if (maxLength >= 0 && static_cast<int>(replacement.size()) > maxLength)
    replacement.resize(static_cast<std::size_t>(maxLength));
  // Compared after the cut: with a limit of 3 and the text "abc", setting "abcdef" draws nothing.
  // A null newText skips this test and redraws.
  if (newText && replacement == text) return;
  text = replacement;
  RedrawNow();
}

EVENT_TYPE UIW_TEXT::Event(const UI_EVENT& event) {
  if (event.type != E_KEY) return UIW_WINDOW::Event(event);
  if (woFlags & WOF_VIEW_ONLY) return S_UNKNOWN;
  const InputEvent& input = event.input;
  if (input.modifiers & (MOD_ALT | MOD_CTRL)) return S_UNKNOWN;
  bool room = maxLength < 0 || static_cast<int>(text.size()) < maxLength;
  if (TypesCharacter(input)) {
    // In a full field the character is dropped, yet the key still counts as handled.
    if (room) text += static_cast<char>(input.key);
  } else if (input.key == KEY_ENTER) {
    // A break needs room for two characters: with a limit of 10 it fits after 8 characters but not
    // after 9.
    if (maxLength < 0 || static_cast<int>(text.size()) + 2 <= maxLength) text += "\r\n";
  } else if (input.key == KEY_BACKSPACE || input.key == 127) {
    // Removes a break as the pair that Enter added; taking only the LF would leave a CR that is
    // not shown. The size test comes first because size() - 2 would wrap around on a shorter text.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
      text.resize(text.size() - 2);
    else if (!text.empty())
      text.pop_back();
  } else {
    return S_UNKNOWN;
  }
  Invalidate();
  return event.type;
}

void* UIW_TEXT::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  switch (request) {
    case INFO_GET_TEXT: return AnswerTextRequest(text, data);
    // Goes through DataSet, so the limit applies and the field is redrawn.
    case INFO_SET_TEXT: DataSet(RequestedText(data)); return nullptr;
    case INFO_INITIALIZE_CLASS: searchID = ID_TEXT; return nullptr;
    default: return UIW_WINDOW::Information(request, data, objectID);
  }
}

void UIW_TEXT::Draw(UI_PAINTER& painter) {
  // A row's colour comes before the view-only and field colours.
  std::uint8_t colour = painter.rowColour
                            ? painter.rowColour
                            : ((woFlags & WOF_VIEW_ONLY) ? kitColour::WINDOW : kitColour::FIELD);
  UI_PAINTER own = painter.Sub(trueRegion);
  own.Fill(trueRegion, ' ', colour);
  if (HasFrame()) own.Frame(trueRegion, colour, false);
  std::vector<std::string> lines = textLines(text);
  // The end of the text stays in view.
  int rows = clientRegion.Height();
  int first = static_cast<int>(lines.size()) > rows ? static_cast<int>(lines.size()) - rows : 0;
  for (int i = 0; i < rows && first + i < static_cast<int>(lines.size()); ++i)
    own.Sub(clientRegion)
        .Text(clientRegion.left, clientRegion.top + i, lines[static_cast<std::size_t>(first + i)],
              colour, 0, clientRegion.Width());
}

bool UIW_TEXT::CursorPosition(int* x, int* y) const {
  if ((woFlags & WOF_VIEW_ONLY) || !laidOut || !IsFocused()) return false;
  std::vector<std::string> lines = textLines(text);
  int rows = clientRegion.Height();
  int shownRow = static_cast<int>(lines.size()) - 1;
  // Matches the scrolling in Draw: with 10 lines in 4 rows the last line stands on row 3, with 2
  // lines on row 1.
  if (shownRow >= rows) shownRow = rows - 1;
  *x = clientRegion.left + static_cast<int>(lines.back().size());
  *y = clientRegion.top + shownRow;
  // When the last line fills the width, the cursor would stand one column past the right edge, so
  // it is hidden. The coordinates have been written even then.
  return *x <= clientRegion.right;
}
