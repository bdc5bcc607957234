// The text display in a real terminal: the echo program under tmux shows the code page as
// Unicode (or ASCII), gets typed keys, mouse reports and resizes, and gives the shell back
// on Ctrl-C.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TmuxSession.h"

namespace {

class TextDisplayEchoTest : public ::testing::Test {
 protected:
  void start(const std::string& locale = "C.UTF-8") {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    session_ = std::make_unique<TmuxSession>(std::string("echo-") + info->name(), 100, 30);
    ASSERT_TRUE(session_->started()) << "tmux did not start";
    session_->run("TERM=xterm-256color LANG=" + locale + " LC_ALL=" + locale + " " +
                  shellQuote(TOV_ECHO_DEMO));
    ASSERT_TRUE(session_->waitForText("Size 100x30")) << session_->lastScreen();
  }
  void expectText(const std::string& text) {
    EXPECT_TRUE(session_->waitForText(text)) << "wanted \"" << text << "\" in:\n"
                                             << session_->lastScreen();
  }

  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TextDisplayEchoTest, FrameAndTitleShowAsUnicode) {
  start();
  expectText("\u2554\u2550 Echo Caf\u00E9 \u2550\u2550");
  expectText("\u2551 Size 100x30");
  expectText("\u255A\u2550\u2550\u2550");
}

TEST_F(TextDisplayEchoTest, AsciiTerminalShowsStandIns) {
  start("C");
  expectText("+- Echo Cafe --");
  expectText("| Size 100x30");
}

TEST_F(TextDisplayEchoTest, TypedKeysReachTheProgram) {
  start();
  session_->text("hello \u00E9");
  expectText("Field: hello \u00E9");
  struct {
    const char* key;
    const char* shown;
  } keys[] = {
      {"Up", "key Up"},
      {"PageDown", "key PgDn"},
      {"Home", "key Home"},
      {"F5", "key F5"},
      {"F12", "key F12"},
      {"C-Up", "key Ctrl+Up"},
      {"BTab", "key Shift+BackTab"},
      {"M-x", "key Alt+x"},
      {"Escape", "key Esc"},
      {"Tab", "key Tab"},
  };
  for (const auto& k : keys) {
    session_->keys({k.key});
    expectText(std::string("Last: ") + k.shown);
  }
  session_->keys({"BSpace"});
  expectText("Field: hello      ");  // the field lost its last letter
}

// A detached session has no client to click in, and tmux's send-keys -M only replays a mouse
// event inside a key binding; the report's bytes are written into the pane instead, exactly
// as the terminal sends them in SGR mode.
TEST_F(TextDisplayEchoTest, MouseReportsReachTheProgram) {
  start();
  session_->bytes("\x1b[<0;10;5M");
  expectText("Last: mouse press 1 at 9,4");
  session_->bytes("\x1b[<65;3;4M");
  expectText("Last: mouse wheel-down 0 at 2,3");
}

TEST_F(TextDisplayEchoTest, ResizeRedrawsAtTheNewSize) {
  start();
  session_->resize(90, 25);
  expectText("Size 90x25");
  expectText("Last: resize 90x25");
  EXPECT_TRUE(session_->waitFor([](const std::string& screen) {
    // The frame's bottom row is the 25th line, its right corner in column 90.
    size_t line = 0, start = 0;
    while (line < 24 && (start = screen.find('\n', start)) != std::string::npos) ++line, ++start;
    return line == 24 && screen.compare(start, 3, "\u255A") == 0 &&
           screen.find("\u255D", start) != std::string::npos;
  })) << session_->lastScreen();
}

TEST_F(TextDisplayEchoTest, CtrlCGivesTheShellBack) {
  start();
  session_->keys({"C-c"});
  EXPECT_TRUE(session_->waitFor([](const std::string& screen) {
    return screen.find("echo ended") != std::string::npos &&
           screen.find("\u2551") == std::string::npos;
  })) << session_->lastScreen();
  // The shell answers again, with echo and line editing back.
  session_->run("echo shell-is-back");
  expectText("\nshell-is-back");
}

}  // namespace
