// The whole screen: the main window fills it at every size and its flowed objects take the
// space that grows, centred windows stay centred, windows larger than the screen are moved
// and cut to fit, and below the main window's smallest size one line says the size needed
// until a resize brings the windows back.
#include <gtest/gtest.h>

#include "KitFixture.h"

namespace {

EVENT_TYPE numberedRow(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
  if (ccode == EVENT_ROW_DATA) {
    std::string text = "Row " + std::to_string(event.rawCode + 1);
    object->Get("ROW_TEXT")->Information(INFO_SET_TEXT, const_cast<char*>(text.c_str()));
  }
  return ccode;
}

// A main window laid out as the program's control window is: a status line and a button
// row flowed at the top (0x200), buttons placed over that row, and a table filling the rest.
struct MainWindow {
  UIW_WINDOW* window = new UIW_WINDOW(0, 0, 80, 25);
  UIW_TABLE* table = nullptr;
  UIW_BUTTON* button = nullptr;
  int pressed = 0;

  MainWindow() {
    window->title = "Main";
    auto* status =
        new UIW_STRING(0, 0, 78, "Status line", 78, 0, WOF_VIEW_ONLY | WOF_NON_FIELD_REGION);
    status->stringID = "STATUS";
    window->Add(status);
    window->Add(new UIW_PROMPT(0, 1, 78, "", WOF_NON_FIELD_REGION));
    window->relative = UI_REGION::FromSize(0, 0, 80, 25);
    window->children.back()->relative = UI_REGION::FromSize(0, 1, 78, 2);
    button = new UIW_BUTTON(66, 1, 8, "&Far", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE,
                            WOF_JUSTIFY_CENTER, nullptr, 10500);
    window->Add(button);
    table = new UIW_TABLE(0, 0, 90, 7, 1, 0, -1, nullptr, 1000, 0, WOF_NON_FIELD_REGION);
    table->Add(new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_VERTICAL,
                                  WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION));
    auto* header = new UIW_TABLE_HEADER(THF_COLUMN_HEADER, 0, -1, nullptr, WOF_BORDER);
    auto* headerRow = new UIW_TABLE_RECORD(88, 1);
    headerRow->Add(new UIW_PROMPT(0, 0, "Press <enter> to select."));
    header->Add(headerRow);
    table->Add(header);
    auto* row = new UIW_TABLE_RECORD(87, 1, numberedRow);
    auto* text = new UIW_STRING(0, 0, 87, "", 80, 0, WOF_VIEW_ONLY);
    text->stringID = "ROW_TEXT";
    row->Add(text);
    table->Add(row);
    window->Add(table);
  }
};

}  // namespace

class ScreenLayoutTest : public KitFixture {
 protected:
  void SetUp() override {
    windows()->Add(main.window);
    windows()->mainWindow = main.window;
    windows()->Refresh(true);
  }
  // A resize as the display reports it, handled as the loop would.
  void resize(int width, int height) {
    display->pushResize(width, height);
    UI_EVENT event;
    ASSERT_EQ(events()->Get(event, Q_NO_BLOCK), 0);
    ASSERT_EQ(event.type, E_RESIZE);
    windows()->Event(event);
    refresh();
  }
  int rowsShown() const {
    int rows = 0;
    for (const std::string& text : display->screenLines())
      if (text.find("Row ") != std::string::npos) ++rows;
    return rows;
  }
  MainWindow main;
};

TEST_F(ScreenLayoutTest, MainWindowFillsTheScreenAndTheListTakesTheRowsThatGrow) {
  struct Case {
    int width, height;
  } cases[] = {{80, 25}, {132, 50}, {200, 60}, {80, 7}, {80, 25}};
  int rowsAt80x25 = 0;
  for (const Case& c : cases) {
    resize(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_FALSE(windows()->ScreenTooSmall());
    EXPECT_EQ(main.window->trueRegion, UI_REGION::FromSize(0, 0, c.width, c.height));
    // The flowed status line spans the client area; the placed button stays where it was put.
    EXPECT_EQ(main.window->Get("STATUS")->trueRegion, UI_REGION::FromSize(1, 1, c.width - 2, 1));
    EXPECT_EQ(main.button->trueRegion, UI_REGION::FromSize(67, 2, 8, 1));
    EXPECT_EQ(main.table->trueRegion, UI_REGION::FromSize(1, 4, c.width - 2, c.height - 5));
    // All but the frame, the three rows at the top and the table's header.
    EXPECT_EQ(main.table->VisibleRows(), c.height - 6);
    EXPECT_EQ(rowsShown(), c.height - 6);
    if (c.width == 80 && c.height == 25) rowsAt80x25 = rowsShown();
  }
  EXPECT_EQ(rowsAt80x25, 19);
}

TEST_F(ScreenLayoutTest, BelowTheSmallestSizeOneLineSaysTheSizeNeeded) {
  int width = 0, height = 0;
  windows()->MinimumScreen(&width, &height);
  // 78 for the status line and the button row, within the frame; three rows at the top, the
  // table's header and one of its rows.
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 7);
  struct Case {
    int width, height;
    bool tooSmall;
  } cases[] = {{60, 20, true}, {79, 25, true}, {80, 6, true},
               {20, 5, true},  {80, 7, false}, {132, 50, false}};
  for (const Case& c : cases) {
    resize(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(windows()->ScreenTooSmall(), c.tooSmall);
    std::vector<std::string> lines = display->screenLines();
    if (!c.tooSmall) {
      EXPECT_EQ(display->findLine("The screen must be"), -1);
      EXPECT_NE(display->findLine("Status line"), -1);
      continue;
    }
    std::string said = "The screen must be at least 80x7; it is " + std::to_string(c.width) + "x" +
                       std::to_string(c.height) + ".";
    EXPECT_EQ(lines[0], said.substr(0, static_cast<std::size_t>(c.width)));
    for (std::size_t row = 1; row < lines.size(); ++row) EXPECT_EQ(lines[row], "") << row;
    EXPECT_EQ(display->screen().at(0, 0).colour, 0x07);
    EXPECT_FALSE(display->cursorVisible);
  }
}

TEST_F(ScreenLayoutTest, KeysAndClicksGoNowhereWhileTheScreenIsTooSmall) {
  resize(60, 20);
  windows()->Event(key('f', MOD_ALT));
  windows()->Event(mouse(70, 2));
  UI_EVENT posted;
  EXPECT_NE(events()->Get(posted, Q_NO_POLL), 0) << "the button posted " << posted.type;
  // Drawing into the window meanwhile leaves the line alone.
  auto* status = dynamic_cast<UIW_STRING*>(main.window->Get("STATUS"));
  status->DataSet("Changed while small", -1);
  refresh();
  EXPECT_EQ(display->findLine("Changed while small"), -1);
  EXPECT_NE(display->findLine("The screen must be at least 80x7"), -1);
  resize(80, 25);
  EXPECT_NE(display->findLine("Changed while small"), -1);
  windows()->Event(key('f', MOD_ALT));
  ASSERT_EQ(events()->Get(posted, Q_NO_POLL), 0);
  EXPECT_EQ(posted.type, 10500);
}

TEST_F(ScreenLayoutTest, CentredWindowsStayCentredAndLargeOnesAreMovedAndCutToFit) {
  auto* centred = new UIW_WINDOW(0, 0, 40, 7);
  centred->title = "Centred";
  windows()->Center(centred);
  windows()->Add(centred);
  auto* tall = new UIW_WINDOW(10, 5, 60, 30);  // taller than 80x25
  windows()->Add(tall);
  auto* offRight = new UIW_WINDOW(70, 20, 20, 10);  // beyond the right and bottom edges
  windows()->Add(offRight);
  struct Case {
    int width, height;
    UI_REGION centred, tall, offRight;
  } cases[] = {
      {80, 25, UI_REGION::FromSize(20, 9, 40, 7), UI_REGION::FromSize(10, 0, 60, 25),
       UI_REGION::FromSize(60, 15, 20, 10)},
      {132, 50, UI_REGION::FromSize(46, 21, 40, 7), UI_REGION::FromSize(10, 5, 60, 30),
       UI_REGION::FromSize(70, 20, 20, 10)},
      {80, 12, UI_REGION::FromSize(20, 2, 40, 7), UI_REGION::FromSize(10, 0, 60, 12),
       UI_REGION::FromSize(60, 2, 20, 10)},
      {80, 25, UI_REGION::FromSize(20, 9, 40, 7), UI_REGION::FromSize(10, 0, 60, 25),
       UI_REGION::FromSize(60, 15, 20, 10)},
  };
  for (const Case& c : cases) {
    resize(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(centred->trueRegion, c.centred);
    EXPECT_EQ(tall->trueRegion, c.tall);
    EXPECT_EQ(offRight->trueRegion, c.offRight);
  }
  // A window centred on a screen smaller than it starts at the corner, cut.
  resize(132, 50);
  auto* wide = new UIW_WINDOW(0, 0, 100, 40);
  resize(90, 30);
  windows()->Center(wide);
  windows()->Add(wide);
  refresh();
  EXPECT_EQ(wide->trueRegion, UI_REGION::FromSize(0, 0, 90, 30));
  resize(132, 50);
  EXPECT_EQ(wide->trueRegion, UI_REGION::FromSize(16, 5, 100, 40));
}
