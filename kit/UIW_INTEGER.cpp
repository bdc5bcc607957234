// The integer field: its number shown in decimal, typed digits read back, the range kept.
#include "kit/UIW_INTEGER.h"

#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kit/FieldRange.h"
#include "kit/KitLanguage.h"

// Keeps an int beside the text that is edited for it. Event lets only digits and a leading sign
// into the text, while the number stays as it was until Validate has parsed the text and checked
// the range. Accepted numbers are written back in plain decimal, so comparing the text with
// to_string of the value shows whether the field was edited, a test that both Validate and Revert
// rely on.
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
  // Read as 32 bits, then range and flags, in the order Store writes them.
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

// Sets the number without a range check; only typed text is checked.
void UIW_INTEGER::DataSet(int* newValue) {
  if (newValue) value = *newValue;
  UIW_STRING::DataSet(std::to_string(value));
}

namespace {

// The whole number a text holds: an optional sign and decimal digits, within an int.
bool parseWhole(const std::string& text, long long* number) {
  std::size_t at = 0;
  bool negative = false;
  // Steps over one sign at most; a second one then fails the digit test.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Refuses an empty text and a sign standing alone.
  if (at == text.size()) return false;
  long long magnitude = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    magnitude = magnitude * 10 + (text[at] - '0');
    // Checked at each digit, so a long row of digits cannot overflow the sum. The limit is one
    // above the largest int because -2147483648 is valid; the final test then turns away
    // +2147483648.
    if (magnitude > 2147483648LL) return false;
  }
  *number = negative ? -magnitude : magnitude;
  return *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max();
}

// Gives parseWhole the form that the range check calls for: a bound that is no whole number
// becomes no value.
std::optional<long long> wholeBound(const std::string& text) {
  long long number = 0;
  if (text.empty() || !parseWhole(text, &number)) return std::nullopt;
  return number;
}

}  // namespace

bool UIW_INTEGER::InRange(long long candidate) const {
  return FieldRangeAdmits(range, candidate, wholeBound);
}

std::string UIW_INTEGER::RangeText() const {
  // A range text without any parts limits nothing, so the report names the int limits instead:
  // "-2147483648..2147483647".
  if (!SplitFieldRange(range).empty()) return range;
  return std::to_string(std::numeric_limits<int>::min()) + ".." +
         std::to_string(std::numeric_limits<int>::max());
}

bool UIW_INTEGER::Validate() {
  // Unedited text passes at once, so a number set by the program is not held against the range.
  if (text == std::to_string(value)) return true;
  const std::string typed = WithoutBlanksAround(text);
  long long number = 0;
  // An emptied field is refused here, since no digits are no number; a date field, in contrast,
  // may be left blank.
  if (!parseWhole(typed, &number))
    return Refuse(KitLanguage::Current().Fill(KitLanguage::NOT_A_NUMBER, text, RangeText()));
  if (!InRange(number))
    return Refuse(KitLanguage::Current().Fill(KitLanguage::OUTSIDE_RANGE, std::to_string(number),
                                              RangeText()));
  // The cast loses nothing, as parseWhole admits only numbers that fit an int. The rewritten text
  // drops signs and zeros that add nothing: "+007" becomes "7".
  value = static_cast<int>(number);
  ReplaceText(std::to_string(value));
  return true;
}

bool UIW_INTEGER::Revert() {
  // False means that the text already showed the held number and nothing was changed.
  if (text == std::to_string(value)) return false;
  ReplaceText(std::to_string(value));
  return true;
}

bool UIW_INTEGER::TakesSign() const {
  // A sign goes only in front, and only once: where the first key clears the field, or at
  // the start of a text without one.
  if ((woFlags & WOF_AUTO_CLEAR) && !cleared) return true;
  // With the cursor at 0, "5" may become "-5", but "-5" takes no second sign.
  return cursor == 0 && (text.empty() || (text[0] != '-' && text[0] != '+'));
}

EVENT_TYPE UIW_INTEGER::Event(const UI_EVENT& event) {
  if (event.type == E_KEY && !(woFlags & WOF_VIEW_ONLY)) {
    int key = event.input.key;
    // Cursor and editing keys type no character, so they pass the filter and reach the string
    // field, as every key does in a view-only field.
    bool printable = TypesCharacter(event.input);
    bool sign = key == '-' || key == '+';
    // Only digits and a leading sign reach the text; the value changes when the field is left.
    if (printable && !std::isdigit(key) && !(sign && TakesSign())) return event.type;
  }
  return UIW_STRING::Event(event);
}

void* UIW_INTEGER::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  // Answered here without asking the string class, so the field is left with its own ID.
  if (request == INFO_INITIALIZE_CLASS) {
    searchID = ID_INTEGER;
    return nullptr;
  }
  return UIW_STRING::Information(request, data, objectID);
}
