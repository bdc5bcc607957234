// A scroll bar of a table or list: vertical, horizontal or the corner cell between them.
// It shows where the view stands; clicks on it scroll its owner.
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
  // The scroll step that a click at a screen position asks for: -2 page back, -1 line back,
  // 1 line on, 2 page on, 0 nothing.
  int ClickStep(int x, int y) const;

  UIF_FLAGS sbFlags = SBF_VERTICAL;

 protected:
  long long first_ = 0, shown_ = 0, total_ = 0;
};
