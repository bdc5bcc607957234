// The table: rows on demand, asked for the visible rows only, whatever their number; the
// current row reported as it moves, Enter selecting it; keys, wheel, clicks and scroll bar.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "KitFixture.h"

namespace {

struct RowLog {
  std::vector<int> drawn;
  std::vector<std::pair<EVENT_TYPE, int>> moves;  // EVENT_CURRENT / NON_CURRENT / SELECT
  void clear() { drawn.clear(); moves.clear(); }
};
RowLog rowLog;

EVENT_TYPE rowFunction(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
  if (ccode == EVENT_ROW_DATA) {
    rowLog.drawn.push_back(event.rawCode);
    std::string text = "Row " + std::to_string(event.rawCode + 1);
    auto* field = static_cast<UI_WINDOW_OBJECT*>(object->Information(INFO_FIND_STRING_ID, const_cast<char*>("RECORD_OBJECT")));
    if (field) field->Information(INFO_SET_TEXT, const_cast<char*>(text.c_str()));
  } else {
    rowLog.moves.emplace_back(ccode, event.rawCode);
  }
  return ccode;
}

}  // namespace

class TableTest : public KitFixture {
 protected:
  // A table as the browse list builds it: no row data, a header, three scroll bars, the
  // 0x208 flags that give it the free part of the window.
  void build(int rows, int windowHeight = 20) {
    rowLog.clear();
    window = new UIW_WINDOW(0, 0, 60, windowHeight);
    table = new UIW_TABLE(0, 0, 90, 7, 1, 0, -1, nullptr, rows, 0, 0x208);
    auto* text = new UIW_STRING(0, 0, 50, "", 80, 0, WOF_VIEW_ONLY);
    text->woAdvancedFlags |= WOAF_NON_CURRENT;
    text->stringID = "RECORD_OBJECT";
    auto* row = new UIW_TABLE_RECORD(50, 1, rowFunction);
    row->Add(text);
    auto* header = new UIW_TABLE_HEADER(THF_COLUMN_HEADER, 0, -1, nullptr, 4);
    auto* headerRow = new UIW_TABLE_RECORD(52, 1);
    headerRow->Add(new UIW_PROMPT(0, 0, "Press <enter> to select."));
    header->Add(headerRow);
    table->Add(new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_CORNER, 0x224));
    table->Add(new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_VERTICAL, 0x224));
    table->Add(new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_HORIZONTAL, 0x224));
    table->Add(header);
    table->Add(row);
    window->Add(table);
    windows()->Add(window);
    refresh();
  }
  // Rows visible: the client area less the header and the horizontal bar.
  int visible() const { return table->VisibleRows(); }
  UIW_WINDOW* window = nullptr;
  UIW_TABLE* table = nullptr;
};

TEST_F(TableTest, AsksOnlyForTheVisibleRowsOfAMillion) {
  build(1000000);
  EXPECT_EQ(visible(), 20 - 2 - 2);
  ASSERT_EQ(static_cast<int>(rowLog.drawn.size()), visible());
  for (int i = 0; i < visible(); ++i) EXPECT_EQ(rowLog.drawn[static_cast<std::size_t>(i)], i);
  EXPECT_NE(line(2).find("Row 1"), std::string::npos);
  EXPECT_NE(line(1).find("Press <enter> to select."), std::string::npos);
  rowLog.clear();
  windows()->Event(key(KEY_END_KEY));
  refresh();
  ASSERT_EQ(static_cast<int>(rowLog.drawn.size()), visible());
  EXPECT_EQ(rowLog.drawn.back(), 999999);
  EXPECT_EQ(table->CurrentRow(), 999999);
  EXPECT_EQ(table->FirstRow(), 1000000 - visible());
  EXPECT_NE(display->findLine("Row 1000000"), -1);
}

TEST_F(TableTest, ReportsTheCurrentRowAsItMoves) {
  build(1000000);
  rowLog.clear();
  windows()->Event(key(KEY_DOWN_ARROW));
  windows()->Event(key(KEY_PAGE_DOWN));
  windows()->Event(key(KEY_UP_ARROW));
  windows()->Event(key(KEY_HOME_KEY));
  windows()->Event(key(KEY_HOME_KEY));  // already there: nothing to report
  int page = visible();
  std::vector<std::pair<EVENT_TYPE, int>> expected{
      {EVENT_NON_CURRENT, 0}, {EVENT_CURRENT, 1},
      {EVENT_NON_CURRENT, 1}, {EVENT_CURRENT, 1 + page},
      {EVENT_NON_CURRENT, 1 + page}, {EVENT_CURRENT, page},
      {EVENT_NON_CURRENT, page}, {EVENT_CURRENT, 0},
  };
  EXPECT_EQ(rowLog.moves, expected);
  EXPECT_TRUE(rowLog.drawn.empty());  // nothing is drawn until the queue runs empty
}

TEST_F(TableTest, EnterSelectsTheCurrentRow) {
  build(1000000);
  windows()->Event(key(KEY_END_KEY));
  rowLog.clear();
  windows()->Event(key(KEY_ENTER));
  ASSERT_EQ(rowLog.moves.size(), 1u);
  EXPECT_EQ(rowLog.moves[0], std::make_pair(EVENT_SELECT, 999999));
}

TEST_F(TableTest, StopsAtBothEnds) {
  build(3);
  rowLog.clear();
  windows()->Event(key(KEY_UP_ARROW));
  windows()->Event(key(KEY_PAGE_UP));
  EXPECT_TRUE(rowLog.moves.empty());
  windows()->Event(key(KEY_PAGE_DOWN));
  windows()->Event(key(KEY_DOWN_ARROW));
  EXPECT_EQ(table->CurrentRow(), 2);
  refresh();
  EXPECT_EQ(display->findLine("Row 4"), -1);
  EXPECT_EQ(rowLog.drawn, (std::vector<int>{0, 1, 2}));
}

TEST_F(TableTest, EmptyTableAsksForNothing) {
  build(0);
  EXPECT_TRUE(rowLog.drawn.empty());
  windows()->Event(key(KEY_DOWN_ARROW));
  windows()->Event(key(KEY_ENTER));
  EXPECT_TRUE(rowLog.moves.empty());
  EXPECT_EQ(table->CurrentRow(), -1);
}

TEST_F(TableTest, WheelAndClicksMoveAndSelect) {
  build(100);
  rowLog.clear();
  windows()->Event(mouse(10, 5, InputEvent::WHEEL_DOWN));
  EXPECT_EQ(table->CurrentRow(), 3);
  windows()->Event(mouse(10, 5, InputEvent::WHEEL_UP));
  EXPECT_EQ(table->CurrentRow(), 0);
  // Row 4 of the screen is the third row: a click makes it current, a second selects it.
  windows()->Event(mouse(10, 4));
  EXPECT_EQ(table->CurrentRow(), 2);
  rowLog.clear();
  windows()->Event(mouse(10, 4));
  ASSERT_EQ(rowLog.moves.size(), 1u);
  EXPECT_EQ(rowLog.moves[0], std::make_pair(EVENT_SELECT, 2));
}

TEST_F(TableTest, ScrollBarClicksScroll) {
  build(100);
  UI_REGION bar = table->rowRegion;
  int x = bar.right + 1;  // the vertical bar stands right of the rows
  windows()->Event(mouse(x, bar.bottom));  // its down arrow
  EXPECT_EQ(table->CurrentRow(), 1);
  windows()->Event(mouse(x, bar.bottom - 1));  // the track below the thumb: a page
  EXPECT_EQ(table->CurrentRow(), 1 + visible());
  windows()->Event(mouse(x, bar.top));  // the up arrow
  EXPECT_EQ(table->CurrentRow(), visible());
}

TEST_F(TableTest, CurrentRowIsHighlightedAndFollowsTheKeys) {
  build(50);
  windows()->Event(key(KEY_DOWN_ARROW));
  refresh();
  int row = display->findLine("Row 2");
  ASSERT_GE(row, 0);
  EXPECT_EQ(display->screen().at(5, row).colour, kitColour::LIST_CURRENT);
  EXPECT_EQ(display->screen().at(5, row - 1).colour, kitColour::LIST);
}

TEST_F(TableTest, DataSetChangesTheRowCountAndStartsAtTheTop) {
  build(100);
  windows()->Event(key(KEY_END_KEY));
  table->DataSet(nullptr, 5);
  EXPECT_EQ(table->Records(), 5);
  EXPECT_EQ(table->CurrentRow(), 0);
  rowLog.clear();
  refresh();
  EXPECT_EQ(rowLog.drawn, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(TableTest, RowTemplateChangesDrawNothingByThemselves) {
  build(10);
  long long redraws = windows()->redraws;
  auto* field = static_cast<UIW_STRING*>(table->Information(INFO_FIND_STRING_ID, const_cast<char*>("RECORD_OBJECT")));
  ASSERT_NE(field, nullptr);
  field->DataSet("template text");
  refresh();
  EXPECT_EQ(windows()->redraws, redraws);
}

TEST_F(TableTest, FailingRowFunctionIsReportedOnceAndTheWindowThenDrawsEmpty) {
  build(10);
  static bool fail = false;
  auto* row = table->Record();
  row->userFunction = [](UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) -> EVENT_TYPE {
    if (fail && ccode == EVENT_ROW_DATA) throw std::runtime_error("row failed");
    return ccode;
  };
  fail = true;
  windows()->Invalidate();
  EXPECT_THROW(refresh(), std::runtime_error);
  EXPECT_TRUE(window->drawFailed);
  EXPECT_NO_THROW(refresh());
  fail = false;
}

TEST_F(TableTest, ErrorReportIsShownOverAWindowThatFailsToDraw) {
  build(10);
  auto* row = table->Record();
  row->userFunction = [](UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) -> EVENT_TYPE {
    if (ccode == EVENT_ROW_DATA) throw std::runtime_error("Attempt to access invalid database.");
    return ccode;
  };
  windows()->Invalidate();
  UI_ERROR_SYSTEM errors;
  std::string screen;
  display->onIdle = [&](HeadlessDisplay& d) {
    if (!screen.empty()) return;
    screen = d.screenText();
    d.pushKey(KEY_ENTER);
  };
  EXPECT_NO_THROW(errors.ReportError(windows(), 0, "Attempt to access invalid database."));
  EXPECT_NE(screen.find("Attempt to access invalid database."), std::string::npos);
  EXPECT_TRUE(window->drawFailed);
  // Outside the report a failure goes on to the program as before.
  window->drawFailed = false;
  windows()->Invalidate();
  EXPECT_THROW(refresh(), std::runtime_error);
}

TEST_F(TableTest, AWindowInFrontIsDrawnWithoutDrawingTheOnesBehind) {
  build(1000);
  auto* box = new UIW_WINDOW(20, 5, 20, 5);
  box->title = "Front";
  rowLog.clear();
  windows()->Add(box);
  refresh();
  EXPECT_TRUE(rowLog.drawn.empty());
  EXPECT_NE(line(5).find("Front"), std::string::npos);
  EXPECT_NE(line(2).find("Row 1"), std::string::npos);  // still there from before
  // A change behind is drawn with the window in front over it.
  table->SetCurrentRow(5);
  refresh();
  EXPECT_EQ(static_cast<int>(rowLog.drawn.size()), visible());
  EXPECT_NE(line(5).find("Front"), std::string::npos);
  // Taking the front window away shows what lay behind it.
  rowLog.clear();
  windows()->Subtract(box);
  delete box;
  refresh();
  EXPECT_EQ(line(5).find("Front"), std::string::npos);
  EXPECT_NE(display->findLine("Row 5"), -1);
}
