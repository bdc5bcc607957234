// The table's row template: the table's row requests become calls of its user function;
// drawn by the table once for every row that it shows.
#include "kit/UIW_TABLE_RECORD.h"

// Passes row requests to the user function and paints one row at a time. One object serves many
// rows, so its regions and the two drawAs flags describe just the row in hand: the flags must be
// set and Layout called before each Draw.
bool IsRowRequest(EVENT_TYPE type) {
  return type == EVENT_ROW_DATA || type == EVENT_CURRENT || type == EVENT_NON_CURRENT ||
         type == EVENT_SELECT;
}

UIW_TABLE_RECORD::UIW_TABLE_RECORD(int width, int height, USER_FUNCTION userFunction_,
                                   UIF_FLAGS woFlags_)
    : UIW_WINDOW(0, 0, width, height, woFlags_) {
  searchID = ID_TABLE_RECORD;
  userFunction = userFunction_;
}

UIW_TABLE_RECORD::UIW_TABLE_RECORD(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                   const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_WINDOW(0, 0, 0, 0, WOF_NO_FLAGS) {
  searchID = ID_TABLE_RECORD;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_TABLE_RECORD::New(const char* name, UI_STORAGE* file,
                                        UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
                                        const UI_ITEM* userTable) {
  return new UIW_TABLE_RECORD(name, file, object, objectTable, userTable);
}

EVENT_TYPE UIW_TABLE_RECORD::Event(const UI_EVENT& event) {
  // Tested first, so a row request never reaches the window's own event handling.
  if (IsRowRequest(event.type)) return CallUserFunction(event, event.type);
  return UIW_WINDOW::Event(event);
}

void UIW_TABLE_RECORD::Layout(const UI_REGION& region) {
  trueRegion = region;
  laidOut = true;
  // The children get the whole region; nothing is taken off for a frame, whatever woFlags says.
  clientRegion = region;
  LayoutChildren();
}

void UIW_TABLE_RECORD::Draw(UI_PAINTER& painter) {
  // Current wins over selected when both flags are set.
  std::uint8_t colour = drawAsCurrent
                            ? kitColour::LIST_CURRENT
                            : (drawAsSelected ? kitColour::LIST_SELECTED : kitColour::LIST);
  // A colour from the painter overrides both flags; 0 means that none was given. This is how a
  // record inside a table header gets the header's colour.
  if (painter.rowColour) colour = painter.rowColour;
  UI_PAINTER own = painter.Sub(trueRegion);
  // Passed down so that a child which looks at rowColour, as UIW_TEXT does, blends into its row.
  own.rowColour = colour;
  own.Fill(trueRegion, ' ', colour);
  for (UI_WINDOW_OBJECT* child : children) {
    if (!child->laidOut) continue;
    UI_PAINTER sub = own.Sub(child->trueRegion);
    child->Paint(sub);
  }
}
