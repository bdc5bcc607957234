// The date field and its date value.
#include "kit/UIW_DATE.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kit/FieldRange.h"

#include "kit/KitLanguage.h"

// Keeps a calendar date and the text that shows it in step. Patterns such as MM/DD/YYYY drive both
// directions: Format writes a date by one and Parse reads typed text by one. The field holds the
// accepted date apart from the text being edited; Event filters the keys, and Validate alone
// carries typed text over into the date, after parsing and the range check. Range bounds go
// through the same Parse, but by the English pattern and not the current language's.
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

// A null pointer skips that part; the time of day is not handed out.
void ZIL_DATE_TIME::Export(int* year_, int* month_, int* day_) const {
  if (year_) *year_ = year;
  if (month_) *month_ = month;
  if (day_) *day_ = day;
}

namespace {

// The month must be 1 to 12, since it indexes the table. February has 29 days in 2000 and 2024,
// but 28 in 1900, a century not divisible by 400.
int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool isPatternField(const std::string& pattern, std::size_t at, std::size_t* length) {
  // YYYY has to be tried before YY, or a four-letter year would be read as two short ones. The
  // length is set only on a match.
  for (const char* field : {"YYYY", "YY", "MM", "DD"}) {
    std::size_t n = std::char_traits<char>::length(field);
    if (pattern.compare(at, n, field) == 0) {
      *length = n;
      return true;
    }
  }
  return false;
}

// The day number of a date, for comparing dates.
long long dayKey(const ZIL_DATE_TIME& date) {
  // Puts the parts side by side as decimal digits: 5 March 2024 becomes 20240305. Such keys sort
  // as the dates do, but their difference is no count of days.
  return (date.year * 100LL + date.month) * 100 + date.day;
}

}  // namespace

bool ZIL_DATE_TIME::IsValid() const {
  // The month is checked before daysInMonth uses it as an index. The year limit also keeps the
  // year within four digits, which Format's buffer relies on.
  if (year <= 0 || year > 9999 || month < 1 || month > 12) return false;
  return day >= 1 && day <= daysInMonth(year, month);
}

// Walks the pattern with p and the text with at. By MM/DD/YYYY, "3/7/2024" fills parsed with 2024,
// 3, 7.
bool ZIL_DATE_TIME::Parse(const std::string& text, const std::string& pattern) {
  int parsed[3] = {0, 0, 0};  // year, month, day
  std::size_t at = 0;
  std::string separators;
  for (char c : pattern)
    if (!std::isalpha(static_cast<unsigned char>(c))) separators += c;
  for (std::size_t p = 0; p < pattern.size();) {
    std::size_t length = 0;
    if (!isPatternField(pattern, p, &length)) {
      // A separator of the pattern: any one of its separators stands for it.
      if (at >= text.size() || separators.find(text[at]) == std::string::npos) return false;
      ++at;
      ++p;
      continue;
    }
    std::size_t start = at;
    // Takes up to four digits whatever the field, so "0307" typed for a month is refused by its
    // length and not split into month and day. Four digits also keep stoi within an int.
    while (at < text.size() && at - start < 4 && std::isdigit(static_cast<unsigned char>(text[at])))
      ++at;
    std::size_t digits = at - start;
    int number = digits ? std::stoi(text.substr(start, digits)) : 0;
    bool isYear = pattern[p] == 'Y';
    if (isYear) {
      // The digits typed decide the century, not the pattern: "24" means 1924 even under YYYY, and
      // "2024" is accepted under YY.
      if (digits != 2 && digits != 4) return false;
      parsed[0] = digits == 2 ? 1900 + number : number;
    } else {
      if (digits < 1 || digits > 2) return false;
      parsed[pattern[p] == 'M' ? 1 : 2] = number;
    }
    // The pattern moves on by the field's letters, however many digits were typed.
    p += length;
  }
  // Text left over after the pattern is refused, such as a fifth digit of the year.
  if (at != text.size()) return false;
  ZIL_DATE_TIME candidate;
  // Working on a separate date leaves this one untouched on failure. On success the whole object
  // is replaced, so its time of day becomes zero.
  candidate.Import(parsed[0], parsed[1], parsed[2]);
  if (!candidate.IsValid()) return false;
  *this = candidate;
  return true;
}

std::string ZIL_DATE_TIME::Text(UIF_FLAGS dtFlags) const { return Format(Pattern(dtFlags)); }

std::string ZIL_DATE_TIME::Format(const std::string& pattern) const {
  // No date gives an empty text, which is how a blank field shows.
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
      // Skips the append below, which would otherwise repeat the previous number from the buffer.
      continue;
    }
    text += buffer;
  }
  return text;
}

namespace {

std::string patternIn(const KitLanguage& language, UIF_FLAGS dtFlags) {
  // ISO is tested first, so it wins over DTF_SHORT_YEAR and does not depend on the language.
  if (dtFlags & DTF_ISO) return "YYYY-MM-DD";
  return language.Get(dtFlags & DTF_SHORT_YEAR ? KitLanguage::SHORT_DATE : KitLanguage::DATE);
}

}  // namespace

std::string ZIL_DATE_TIME::Pattern(UIF_FLAGS dtFlags) {
  return patternIn(KitLanguage::Current(), dtFlags);
}

std::string ZIL_DATE_TIME::RangePattern(UIF_FLAGS dtFlags) {
  return patternIn(KitLanguage::English(), dtFlags);
}

UIW_DATE::UIW_DATE(int left, int top, int width, ZIL_DATE_TIME* date_, const char* range_,
                   UIF_FLAGS dtFlags_, UIF_FLAGS woFlags_, USER_FUNCTION userFunction_)
    : UIW_STRING(left, top, width, nullptr, -1, STF_NO_FLAGS, woFlags_, userFunction_),
      dtFlags(dtFlags_),
      range(range_ ? range_ : "") {
  searchID = ID_DATE;
  // Without a date the field starts with the all-zero one and shows blank.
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
  // The widths and order match Store. No time of day is stored, so Import sets it to zero.
  std::int16_t year = 0;
  std::uint8_t month = 0, day = 0;
  object->Load(&year);
  object->Load(&month);
  object->Load(&day);
  object->Load(&range);
  object->Load(&dtFlags);
  date.Import(year, month, day);
  // Must come after dtFlags is loaded, as the flags choose the form shown.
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

// A date set by the program is taken as it is, with no range check.
void UIW_DATE::DataSet(ZIL_DATE_TIME* newDate) {
  if (newDate) date = *newDate;
  UIW_STRING::DataSet(date.Text(dtFlags));
}

bool UIW_DATE::InRange(const ZIL_DATE_TIME& candidate) const {
  // Bounds are written in the English form of the field's dates, whatever language it shows.
  const std::string pattern = ZIL_DATE_TIME::RangePattern(dtFlags);
  // Candidate and bounds are compared as day keys: the bound "01/31/2020" counts as 20200131. A
  // bound that does not parse is passed on as no value.
  return FieldRangeAdmits(range, dayKey(candidate),
                          [&pattern](const std::string& text) -> std::optional<long long> {
                            ZIL_DATE_TIME bound;
                            if (!bound.Parse(text, pattern)) return std::nullopt;
                            return dayKey(bound);
                          });
}

bool UIW_DATE::Validate() {
  // Unedited text is accepted without being parsed again. This matters with a short year: a held
  // 2024 shows as "24", which Parse would turn into 1924.
  if (text == date.Text(dtFlags)) return true;
  const std::string typed = WithoutBlanksAround(text);
  ZIL_DATE_TIME candidate;
  // An emptied field holds no date, as a blank date field of a table does.
  if (!typed.empty() && !candidate.Parse(typed, ZIL_DATE_TIME::Pattern(dtFlags)))
    return Refuse(KitLanguage::Current().Fill(KitLanguage::NOT_A_DATE, text,
                                              ZIL_DATE_TIME::Pattern(dtFlags)));
  if (!typed.empty() && !InRange(candidate))
    return Refuse(KitLanguage::Current().Fill(KitLanguage::OUTSIDE_RANGE, typed, range));
  // Reached only when nothing was refused, so a refusal leaves the held date alone. The text is
  // then rewritten in full form, "3/7/2024" becoming "03/07/2024", and matches the date at the
  // next check.
  date = candidate;
  ReplaceText(date.Text(dtFlags));
  return true;
}

// Puts the held date's text back over an unaccepted edit and tells whether there was anything to
// undo.
bool UIW_DATE::Revert() {
  if (text == date.Text(dtFlags)) return false;
  ReplaceText(date.Text(dtFlags));
  return true;
}

EVENT_TYPE UIW_DATE::Event(const UI_EVENT& event) {
  if (event.type == E_KEY && !(woFlags & WOF_VIEW_ONLY)) {
    int key = event.input.key;
    bool printable = TypesCharacter(event.input);
    // Digits and the separators of the field's form reach the text; nothing else does.
    std::string pattern = ZIL_DATE_TIME::Pattern(dtFlags);
    // The letter test keeps the Y, M and D of the pattern from passing as separators.
    bool separator =
        !std::isalpha(key) && pattern.find(static_cast<char>(key)) != std::string::npos;
    // An unfit character ends here and is answered as handled. Keys that type nothing go on to the
    // string field.
    if (printable && !std::isdigit(key) && !separator) return event.type;
  }
  return UIW_STRING::Event(event);
}

void* UIW_DATE::Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID) {
  if (request == INFO_INITIALIZE_CLASS) {
    searchID = ID_DATE;
    return nullptr;
  }
  return UIW_STRING::Information(request, data, objectID);
}
