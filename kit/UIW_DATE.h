// A date field: a string field that holds a date of its own (ZIL_DATE_TIME) and shows it as
// its date flags say. It takes a date typed in that form, and on leaving checks that the day
// exists and lies in its range.
#pragma once

#include <string>

#include "kit/UIW_STRING.h"

constexpr ZIL_OBJECTID ID_DATE = 11;

// Date flags: the default shows the date in the kit language's date format (English
// MM/DD/YYYY, German DD.MM.YYYY), DTF_SHORT_YEAR in its short one (MM/DD/YY), DTF_ISO always
// as YYYY-MM-DD.
constexpr UIF_FLAGS DTF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS DTF_SHORT_YEAR = 0x0001;
constexpr UIF_FLAGS DTF_ISO = 0x0002;

// A date and time of day. Year 0 or month 0 is no date at all and shows blank.
class ZIL_DATE_TIME {
 public:
  ZIL_DATE_TIME() = default;
  void Import(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int millisecond = 0);
  void Export(int* year, int* month, int* day) const;
  // Whether the date is a day of the calendar (month lengths and leap years counted).
  bool IsValid() const;
  // The date as text in the form the flags give (Pattern); "" for no date.
  std::string Text(UIF_FLAGS dtFlags) const;
  // The date in a pattern: DD, MM, YYYY and YY stand for the day, month and year, any other
  // character for itself; "" for no date.
  std::string Format(const std::string& pattern) const;
  // The pattern that the flags choose: the one place a date's shown form is decided, for
  // showing a date and for reading one typed.
  static std::string Pattern(UIF_FLAGS dtFlags);
  // The form a range's bounds are written in, whatever the language: the built-in English
  // one of the flags (MM/DD/YYYY, MM/DD/YY, YYYY-MM-DD), since a range is stored with the
  // field and must mean the same days to every user.
  static std::string RangePattern(UIF_FLAGS dtFlags);
  // Reads a date typed in the pattern: its numbers in the pattern's order, apart by any of the
  // pattern's separators; a day or month of one or two digits, a year of four (or of two, in
  // the 1900s, as the program's dates take a two-digit year). False, leaving the date as it
  // was, for a text of another form or a day the calendar does not have.
  bool Parse(const std::string& text, const std::string& pattern);
  bool operator==(const ZIL_DATE_TIME&) const = default;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class UIW_DATE : public UIW_STRING {
 public:
  UIW_DATE(int left, int top, int width, ZIL_DATE_TIME* date, const char* range = nullptr,
           UIF_FLAGS dtFlags = DTF_NO_FLAGS, UIF_FLAGS woFlags = WOF_BORDER | WOF_AUTO_CLEAR,
           USER_FUNCTION userFunction = nullptr);
  UIW_DATE(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
           const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // Takes the date (NULL keeps the one held) and shows it at once.
  void DataSet(ZIL_DATE_TIME* date);
  using UIW_STRING::DataSet;
  const ZIL_DATE_TIME& Date() const { return date; }
  // The date accepted, set by DataSet or typed and let through on leaving the field; copied
  // to *day when it is not NULL. DataGet() without it is the text shown.
  const ZIL_DATE_TIME& DataGet(ZIL_DATE_TIME* day) const {
    if (day) *day = date;
    return date;
  }
  using UIW_STRING::DataGet;
  bool Validate() override;
  EVENT_TYPE Event(const UI_EVENT& event) override;
  const std::string& Range() const { return range; }

  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_DATE"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_DATE::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);

  UIF_FLAGS dtFlags = DTF_NO_FLAGS;

 protected:
  ZIL_DATE_TIME date;
  std::string range;
  bool Revert() override;
  bool InRange(const ZIL_DATE_TIME& candidate) const;
};
