// Tests of the text display on a pseudo-terminal: what it writes for the cells that changed
// (and that it writes nothing for a grid that did not), the code page on UTF-8 and ASCII
// terminals, colours and the monochrome fallback, input and signals turned into events, and
// the terminal given back on every way the program can end.
#include "kit/display/TextDisplay.h"

#include "kit/UI_PAINTER.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "kit/KitDataFile.h"
#include "kit/display/CodePageMap.h"
#include "tests/common/EnvironmentVariables.h"
#include "tests/common/ScratchDirectory.h"

// Curses keeps the terminal description it read before the first screen for the life of the
// process; that is its design, not a fault of the display.
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\n"; }

using tov::test::CurrentDirectory;
using tov::test::KitSearchVariables;
using tov::test::ScratchDirectory;
using tov::test::writeBytes;

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound for output to reach the other end of the pseudo-terminal; never a pause.
constexpr auto kPatience = std::chrono::seconds(10);

class Pty {
 public:
  Pty(int width, int height) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(width);
    size.ws_row = static_cast<unsigned short>(height);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    closeSlave();
  }
  int master() const { return master_; }
  int slave() const { return slave_; }
  void closeSlave() {
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
  }
  void resize(int width, int height) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(width);
    size.ws_row = static_cast<unsigned short>(height);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void type(const std::string& bytes) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    ASSERT_EQ(n, static_cast<ssize_t>(bytes.size()));
  }
  // Reads what the display wrote until it holds the text (or the end of the terminal).
  std::string readUntil(const std::string& text) {
    std::string out;
    auto deadline = Clock::now() + kPatience;
    while (out.find(text) == std::string::npos && Clock::now() < deadline) {
      if (!readSome(out)) break;
    }
    return out;
  }
  // Reads until the other side has closed the terminal.
  std::string readToEnd() {
    std::string out;
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline && readSome(out)) {
    }
    return out;
  }

 private:
  bool readSome(std::string& out) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, 100) <= 0) return true;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
      return true;
    }
    return n < 0 && errno == EAGAIN;  // EIO: the slave side is closed
  }
  int master_ = -1;
  int slave_ = -1;
};

class TextDisplayTest : public ::testing::Test {
 protected:
  void open(const char* term = "xterm-256color", const char* locale = "C.UTF-8") {
    setenv("LC_ALL", locale, 1);
    display_ = std::make_unique<TextDisplay>(Terminal::Options{pty_.slave(), pty_.slave(), term});
  }
  void TearDown() override {
    display_.reset();
    unsetenv("LC_ALL");
  }
  // Puts text on the grid, flushes, and answers what reached the terminal up to that text.
  std::string show(int x, int y, const std::string& text, std::uint8_t colour = 0x07,
                   const std::string& expected = "") {
    display_->grid.put(x, y, text, colour);
    display_->flush();
    return pty_.readUntil(expected.empty() ? text : expected);
  }
  InputEvent waitForEvent() {
    InputEvent event;
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline)
      if (display_->poll(event, 200)) return event;
    ADD_FAILURE() << "no event came";
    return event;
  }

  Pty pty_{80, 24};
  std::unique_ptr<TextDisplay> display_;
};

TEST_F(TextDisplayTest, GridTakesTheTerminalSize) {
  open();
  EXPECT_EQ(display_->width(), 80);
  EXPECT_EQ(display_->height(), 24);
  EXPECT_TRUE(display_->utf8());
}

TEST_F(TextDisplayTest, UnchangedGridSendsNothing) {
  open();
  std::string first = show(0, 0, "Hello");
  EXPECT_NE(first.find("Hello"), std::string::npos);
  display_->flush();
  EXPECT_EQ(display_->cellsSentByLastFlush(), 0);
  // What comes next is only the one changed cell: the flush before it wrote nothing.
  std::string next = show(40, 10, "Z");
  EXPECT_EQ(display_->cellsSentByLastFlush(), 1);
  EXPECT_EQ(next.find("Hello"), std::string::npos);
  EXPECT_LT(next.size(), 80u) << next;
}

TEST_F(TextDisplayTest, OnlyChangedCellsAreSent) {
  open();
  show(0, 3, "abcdefghij");
  display_->grid.at(4, 3).ch = 'E';
  display_->grid.at(5, 3).ch = 'F';
  display_->flush();
  EXPECT_EQ(display_->cellsSentByLastFlush(), 2);
  std::string out = pty_.readUntil("EF");
  EXPECT_NE(out.find("EF"), std::string::npos);
  EXPECT_EQ(out.find("abcd"), std::string::npos);
}

TEST_F(TextDisplayTest, CodePageBytesShowAsUnicode) {
  open();
  std::string out = show(0, 0, "\xDA\xC4\xBF Caf\x82 \xB0\xDB", 0x07, "\u2591\u2588");
  EXPECT_NE(out.find("\u250C\u2500\u2510 Caf\u00E9 \u2591\u2588"), std::string::npos);
}

// The map comes from iso.dat: a file that shows two bytes otherwise changes what is sent.
TEST_F(TextDisplayTest, FlushShowsEachByteAsTheCodePageFileSays) {
  KitSearchVariables restore;
  ScratchDirectory work;
  CodePageMap map = CodePageMap::BuiltIn();
  map.set(0x82, 0x00E8, 'E');  // e grave where code page 437 has e acute
  map.set(0xDA, 0x2554, '#');  // a double corner where it has a single one
  writeBytes(work / "iso.dat",
             kitDataFile::Wrap(CodePageMap::kKind, CodePageMap::kVersion, map.Payload()));
  const CurrentDirectory inside(work.path());
  ASSERT_TRUE(CodePageMap::Load());
  struct Case {
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {{"C.UTF-8", "\u2554\u2500\u2510 Caf\u00E8!"}, {"C", "#-+ CafE!"}};
  for (const Case& c : cases) {
    open("xterm-256color", c.locale);
    std::string out = show(0, 0, "\xDA\xC4\xBF Caf\x82!", 0x07, c.expected);
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.locale << ": " << out;
    display_.reset();
  }
  CodePageMap::Use(CodePageMap::BuiltIn());
}

TEST_F(TextDisplayTest, AsciiTerminalGetsStandIns) {
  open("xterm-256color", "C");
  EXPECT_FALSE(display_->utf8());
  std::string out = show(0, 0, "\xDA\xC4\xBF \xB3 Caf\x82!", 0x07, "Cafe!");
  EXPECT_NE(out.find("+-+ | Cafe!"), std::string::npos) << out;
}

TEST_F(TextDisplayTest, SixteenColoursAsColourPairs) {
  open();
  // Yellow (bright brown) on blue: bright foreground 11, background 4 in curses' order.
  std::string out = show(0, 0, "Y", 0x1E);
  EXPECT_NE(out.find("\x1b[93m"), std::string::npos);
  EXPECT_NE(out.find("\x1b[44m"), std::string::npos);
}

TEST_F(TextDisplayTest, EightColourTerminalShowsBrightColoursInBold) {
  open("xterm-color");
  // Yellow is bright brown: brown (curses' yellow, 3) in bold.
  std::string out = show(0, 0, "Y", 0x0E);
  size_t y = out.rfind('Y');
  ASSERT_NE(y, std::string::npos);
  EXPECT_NE(out.rfind("33m", y), std::string::npos) << out;
  EXPECT_NE(out.rfind("1m", y), std::string::npos) << out;
}

TEST_F(TextDisplayTest, CursorIsPlacedAndShownOrHidden) {
  open();
  display_->setCursor(10, 5, false);
  display_->grid.put(0, 0, "a", 0x07);
  display_->flush();
  EXPECT_NE(pty_.readUntil("\x1b[?25l").find("\x1b[?25l"), std::string::npos);
  display_->setCursor(10, 5, true);
  display_->flush();
  // Shown only once it stands at the place (1-based row and column).
  std::string out = pty_.readUntil("\x1b[?25h");
  size_t shown = out.find("\x1b[?25h");
  ASSERT_NE(shown, std::string::npos) << out;
  size_t placed = out.find("\x1b[6;11H");
  EXPECT_NE(placed, std::string::npos) << out;
  EXPECT_LT(placed, shown) << out;
  // A cursor that did not move sends nothing.
  display_->flush();
  EXPECT_EQ(display_->cellsSentByLastFlush(), 0);
  std::string next = show(0, 1, "b");
  EXPECT_EQ(next.find("\x1b[?25"), std::string::npos) << next;
}

// Whether reverse video is on at a position of the output, from the SGR sequences before it.
bool reverseAt(const std::string& out, size_t position) {
  bool reverse = false;
  for (size_t i = out.find("\x1b["); i < position; i = out.find("\x1b[", i + 1)) {
    size_t end = out.find_first_not_of("0123456789;", i + 2);
    if (end == std::string::npos || end >= position || out[end] != 'm') continue;
    std::string parameters = out.substr(i + 2, end - i - 2);
    if (parameters.empty()) reverse = false;
    size_t start = 0;
    while (start <= parameters.size() && !parameters.empty()) {
      size_t semicolon = parameters.find(';', start);
      std::string p = parameters.substr(
          start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
      if (p.empty() || p == "0" || p == "27") reverse = false;
      if (p == "7") reverse = true;
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
  }
  return reverse;
}

TEST_F(TextDisplayTest, MonochromeTerminalShowsHighlightInReverse) {
  open("xterm-mono");
  std::string out = show(0, 0, "R", 0x70);  // black on light grey: a highlighted cell
  out += show(1, 0, "N", 0x07);
  size_t r = out.find('R');
  size_t n = out.find('N');
  ASSERT_NE(r, std::string::npos);
  ASSERT_NE(n, std::string::npos);
  EXPECT_TRUE(reverseAt(out, r)) << out;
  EXPECT_FALSE(reverseAt(out, n)) << out;
}

TEST_F(TextDisplayTest, MonochromeTerminalTellsTheListsCurrentRowsAndHeaderApart) {
  open("xterm-mono");
  // The current row of a list without the focus must differ from the focused current row
  // (bold) and from the header and the other rows (reverse). Letters that no escape holds.
  std::string out = show(0, 0, "x", kitColour::LIST_CURRENT);
  out += show(1, 0, "y", kitColour::LIST_SELECTED);
  out += show(2, 0, "z", kitColour::HEADER);
  size_t focused = out.rfind('x'), unfocused = out.rfind('y'), header = out.rfind('z');
  ASSERT_NE(focused, std::string::npos);
  ASSERT_NE(unfocused, std::string::npos);
  ASSERT_NE(header, std::string::npos);
  EXPECT_TRUE(reverseAt(out, header)) << out;
  EXPECT_FALSE(reverseAt(out, unfocused)) << out;
  EXPECT_FALSE(reverseAt(out, focused)) << out;
  EXPECT_NE(out.rfind("\x1b[1m", focused), std::string::npos) << out;
  // Between the bold x and the y the attributes are reset, and y is not made bold again.
  size_t reset = out.rfind("\x1b[m", unfocused);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_GT(reset, focused) << out;
  EXPECT_EQ(out.substr(reset, unfocused - reset).find("1m"), std::string::npos) << out;
}

TEST_F(TextDisplayTest, KeysAndMouseFromTheTerminal) {
  open();
  pty_.type("\x1b[1;5A");
  InputEvent e = waitForEvent();
  EXPECT_EQ(e.type, InputEvent::KEY);
  EXPECT_EQ(e.key, KEY_UP_ARROW);
  EXPECT_EQ(e.modifiers, MOD_CTRL);
  pty_.type("\x1b[<0;12;7M");
  e = waitForEvent();
  EXPECT_EQ(e.type, InputEvent::MOUSE);
  EXPECT_EQ(e.x, 11);
  EXPECT_EQ(e.y, 6);
  EXPECT_EQ(e.button, 1);
}

TEST_F(TextDisplayTest, MouseOutsideTheGridIsKeptInside) {
  open();
  pty_.type("\x1b[<0;5000;99999999999M");
  InputEvent e = waitForEvent();
  ASSERT_EQ(e.type, InputEvent::MOUSE);
  EXPECT_EQ(e.x, 79);
  EXPECT_EQ(e.y, 23);
}

TEST_F(TextDisplayTest, LoneEscAfterTheEscapeDelay) {
  open();
  pty_.type("\x1b");
  InputEvent e = waitForEvent();
  EXPECT_EQ(e.type, InputEvent::KEY);
  EXPECT_EQ(e.key, KEY_ESCAPE);
}

TEST_F(TextDisplayTest, PollingWithoutWaitKeepsACutSequence) {
  open();
  display_->setEscapeDelay(60 * 1000);  // long enough that only the polls could end it
  pty_.type("\x1b[");
  InputEvent e;
  // However often the kit looks in without waiting, the cut sequence is not taken for Esc.
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(display_->poll(e, 0)) << "poll " << i;
  pty_.type("B");
  e = waitForEvent();
  EXPECT_EQ(e.type, InputEvent::KEY);
  EXPECT_EQ(e.key, KEY_DOWN_ARROW);
}

TEST_F(TextDisplayTest, CtrlCByteIsAnInterrupt) {
  open();
  pty_.type("\x03");
  EXPECT_EQ(waitForEvent().type, InputEvent::INTERRUPT);
}

TEST_F(TextDisplayTest, TerminationSignalsAreInterrupts) {
  open();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    raise(signal);
    EXPECT_EQ(waitForEvent().type, InputEvent::INTERRUPT) << "signal " << signal;
  }
}

TEST_F(TextDisplayTest, ResizeSignalResizesTheGrid) {
  open();
  show(0, 0, "before");
  pty_.resize(100, 30);
  raise(SIGWINCH);
  InputEvent e = waitForEvent();
  ASSERT_EQ(e.type, InputEvent::RESIZE);
  EXPECT_EQ(e.width, 100);
  EXPECT_EQ(e.height, 30);
  EXPECT_EQ(display_->width(), 100);
  EXPECT_EQ(display_->height(), 30);
  // Everything is sent again after a resize, not only what changed.
  display_->grid.put(0, 0, "before", 0x07);
  display_->flush();
  EXPECT_GE(display_->cellsSentByLastFlush(), 100 * 30);
}

TEST_F(TextDisplayTest, SuspendGivesTheScreenBackAndResumeRedraws) {
  open();
  show(0, 0, "screen");
  display_->suspend();
  std::string out = pty_.readUntil("\x1b[?1049l");
  EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos);  // no mouse reports into the shell
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
  termios modes{};
  tcgetattr(pty_.slave(), &modes);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  display_->resume();
  out = pty_.readUntil("screen");
  EXPECT_NE(out.find("\x1b[?1000h"), std::string::npos);
  EXPECT_NE(out.find("screen"), std::string::npos);
  tcgetattr(pty_.slave(), &modes);
  EXPECT_FALSE(modes.c_lflag & ICANON);
}

TEST_F(TextDisplayTest, OnlyOneTerminalAtATime) {
  open();
  EXPECT_THROW(TextDisplay(Terminal::Options{pty_.slave(), pty_.slave(), "xterm-256color"}),
               std::runtime_error);
}

TEST(TextDisplaySetUpTest, UnknownTerminalTypeIsAClearError) {
  Pty pty(80, 24);
  try {
    TextDisplay display(Terminal::Options{pty.slave(), pty.slave(), "no-such-terminal-type"});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-terminal-type"), std::string::npos);
  }
  // The failed set-up left nothing behind: a display can start after it.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_NO_THROW(TextDisplay(Terminal::Options{pty.slave(), pty.slave(), "xterm-256color"}));
  unsetenv("LC_ALL");
}

// Runs the end of the program where an exception cannot be caught, as when it leaves main.
void withoutCatch(const std::function<void()>& end) noexcept { end(); }

// Every way out of the program must leave the terminal as it was: mouse reports off, the
// normal screen back, line mode and echo on.
struct WayOut {
  const char* name;
  std::function<void(TextDisplay*)> end;
  bool signalled;
  int codeOrSignal;
};

TEST(TextDisplayRestoreTest, EveryWayOutRestoresTheTerminal) {
  const WayOut ways[] = {
      {"destructor",
       [](TextDisplay* d) {
         delete d;
         _exit(0);
       },
       false, 0},
      {"exit()", [](TextDisplay*) { std::exit(3); }, false, 3},
      {"exception out of main", [](TextDisplay*) { throw std::runtime_error("uncaught"); }, true,
       SIGABRT},
      {"segmentation fault", [](TextDisplay*) { raise(SIGSEGV); }, true, SIGSEGV},
      {"abort", [](TextDisplay*) { std::abort(); }, true, SIGABRT},
      {"floating point trap", [](TextDisplay*) { raise(SIGFPE); }, true, SIGFPE},
  };
  for (const auto& way : ways) {
    Pty pty(80, 24);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      close(pty.master());
      setenv("LC_ALL", "C.UTF-8", 1);
      auto* display =
          new TextDisplay(Terminal::Options{pty.slave(), pty.slave(), "xterm-256color"});
      display->grid.put(0, 0, "running", 0x1F);
      display->flush();
      withoutCatch([&] { way.end(display); });
      _exit(99);
    }
    pty.closeSlave();
    std::string out = pty.readToEnd();
    int status = 0;
    waitpid(child, &status, 0);
    SCOPED_TRACE(way.name);
    if (way.signalled) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), way.codeOrSignal);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), way.codeOrSignal);
    }
    size_t running = out.find("running");
    ASSERT_NE(running, std::string::npos);
    EXPECT_NE(out.find("\x1b[?1000l", running), std::string::npos) << "mouse left on";
    EXPECT_NE(out.find("\x1b[?1049l", running), std::string::npos) << "alternate screen left on";
    termios modes{};
    ASSERT_EQ(tcgetattr(pty.master(), &modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON) << "line mode left off";
    EXPECT_TRUE(modes.c_lflag & ECHO) << "echo left off";
  }
}

}  // namespace
