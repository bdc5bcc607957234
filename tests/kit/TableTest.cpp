// The table: rows on demand, asked for the visible rows only, whatever their number; the
// current row reported as it moves, Enter selecting it; keys, wheel, clicks and scroll bar.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "KitFixture.h"

namespace {

// Drives a table with keys, mouse events and redraws, and checks which rows it asks for, which
// moves it reports and what reaches the screen. A shared log links the two sides: the row function
// appends to it while the table works, and the tests read it afterwards. Each test first calls its
// fixture's build(), which makes the window and draws it once, so the log then holds that first
// drawing and is cleared where only later events matter. Events change the table at once, but rows
// are drawn by refresh(), so screen checks follow a refresh. Further fixtures add a clock the test
// controls and rows wider than the table.
struct RowLog {
  // Zero-based row numbers in the order they were asked for. A row asked for twice is listed
  // twice, so comparing the whole list also catches needless drawing.
  std::vector<int> drawn;
  std::vector<std::pair<EVENT_TYPE, int>> moves;  // EVENT_CURRENT / NON_CURRENT / SELECT
  void clear() {
    drawn.clear();
    moves.clear();
  }
};
// At file scope because rowFunction is a free function and has no fixture to reach. It outlives a
// single test, so build() has to empty it.
RowLog rowLog;

// Stands in for a program's data source. A request for row data is logged and answered by writing
// "Row n" into the row's text field, with n counted from 1 while rawCode counts from 0: rawCode
// 999999 gives "Row 1000000". Every other code is logged as a move with its row, so an unexpected
// notice makes an exact comparison of the moves fail.
EVENT_TYPE rowFunction(UI_WINDOW_OBJECT* object, UI_EVENT& event, EVENT_TYPE ccode) {
  if (ccode == EVENT_ROW_DATA) {
    rowLog.drawn.push_back(event.rawCode);
    std::string text = "Row " + std::to_string(event.rawCode + 1);
    // The field is looked up by its string ID on each request, so the ID here and the one set in
    // build() must stay the same. With a mismatch the rows would lose their text.
    auto* field = static_cast<UI_WINDOW_OBJECT*>(
        object->Information(INFO_FIND_STRING_ID, const_cast<char*>("RECORD_OBJECT")));
    if (field) field->Information(INFO_SET_TEXT, const_cast<char*>(text.c_str()));
  } else {
    rowLog.moves.emplace_back(ccode, event.rawCode);
  }
  return ccode;
}

// The corner, vertical and horizontal bars, as the browse list gives its table.
void addScrollBars(UIW_TABLE* table) {
  // One scroll bar object per part, each with zero position and size. The tests take the bars'
  // places from the table's row region or from fixed screen positions.
  for (UIF_FLAGS part : {SBF_CORNER, SBF_VERTICAL, SBF_HORIZONTAL})
    table->Add(new UIW_SCROLL_BAR(0, 0, 0, 0, part,
                                  WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION));
}

}  // namespace

class TableTest : public KitFixture {
 protected:
  // A table as the browse list builds it: no row data, a header, three scroll bars, the
  // WOF_NO_ALLOCATE_DATA | WOF_NON_FIELD_REGION flags that give it the free part of the window.
  void build(int rows, int windowHeight = 20) {
    // Emptied before the refresh below, so that after build() the log holds the rows of the first
    // drawing and nothing from an earlier test or case.
    rowLog.clear();
    window = new UIW_WINDOW(0, 0, 60, windowHeight);
    // The data pointer is null and just the row count is given, which is why a million rows cost
    // the test no storage: the text comes from rowFunction.
    table = new UIW_TABLE(0, 0, 90, 7, 1, 0, -1, nullptr, rows, 0,
                          WOF_NO_ALLOCATE_DATA | WOF_NON_FIELD_REGION);
    auto* text = new UIW_STRING(0, 0, 50, "", 80, 0, WOF_VIEW_ONLY);
    text->woAdvancedFlags |= WOAF_NON_CURRENT;
    text->stringID = "RECORD_OBJECT";
    // A single record serves as the template for all rows. Tests that need another row function
    // replace userFunction on this record through table->Record().
    auto* row = new UIW_TABLE_RECORD(50, 1, rowFunction);
    row->Add(text);
    auto* header = new UIW_TABLE_HEADER(THF_COLUMN_HEADER, 0, -1, nullptr, 4);
    auto* headerRow = new UIW_TABLE_RECORD(52, 1);
    headerRow->Add(new UIW_PROMPT(0, 0, "Press <enter> to select."));
    header->Add(headerRow);
    addScrollBars(table);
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

// Checks both ends of a large table. The first block relies on the log left by build(), so it must
// run before the clear.
TEST_F(TableTest, AsksOnlyForTheVisibleRowsOfAMillion) {
  build(1000000);
  // Window height 20, less two frame lines, less one line each for the header and the horizontal
  // bar: 16 rows.
  EXPECT_EQ(visible(), 20 - 2 - 2);
  ASSERT_EQ(static_cast<int>(rowLog.drawn.size()), visible());
  for (int i = 0; i < visible(); ++i) EXPECT_EQ(rowLog.drawn[static_cast<std::size_t>(i)], i);
  EXPECT_NE(line(2).find("Row 1"), std::string::npos);
  EXPECT_NE(line(1).find("Press <enter> to select."), std::string::npos);
  rowLog.clear();
  windows()->Event(key(KEY_END_KEY));
  refresh();
  // Stops the test if the count is wrong, so that back() below is not called on an empty list.
  ASSERT_EQ(static_cast<int>(rowLog.drawn.size()), visible());
  EXPECT_EQ(rowLog.drawn.back(), 999999);
  EXPECT_EQ(table->CurrentRow(), 999999);
  // The last row stands at the bottom of the view rather than at its top: with 16 rows shown the
  // first is 999984.
  EXPECT_EQ(table->FirstRow(), 1000000 - visible());
  EXPECT_NE(display->findLine("Row 1000000"), -1);
}

// A move is reported as a pair, the row left and then the row reached. With a page of 16 the
// current row goes 0, 1, 17, 16, 0, which gives four pairs for five keys.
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
      {EVENT_NON_CURRENT, 0},        {EVENT_CURRENT, 1},
      {EVENT_NON_CURRENT, 1},        {EVENT_CURRENT, 1 + page},
      {EVENT_NON_CURRENT, 1 + page}, {EVENT_CURRENT, page},
      {EVENT_NON_CURRENT, page},     {EVENT_CURRENT, 0},
  };
  EXPECT_EQ(rowLog.moves, expected);
  // Holds because no refresh() follows the keys; the log was cleared after the drawing in build().
  EXPECT_TRUE(rowLog.drawn.empty());  // nothing is drawn until the queue runs empty
}

TEST_F(TableTest, EnterSelectsTheCurrentRow) {
  build(1000000);
  windows()->Event(key(KEY_END_KEY));
  // Drops the reports made by the End key, leaving the selection as the one entry expected below.
  rowLog.clear();
  windows()->Event(key(KEY_ENTER));
  ASSERT_EQ(rowLog.moves.size(), 1u);
  EXPECT_EQ(rowLog.moves[0], std::make_pair(EVENT_SELECT, 999999));
}

// Three rows in a view of 16. Up and Page Up at row 0 report nothing, Page Down stops at row 2
// instead of going to 16, and Down leaves it there.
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

// With no rows the current row is -1, and neither Down nor Enter calls the row function, which
// would otherwise be handed a row that does not exist.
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
  // One wheel step moves three rows, here from 0 to 3, and the step up brings it back to 0.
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

// The current row moves along with the view: the down arrow takes it from 0 to 1, a page of 16 to
// 17, and the up arrow back to 16.
TEST_F(TableTest, ScrollBarClicksScroll) {
  build(100);
  UI_REGION bar = table->rowRegion;
  int x = bar.right + 1;                   // the vertical bar stands right of the rows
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
  // With 50 rows just "Row 1" to "Row 16" are on the screen, so this search cannot hit "Row 20" by
  // mistake.
  int row = display->findLine("Row 2");
  ASSERT_GE(row, 0);
  EXPECT_EQ(display->screen().at(5, row).colour, kitColour::LIST_CURRENT);
  EXPECT_EQ(display->screen().at(5, row - 1).colour, kitColour::LIST);
}

TEST_F(TableTest, DataSetChangesTheRowCountAndStartsAtTheTop) {
  build(100);
  // Leaves the current row at 99, beyond the new count of 5, so the checks below show that it is
  // reset and not merely kept.
  windows()->Event(key(KEY_END_KEY));
  table->DataSet(nullptr, 5);
  EXPECT_EQ(table->Records(), 5);
  EXPECT_EQ(table->CurrentRow(), 0);
  rowLog.clear();
  refresh();
  EXPECT_EQ(rowLog.drawn, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The field found through the table is the template that rowFunction fills for each row. If
// setting its text asked for a redraw, every drawing would cause the next one.
TEST_F(TableTest, RowTemplateChangesDrawNothingByThemselves) {
  build(10);
  long long redraws = windows()->redraws;
  auto* field = static_cast<UIW_STRING*>(
      table->Information(INFO_FIND_STRING_ID, const_cast<char*>("RECORD_OBJECT")));
  ASSERT_NE(field, nullptr);
  field->DataSet("template text");
  refresh();
  EXPECT_EQ(windows()->redraws, redraws);
}

TEST_F(TableTest, FailingRowFunctionIsReportedOnceAndTheWindowThenDrawsEmpty) {
  build(10);
  // Static so that the lambda below can read it without a capture. The flag lets the test choose
  // when drawing starts to fail.
  static bool fail = false;
  auto* row = table->Record();
  row->userFunction = [](UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) -> EVENT_TYPE {
    if (fail && ccode == EVENT_ROW_DATA) throw std::runtime_error("row failed");
    return ccode;
  };
  fail = true;
  // Without this the window is already drawn, and refresh() would have no reason to call the
  // failing row function.
  windows()->Invalidate();
  EXPECT_THROW(refresh(), std::runtime_error);
  EXPECT_TRUE(window->drawFailed);
  // The first failure sets drawFailed; a second refresh must not throw again, or the same error
  // would come back with every redraw.
  EXPECT_NO_THROW(refresh());
  // A static keeps its value after the test, so it is reset for a later run in the same process.
  fail = false;
}

TEST_F(TableTest, ErrorReportIsShownOverAWindowThatFailsToDraw) {
  build(10);
  auto* row = table->Record();
  // Throws on every request for row data, so the window behind the report cannot be drawn at any
  // time during it.
  row->userFunction = [](UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) -> EVENT_TYPE {
    if (ccode == EVENT_ROW_DATA) throw std::runtime_error("Attempt to access invalid database.");
    return ccode;
  };
  windows()->Invalidate();
  UI_ERROR_SYSTEM errors;
  std::string screen;
  // Runs while the report waits for input: it keeps the screen as shown and then presses Enter to
  // close the report. The check for an earlier capture limits this to one key press.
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
  // With the mark cleared and the window invalidated, the row function is called again and its
  // exception leaves refresh(), unlike during the report.
  windows()->Invalidate();
  EXPECT_THROW(refresh(), std::runtime_error);
}

TEST_F(TableTest, AWindowInFrontIsDrawnWithoutDrawingTheOnesBehind) {
  build(1000);
  auto* box = new UIW_WINDOW(20, 5, 20, 5);
  box->title = "Front";
  // Cleared before the box is added, so an entry in the log would mean that the table behind was
  // drawn again.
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
  // Subtract takes the window off the manager without deleting it, so the test deletes the box
  // itself afterwards.
  windows()->Subtract(box);
  delete box;
  refresh();
  EXPECT_EQ(line(5).find("Front"), std::string::npos);
  EXPECT_NE(display->findLine("Row 5"), -1);
}

// The mouse on the rows and on the vertical bar, with a clock that the test moves.
class TableMouseTest : public TableTest {
 protected:
  void SetUp() override {
    UI_CLOCK::Source([this] { return now; });
  }
  // The clock source set above captures this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override { UI_CLOCK::Source(nullptr); }
  // The screen line of a row shown (the rows start under the header).
  int lineOf(int row) const { return table->rowRegion.top + row - table->FirstRow(); }
  // Picks the selected rows out of the log in order and leaves out the current-row notices that
  // clicks also produce.
  std::vector<int> selected() const {
    std::vector<int> rows;
    for (const auto& [code, row] : rowLog.moves)
      if (code == EVENT_SELECT) rows.push_back(row);
    return rows;
  }
  // In milliseconds. It stands still unless a test adds to it, so the time between two presses is
  // exact.
  std::int64_t now = 1000;
};

TEST_F(TableMouseTest, ClickMakesARowCurrentAndADoubleClickSelectsIt) {
  struct Press {
    // Time since the press before it, not since the start of the case.
    std::int64_t after;
    int row;
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<int> selects;
    int current;
  };
  // Two presses on the same row up to 450 ms apart select it; 451 is too late. A selection uses up
  // both presses: in three clicks 400 ms apart the third starts a new pair and selects nothing,
  // while four quick clicks make two pairs and select twice.
  std::vector<Case> cases = {
      {"one click on another row", {{0, 2}}, {}, 2},
      {"one click on the current row", {{0, 0}}, {}, 0},
      {"a double click", {{0, 3}, {200, 3}}, {3}, 3},
      {"a double click at the limit", {{0, 3}, {450, 3}}, {3}, 3},
      {"two slow clicks on the current row", {{0, 0}, {451, 0}}, {}, 0},
      {"two quick clicks on two rows", {{0, 3}, {100, 4}}, {}, 4},
      {"three clicks 400 ms apart", {{0, 3}, {400, 3}, {400, 3}}, {3}, 3},
      {"four quick clicks", {{0, 3}, {100, 3}, {100, 3}, {100, 3}}, {3, 3}, 3},
  };
  for (const Case& c : cases) {
    build(100);
    rowLog.clear();
    for (const Press& press : c.presses) {
      now += press.after;
      windows()->Event(mouse(10, lineOf(press.row)));
      windows()->Event(mouse(10, lineOf(press.row), InputEvent::RELEASE));
    }
    EXPECT_EQ(selected(), c.selects) << c.what;
    EXPECT_EQ(table->CurrentRow(), c.current) << c.what;
    windows()->Subtract(window);
    delete window;
    // Puts far more than 450 ms between cases, so the last press of one cannot pair with the first
    // press of the next on the same row.
    now += 10000;
  }
}

TEST_F(TableMouseTest, DoubleClickFromTheDisplayIsTimedAsItArrives) {
  build(100);
  rowLog.clear();
  // Each reading of the clock is 100 ms later: the two presses arrive 200 ms apart at most.
  UI_CLOCK::Source([this] { return now += 100; });
  display->pushMouse(10, lineOf(4));
  display->pushMouse(10, lineOf(4), 1, InputEvent::RELEASE);
  display->pushMouse(10, lineOf(4));
  run();
  EXPECT_EQ(selected(), (std::vector<int>{4}));
}

TEST_F(TableMouseTest, ThumbDragAndTrackClicksScrollTheView) {
  // 1000 rows, 16 shown: the bar's arrows stand on the first and last rows' lines, its
  // track of 14 cells between them; the thumb's 14 places cover first rows 0 to 984.
  struct Step {
    // One mouse event, followed by the first row shown and the current row expected right after
    // it.
    InputEvent::MouseAction action;
    int line;
    int first;
    int current;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  std::vector<Case> cases = {
      {"a click on the track below the thumb pages on", {{InputEvent::PRESS, 10, 16, 16}}},
      {"a click on the track above the thumb pages back",
       {{InputEvent::PRESS, 3, 0, 0},
        {InputEvent::MOVE, 10, 530, 530},
        {InputEvent::RELEASE, 10, 530, 530},
        {InputEvent::PRESS, 4, 514, 514}}},
      {"the arrows move the view by a row",
       {{InputEvent::PRESS, 17, 1, 1},
        {InputEvent::PRESS, 17, 2, 2},
        {InputEvent::PRESS, 2, 1, 1}}},
      {"the thumb dragged to the end and back",
       {{InputEvent::PRESS, 3, 0, 0},
        {InputEvent::MOVE, 16, 984, 984},
        {InputEvent::MOVE, 10, 530, 530},
        {InputEvent::MOVE, 3, 0, 0}}},
      {"the pointer past the bar's ends keeps the thumb at the end",
       {{InputEvent::PRESS, 3, 0, 0},
        {InputEvent::MOVE, 40, 984, 984},
        {InputEvent::MOVE, -5, 0, 0}}},
      {"after the release, moves do nothing",
       {{InputEvent::PRESS, 3, 0, 0},
        {InputEvent::MOVE, 10, 530, 530},
        {InputEvent::RELEASE, 10, 530, 530},
        {InputEvent::MOVE, 16, 530, 530}}},
  };
  for (const Case& c : cases) {
    build(1000);
    int x = table->rowRegion.right + 1;
    ASSERT_EQ(table->rowRegion.top, 2);
    ASSERT_EQ(table->rowRegion.bottom, 17);
    int n = 0;
    for (const Step& step : c.steps) {
      windows()->Event(mouse(x, step.line, step.action));
      EXPECT_EQ(table->FirstRow(), step.first) << c.what << ", step " << n;
      EXPECT_EQ(table->CurrentRow(), step.current) << c.what << ", step " << n;
      ++n;
    }
    // Some cases end with the button still down; the release ends the drag before the window is
    // taken away.
    windows()->Event(mouse(x, 10, InputEvent::RELEASE));
    windows()->Subtract(window);
    delete window;
  }
}

TEST_F(TableMouseTest, TheThumbIsDrawnWhereTheViewStands) {
  build(1000);
  int x = table->rowRegion.right + 1;
  struct Case {
    int first;
    int thumbLine;
  } cases[] = {{0, 3}, {984, 16}, {530, 10}, {492, 9}};
  for (const Case& c : cases) {
    table->SetCurrentRow(c.first);
    // With 16 rows shown, a view holding both c.first and the row 15 below it can start only at
    // c.first. For 984 that is rows 984 to 999, the end of the table.
    table->SetCurrentRow(c.first + 15);
    table->SetCurrentRow(c.first);
    ASSERT_EQ(table->FirstRow(), c.first);
    refresh();
    // Checks every cell of the track, so a second thumb or one left over from the case before
    // fails too.
    for (int line = 3; line <= 16; ++line)
      EXPECT_EQ(display->screen().at(x, line).ch == kitChar::BLOCK, line == c.thumbLine)
          << "first " << c.first << ", line " << line;
  }
}

// The current row shifts by as much as the view does: 5 becomes 8 with the first row at 3, then
// both go back. The second step up finds the view at the top, so the current row stays at 5.
TEST_F(TableMouseTest, TheWheelScrollsTheViewByThreeRows) {
  build(100);
  table->SetCurrentRow(5);
  windows()->Event(mouse(10, 5, InputEvent::WHEEL_DOWN));
  EXPECT_EQ(table->FirstRow(), 3);
  EXPECT_EQ(table->CurrentRow(), 8);
  windows()->Event(mouse(10, 5, InputEvent::WHEEL_UP));
  windows()->Event(mouse(10, 5, InputEvent::WHEEL_UP));
  EXPECT_EQ(table->FirstRow(), 0);
  EXPECT_EQ(table->CurrentRow(), 5);
}

// A table whose rows are wider than it: 100 columns in 40, a field at column 70, the header's
// prompts over their columns.
class TableSidewaysTest : public KitFixture {
 protected:
  // The window is 43 wide: two frame columns and the vertical bar leave 40 for the rows. The far
  // field and its prompt, in columns 70 to 79, are added only for rows wider than 80, so a narrow
  // table holds just the near ones.
  void build(int rowWidth) {
    window = new UIW_WINDOW(0, 0, 43, 14);
    table = new UIW_TABLE(0, 0, 90, 7, 1, 0, -1, nullptr, 30, 0,
                          WOF_NO_ALLOCATE_DATA | WOF_NON_FIELD_REGION);
    auto* row = new UIW_TABLE_RECORD(rowWidth, 1);
    row->Add(new UIW_STRING(0, 0, 10, "Near", 10, 0, WOF_VIEW_ONLY));
    if (rowWidth > 80) row->Add(new UIW_STRING(70, 0, 10, "Column 70", 10, 0, WOF_VIEW_ONLY));
    auto* header = new UIW_TABLE_HEADER(THF_COLUMN_HEADER, 0, -1, nullptr, 4);
    auto* headerRow = new UIW_TABLE_RECORD(rowWidth, 1);
    headerRow->Add(new UIW_PROMPT(0, 0, "Head0"));
    if (rowWidth > 80) headerRow->Add(new UIW_PROMPT(70, 0, "Head70"));
    header->Add(headerRow);
    addScrollBars(table);
    table->Add(header);
    table->Add(row);
    window->Add(table);
    windows()->Add(window);
    refresh();
  }
  // The column on the screen where the text starts, -1 when it is not shown whole.
  int columnOf(int line, const std::string& text) const {
    std::size_t at = display->screenLines()[static_cast<std::size_t>(line)].find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
  }
  // Looks along the horizontal bar's line from left to right and gives the first thumb cell, or -1
  // if there is none.
  int thumbColumn() const {
    for (int x = 1; x <= 40; ++x)
      if (display->screen().at(x, 12).ch == kitChar::BLOCK) return x;
    return -1;
  }
  UIW_WINDOW* window = nullptr;
  UIW_TABLE* table = nullptr;
};

TEST_F(TableSidewaysTest, WideRowsScrollByKeysAndByTheBarWithTheHeaderInStep) {
  // Rows stand in columns 1-40 of the screen, the header on line 1, the first row on line 2,
  // the horizontal bar on line 12: arrows at 1 and 40, a track of 38 cells from column 2.
  struct Case {
    const char* what;
    std::vector<UI_EVENT> input;
    int firstColumn;
  };
  std::vector<UI_EVENT> eightyRights(80, key(KEY_RIGHT_ARROW));
  std::vector<UI_EVENT> rightsThenLeft = eightyRights;
  rightsThenLeft.push_back(key(KEY_LEFT_ARROW));
  // A 100-column row in 40 columns can start at 0 to 60. Extra Rights are not saved up, so one
  // Left after 80 of them gives 59. A page is 40 columns, and the second stops at 60 instead of
  // 80. Half way, the pointer is 18 cells along the track: 18 * 60 / 37 = 29.2, rounded up to 30.
  std::vector<Case> cases = {
      {"one Right", {key(KEY_RIGHT_ARROW)}, 1},
      {"80 Rights stop at the last column", eightyRights, 60},
      {"then Left", rightsThenLeft, 59},
      {"Left at the start", {key(KEY_LEFT_ARROW)}, 0},
      {"the bar's right arrow", {mouse(40, 12)}, 1},
      {"the bar's left arrow after the right one", {mouse(40, 12), mouse(1, 12)}, 0},
      {"the track right of the thumb pages", {mouse(20, 12)}, 40},
      {"two pages stop at the end", {mouse(20, 12), mouse(39, 12)}, 60},
      {"the thumb dragged to the end", {mouse(2, 12), mouse(39, 12, InputEvent::MOVE)}, 60},
      {"the thumb dragged half way",
       {mouse(2, 12), mouse(20, 12, InputEvent::MOVE), mouse(20, 12, InputEvent::RELEASE)},
       30},
  };
  for (const Case& c : cases) {
    build(100);
    for (const UI_EVENT& event : c.input) windows()->Event(event);
    // Ends a drag that a case left open; at the window's corner the release touches neither the
    // rows nor the bar.
    windows()->Event(mouse(0, 0, InputEvent::RELEASE));
    refresh();
    EXPECT_EQ(table->FirstColumn(), c.firstColumn) << c.what;
    EXPECT_EQ(table->CurrentRow(), 0) << c.what;
    // Clicks on the bar must leave the table as the window's current object, or the keys would
    // stop reaching it.
    EXPECT_EQ(window->current, table) << c.what;
    int field = 1 + 70 - c.firstColumn;
    // The field is ten cells wide and is checked only when it fits before column 40. At first
    // column 40 it fills columns 31 to 40; at 30 it would start at 41, outside the view.
    if (field + 9 <= 40) {
      EXPECT_EQ(columnOf(2, "Column 70"), field) << c.what;
      EXPECT_EQ(columnOf(1, "Head70"), field) << c.what;
    }
    if (c.firstColumn == 0) {
      EXPECT_EQ(columnOf(2, "Near"), 1) << c.what;
      EXPECT_EQ(columnOf(1, "Head0"), 1) << c.what;
    } else {
      // Scrolled by even one column the text loses its first letter, so the whole word is no
      // longer found.
      EXPECT_EQ(columnOf(2, "Near"), -1) << c.what;
    }
    // The thumb shows where the view stands: 38 cells for 61 places.
    EXPECT_EQ(thumbColumn(), 2 + c.firstColumn * 37 / 60) << c.what;
    windows()->Subtract(window);
    delete window;
  }
}

TEST_F(TableSidewaysTest, RowsThatFitLeaveTheBarAsItIs) {
  build(30);
  std::vector<UI_EVENT> input = {key(KEY_RIGHT_ARROW),
                                 mouse(40, 12),
                                 mouse(20, 12),
                                 mouse(2, 12),
                                 mouse(30, 12, InputEvent::MOVE),
                                 mouse(30, 12, InputEvent::RELEASE),
                                 key(KEY_LEFT_ARROW)};
  // Checked after every event and not just at the end, because the closing Left could undo a wrong
  // scroll by the Right at the start.
  for (const UI_EVENT& event : input) {
    windows()->Event(event);
    refresh();
    EXPECT_EQ(table->FirstColumn(), 0);
    EXPECT_EQ(columnOf(2, "Near"), 1);
    EXPECT_EQ(columnOf(1, "Head0"), 1);
    EXPECT_EQ(thumbColumn(), 2);
    EXPECT_EQ(window->current, table);
  }
}
