// The kit's windows in a real terminal: kit_demo under tmux shows the test window with its
// frame and title in Unicode, takes typing in its string field, moves its 10,000-row table
// with Down, PgDn and End, presses a button on a mouse click, selects a row on a double
// click, scrolls the table by a dragged thumb, and ends on Ctrl-C with the shell's screen back.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TmuxSession.h"

namespace {

std::vector<std::string> lines(const std::string& screen) {
  std::vector<std::string> result;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Cell columns count characters, not the bytes of their UTF-8 form.
int columnOf(const std::string& line, size_t byteOffset) {
  int column = 0;
  for (size_t i = 0; i < byteOffset && i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  return column;
}

// The SGR report of a left click (press and release) on the cell at 0-based x, y.
std::string clickAt(int x, int y) {
  std::string at = std::to_string(x + 1) + ";" + std::to_string(y + 1);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// The SGR reports of a left-button drag: the press, the moves with the button held (code 32)
// and the release.
std::string dragFrom(int x, int y, int toY) {
  auto at = [](int cx, int cy) { return std::to_string(cx + 1) + ";" + std::to_string(cy + 1); };
  std::string bytes = "\x1b[<0;" + at(x, y) + "M";
  for (int line = y + 1; line <= toY; ++line) bytes += "\x1b[<32;" + at(x, line) + "M";
  return bytes + "\x1b[<0;" + at(x, toY) + "m";
}

class KitDemoTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    session_ = std::make_unique<TmuxSession>(std::string("kit-") + info->name(), 100, 30);
    ASSERT_TRUE(session_->started()) << "tmux did not start";
    const std::string dir = shellQuote(TOV_RESOURCE_DIR);
    session_->run("cd " + dir + " && TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ZINC_PATH=" +
                  dir + " " + shellQuote(TOV_KIT_DEMO) + " -t");
    ASSERT_TRUE(session_->waitForText("Ready")) << session_->lastScreen();
  }
  void expectText(const std::string& text) {
    EXPECT_TRUE(session_->waitForText(text)) << "wanted \"" << text << "\" in:\n"
                                             << session_->lastScreen();
  }
  // Clicks on the first cell of the text where the screen shows it.
  void click(const std::string& text) {
    auto rows = lines(session_->screen());
    for (size_t y = 0; y < rows.size(); ++y) {
      size_t at = rows[y].find(text);
      if (at == std::string::npos) continue;
      session_->bytes(clickAt(columnOf(rows[y], at), static_cast<int>(y)));
      return;
    }
    ADD_FAILURE() << "\"" << text << "\" is not on the screen:\n" << session_->screen();
  }
  // The cell where the screen shows the text first, {-1, -1} when it does not.
  std::pair<int, int> find(const std::string& text) {
    auto rows = lines(session_->screen());
    for (size_t y = 0; y < rows.size(); ++y) {
      size_t at = rows[y].find(text);
      if (at != std::string::npos) return {columnOf(rows[y], at), static_cast<int>(y)};
    }
    return {-1, -1};
  }
  // The number in the status line's "Current row N", 0 when it shows none.
  int currentRow() {
    const std::string& screen = session_->lastScreen();
    const std::string label = "Current row ";
    size_t at = screen.find(label);
    if (at == std::string::npos) return 0;
    int row = 0;
    for (size_t i = at + label.size();
         i < screen.size() && std::isdigit(static_cast<unsigned char>(screen[i])); ++i)
      row = row * 10 + (screen[i] - '0');
    return row;
  }

  std::unique_ptr<TmuxSession> session_;
};

TEST_F(KitDemoTerminalTest, WindowShowsInUnicodeAndTakesTyping) {
  expectText("\u2550 Kit test window \u2550");
  expectText("\u2554\u2550");
  expectText("\u2551 Name:");
  expectText("\u250C\u2500");  // the list's and the table's single frames
  expectText("\u2502Rows of the table");
  session_->text("abc");
  expectText("Name:  abc");
  // Tab to the first button, Enter presses it; Shift-Tab goes back to the field.
  session_->keys({"Tab"});
  session_->keys({"Enter"});
  expectText("Event 10001 from POST_BUTTON");
  session_->keys({"BTab"});
  session_->keys({"End"});
  session_->text("\u00E9");  // é is in the code page: typed as UTF-8, shown as UTF-8
  expectText("Name:  abc\u00E9");
}

TEST_F(KitDemoTerminalTest, TableMovesWithDownPgDnAndEnd) {
  click("Row 2 ");
  expectText("Current row 2");
  session_->keys({"Down"});
  expectText("Current row 3");
  session_->keys({"PageDown"});
  EXPECT_TRUE(session_->waitFor([&](const std::string&) { return currentRow() > 3; }))
      << session_->lastScreen();
  session_->keys({"End"});
  expectText("Current row 10000");
  expectText("Row 10000 ");
  EXPECT_EQ(session_->lastScreen().find("Row 1 "), std::string::npos)
      << "the table did not scroll:\n"
      << session_->lastScreen();
}

TEST_F(KitDemoTerminalTest, MouseClickPressesAButtonAndCtrlCEnds) {
  click("Post");
  expectText("Event 10001 from POST_BUTTON");
  session_->keys({"C-c"});
  // The kit's window is gone and the shell's own screen, with the command line, is back; the
  // next command is typed only once the shell prompts again, or the terminal would echo it
  // while the program is still letting go of the screen.
  EXPECT_TRUE(session_->waitFor([](const std::string& screen) {
    const std::size_t end = screen.find_last_not_of(" \n");
    if (end == std::string::npos) return false;
    const std::size_t start = screen.rfind('\n', end);
    const std::string last = screen.substr(start == std::string::npos ? 0 : start + 1,
                                           end - (start == std::string::npos ? 0 : start + 1) + 1);
    return screen.find("Kit test window") == std::string::npos &&
           screen.find("kit_demo") != std::string::npos && last == "tov-shell$";
  })) << session_->lastScreen();
  session_->run("echo shell-is-back");
  // Echo's output, not the command line: on a line of its own, or after a prompt that the
  // shell printed while the command typed ahead was still being echoed.
  EXPECT_TRUE(session_->waitFor([](const std::string& screen) {
    return screen.find("\nshell-is-back") != std::string::npos ||
           screen.find("$ shell-is-back") != std::string::npos;
  })) << session_->lastScreen();
}

TEST_F(KitDemoTerminalTest, DoubleClickSelectsARowAndOneClickMakesItCurrent) {
  click("Row 4 ");
  expectText("Current row 4");
  // Two presses on one row, sent together: well within the double-click time.
  auto [x, y] = find("Row 3 ");
  ASSERT_GE(y, 0) << session_->lastScreen();
  session_->bytes(clickAt(x, y) + clickAt(x, y));
  expectText("Selected row 3");
}

TEST_F(KitDemoTerminalTest, DraggingTheThumbScrollsTheTable) {
  // The vertical bar: its up arrow on the first row's line, the thumb under it, the down
  // arrow on the last row's line.
  auto [upX, upY] = find("\u2191");
  auto [downX, downY] = find("\u2193");
  ASSERT_GE(upY, 0) << session_->lastScreen();
  ASSERT_EQ(upX, downX) << session_->lastScreen();
  session_->bytes(dragFrom(upX, upY + 1, downY - 1));
  expectText("Row 10000 ");
  EXPECT_TRUE(session_->waitFor([&](const std::string&) { return currentRow() > 9000; }))
      << session_->lastScreen();
  EXPECT_EQ(session_->lastScreen().find("Row 1 "), std::string::npos) << session_->lastScreen();
}

}  // namespace
