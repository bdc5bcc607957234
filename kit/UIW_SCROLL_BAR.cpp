// The scroll bar: its arrows, track and thumb, drawn from the view of its owner, and where a
// click on it asks the owner to scroll.
#include "kit/UIW_SCROLL_BAR.h"

#include <algorithm>

// Draws a bar of cells and tells its owner which part lies under a point; it does not scroll
// anything itself. The owner passes the state of its view to SetScroll, and the thumb is then
// worked out from those three numbers and the length of the bar on the screen. ThumbOffset turns a
// first position into a track cell, and FirstAtThumb goes the other way for dragging. PartAt and
// Draw share ThumbOffset, so a click meets the thumb where it was drawn.
UIW_SCROLL_BAR::UIW_SCROLL_BAR(int left, int top, int width, int height, UIF_FLAGS sbFlags_,
                               UIF_FLAGS woFlags_)
    : UI_WINDOW_OBJECT(left, top, width, height, woFlags_), sbFlags(sbFlags_) {
  searchID = ID_SCROLL_BAR;
}

UIW_SCROLL_BAR::UIW_SCROLL_BAR(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UI_WINDOW_OBJECT(0, 0, 0, 0, WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION) {
  searchID = ID_SCROLL_BAR;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_SCROLL_BAR::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                      const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_SCROLL_BAR(name, file, object, objectTable, userTable);
}

void UIW_SCROLL_BAR::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                          const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Load(name, file, object, objectTable, userTable);
  // The flags follow the base object's data, in the order Store writes them.
  if (object) object->Load(&sbFlags);
}

void UIW_SCROLL_BAR::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                           const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Store(name, file, object, objectTable, userTable);
  if (object) object->Store(sbFlags);
}

void UIW_SCROLL_BAR::SetScroll(long long first, long long shown, long long total) {
  // Negative values become 0. Nothing is redrawn here, and a first position past the end is kept,
  // since ThumbOffset clamps its result.
  first_ = std::max(0LL, first);
  shown_ = std::max(0LL, shown);
  total_ = std::max(0LL, total);
}

EVENT_TYPE UIW_SCROLL_BAR::Event(const UI_EVENT& event) {
  if (event.type == E_MOUSE) return S_UNKNOWN;  // the owner scrolls, through PartAt
  return UI_WINDOW_OBJECT::Event(event);
}

int UIW_SCROLL_BAR::TrackOffset(int x, int y) const {
  // The 1 taken off steps over the first arrow: on a vertical bar with its top at 5, y = 6 is
  // track cell 0 and y = 5 gives -1.
  return Vertical() ? y - trueRegion.top - 1 : x - trueRegion.left - 1;
}

int UIW_SCROLL_BAR::ThumbOffset() const {
  int track = TrackLength();
  // CanScroll also keeps the divisor below above zero.
  if (track <= 0 || !CanScroll()) return 0;
  // With 100 positions, 10 shown and a track of 10 cells, first 45 gives 45 * 9 / 90 = 4, and the
  // last first position, 90, gives cell 9.
  long long offset = first_ * (track - 1) / (total_ - shown_);
  return static_cast<int>(std::clamp<long long>(offset, 0, track - 1));
}

long long UIW_SCROLL_BAR::FirstAtThumb(int offset) const {
  int track = TrackLength();
  // A track of one cell has no second place for the thumb, and track - 1 would divide by zero.
  if (track <= 1 || !CanScroll()) return 0;
  long long range = total_ - shown_;
  // With a range of 90 and a track of 10, cell 4 gives (360 + 8) / 9 = 40, which ThumbOffset turns
  // back into 4; rounding down would give the same here, but not where the division leaves a
  // remainder.
  long long cell = std::clamp(offset, 0, track - 1);
  // Rounded up, so that drawing the thumb for this first position puts it back on this cell.
  return std::min(range, (cell * range + track - 2) / (track - 1));
}

UIW_SCROLL_BAR::Part UIW_SCROLL_BAR::PartAt(int x, int y) const {
  if (!laidOut || !trueRegion.Contains(x, y) || (sbFlags & SBF_CORNER)) return NONE;
  // Counted from the first arrow, so 0 is that arrow and Length() - 1 the other one.
  int position = TrackOffset(x, y) + 1;
  if (position == 0) return LINE_BACK;
  if (position == Length() - 1) return LINE_ON;
  if (TrackLength() <= 0 || !CanScroll()) return NONE;
  int thumb = ThumbOffset();
  if (position - 1 < thumb) return PAGE_BACK;
  if (position - 1 > thumb) return PAGE_ON;
  return THUMB;
}

void UIW_SCROLL_BAR::Draw(UI_PAINTER& painter) {
  if (!laidOut || trueRegion.IsEmpty()) return;
  if (sbFlags & SBF_CORNER) {
    painter.Fill(trueRegion, ' ', kitColour::SCROLL);
    return;
  }
  bool vertical = Vertical();
  int length = Length();
  auto at = [&](int i, unsigned char ch, std::uint8_t colour) {
    if (vertical)
      painter.Put(trueRegion.left, trueRegion.top + i, ch, colour);
    else
      painter.Put(trueRegion.left + i, trueRegion.top, ch, colour);
  };
  // The shade covers the whole bar first; the arrows and the thumb then overwrite their cells.
  for (int i = 0; i < length; ++i) at(i, kitChar::SHADE_LIGHT, kitColour::SCROLL);
  // One cell cannot hold both arrows, so it stays shaded.
  if (length < 2) return;
  at(0, vertical ? kitChar::ARROW_UP : kitChar::ARROW_LEFT, kitColour::SCROLL);
  at(length - 1, vertical ? kitChar::ARROW_DOWN : kitChar::ARROW_RIGHT, kitColour::SCROLL);
  if (TrackLength() <= 0) return;
  // When there is nothing to scroll, ThumbOffset answers 0 and the thumb rests on the first track
  // cell.
  at(1 + ThumbOffset(), kitChar::BLOCK, kitColour::SCROLL_THUMB);
}
