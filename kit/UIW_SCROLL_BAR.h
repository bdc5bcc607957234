// A scroll bar of a table or list: vertical, horizontal or the corner cell between them.
// It shows where the view stands; its owner scrolls by the part of it that is clicked or dragged.
#pragma once

#include "kit/UI_WINDOW_OBJECT.h"

constexpr UIF_FLAGS SBF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS SBF_CORNER = 0x0001;
constexpr UIF_FLAGS SBF_VERTICAL = 0x0002;
constexpr UIF_FLAGS SBF_HORIZONTAL = 0x0004;

class UIW_SCROLL_BAR : public UI_WINDOW_OBJECT {
 public:
  UIW_SCROLL_BAR(int left, int top, int width, int height, UIF_FLAGS sbFlags = SBF_VERTICAL,
                 UIF_FLAGS woFlags = WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION);
  UIW_SCROLL_BAR(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                 const UI_ITEM* objectTable, const UI_ITEM* userTable);

  EVENT_TYPE Event(const UI_EVENT& event) override;
  const char* ClassName() const override { return "UIW_SCROLL_BAR"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_SCROLL_BAR::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);
  void Draw(UI_PAINTER& painter) override;
  bool IsSelectable() const override { return false; }

  // What the bar shows: the first of `total` positions in view, `shown` of them at once.
  void SetScroll(long long first, long long shown, long long total);
  // Whether there is anything to scroll: more positions than are shown.
  bool CanScroll() const { return total_ > shown_; }

  // The part of the bar at a screen position. The track and thumb answer only where there is
  // something to scroll; the arrows always (their owner does nothing when it cannot move).
  enum Part { NONE, LINE_BACK, LINE_ON, PAGE_BACK, PAGE_ON, THUMB };
  Part PartAt(int x, int y) const;
  // How far along the track a screen position lies, in cells from the track's first cell;
  // below 0 or past the end when the pointer has left the bar while dragging.
  int TrackOffset(int x, int y) const;
  // Where the thumb stands, in cells from the track's first cell.
  int ThumbOffset() const;
  // The first position to show so that the thumb stands at the offset (clamped to the track).
  long long FirstAtThumb(int offset) const;

  UIF_FLAGS sbFlags = SBF_VERTICAL;

 protected:
  long long first_ = 0, shown_ = 0, total_ = 0;
  bool Vertical() const { return (sbFlags & SBF_VERTICAL) != 0; }
  int Length() const { return Vertical() ? trueRegion.Height() : trueRegion.Width(); }
  int TrackLength() const { return Length() - 2; }
};
