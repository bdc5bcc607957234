// A push button: a label with an underlined hot key ('&' marks it), a value, and what a press
// does: the user function, or with BTF_SEND_MESSAGE an event of type value posted at the
// front of the queue with the button as its data.
#pragma once

#include <string>

#include "kit/UI_WINDOW_OBJECT.h"

constexpr UIF_FLAGS BTF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS BTF_NO_TOGGLE = 0x0001;
constexpr UIF_FLAGS BTF_DOWN_CLICK = 0x0004;
constexpr UIF_FLAGS BTF_AUTO_SIZE = 0x0040;
constexpr UIF_FLAGS BTF_SEND_MESSAGE = 0x0200;

class UIW_BUTTON : public UI_WINDOW_OBJECT {
 public:
  UIW_BUTTON(int left, int top, int width, const char* text, UIF_FLAGS btFlags = BTF_NO_TOGGLE,
             UIF_FLAGS woFlags = WOF_JUSTIFY_CENTER, USER_FUNCTION userFunction = nullptr,
             EVENT_TYPE value = 0, const char* bitmapName = nullptr);
  UIW_BUTTON(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // The label as given, '&' included.
  const std::string& DataGet() const { return text; }
  // A new label; NULL keeps the label and only redraws (the status word may have changed).
  void DataSet(const char* newText);

  EVENT_TYPE Event(const UI_EVENT& event) override;
  // INFO_GET_TEXT answers the label without its '&' (the text a list shows).
  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_BUTTON"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_BUTTON::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);

  void Draw(UI_PAINTER& painter) override;
  int HotKey() const override;
  EVENT_TYPE Press(const UI_EVENT& event) override;
  bool IsCommand() const override { return true; }
  // The label without '&'.
  std::string Label() const;

  UIF_FLAGS btFlags = BTF_NO_TOGGLE;
  EVENT_TYPE value = 0;

 protected:
  std::string text;
  std::string bitmapName;
  std::string label_;  // the label without '&', as INFO_GET_TEXT hands it out
};
