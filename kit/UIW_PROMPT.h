// A prompt: a fixed text in a window or in a table header's row.
#pragma once

#include <string>

#include "kit/UI_WINDOW_OBJECT.h"

// Keeps a text in its own string and presents it as a window object that cannot be selected. It is
// built either from a position and a text or from storage through New, whose address NewFunction
// hands out so that code holding only that pointer can create a prompt.
class UIW_PROMPT : public UI_WINDOW_OBJECT {
 public:
  UIW_PROMPT(int left, int top, const char* text, UIF_FLAGS woFlags = WOF_NO_FLAGS);
  UIW_PROMPT(int left, int top, int width, const char* text, UIF_FLAGS woFlags = WOF_NO_FLAGS);
  UIW_PROMPT(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // The reference is to the prompt's own string, so it shows later changes and must not be used
  // once the prompt is gone.
  const std::string& DataGet() const { return text; }
  void DataSet(const char* newText);

  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_PROMPT"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_PROMPT::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);
  void Draw(UI_PAINTER& painter) override;
  bool IsSelectable() const override { return false; }

 protected:
  std::string text;
};
