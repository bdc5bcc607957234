// Where the focus goes: buttons pressed by their hot key or the mouse run without taking it,
// view-only fields and prompts are never Tab stops, Left and Right stay in a list or table,
// and the current row of a list without the focus has a colour of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFixture.h"

namespace {

// Sends keys and clicks to a window of mixed objects and compares the name of the current object
// and the event codes posted. add() gives each child the name by which the cases refer to it, and
// currentName() reads that name back. posted() drains the queue, once to clear it before the input
// and once to read the result. This callback fills the table's rows when the table asks for their
// data; other events pass through it unchanged.
EVENT_TYPE rowText(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
  if (ccode != EVENT_ROW_DATA) return ccode;
  // Rows are counted from 0, so rawCode 0 becomes "Row 1", the text the colour test looks for.
  std::string text = "Row " + std::to_string(event.rawCode + 1);
  if (UI_WINDOW_OBJECT* field = object->Get("RECORD_OBJECT"))
    field->Information(INFO_SET_TEXT, const_cast<char*>(text.c_str()));
  return ccode;
}

}  // namespace

// Tab follows the order of the add() calls in SetUp, so a new child that takes input, or a changed
// order, also changes the lists expected in the Tab test.
class FocusTest : public KitFixture {
 protected:
  // Like the queue and control windows: a status line and prompts, a table, a list of two
  // buttons, an editable field, view-only fields and two buttons with hot keys.
  void SetUp() override {
    window = new UIW_WINDOW(0, 0, 70, 20);
    add(new UIW_STRING(0, 0, 60, "status", 60, 0, WOF_VIEW_ONLY), "STATUS");
    add(new UIW_PROMPT(0, 1, "Name:"), "NAME_PROMPT");
    table = new UIW_TABLE(0, 2, 30, 8, 1, 0, -1, nullptr, 40, 0, WOF_BORDER);
    auto* row = new UIW_TABLE_RECORD(28, 1, rowText);
    auto* text = new UIW_STRING(0, 0, 28, "", 80, 0, WOF_VIEW_ONLY);
    // Must match the name rowText looks up, or the rows stay empty.
    text->stringID = "RECORD_OBJECT";
    row->Add(text);
    table->Add(row);
    add(table, "TABLE");
    list = new UIW_VT_LIST(32, 2, 14, 6);
    // The list's buttons post codes of their own, so an arrow key that pressed one by mistake
    // would show up in posted().
    list->Add(new UIW_BUTTON(0, 0, 10, "One", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                             nullptr, 20001));
    list->Add(new UIW_BUTTON(0, 0, 10, "Two", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                             nullptr, 20002));
    add(list, "LIST");
    add(new UIW_STRING(48, 2, 10, "file", 12), "FILE");
    add(new UIW_STRING(48, 3, 10, "12", 20, 0, WOF_VIEW_ONLY), "TOTAL");
    add(new UIW_BUTTON(48, 5, 10, "&About", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                       nullptr, 10011),
        "ABOUT");
    add(new UIW_BUTTON(48, 6, 10, "&Import", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                       nullptr, 10010),
        "IMPORT");
    windows()->Add(window);
    window->SetCurrent(table);
    refresh();
  }
  void add(UI_WINDOW_OBJECT* object, const char* name) {
    object->stringID = name;
    window->Add(object);
  }
  UI_WINDOW_OBJECT* object(const char* name) { return window->Get(name); }
  // A window without a current object gives a name that matches no case, so the comparison fails
  // instead of a null pointer being read.
  std::string currentName() const { return window->current ? window->current->stringID : "(none)"; }
  // The events the presses posted, in order.
  std::vector<EVENT_TYPE> posted() {
    std::vector<EVENT_TYPE> codes;
    UI_EVENT event;
    while (events()->Get(event, Q_NO_POLL) == 0) codes.push_back(event.type);
    return codes;
  }
  // The region is read without a null check, so the name must be one given to add(). The cases
  // call this while their table is being built, which relies on the layout from SetUp staying as
  // it is.
  UI_EVENT clickOn(const char* name) {
    UI_REGION at = object(name)->trueRegion;
    return mouse(at.left + 1, at.top);
  }

  UIW_WINDOW* window = nullptr;
  UIW_TABLE* table = nullptr;
  UIW_VT_LIST* list = nullptr;
};

TEST_F(FocusTest, PressesAndArrowsLeaveTheFocusWhereItWas) {
  struct Case {
    const char* what;
    const char* startOn;
    std::vector<UI_EVENT> input;
    const char* currentAfter;
    std::vector<EVENT_TYPE> postedAfter;
  };
  // In the third case 10011 is expected once: Alt+A runs the button and Enter goes to the table.
  // Had the hot key moved the focus, Enter would press the button again and post 10011 twice, as
  // the last case shows Enter does on a focused button.
  std::vector<Case> cases = {
      {"Alt+A from the table", "TABLE", {key('a', MOD_ALT)}, "TABLE", {10011}},
      {"Alt+I from the field", "FILE", {key('i', MOD_ALT)}, "FILE", {10010}},
      {"Alt+A, then Enter selects in the table",
       "TABLE",
       {key('a', MOD_ALT), key(KEY_ENTER)},
       "TABLE",
       {10011}},
      {"a click on a button", "TABLE", {clickOn("ABOUT")}, "TABLE", {10011}},
      {"a click on the field takes the focus", "TABLE", {clickOn("FILE")}, "FILE", {}},
      {"a click on a view-only field", "TABLE", {clickOn("TOTAL")}, "TABLE", {}},
      {"Right in the table", "TABLE", {key(KEY_RIGHT_ARROW)}, "TABLE", {}},
      {"Left in the table", "TABLE", {key(KEY_LEFT_ARROW)}, "TABLE", {}},
      {"Right and Left in the list",
       "LIST",
       {key(KEY_RIGHT_ARROW), key(KEY_LEFT_ARROW)},
       "LIST",
       {}},
      {"Tab reaches a button", "FILE", {key(KEY_TAB)}, "ABOUT", {}},
      {"Enter on a button reached by Tab",
       "FILE",
       {key(KEY_TAB), key(KEY_ENTER)},
       "ABOUT",
       {10011}},
  };
  for (const Case& c : cases) {
    window->SetCurrent(object(c.startOn));
    // Drops whatever earlier cases or the change of focus posted.
    posted();
    for (const UI_EVENT& event : c.input) windows()->Event(event);
    EXPECT_EQ(currentName(), c.currentAfter) << c.what;
    EXPECT_EQ(posted(), c.postedAfter) << c.what;
  }
}

TEST_F(FocusTest, TabAndShiftTabStopOnlyWhereInputGoes) {
  std::vector<std::string> forward, backward;
  window->SetCurrent(table);
  // The first pass records the start without a key, so six names come from five Tabs. There are
  // five stops, and the fifth Tab must come round to the table again.
  for (int i = 0; i < 6; ++i) {
    if (i > 0) windows()->Event(key(KEY_TAB));
    forward.push_back(currentName());
  }
  // Starts where the forward loop ended, on the table, with no reset between the two.
  for (int i = 0; i < 6; ++i) {
    if (i > 0) windows()->Event(key(KEY_TAB, MOD_SHIFT));
    backward.push_back(currentName());
  }
  // The table counts as one stop, and so does the list in spite of its two buttons. STATUS,
  // NAME_PROMPT and TOTAL are missing although they were added before or between the stops.
  EXPECT_EQ(forward,
            (std::vector<std::string>{"TABLE", "LIST", "FILE", "ABOUT", "IMPORT", "TABLE"}));
  EXPECT_EQ(backward,
            (std::vector<std::string>{"TABLE", "IMPORT", "ABOUT", "FILE", "LIST", "TABLE"}));
}

TEST_F(FocusTest, AWindowOfViewOnlyFieldsAndPromptsStartsOnItsFirstInput) {
  // This window is never given to the window manager, so its current object is settled by the Add
  // calls alone, and the test has to delete it itself.
  auto* box = new UIW_WINDOW(5, 5, 30, 6);
  box->Add(new UIW_PROMPT(1, 0, "Files:"));
  box->Add(new UIW_STRING(10, 0, 10, "3", 10, 0, WOF_VIEW_ONLY));
  auto* ok = new UIW_BUTTON(10, 2, 8, "&OK", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                            nullptr, -11);
  box->Add(ok);
  // The button is the third child; the prompt and the view-only field before it must be passed
  // over.
  EXPECT_EQ(box->current, ok);
  delete box;
}

TEST_F(FocusTest, CurrentRowWithoutTheFocusHasAColourOfItsOwn) {
  window->SetCurrent(table);
  refresh();
  int row = display->findLine("Row 1");
  // The row is used as an index into the screen below, so a text that was not found must end the
  // test here.
  ASSERT_GE(row, 0);
  // Column 3 lies inside the table, which starts at the window's left edge.
  std::uint8_t focused = display->screen().at(3, row).colour;
  window->SetCurrent(object("FILE"));
  // Colours are read from the drawn screen, so the change of focus shows only after another
  // refresh.
  refresh();
  std::uint8_t unfocused = display->screen().at(3, row).colour;
  EXPECT_EQ(focused, kitColour::LIST_CURRENT);
  EXPECT_EQ(unfocused, kitColour::LIST_SELECTED);
  // Comparing with the other colours as well makes the test fail if two of the constants are ever
  // given the same value.
  for (std::uint8_t other : {kitColour::LIST_CURRENT, kitColour::HEADER, kitColour::LIST})
    EXPECT_NE(unfocused, other);
}
