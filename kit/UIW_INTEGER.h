// An integer field: a string field that holds a whole number of its own and shows it in
// decimal. It takes typed digits and a sign, and on leaving checks them against its range.
#pragma once

#include <string>

#include "kit/UIW_STRING.h"

constexpr ZIL_OBJECTID ID_INTEGER = 12;
constexpr UIF_FLAGS NMF_NO_FLAGS = 0x0000;

class UIW_INTEGER : public UIW_STRING {
 public:
  // value NULL starts at 0; range NULL or "" allows every value ("lo..hi" limits it).
  UIW_INTEGER(int left, int top, int width, int* value, const char* range = nullptr,
              UIF_FLAGS nmFlags = NMF_NO_FLAGS, UIF_FLAGS woFlags = WOF_BORDER | WOF_AUTO_CLEAR,
              USER_FUNCTION userFunction = nullptr);
  UIW_INTEGER(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
              const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // Takes the number (NULL keeps the one held) and shows it in decimal at once.
  void DataSet(int* value);
  using UIW_STRING::DataSet;
  // The value accepted, set by DataSet or typed and let through on leaving the field; copied
  // to *number when it is not NULL. DataGet() without it is the text shown.
  int DataGet(int* number) const {
    if (number) *number = value;
    return value;
  }
  using UIW_STRING::DataGet;
  int Value() const { return value; }
  // Whether the number lies in the range text's limits (any number when it has none).
  bool InRange(long long candidate) const;
  // The range as the error report names it: the range text, or the limits of the number.
  std::string RangeText() const;
  bool Validate() override;
  const std::string& Range() const { return range; }

  EVENT_TYPE Event(const UI_EVENT& event) override;
  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_INTEGER"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_INTEGER::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);

  UIF_FLAGS nmFlags = NMF_NO_FLAGS;

 protected:
  int value = 0;
  std::string range;
  bool Revert() override;
  bool TakesSign() const;
};
