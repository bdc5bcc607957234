// The integer field: its number shown in decimal, typed digits read back, the range kept.
#include "kit/UIW_INTEGER.h"

#include <cctype>
#include <cstdlib>
#include <string>

UIW_INTEGER::UIW_INTEGER(int left, int top, int width, int* value_, const char* range_,
                         UIF_FLAGS nmFlags_, UIF_FLAGS woFlags_, USER_FUNCTION userFunction_)
    : UIW_STRING(left, top, width, nullptr, -1, STF_NO_FLAGS, woFlags_, userFunction_),
      nmFlags(nmFlags_),
      value(value_ ? *value_ : 0),
      range(range_ ? range_ : "") {
  searchID = ID_INTEGER;
  SetTextQuietly(std::to_string(value));
}

UIW_INTEGER::UIW_INTEGER(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                         const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_STRING(0, 0, 0, nullptr, -1, STF_NO_FLAGS, WOF_BORDER | WOF_AUTO_CLEAR) {
  searchID = ID_INTEGER;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_INTEGER::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                   const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_INTEGER(name, file, object, objectTable, userTable);
}

void UIW_INTEGER::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                       const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_STRING::Load(name, file, object, objectTable, userTable);
  if (!object) return;
  std::int32_t stored = 0;
  object->Load(&stored);
  object->Load(&range);
  object->Load(&nmFlags);
  value = stored;
  SetTextQuietly(std::to_string(value));
}

void UIW_INTEGER::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                        const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_STRING::Store(name, file, object, objectTable, userTable);
  if (!object) return;
  object->Store(static_cast<std::int32_t>(value));
  object->Store(range);
  object->Store(nmFlags);
}

void UIW_INTEGER::DataSet(int* newValue) {
  if (newValue) value = *newValue;
  UIW_STRING::DataSet(std::to_string(value));
}

bool UIW_INTEGER::InRange(int candidate) const {
  if (range.empty()) return true;
  std::size_t dots = range.find("..");
  if (dots == std::string::npos) return true;
  std::string low = range.substr(0, dots), high = range.substr(dots + 2);
  if (!low.empty() && candidate < std::atol(low.c_str())) return false;
  if (!high.empty() && candidate > std::atol(high.c_str())) return false;
  return true;
}

EVENT_TYPE UIW_INTEGER::Event(const UI_EVENT& event) {
  if (event.type == E_KEY) {
    int key = event.input.key;
    // Only digits and a leading sign reach the text.
    if (key >= 32 && key < 256 && !std::isdigit(key) && key != '-' && key != '+' &&
        !(event.input.modifiers & (MOD_ALT | MOD_CTRL)))
      return event.type;
    EVENT_TYPE answer = UIW_STRING::Event(event);
    value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    return answer;
  }
  return UIW_STRING::Event(event);
}

void* UIW_INTEGER::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  if (request == INFO_INITIALIZE_CLASS) {
    searchID = ID_INTEGER;
    return nullptr;
  }
  return UIW_STRING::Information(request, data, objectID);
}
