// The date field and its date value.
#include "kit/UIW_DATE.h"

#include <cstdio>

#include "kit/KitLanguage.h"

void ZIL_DATE_TIME::Import(int year_, int month_, int day_, int hour_, int minute_, int second_,
                           int millisecond_) {
  year = year_;
  month = month_;
  day = day_;
  hour = hour_;
  minute = minute_;
  second = second_;
  millisecond = millisecond_;
}

void ZIL_DATE_TIME::Export(int* year_, int* month_, int* day_) const {
  if (year_) *year_ = year;
  if (month_) *month_ = month;
  if (day_) *day_ = day;
}

bool ZIL_DATE_TIME::IsValid() const {
  return year > 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string ZIL_DATE_TIME::Text(UIF_FLAGS dtFlags) const { return Format(Pattern(dtFlags)); }

std::string ZIL_DATE_TIME::Format(const std::string& pattern) const {
  if (!IsValid()) return {};
  std::string text;
  char buffer[8];
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern.compare(at, 4, "YYYY") == 0) {
      std::snprintf(buffer, sizeof buffer, "%04d", year);
      at += 4;
    } else if (pattern.compare(at, 2, "YY") == 0) {
      std::snprintf(buffer, sizeof buffer, "%02d", year % 100);
      at += 2;
    } else if (pattern.compare(at, 2, "MM") == 0) {
      std::snprintf(buffer, sizeof buffer, "%02d", month);
      at += 2;
    } else if (pattern.compare(at, 2, "DD") == 0) {
      std::snprintf(buffer, sizeof buffer, "%02d", day);
      at += 2;
    } else {
      text += pattern[at++];
      continue;
    }
    text += buffer;
  }
  return text;
}

std::string ZIL_DATE_TIME::Pattern(UIF_FLAGS dtFlags) {
  if (dtFlags & DTF_ISO) return "YYYY-MM-DD";
  const KitLanguage& language = KitLanguage::Current();
  return language.Get(dtFlags & DTF_SHORT_YEAR ? KitLanguage::SHORT_DATE : KitLanguage::DATE);
}

UIW_DATE::UIW_DATE(int left, int top, int width, ZIL_DATE_TIME* date_, const char* range_,
                   UIF_FLAGS dtFlags_, UIF_FLAGS woFlags_, USER_FUNCTION userFunction_)
    : UIW_STRING(left, top, width, nullptr, -1, STF_NO_FLAGS, woFlags_, userFunction_),
      dtFlags(dtFlags_),
      range(range_ ? range_ : "") {
  searchID = ID_DATE;
  if (date_) date = *date_;
  SetTextQuietly(date.Text(dtFlags));
}

UIW_DATE::UIW_DATE(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                   const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_STRING(0, 0, 0, nullptr, -1, STF_NO_FLAGS, WOF_BORDER | WOF_AUTO_CLEAR) {
  searchID = ID_DATE;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_DATE::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_DATE(name, file, object, objectTable, userTable);
}

void UIW_DATE::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                    const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_STRING::Load(name, file, object, objectTable, userTable);
  if (!object) return;
  std::int16_t year = 0;
  std::uint8_t month = 0, day = 0;
  object->Load(&year);
  object->Load(&month);
  object->Load(&day);
  object->Load(&range);
  object->Load(&dtFlags);
  date.Import(year, month, day);
  SetTextQuietly(date.Text(dtFlags));
}

void UIW_DATE::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                     const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_STRING::Store(name, file, object, objectTable, userTable);
  if (!object) return;
  object->Store(static_cast<std::int16_t>(date.year));
  object->Store(static_cast<std::uint8_t>(date.month));
  object->Store(static_cast<std::uint8_t>(date.day));
  object->Store(range);
  object->Store(dtFlags);
}

void UIW_DATE::DataSet(ZIL_DATE_TIME* newDate) {
  if (newDate) date = *newDate;
  UIW_STRING::DataSet(date.Text(dtFlags));
}

void* UIW_DATE::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  if (request == INFO_INITIALIZE_CLASS) {
    searchID = ID_DATE;
    return nullptr;
  }
  return UIW_STRING::Information(request, data, objectID);
}
