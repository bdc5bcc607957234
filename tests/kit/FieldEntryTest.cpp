// Typing into the integer and date fields: what each takes, the range and calendar checks on
// leaving the field (Tab, Enter, a click elsewhere, a hot key), the refusal through the error
// report with the focus kept, and Esc bringing the old value back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFixture.h"
#include "tests/common/RecordingErrors.h"

using tov::test::RecordingErrors;

// Types into an integer, a date and a string field of one window, then checks the text shown, the
// value held, the focus and the error report. SetUp builds the window anew for each test, with a
// range on the integer and date fields and a button that posts 20000. Keys and clicks all go
// through the window manager, and savePosted() reads the queue to tell whether the button ran. The
// table-driven tests reuse one window for all their cases, so each case first resets the value,
// the focus and the recorded reports.
class FieldEntryTest : public KitFixture {
 protected:
  void SetUp() override {
    // The pointer is static, shared by all window objects, while the recorder it points to is a
    // member of this fixture. TearDown therefore clears it before the recorder is destroyed.
    UI_WINDOW_OBJECT::errorSystem = &errors;
    window = new UIW_WINDOW(0, 0, 60, 10);
    int five = 5;
    number = new UIW_INTEGER(1, 1, 12, &five, "1..10");
    number->stringID = "NUMBER";
    ZIL_DATE_TIME day;
    day.Import(1995, 6, 1);
    date = new UIW_DATE(1, 2, 12, &day, "01/01/1990..12/31/1999");
    date->stringID = "DATE";
    other = new UIW_STRING(1, 3, 12, "other", 20);
    other->stringID = "OTHER";
    save = new UIW_BUTTON(1, 5, 10, "&Save", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                          nullptr, 20000);
    save->stringID = "SAVE";
    for (UI_WINDOW_OBJECT* object : std::vector<UI_WINDOW_OBJECT*>{number, date, other, save})
      window->Add(object);
    windows()->Add(window);
    refresh();
  }
  void TearDown() override { UI_WINDOW_OBJECT::errorSystem = nullptr; }

  void type(const std::string& text) {
    // The cast keeps characters above 127 from becoming negative key codes where char is signed.
    for (char c : text) windows()->Event(key(static_cast<unsigned char>(c)));
  }
  // How the user leaves the field.
  enum Leave { TAB, ENTER, CLICK_FIELD, CLICK_BUTTON, HOT_KEY };
  // Clicks land one column inside the target's left edge, taken from its laid-out region. The hot
  // key is Alt+S because the button's label is "&Save".
  void leave(Leave how) {
    switch (how) {
      case TAB: windows()->Event(key(KEY_TAB)); break;
      case ENTER: windows()->Event(key(KEY_ENTER)); break;
      case CLICK_FIELD:
        windows()->Event(mouse(other->trueRegion.left + 1, other->trueRegion.top));
        break;
      case CLICK_BUTTON:
        windows()->Event(mouse(save->trueRegion.left + 1, save->trueRegion.top));
        break;
      case HOT_KEY: windows()->Event(key('s', MOD_ALT)); break;
    }
  }
  // Empties the whole queue and does not stop at the first match, so a call also serves as a reset
  // between cases.
  bool savePosted() {
    bool posted = false;
    UI_EVENT event;
    while (events()->Get(event, Q_NO_POLL) == 0) posted = posted || event.type == 20000;
    return posted;
  }

  RecordingErrors errors;
  UIW_WINDOW* window = nullptr;
  UIW_INTEGER* number = nullptr;
  UIW_DATE* date = nullptr;
  UIW_STRING* other = nullptr;
  UIW_BUTTON* save = nullptr;
};

TEST_F(FieldEntryTest, IntegerTakesDigitsAndASignAndChecksItsRangeOnLeaving) {
  struct Case {
    const char* typed;
    Leave how;
    const char* shown;  // the field's text afterwards
    int value;          // DataGet
    bool refused;
  };
  // A refusal keeps the typed text on show but not the value: "11" with Enter leaves "11" in the
  // field while DataGet(nullptr) still gives 5. The last row does not fit a 32-bit int and must be
  // refused like any other number out of range.
  std::vector<Case> cases = {
      {"7", TAB, "7", 7, false},
      {"1", ENTER, "1", 1, false},
      {"10", CLICK_FIELD, "10", 10, false},
      {"+8", TAB, "8", 8, false},
      {"0", TAB, "0", 5, true},
      {"11", ENTER, "11", 5, true},
      {"-3", CLICK_FIELD, "-3", 5, true},
      {"50", CLICK_BUTTON, "50", 5, true},
      {"50", HOT_KEY, "50", 5, true},
      {"4x2", TAB, "42", 5, true},  // letters do not reach the text
      {"6-", TAB, "6", 6, false},   // a sign only in front
      {"-", TAB, "-", 5, true},     // a sign alone is no number
      {"99999999999", TAB, "99999999999", 5, true},
  };
  for (const Case& c : cases) {
    int five = 5;
    number->DataSet(&five);
    // A refused case ends with the number field still current. Going to the other field first
    // makes the next SetCurrent a real entry, after which typing replaces the old text: "7" over
    // "5" gives "7", not "57".
    window->SetCurrent(other);
    window->SetCurrent(number);
    errors.reports.clear();
    // Called only to discard events left by the case before.
    savePosted();
    type(c.typed);
    leave(c.how);
    EXPECT_EQ(number->DataGet(), c.shown) << c.typed;
    EXPECT_EQ(number->DataGet(nullptr), c.value) << c.typed;
    // This stops the test on a wrong count, because reports[0] is read below.
    ASSERT_EQ(errors.reports.size(), c.refused ? 1u : 0u) << c.typed;
    if (c.refused) {
      EXPECT_NE(errors.reports[0].find("1..10"), std::string::npos) << errors.reports[0];
      EXPECT_EQ(window->current, number) << c.typed;
      // A click or hot key that meets a refusal must not run the button either.
      EXPECT_FALSE(savePosted()) << c.typed;
      // Esc brings the old value back and leaves the window open.
      windows()->Event(key(KEY_ESCAPE));
      EXPECT_EQ(number->DataGet(), "5") << c.typed;
      // An empty queue shows that this Esc was used up by the field and asked for no close.
      EXPECT_EQ(events()->Count(), 0u) << c.typed;
    } else {
      // Once the value is taken, the click or hot key that left the field still does its own work.
      EXPECT_EQ(savePosted(), c.how == CLICK_BUTTON || c.how == HOT_KEY) << c.typed;
    }
  }
}

TEST_F(FieldEntryTest, DateTakesADayInItsFormAndChecksTheCalendarAndRange) {
  struct Case {
    const char* typed;
    int year, month, day;  // DataGet afterwards
    const char* refusal;   // a part of the message, "" when taken
  };
  // A refusal names either the form or the range. 13/45/2030 breaks both rules and is expected to
  // name the form, so the calendar check comes before the range check.
  std::vector<Case> cases = {
      {"12/31/1995", 1995, 12, 31, ""},
      {"1/2/95", 1995, 1, 2, ""},
      {"02/29/1996", 1996, 2, 29, ""},
      {"12/31/1999", 1999, 12, 31, ""},  // on the range's end
      {"01/01/1990", 1990, 1, 1, ""},    // on its start
      {"", 0, 0, 0, ""},                 // an emptied field holds no date
      {"13/45/2030", 1995, 6, 1, "MM/DD/YYYY"},
      {"02/29/1995", 1995, 6, 1, "MM/DD/YYYY"},
      {"04/31/1995", 1995, 6, 1, "MM/DD/YYYY"},
      {"12/31", 1995, 6, 1, "MM/DD/YYYY"},
      {"12-31-1995", 1995, 6, 1, "MM/DD/YYYY"},  // '-' is not this form's separator
      {"01/01/2000", 1995, 6, 1, "01/01/1990..12/31/1999"},
      {"12/31/1989", 1995, 6, 1, "01/01/1990..12/31/1999"},
  };
  for (const Case& c : cases) {
    ZIL_DATE_TIME start;
    start.Import(1995, 6, 1);
    date->DataSet(&start);
    window->SetCurrent(other);
    window->SetCurrent(date);
    errors.reports.clear();
    // An empty string would send no keys and leave the date untouched. Twelve backspaces are more
    // than the ten characters of "06/01/1995", so the field is surely emptied.
    if (*c.typed)
      type(c.typed);
    else
      type(std::string(12, '\b'));
    windows()->Event(key(KEY_TAB));
    ZIL_DATE_TIME taken;
    date->DataGet(&taken);
    EXPECT_EQ(taken.year, c.year) << c.typed;
    EXPECT_EQ(taken.month, c.month) << c.typed;
    EXPECT_EQ(taken.day, c.day) << c.typed;
    bool refused = *c.refusal != '\0';
    ASSERT_EQ(errors.reports.size(), refused ? 1u : 0u) << c.typed;
    // The focus moves on exactly when the date is taken.
    EXPECT_EQ(window->current == date, refused) << c.typed;
    if (refused) {
      EXPECT_NE(errors.reports[0].find(c.refusal), std::string::npos) << errors.reports[0];
      windows()->Event(key(KEY_ESCAPE));
      EXPECT_EQ(date->DataGet(), "06/01/1995") << c.typed;
    } else {
      // The text is compared with the stored date's own form, so "1/2/95" is not expected to stay
      // as typed.
      EXPECT_EQ(date->DataGet(), taken.Text(DTF_NO_FLAGS)) << c.typed;
    }
  }
}

TEST_F(FieldEntryTest, DateInTheIsoFormTakesItsOwnSeparator) {
  // With no starting date and no range, only the form of the text can lead to a refusal.
  auto* iso = new UIW_DATE(20, 1, 12, nullptr, nullptr, DTF_ISO);
  window->Add(iso);
  window->SetCurrent(iso);
  type("1995-12-31");
  windows()->Event(key(KEY_ENTER));
  EXPECT_TRUE(errors.reports.empty());
  ZIL_DATE_TIME expected;
  expected.Import(1995, 12, 31);
  EXPECT_EQ(iso->DataGet(nullptr), expected);
  // Nothing sets the focus again here, so the Enter above must have checked the date without
  // leaving the field.
  type("1995/12/31");  // '/' is dropped: 19951231 is no date of this form
  windows()->Event(key(KEY_TAB));
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_NE(errors.reports[0].find("YYYY-MM-DD"), std::string::npos);
  EXPECT_EQ(window->current, iso);
}

TEST_F(FieldEntryTest, EscWithNothingTypedClosesTheWindow) {
  window->SetCurrent(number);
  windows()->Event(key(KEY_ESCAPE));
  UI_EVENT event;
  // Closing is only requested through the queue. The close must be the first event there, so
  // nothing else may have been posted before it.
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, EVENT_CLOSE);
}
