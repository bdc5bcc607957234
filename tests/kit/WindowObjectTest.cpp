// Window objects: finding children by string ID, the text requests, Tab between objects,
// buttons that post their value, Alt with the underlined letter, and what a window owns.
#include <gtest/gtest.h>
#include <strings.h>

#include <memory>

#include "KitFixture.h"

// Builds small windows and checks how requests, keys and clicks find their way through the tree of
// objects, and who deletes what. build() gives the common window; tests of layout, fonts and
// destruction make their own. Tests of lookup and text work on the window alone, while tests of
// input hand it to the manager first and then read what the buttons posted from the event queue. A
// test that looks at the screen has to draw before it reads the cells.
class WindowObjectTest : public KitFixture {
 protected:
  // A window with a field, a list of two buttons and a table whose row holds a field.
  UIW_WINDOW* build() {
    // The caller owns the result: a test either keeps it in a unique_ptr or gives it to
    // windows()->Add, not both, since each of them deletes the window. The children go with it.
    auto* window = new UIW_WINDOW(0, 0, 60, 20);
    auto* field = new UIW_STRING(1, 0, 20, "text", 40);
    field->stringID = "NAME_STRING";
    auto* list = new UIW_VT_LIST(1, 2, 20, 6);
    list->stringID = "A_LIST";
    // The values 10101 and 10102 tell the tests which button was pressed, and the '&' makes F and
    // S the hot keys.
    auto* first = new UIW_BUTTON(
        0, 0, 10, "&First", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0, nullptr, 10101);
    first->stringID = "FIRST_BUTTON";
    auto* second = new UIW_BUTTON(
        0, 0, 10, "&Second", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0, nullptr, 10102);
    list->Add(first);
    list->Add(second);
    auto* table = new UIW_TABLE(25, 2, 30, 10, 1, 0, -1, nullptr, 5, 0, WOF_BORDER);
    auto* row = new UIW_TABLE_RECORD(28, 1);
    auto* text = new UIW_STRING(0, 0, 28, "", 80, 0, WOF_VIEW_ONLY);
    text->stringID = "Record_Object";
    row->Add(text);
    table->Add(row);
    // The order of these calls is the Tab order, and the field, added first, starts with the
    // focus. Several tests depend on both.
    window->Add(field);
    window->Add(list);
    window->Add(table);
    return window;
  }
};

TEST_F(WindowObjectTest, FindStringIdAtAnyDepthAndInAnyCase) {
  std::unique_ptr<UIW_WINDOW> window(build());
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"NAME_STRING", true},
      {"name_string", true},
      {"First_Button", true},
      {"RECORD_OBJECT", true},
      {"A_LIST", true},
      {"MISSING", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Information hands back an untyped pointer, so the result is cast to the common base class,
    // whatever kind of object was found. The name loses its const just to fit the parameter.
    auto* found = static_cast<UI_WINDOW_OBJECT*>(
        window->Information(INFO_FIND_STRING_ID, const_cast<char*>(c.name)));
    EXPECT_EQ(found != nullptr, c.found) << c.name;
    if (found) {
      // Checks the ID of what was found, since a non-null answer alone could be the wrong object.
      EXPECT_EQ(strcasecmp(found->stringID.c_str(), c.name), 0) << c.name;
    }
  }
  EXPECT_EQ(window->Information(INFO_FIND_STRING_ID, nullptr), nullptr);
}

TEST_F(WindowObjectTest, TextRequestsOnFieldsButtonsAndWindows) {
  std::unique_ptr<UIW_WINDOW> window(build());
  auto* field = findChild<UIW_STRING>(window.get(), "NAME_STRING");
  std::string text;
  // One request answers in two ways: through the returned pointer and by filling the string passed
  // in. A null second argument, as used for the button below, leaves just the pointer.
  EXPECT_STREQ(static_cast<const char*>(field->Information(INFO_GET_TEXT, &text)), "text");
  EXPECT_EQ(text, "text");
  // What the second argument must point to depends on the request: a std::string for
  // INFO_GET_TEXT, plain characters for INFO_SET_TEXT. The compiler cannot check this through the
  // untyped parameter.
  field->Information(INFO_SET_TEXT, const_cast<char*>("changed"));
  EXPECT_EQ(field->DataGet(), "changed");
  // A button hands out its label without the '&' that marks its hot key.
  auto* button = findChild<UIW_BUTTON>(window.get(), "FIRST_BUTTON");
  EXPECT_STREQ(static_cast<const char*>(button->Information(INFO_GET_TEXT, nullptr)), "First");
  window->Information(INFO_SET_TEXT, const_cast<char*>("Title"));
  EXPECT_EQ(window->title, "Title");
}

TEST_F(WindowObjectTest, ButtonWithSendMessagePostsItsValueAtTheFront) {
  auto* window = build();
  windows()->Add(window);
  auto* button = findChild<UIW_BUTTON>(window, "FIRST_BUTTON");
  // Already waiting when the button is pressed, so 10101 coming out first proves that the button
  // posts at the front of the queue.
  events()->Put(UI_EVENT(10000), Q_END);
  button->Press(UI_EVENT(E_KEY));
  UI_EVENT event;
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, 10101);
  // The event names its sender, which lets a receiver tell apart buttons that share a value.
  EXPECT_EQ(event.data, button);
  EXPECT_EQ(event.rawCode, 0);
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, 10000);
}

TEST_F(WindowObjectTest, ButtonWithUserFunctionCallsItInstead) {
  // The lambda captures nothing and reports through these statics, which it may use without a
  // capture.
  static UI_WINDOW_OBJECT* calledWith = nullptr;
  static EVENT_TYPE code = 0;
  auto* window = new UIW_WINDOW(0, 0, 30, 5);
  auto* button = new UIW_BUTTON(
      0, 0, 10, "Go", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
      [](UI_WINDOW_OBJECT* object, UI_EVENT&, EVENT_TYPE ccode) -> EVENT_TYPE {
        calledWith = object;
        code = ccode;
        return ccode;
      },
      10101);
  window->Add(button);
  windows()->Add(window);
  windows()->Event(key(KEY_ENTER));
  EXPECT_EQ(calledWith, button);
  EXPECT_EQ(code, EVENT_SELECT);
  // BTF_SEND_MESSAGE and a value are set as well, yet nothing is posted: the user function takes
  // the place of the message.
  EXPECT_EQ(events()->Count(), 0u);
}

TEST_F(WindowObjectTest, AltWithTheUnderlinedLetterPressesTheButtonAnywhere) {
  auto* window = build();
  windows()->Add(window);
  // A small s matches the S of "&Second", although the button sits inside a list that does not
  // have the focus.
  windows()->Event(key('s', MOD_ALT));
  UI_EVENT event;
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, 10102);
  // The focus stays on the field; the list only shows which item was pressed.
  auto* list = findChild<UIW_VT_LIST>(window, "A_LIST");
  EXPECT_EQ(window->current, findChild<UIW_STRING>(window, "NAME_STRING"));
  // Indexes count from 0, so the second button is 1.
  EXPECT_EQ(list->CurrentIndex(), 1);
  // No label here marks a z, so nothing may be posted. The zero also confirms that the press above
  // posted a single event.
  windows()->Event(key('z', MOD_ALT));
  EXPECT_EQ(events()->Count(), 0u);
}

TEST_F(WindowObjectTest, TabMovesBetweenObjectsAndWraps) {
  auto* window = build();
  windows()->Add(window);
  auto* field = findChild<UIW_STRING>(window, "NAME_STRING");
  auto* list = findChild<UIW_VT_LIST>(window, "A_LIST");
  EXPECT_EQ(window->current, field);
  windows()->Event(key(KEY_TAB));
  EXPECT_EQ(window->current, list);
  windows()->Event(key(KEY_TAB));
  // build() gives the table no string ID, so it is recognised by its type.
  EXPECT_TRUE(dynamic_cast<UIW_TABLE*>(window->current));
  windows()->Event(key(KEY_TAB));
  EXPECT_EQ(window->current, field);
  // From the first object, back-tab wraps round to the last one.
  windows()->Event(key(KEY_BACKTAB));
  EXPECT_TRUE(dynamic_cast<UIW_TABLE*>(window->current));
}

TEST_F(WindowObjectTest, ListMovesWithArrowsAndEnterPressesTheItem) {
  auto* window = build();
  windows()->Add(window);
  windows()->Event(key(KEY_TAB));
  // The list starts on its first item; one step down reaches "&Second", whose value is 10102.
  windows()->Event(key(KEY_DOWN_ARROW));
  windows()->Event(key(KEY_ENTER));
  UI_EVENT event;
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, 10102);
}

TEST_F(WindowObjectTest, ClickOnAListItemPressesIt) {
  auto* window = build();
  windows()->Add(window);
  // The row of the item is read off the screen, so the window has to be drawn first.
  refresh();
  int row = display->findLine("Second");
  ASSERT_GE(row, 0);
  windows()->Event(mouse(5, row));
  UI_EVENT event;
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, 10102);
}

TEST_F(WindowObjectTest, ListDestroyDeletesItsItemsAndScrollsToKeepTheCurrentInView) {
  auto* window = new UIW_WINDOW(0, 0, 30, 10);
  auto* list = new UIW_VT_LIST(0, 0, 20, 5);  // three rows inside the frame
  // Ten items for three visible rows, so the last one can be shown only after scrolling.
  for (int i = 0; i < 10; ++i)
    list->Add(new UIW_BUTTON(0, 0, 10, ("Item " + std::to_string(i)).c_str(),
                             BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0, nullptr, 1));
  window->Add(list);
  windows()->Add(window);
  // Makes item 9 the current one; the list must scroll to it, which pushes item 0 out of view.
  windows()->Event(key(KEY_END_KEY));
  refresh();
  EXPECT_NE(display->findLine("Item 9"), -1);
  EXPECT_EQ(display->findLine("Item 0"), -1);
  // Deletes the items but not the list, which remains a child of the window with no current item
  // (-1).
  list->Destroy();
  EXPECT_TRUE(list->children.empty());
  EXPECT_EQ(list->CurrentIndex(), -1);
  refresh();
  EXPECT_EQ(display->findLine("Item 9"), -1);
}

TEST_F(WindowObjectTest, MissingResourceGivesAnEmptyWindowOrNull) {
  // A constructor cannot answer null, so a missing resource leaves a window without children, on
  // which lookups still work. New() reports the same failure by returning null.
  UIW_WINDOW window("no_such_file.dat~TOV_CONTROL");
  EXPECT_TRUE(window.children.empty());
  EXPECT_EQ(window.Information(INFO_FIND_STRING_ID, const_cast<char*>("COPYRIGHT_STRING")),
            nullptr);
  EXPECT_EQ(UI_WINDOW_OBJECT::New("no_such_file.dat~TOV_ABOUT"), nullptr);
  EXPECT_EQ(UI_WINDOW_OBJECT::New(nullptr), nullptr);
}

TEST_F(WindowObjectTest, SubtractKeepsTheChildAndMovesTheCurrentObject) {
  std::unique_ptr<UIW_WINDOW> window(build());
  auto* field = findChild<UIW_STRING>(window.get(), "NAME_STRING");
  window->Subtract(field);
  EXPECT_EQ(field->parent, nullptr);
  // The field had the focus. The window must let go of it here, or it would keep pointing at an
  // object that is deleted below.
  EXPECT_NE(window->current, field);
  EXPECT_EQ(window->Information(INFO_FIND_STRING_ID, const_cast<char*>("NAME_STRING")), nullptr);
  // Subtract hands ownership back to the caller; the window will no longer delete this field.
  delete field;
}

TEST_F(WindowObjectTest, NonFieldRegionObjectsShareTheFreePartOfTheWindow) {
  // A bar at the top takes its rows first; the table gets the rest of the client area
  // whatever position and size it was given; a later one gets nothing.
  auto* window = new UIW_WINDOW(0, 0, 40, 12);
  auto* bar = new UIW_PROMPT(0, 0, 10, "Bar", WOF_NON_FIELD_REGION);
  auto* table = new UIW_TABLE(5, 5, 3, 3, 1, 0, -1, nullptr, 100, 0,
                              WOF_NO_ALLOCATE_DATA | WOF_NON_FIELD_REGION);
  table->Add(new UIW_TABLE_RECORD(30, 1));
  auto* plain = new UIW_STRING(2, 1, 10, "x");
  window->Add(bar);
  window->Add(plain);
  window->Add(table);
  windows()->Add(window);
  // The frame takes one cell on each side of the 40 by 12 window, leaving columns 1 to 38 and rows
  // 1 to 10. The bar gets row 1 and the table rows 2 to 10, which are the 9 visible rows checked
  // below.
  EXPECT_EQ(bar->trueRegion, (UI_REGION{1, 1, 38, 1}));
  EXPECT_EQ(table->trueRegion, (UI_REGION{1, 2, 38, 10}));
  // An ordinary object keeps its place, counted from inside the frame: (2, 1) becomes (3, 2) on
  // the screen, even though the table's region covers that spot.
  EXPECT_EQ(plain->trueRegion, UI_REGION::FromSize(3, 2, 10, 1));
  EXPECT_EQ(table->VisibleRows(), 9);
}

TEST_F(WindowObjectTest, FontIsKeptAndTheDisplaysFontTableStartsWithFontTwo) {
  UIW_STRING field(0, 0, 10, "");
  // Setting a font returns the one it replaces; calling Font() without an argument reads it and
  // changes nothing.
  EXPECT_EQ(field.Font(FNT_FIXED_FONT), FNT_DIALOG_FONT);
  EXPECT_EQ(field.Font(), FNT_FIXED_FONT);
  EXPECT_EQ(display->fontTable[3].font, 2);
}

// The graphics display draws each run of cells in the font of the object that drew it.
TEST_F(WindowObjectTest, CellsCarryTheLogicalFontOfTheObjectThatDrewThem) {
  auto* window = new UIW_WINDOW(0, 0, 40, 10);
  auto* fixed = new UIW_STRING(1, 1, 10, "fixed");
  fixed->Font(FNT_FIXED_FONT);
  auto* dialog = new UIW_STRING(1, 3, 10, "dialog");
  window->Add(fixed);
  window->Add(dialog);
  windows()->Add(window);
  refresh();
  const CellGrid& grid = display->grid;
  // trueRegion holds screen coordinates, so it can index the grid directly, whatever the position
  // inside the window.
  EXPECT_EQ(grid.at(fixed->trueRegion.left, fixed->trueRegion.top).font, FNT_FIXED_FONT);
  EXPECT_EQ(grid.at(dialog->trueRegion.left, dialog->trueRegion.top).font, FNT_DIALOG_FONT);
  EXPECT_EQ(grid.at(0, 0).font, FNT_DIALOG_FONT);    // the window's frame
  EXPECT_EQ(grid.at(79, 24).font, FNT_SYSTEM_FONT);  // the desktop

  fixed->Font(FNT_SMALL_FONT);
  // Draws at once, without a refresh(). The grid is held by reference, so the next line sees the
  // new cells.
  fixed->RedrawNow();
  EXPECT_EQ(grid.at(fixed->trueRegion.left, fixed->trueRegion.top).font, FNT_SMALL_FONT);
}

TEST_F(WindowObjectTest, WindowDeletesSupportObjectsFirstThenChildrenInOrder) {
  // A class local to a function cannot use the function's ordinary variables, but it can use
  // static ones.
  static std::vector<std::string> order;
  static std::vector<bool> parentDestroying;
  struct Noted : UIW_PROMPT {
    Noted(const char* name, UIF_FLAGS flags) : UIW_PROMPT(0, 0, name, flags) {}
    ~Noted() override {
      // The base part and the parent pointer are still intact in this destructor. The cast
      // succeeds only while the parent is still a UIW_WINDOW, so a true entry means that the
      // window deletes its children from its own destructor, with destroying already set.
      order.push_back(DataGet());
      auto* window = dynamic_cast<UIW_WINDOW*>(parent);
      parentDestroying.push_back(window && window->destroying);
    }
  };
  // Statics keep their contents if the test is run again in the same process.
  order.clear();
  parentDestroying.clear();
  auto* window = new UIW_WINDOW(0, 0, 20, 5);
  window->Add(new Noted("status", 0));
  // Added second but expected first in the order of deletion; the other two follow in the order
  // they were added.
  window->Add(new Noted("bar", WOF_SUPPORT_OBJECT));
  window->Add(new Noted("list", 0));
  delete window;
  EXPECT_EQ(order, (std::vector<std::string>{"bar", "status", "list"}));
  EXPECT_EQ(parentDestroying, (std::vector<bool>{true, true, true}));
}
