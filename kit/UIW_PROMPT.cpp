// The prompt: a fixed text, drawn in the window's colour or in that of the header row it
// stands in.
#include "kit/UIW_PROMPT.h"

// Shows a fixed text on one row and takes no part in handling keys or the mouse itself. The text
// comes from a constructor, from a stored object or through DataSet, which Information also uses,
// and Draw writes it within the region's width. This constructor measures the text for its width,
// and a null text counts as empty with width 0.
UIW_PROMPT::UIW_PROMPT(int left, int top, const char* text_, UIF_FLAGS woFlags_)
    : UIW_PROMPT(left, top, text_ ? static_cast<int>(std::string(text_).size()) : 0, text_,
                 woFlags_) {}

UIW_PROMPT::UIW_PROMPT(int left, int top, int width, const char* text_, UIF_FLAGS woFlags_)
    : UI_WINDOW_OBJECT(left, top, width, 1, woFlags_), text(text_ ? text_ : "") {
  searchID = ID_PROMPT;
}

UIW_PROMPT::UIW_PROMPT(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UI_WINDOW_OBJECT(0, 0, 0, 1) {
  searchID = ID_PROMPT;
  // The base part of Load runs first, then the text is read, the same order in which Store writes
  // them.
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_PROMPT::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                  const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_PROMPT(name, file, object, objectTable, userTable);
}

void UIW_PROMPT::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                      const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Load(name, file, object, objectTable, userTable);
  if (object) object->Load(&text);
}

void UIW_PROMPT::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Store(name, file, object, objectTable, userTable);
  if (object) object->Store(text);
}

void UIW_PROMPT::DataSet(const char* newText) {
  std::string replacement = newText ? newText : "";
  // An unchanged text costs no redraw. Null means empty here, so it clears the prompt, whereas a
  // button given null keeps its label.
  if (replacement == text) return;
  text = replacement;
  // The region grows to fit but never shrinks. With left 2 and right 6, a text of 8 characters
  // moves right to 2 + 8 - 1 = 9, since the right edge is inclusive.
  if (relative.Width() < static_cast<int>(text.size()))
    relative.right = relative.left + static_cast<int>(text.size()) - 1;
  RedrawNow();
}

void* UIW_PROMPT::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  switch (request) {
    case INFO_GET_TEXT: return AnswerTextRequest(text, data);
    // Goes through DataSet so that a text set by request also widens the region and redraws.
    case INFO_SET_TEXT: DataSet(RequestedText(data)); return nullptr;
    case INFO_INITIALIZE_CLASS: searchID = ID_PROMPT; return nullptr;
    default: return UI_WINDOW_OBJECT::Information(request, data, objectID);
  }
}

void UIW_PROMPT::Draw(UI_PAINTER& painter) {
  // A row colour of 0 means that no row has set one, and the window's colour is used.
  std::uint8_t colour = painter.rowColour ? painter.rowColour : kitColour::WINDOW;
  int width = trueRegion.Width();
  if (width <= 0) return;
  // The width is passed along as the limit, as the text can be longer than the region given to the
  // constructor.
  painter.Text(trueRegion.left, trueRegion.top, text, colour, 0, width);
}
