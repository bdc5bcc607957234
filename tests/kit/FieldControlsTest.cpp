// The integer, date and text fields and the button's status word: what they show, what
// they keep through storage, and the class identifiers they set.
#include <gtest/gtest.h>

#include <memory>

#include "KitFixture.h"

// Compares three views of a field: the text DataGet returns, the typed value behind it, and the
// characters or colours on the test display. Fields that must be seen are added to the window made
// in SetUp, while the others stand alone on the stack. Values go in through the constructor,
// DataSet or typed keys. Storage is checked by writing a field out and building a second one from
// the result, and the last tests send Information requests that change the identifier or the
// status word.
class FieldControlsTest : public KitFixture {
 protected:
  void SetUp() override {
    window = new UIW_WINDOW(0, 0, 60, 15);
    windows()->Add(window);
  }
  // Writes an object to storage and builds a new one from it. The identifier goes in ahead of the
  // object's own data, because New is given nothing else that tells which class to build. The
  // result is null if the loaded object is not a T.
  template <typename T>
  std::unique_ptr<T> storedAndLoaded(T* object) {
    UI_STORAGE_OBJECT stored;
    stored.Store(object->searchID);
    object->Store(nullptr, nullptr, &stored, nullptr, nullptr);
    std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New(nullptr, nullptr, &stored));
    T* typed = dynamic_cast<T*>(loaded.get());
    // Ownership is given up only when the cast worked, before the new pointer takes it, so the
    // object has one owner at a time; an object of another class is deleted by loaded.
    if (typed) loaded.release();
    return std::unique_ptr<T>(typed);
  }
  // Borrowed: the window manager deletes the window.
  UIW_WINDOW* window = nullptr;
};

TEST_F(FieldControlsTest, IntegerShowsItsNumberInDecimal) {
  // The start value lies outside 0..100 and is shown all the same; the range is a question for
  // InRange, not a filter on what is set.
  int start = -12;
  auto* number = new UIW_INTEGER(1, 1, 8, &start, "0..100");
  window->Add(number);
  refresh();
  EXPECT_EQ(line(2).substr(2, 3), "-12");
  int value = 12;
  number->DataSet(&value);
  EXPECT_EQ(number->Value(), 12);
  EXPECT_EQ(number->DataGet(), "12");
  // The trailing blank matters: "12" is shorter than "-12" and must wipe its last character.
  EXPECT_EQ(line(2).substr(2, 3), "12 ");
  EXPECT_TRUE(number->InRange(100));
  EXPECT_FALSE(number->InRange(101));
  EXPECT_FALSE(number->InRange(-1));
  // Typing keeps digits and drops other characters; the value is taken on leaving the field.
  window->SetCurrent(number);
  // The typed digits replace the 12 instead of joining it, so the field ends at 42.
  display->pushText("4x2");
  display->pushKey(KEY_ENTER);
  run();
  EXPECT_EQ(number->DataGet(), "42");
  EXPECT_EQ(number->Value(), 42);
}

TEST_F(FieldControlsTest, DateShowsItsDayAsTheFlagsSay) {
  struct Case {
    UIF_FLAGS flags;
    const char* expected;
  } cases[] = {
      {DTF_NO_FLAGS, "06/01/1995"},
      {DTF_SHORT_YEAR, "06/01/95"},
      {DTF_ISO, "1995-06-01"},
  };
  for (const Case& c : cases) {
    ZIL_DATE_TIME day;
    day.Import(1995, 6, 1, 0, 0, 0, 0);
    UIW_DATE date(0, 0, 10, nullptr, "", c.flags);
    // A null date leaves the field empty until DataSet brings a day.
    EXPECT_EQ(date.DataGet(), "") << c.expected;
    date.DataSet(&day);
    EXPECT_EQ(date.DataGet(), c.expected);
  }
  // A date object that holds no day also shows as empty text, not as zeros.
  ZIL_DATE_TIME none;
  UIW_DATE blank(0, 0, 10, &none);
  EXPECT_EQ(blank.DataGet(), "");
}

TEST_F(FieldControlsTest, TextKeepsItsLineBreaksAndShowsLines) {
  auto* text = new UIW_TEXT(1, 1, 30, 5, "first line\r\nsecond\r\n", -1, 1, WOF_BORDER);
  window->Add(text);
  refresh();
  EXPECT_EQ(line(3).substr(3, 10), "first line");
  EXPECT_EQ(line(4).substr(3, 6), "second");
  text->DataSet("one\r\ntwo");
  EXPECT_EQ(text->DataGet(), "one\r\ntwo");
  // The blanks show that the rest of "second" was wiped when the shorter line took its place.
  EXPECT_EQ(line(4).substr(3, 6), "two   ");
  // The second argument limits how much is taken, here the first 3 of 6 characters.
  text->DataSet("abcdef", 3);
  EXPECT_EQ(text->DataGet(), "abc");
}

TEST_F(FieldControlsTest, FieldsKeepTheirValuesThroughStorage) {
  int value = 77;
  UIW_INTEGER number(2, 3, 6, &value, "1..99", 0, WOF_BORDER | WOF_AUTO_CLEAR);
  auto copy = storedAndLoaded(&number);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Value(), 77);
  EXPECT_EQ(copy->Range(), "1..99");
  EXPECT_EQ(copy->woFlags, WOF_BORDER | WOF_AUTO_CLEAR);

  ZIL_DATE_TIME day;
  day.Import(2026, 12, 19);
  UIW_DATE date(0, 0, 10, &day, "", DTF_ISO);
  auto dateCopy = storedAndLoaded(&date);
  ASSERT_NE(dateCopy, nullptr);
  EXPECT_EQ(dateCopy->Date(), day);
  EXPECT_EQ(dateCopy->DataGet(), "2026-12-19");

  // 70000 characters are more than a 16-bit length can count (65535), and the ending after them
  // shows that the tail and its line break survive too.
  std::string memo(70000, 'm');
  memo += "\r\nend";
  UIW_TEXT text(0, 0, 20, 4, memo.c_str(), -1, 1, WOF_BORDER | WOF_AUTO_CLEAR);
  auto textCopy = storedAndLoaded(&text);
  ASSERT_NE(textCopy, nullptr);
  EXPECT_EQ(textCopy->DataGet(), memo);
  EXPECT_EQ(textCopy->txFlags, 1);
}

TEST_F(FieldControlsTest, InitializeClassSetsEachLevelsIdentifier) {
  UIW_DATE date(0, 0, 10, nullptr);
  date.searchID = 3502;
  // Naming the class in the call bypasses virtual dispatch, so each level's own code runs on the
  // same date object and writes its own identifier over the last one.
  date.UI_WINDOW_OBJECT::Information(INFO_INITIALIZE_CLASS, nullptr);
  EXPECT_EQ(date.searchID, ID_WINDOW_OBJECT);
  date.UIW_STRING::Information(INFO_INITIALIZE_CLASS, nullptr);
  EXPECT_EQ(date.searchID, ID_STRING);
  date.UIW_DATE::Information(INFO_INITIALIZE_CLASS, nullptr);
  EXPECT_EQ(date.searchID, ID_DATE);
  EXPECT_STREQ(date.ClassName(), "UIW_DATE");
  UIW_TEXT text(0, 0, 5, 5, nullptr);
  text.UIW_WINDOW::Information(INFO_INITIALIZE_CLASS, nullptr);
  EXPECT_EQ(text.searchID, ID_WINDOW);
}

TEST_F(FieldControlsTest, ButtonStatusWordDrawsItDown) {
  auto* button = new UIW_BUTTON(1, 1, 10, "Logical", BTF_NO_TOGGLE, WOF_JUSTIFY_CENTER);
  auto* other = new UIW_STRING(1, 3, 10, "");
  window->Add(other);
  window->Add(button);
  refresh();
  // Taken before the status changes, from a cell inside the button, so that the two colours can be
  // compared.
  std::uint8_t up = display->screen().at(5, 2).colour;
  button->woStatus = WOS_SELECTED;
  // A null text leaves "Logical" in place; the call makes the button show the status just written
  // to the field.
  button->DataSet(nullptr);
  EXPECT_EQ(button->DataGet(), "Logical");
  EXPECT_EQ(display->screen().at(5, 2).colour, kitColour::BUTTON_DOWN);
  EXPECT_NE(up, kitColour::BUTTON_DOWN);
  UIF_FLAGS status = 0;
  button->Information(INFO_GET_STATUS, &status);
  EXPECT_EQ(status, WOS_SELECTED);
  // The request reads through the pointer which bits to clear; WOS_SELECTED was the only one set,
  // so 0 remains.
  UIF_FLAGS clear = WOS_SELECTED;
  button->Information(INFO_CLEAR_STATUS, &clear);
  EXPECT_EQ(button->woStatus, 0);
}
