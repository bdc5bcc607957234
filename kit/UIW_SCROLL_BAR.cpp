// The scroll bar: its arrows, track and thumb, drawn from the view of its owner, and where a
// click on it asks the owner to scroll.
#include "kit/UIW_SCROLL_BAR.h"

#include <algorithm>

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
  if (object) object->Load(&sbFlags);
}

void UIW_SCROLL_BAR::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                           const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UI_WINDOW_OBJECT::Store(name, file, object, objectTable, userTable);
  if (object) object->Store(sbFlags);
}

void UIW_SCROLL_BAR::SetScroll(long long first, long long shown, long long total) {
  first_ = std::max(0LL, first);
  shown_ = std::max(0LL, shown);
  total_ = std::max(0LL, total);
}

EVENT_TYPE UIW_SCROLL_BAR::Event(const UI_EVENT& event) {
  if (event.type == E_MOUSE) return S_UNKNOWN;  // the owner scrolls, through ClickStep
  return UI_WINDOW_OBJECT::Event(event);
}

int UIW_SCROLL_BAR::ClickStep(int x, int y) const {
  if (!trueRegion.Contains(x, y) || (sbFlags & SBF_CORNER)) return 0;
  bool vertical = (sbFlags & SBF_VERTICAL) != 0;
  int position = vertical ? y - trueRegion.top : x - trueRegion.left;
  int length = vertical ? trueRegion.Height() : trueRegion.Width();
  if (position == 0) return -1;
  if (position == length - 1) return 1;
  int track = length - 2;
  if (track <= 0 || total_ <= 0) return 0;
  long long thumb = total_ > shown_ ? first_ * (track - 1) / std::max(1LL, total_ - shown_) : 0;
  return position - 1 < thumb ? -2 : (position - 1 > thumb ? 2 : 0);
}

void UIW_SCROLL_BAR::Draw(UI_PAINTER& painter) {
  if (!laidOut || trueRegion.IsEmpty()) return;
  if (sbFlags & SBF_CORNER) {
    painter.Fill(trueRegion, ' ', kitColour::SCROLL);
    return;
  }
  bool vertical = (sbFlags & SBF_VERTICAL) != 0;
  int length = vertical ? trueRegion.Height() : trueRegion.Width();
  auto at = [&](int i, unsigned char ch, std::uint8_t colour) {
    if (vertical) painter.Put(trueRegion.left, trueRegion.top + i, ch, colour);
    else painter.Put(trueRegion.left + i, trueRegion.top, ch, colour);
  };
  for (int i = 0; i < length; ++i) at(i, kitChar::SHADE_LIGHT, kitColour::SCROLL);
  if (length < 2) return;
  at(0, vertical ? kitChar::ARROW_UP : kitChar::ARROW_LEFT, kitColour::SCROLL);
  at(length - 1, vertical ? kitChar::ARROW_DOWN : kitChar::ARROW_RIGHT, kitColour::SCROLL);
  int track = length - 2;
  if (track <= 0) return;
  long long thumb = 0;
  if (total_ > shown_) thumb = first_ * (track - 1) / std::max(1LL, total_ - shown_);
  at(1 + static_cast<int>(std::min<long long>(thumb, track - 1)), kitChar::BLOCK, kitColour::SCROLL_THUMB);
}
