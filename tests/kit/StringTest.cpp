// The string field: DataSet cut to the maximum length and shown at once, the same text
// drawing nothing, and editing in the field.
#include <gtest/gtest.h>

#include "KitFixture.h"

class StringTest : public KitFixture {
 protected:
  void SetUp() override {
    window = new UIW_WINDOW(0, 0, 40, 6);
    field = new UIW_STRING(2, 1, 20, "start", 12);
    status = new UIW_STRING(2, 3, 30, "", 30, 0, WOF_VIEW_ONLY);
    window->Add(field);
    window->Add(status);
    windows()->Add(window);
    refresh();
  }
  UIW_WINDOW* window = nullptr;
  UIW_STRING* field = nullptr;
  UIW_STRING* status = nullptr;
};

TEST_F(StringTest, DataSetCutsToTheMaximumLength) {
  struct Case {
    const char* text;
    int maxLength;
    const char* expected;
    int newMax;
  } cases[] = {
      {"short", -1, "short", 12},
      {"exactly12chr", -1, "exactly12chr", 12},
      {"thirteen char", -1, "thirteen cha", 12},
      {"a longer text now", 20, "a longer text now", 20},
      {"abcdef", 3, "abc", 3},
      {"", -1, "", 3},
  };
  for (const Case& c : cases) {
    field->DataSet(c.text, c.maxLength);
    EXPECT_EQ(field->DataGet(), c.expected) << c.text;
    EXPECT_EQ(field->MaxLength(), c.newMax) << c.text;
  }
}

TEST_F(StringTest, DataSetShowsTheTextAtOnce) {
  int flushes = display->flushes;
  status->DataSet("42");
  // No idle moment has come: the change is on the screen already.
  EXPECT_EQ(display->flushes, flushes + 1);
  EXPECT_EQ(line(4).substr(3, 2), "42");
  status->DataSet("43");
  EXPECT_EQ(line(4).substr(3, 2), "43");
  EXPECT_EQ(windows()->redraws, 1);  // only the field was drawn, not the screen
}

TEST_F(StringTest, TheSameTextDrawsNothing) {
  status->DataSet("same");
  int flushes = display->flushes;
  long long redraws = windows()->redraws;
  status->DataSet("same");
  status->DataSet(std::string("same"));
  EXPECT_EQ(display->flushes, flushes);
  EXPECT_EQ(windows()->redraws, redraws);
  EXPECT_FALSE(windows()->dirty);
}

TEST_F(StringTest, DataSetInAWindowBehindWaitsForTheNextRedraw) {
  auto* front = new UIW_WINDOW(0, 0, 40, 6);
  windows()->Add(front);
  refresh();
  status->DataSet("hidden");
  // The window in front covers the field; drawing it there would show through.
  EXPECT_EQ(display->findLine("hidden"), -1);
}

TEST_F(StringTest, FirstChangeOfANewWindowDrawsTheWholeWindow) {
  auto* progress = new UIW_WINDOW(10, 10, 30, 5);
  progress->title = "Progress";
  auto* percent = new UIW_STRING(1, 1, 5, "", 5, 0, WOF_VIEW_ONLY);
  progress->Add(percent);
  windows()->Add(progress);
  percent->DataSet("17");
  EXPECT_NE(line(10).find("Progress"), std::string::npos);
  EXPECT_NE(line(12).find("17"), std::string::npos);
}

TEST_F(StringTest, TypingReplacesTheTextFirstThenEdits) {
  display->pushText("abc");
  display->pushKey(KEY_BACKSPACE);
  display->pushKey(KEY_HOME_KEY);
  display->pushText("X");
  run();
  EXPECT_EQ(field->DataGet(), "Xab");
  EXPECT_TRUE(display->cursorVisible);
  EXPECT_EQ(display->cursorX, 4);  // the frame, the field at 2, after the X
  EXPECT_EQ(display->cursorY, 2);
}

TEST_F(StringTest, TypingStopsAtTheMaximumLength) {
  display->pushText("0123456789abcdef");
  run();
  EXPECT_EQ(field->DataGet(), "0123456789ab");
}

TEST_F(StringTest, ViewOnlyFieldTakesNoKeys) {
  window->SetCurrent(status);
  status->DataSet("fixed");
  display->pushText("xy");
  run();
  EXPECT_EQ(status->DataGet(), "fixed");
  EXPECT_FALSE(display->cursorVisible);
}

TEST_F(StringTest, LongTextScrollsInTheField) {
  field->DataSet("abcdefghijkl", 40);
  auto* narrow = new UIW_STRING(2, 2, 5, "", 40);
  window->Add(narrow);
  window->SetCurrent(narrow);
  display->pushText("abcdefgh");
  run();
  // The cursor stands after the last character, so the field keeps a cell for it.
  EXPECT_EQ(line(3).substr(3, 5), "efgh ");
}

TEST_F(StringTest, AFieldNotBeingEditedShowsAFullWidthTextFromItsStart) {
  const std::string full = "123456789012345678901234567890";  // exactly the status field's width
  status->DataSet(full.c_str());
  EXPECT_EQ(line(4).substr(3, 30), full);
}
