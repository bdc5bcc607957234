// The table's header: one row of prompts above the table's rows.
#include "kit/UIW_TABLE_HEADER.h"

#include <algorithm>

// Keeps a strip of prompts in step with the rows it heads. Layout takes the region given to it and
// lays each child across it, shifted left by firstColumn, so setting firstColumn has no effect on
// the children until the next Layout. Draw then paints the strip and its children in the header
// colour. RowHeight reads the height from the first child, and both constructors make the object a
// support object.
UIW_TABLE_HEADER::UIW_TABLE_HEADER(UIF_FLAGS thFlags_, int, int, void*, UIF_FLAGS woFlags_)
    : UIW_WINDOW(0, 0, 0, 0, static_cast<UIF_FLAGS>(woFlags_ | WOF_SUPPORT_OBJECT)),
      thFlags(thFlags_) {
  searchID = ID_TABLE_HEADER;
}

UIW_TABLE_HEADER::UIW_TABLE_HEADER(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                   const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_WINDOW(0, 0, 0, 0, WOF_SUPPORT_OBJECT) {
  searchID = ID_TABLE_HEADER;
  Load(name, file, object, objectTable, userTable);
  // Set again after Load, so that the bit holds whatever flags the load leaves behind.
  woFlags = static_cast<UIF_FLAGS>(woFlags | WOF_SUPPORT_OBJECT);
}

UI_WINDOW_OBJECT* UIW_TABLE_HEADER::New(const char* name, UI_STORAGE* file,
                                        UI_STORAGE_OBJECT* object, const UI_ITEM* objectTable,
                                        const UI_ITEM* userTable) {
  return new UIW_TABLE_HEADER(name, file, object, objectTable, userTable);
}

void UIW_TABLE_HEADER::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                            const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Load(name, file, object, objectTable, userTable);
  // Read after the window's own data, the order in which Store writes it.
  if (object) object->Load(&thFlags);
}

void UIW_TABLE_HEADER::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                             const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Store(name, file, object, objectTable, userTable);
  if (object) object->Store(thFlags);
}

int UIW_TABLE_HEADER::RowHeight() const {
  // Returns in the first pass, so only the first child counts; a height of 0 is raised to 1.
  for (UI_WINDOW_OBJECT* child : children) return std::max(1, child->relative.Height());
  return 1;
}

void UIW_TABLE_HEADER::Layout(const UI_REGION& region) {
  trueRegion = region;
  laidOut = true;
  clientRegion = region;
  for (UI_WINDOW_OBJECT* child : children) {
    // The shift must not leave a gap at the right: with a strip of 40, firstColumn 10 and a child
    // of 30, the width becomes 50, and starting 10 to the left it still reaches the right edge.
    int width = std::max(child->relative.Width(), region.Width() + firstColumn);
    child->Layout(
        UI_REGION::FromSize(region.left - firstColumn, region.top, width, region.Height()));
  }
}

void UIW_TABLE_HEADER::Draw(UI_PAINTER& painter) {
  UI_PAINTER own = painter.Sub(trueRegion);
  // A UIW_TABLE_RECORD child takes this colour instead of its list colours.
  own.rowColour = kitColour::HEADER;
  own.Fill(trueRegion, ' ', kitColour::HEADER);
  for (UI_WINDOW_OBJECT* child : children) {
    if (!child->laidOut) continue;
    child->Paint(own);
  }
}
