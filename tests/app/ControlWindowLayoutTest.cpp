// The control window on the whole screen: it fills every size it is given, its browse list
// shows as many rows as fit, a message window is centred on the screen, and below the
// smallest size one line says the size needed until the screen is large enough again.
#include "app/ControlWindow.h"

#include "app/BrowseTable.h"
#include "tests/app/ProgramFixture.h"

namespace {

class ControlWindowLayoutTest : public ControlWindowFixture {
 protected:
  void SetUp() override {
    ControlWindowFixture::SetUp();
    std::vector<std::string> names;
    for (int i = 1; i <= 100; ++i) names.push_back("SYS" + std::to_string(100 + i));
    makeSystems(names);
    send(CONTROL_START);
  }
  void resize(int width, int height) {
    display->pushResize(width, height);
    UI_EVENT event;
    ASSERT_EQ(app->eventManager->Get(event, Q_NO_BLOCK), 0);
    app->windowManager->Event(event);
    app->windowManager->Refresh();
  }
  int systemRowsShown() const {
    int rows = 0;
    for (const std::string& text : display->screenLines())
      if (text.find("SYS1") != std::string::npos) ++rows;
    return rows;
  }
};

TEST_F(ControlWindowLayoutTest, FillsTheScreenAndTheListShowsTheRowsThatFit) {
  struct Case {
    int width, height, rows;
  } cases[] = {{80, 25, 19}, {132, 50, 44}, {80, 25, 19}, {200, 60, 54}, {80, 10, 4}};
  for (const Case& c : cases) {
    resize(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(window->trueRegion, UI_REGION::FromSize(0, 0, c.width, c.height));
    EXPECT_EQ(window->browseTable->VisibleRows(), c.rows);
    EXPECT_EQ(systemRowsShown(), c.rows);
    // The title bar centred on the width, the bottom border on the last row.
    EXPECT_NE(display->screenLines()[0].find(" TOV v1.0 - Offline File Requests "),
              std::string::npos);
    EXPECT_EQ(display->screen().at(c.width - 1, c.height - 1).ch, 0xBC);
  }
}

TEST_F(ControlWindowLayoutTest, BelowTheSmallestSizeSaysTheSizeNeededAndComesBack) {
  int width = 0, height = 0;
  app->windowManager->MinimumScreen(&width, &height);
  EXPECT_EQ(width, 80);
  // The status line, the button row, the list's header, one row and its horizontal bar.
  EXPECT_EQ(height, 7);
  const struct {
    int width, height;
    const char* line;
  } cases[] = {
      {60, 20, "The screen must be at least 80x7; it is 60x20."}, {80, 25, nullptr},
      {80, 6, "The screen must be at least 80x7; it is 80x6."},   {132, 50, nullptr},
      {79, 50, "The screen must be at least 80x7; it is 79x50."}, {80, 7, nullptr},
  };
  for (const auto& c : cases) {
    resize(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    if (c.line) {
      std::vector<std::string> lines = display->screenLines();
      EXPECT_EQ(lines[0], c.line);
      for (std::size_t row = 1; row < lines.size(); ++row) EXPECT_EQ(lines[row], "") << row;
      continue;
    }
    EXPECT_NE(display->findLine("TOV v1.0 - Offline File Requests"), -1);
    EXPECT_GE(systemRowsShown(), 1);
  }
}

TEST_F(ControlWindowLayoutTest, MessageWindowIsCentredOnTheScreen) {
  resize(132, 50);
  UI_REGION shownAt;
  int titleRow = -1;
  display->onIdle = [&](HeadlessDisplay& shown) {
    if (auto* box = dynamic_cast<ZAF_MESSAGE_WINDOW*>(app->windowManager->First())) {
      shownAt = box->trueRegion;
      titleRow = shown.findLine("List - Previous");
    }
    idle(shown);
  };
  post(CONTROL_PREVIOUS);
  run();
  ASSERT_EQ(titles(), std::vector<std::string>{"List - Previous"});
  EXPECT_EQ(shownAt.left, (132 - shownAt.Width()) / 2);
  EXPECT_EQ(shownAt.top, (50 - shownAt.Height()) / 2);
  EXPECT_EQ(titleRow, shownAt.top);
}

}  // namespace
