// A table's row: the template whose children show one row. The table lays it out on each
// visible row in turn; the row's Event turns the table's row requests (EVENT_ROW_DATA,
// EVENT_CURRENT, EVENT_NON_CURRENT, EVENT_SELECT) into calls of its user function.
#pragma once

#include "kit/UIW_WINDOW.h"

class UIW_TABLE_RECORD : public UIW_WINDOW {
 public:
  UIW_TABLE_RECORD(int width, int height, USER_FUNCTION userFunction = nullptr,
                   UIF_FLAGS woFlags = WOF_NO_FLAGS);
  UIW_TABLE_RECORD(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                   const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // Row requests go to the user function with the request's code, whose answer is returned;
  // without a user function the code itself. Everything else goes to the window.
  EVENT_TYPE Event(const UI_EVENT& event) override;
  const char* ClassName() const override { return "UIW_TABLE_RECORD"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_TABLE_RECORD::New; }
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);
  void Layout(const UI_REGION& region) override;
  void Draw(UI_PAINTER& painter) override;
  bool FillsRegion() const override { return false; }
  bool IsSelectable() const override { return false; }

  // Set by the table while it draws the current row of a focused table.
  bool drawAsCurrent = false;
  bool drawAsSelected = false;
};

bool IsRowRequest(EVENT_TYPE type);
