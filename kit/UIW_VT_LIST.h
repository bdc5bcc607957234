// A vertical list: its children (buttons, usually) one under the other, scrolled so that the
// current item stays in view; arrows, PgUp, PgDn, Home and End move, Enter presses the item.
#pragma once

#include "kit/UIW_WINDOW.h"

using COMPARE_FUNCTION = int (*)(void* element1, void* element2);

constexpr UIF_FLAGS WNF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS WNF_NO_WRAP = 0x0001;

class UIW_VT_LIST : public UIW_WINDOW {
 public:
  UIW_VT_LIST(int left, int top, int width, int height, COMPARE_FUNCTION compareFunction = nullptr,
              UIF_FLAGS wnFlags = WNF_NO_WRAP, UIF_FLAGS woFlags = WOF_BORDER,
              UIF_FLAGS woAdvancedFlags = WOAF_NO_FLAGS);
  UIW_VT_LIST(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
              const UI_ITEM* objectTable, const UI_ITEM* userTable);

  EVENT_TYPE Event(const UI_EVENT& event) override;
  const char* ClassName() const override { return "UIW_VT_LIST"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_VT_LIST::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);

  UIW_WINDOW* Add(UI_WINDOW_OBJECT* object) override;
  UIW_WINDOW* Subtract(UI_WINDOW_OBJECT* object) override;
  void Destroy() override;
  void Layout(const UI_REGION& region) override;
  void Draw(UI_PAINTER& painter) override;
  bool IsSelectable() const override { return true; }
  bool CursorPosition(int* x, int* y) const override {
    (void)x;
    (void)y;
    return false;
  }

  // The index of the current item, -1 for an empty list; the first item shown.
  int CurrentIndex() const;
  int firstShown = 0;
  UIF_FLAGS wnFlags = WNF_NO_WRAP;

 protected:
  COMPARE_FUNCTION compareFunction = nullptr;
  int VisibleItems() const;
  void MoveTo(int index);
  UI_WINDOW_OBJECT* ItemAt(int index) const;
};
