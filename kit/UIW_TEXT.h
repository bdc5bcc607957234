// A multi-line text field: a window-sized field whose text keeps its line breaks (CR LF as
// a memo stores them) and is shown line by line.
#pragma once

#include <string>

#include "kit/UIW_WINDOW.h"

constexpr ZIL_OBJECTID ID_TEXT = 13;
constexpr UIF_FLAGS TXF_NO_FLAGS = 0x0000;

class UIW_TEXT : public UIW_WINDOW {
 public:
  UIW_TEXT(int left, int top, int width, int height, const char* text, int maxLength = -1,
           UIF_FLAGS txFlags = TXF_NO_FLAGS, UIF_FLAGS woFlags = WOF_BORDER,
           USER_FUNCTION userFunction = nullptr);
  UIW_TEXT(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
           const UI_ITEM* objectTable, const UI_ITEM* userTable);

  const std::string& DataGet() const { return text; }
  // Replaces the text (cut to the maximum length; a maxLength other than -1 becomes the new
  // one) and shows it at once; the same text draws nothing.
  void DataSet(const char* text, int maxLength = -1);
  int MaxLength() const { return maxLength; }

  EVENT_TYPE Event(const UI_EVENT& event) override;
  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_TEXT"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_TEXT::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);
  void Draw(UI_PAINTER& painter) override;
  bool IsSelectable() const override { return UI_WINDOW_OBJECT::IsSelectable(); }
  bool FillsRegion() const override { return false; }
  bool CursorPosition(int* x, int* y) const override;

  UIF_FLAGS txFlags = TXF_NO_FLAGS;

 protected:
  std::string text;
  int maxLength = -1;
};
