// A one-line text field: the text, its maximum length, editing when it is current and not
// view-only, and DataSet that shows a new text at once.
#pragma once

#include <string>

#include "kit/UI_WINDOW_OBJECT.h"

constexpr UIF_FLAGS STF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS STF_UPPER_CASE = 0x0002;
constexpr UIF_FLAGS STF_LOWER_CASE = 0x0004;
constexpr UIF_FLAGS STF_PASSWORD = 0x0008;

class UIW_STRING : public UI_WINDOW_OBJECT {
 public:
  // maxLength -1: the field takes its width as its maximum length.
  UIW_STRING(int left, int top, int width, const char* text, int maxLength = -1,
             UIF_FLAGS stFlags = STF_NO_FLAGS, UIF_FLAGS woFlags = WOF_BORDER | WOF_AUTO_CLEAR,
             USER_FUNCTION userFunction = nullptr);
  UIW_STRING(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable);
  ~UIW_STRING() override = default;

  // The text.
  const std::string& DataGet() const { return text; }
  // Replaces the text, cut to the maximum length (a maxLength other than -1 first becomes
  // the new maximum length), and shows it at once. Setting the text the field already holds
  // draws nothing. NULL keeps the text and only redraws.
  virtual void DataSet(const char* text, int maxLength = -1);
  void DataSet(const std::string& newText, int maxLength = -1) {
    DataSet(newText.c_str(), maxLength);
  }
  int MaxLength() const { return maxLength; }

  EVENT_TYPE Event(const UI_EVENT& event) override;
  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_STRING"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_STRING::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);

  void Draw(UI_PAINTER& painter) override;
  bool CursorPosition(int* x, int* y) const override;
  void FocusChanged(bool gained) override;

  UIF_FLAGS stFlags = STF_NO_FLAGS;

 protected:
  std::string text;
  int maxLength = -1;
  int cursor = 0;        // insertion point in the text
  int firstShown = 0;    // first character shown when the text is wider than the field
  bool cleared = false;  // the auto-clear of the first key has happened since it became current
  void SetTextQuietly(const std::string& newText);
  void KeepCursorVisible();
  // Puts the accepted value's text back in place of what was typed (Esc); false when there
  // was nothing to put back. Plain text has no accepted value apart from its text.
  virtual bool Revert() { return false; }
  // Shows the text (the value asked for: its range or form) through the kit's error report;
  // answers false, for Validate to answer.
  bool Refuse(const std::string& message);
  // Replaces the text being edited, the cursor at its end.
  void ReplaceText(const std::string& newText);
};
