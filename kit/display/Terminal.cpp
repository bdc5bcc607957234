// Terminal set-up and restore for the text display. Curses does the output and the tty modes;
// input bytes are read by the display itself (keypad off), so the parser sees what the
// terminal sent and can be tested from strings.
#include "kit/display/Terminal.h"

#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>

namespace {

constexpr char kMouseOn[] = "\033[?1000h\033[?1002h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1002l\033[?1000l";

constexpr int kInterruptSignals[] = {SIGINT, SIGHUP, SIGTERM};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// What a signal handler may touch: plain data and file descriptors, nothing of curses.
int signalPipe[2] = {-1, -1};
int emergencyFd = -1;
struct termios emergencyModes;
char emergencyBytes[512];
size_t emergencyLength = 0;
std::atomic<bool> emergencyArmed{false};

Terminal* liveTerminal = nullptr;
bool exitHookInstalled = false;
std::terminate_handler previousTerminate = nullptr;

struct sigaction previousInterrupt[3];
struct sigaction previousCrash[4];
struct sigaction previousResize;

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void notify(char what) {
  int saved = errno;
  if (signalPipe[1] >= 0) {
    ssize_t ignored = ::write(signalPipe[1], &what, 1);
    (void)ignored;  // a full pipe already holds a wake-up
  }
  errno = saved;
}

void onResize(int) { notify('W'); }
void onInterrupt(int) { notify('I'); }

// Puts the tty back with plain writes and tcsetattr, both safe in a signal handler: the
// crash may have happened inside curses.
void emergencyRestore() {
  if (!emergencyArmed.exchange(false)) return;
  writeAll(emergencyFd, emergencyBytes, emergencyLength);
  tcsetattr(emergencyFd, TCSANOW, &emergencyModes);
}

void onCrash(int signal) {
  emergencyRestore();
  // The handler was installed with SA_RESETHAND: the default action (a core dump) follows.
  raise(signal);
}

void restoreAtExit() {
  if (liveTerminal) liveTerminal->restore();
}

void restoreOnTerminate() {
  if (liveTerminal) liveTerminal->restore();
  if (previousTerminate) previousTerminate();
  std::abort();
}

void appendCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  size_t n = std::strlen(value);
  if (emergencyLength + n > sizeof emergencyBytes) return;
  std::memcpy(emergencyBytes + emergencyLength, value, n);
  emergencyLength += n;
}

bool hasCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

}  // namespace

// Curses' screen over copies of the two descriptors, so that closing its streams leaves the
// caller's descriptors open.
struct Terminal::Screen {
  SCREEN* screen = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  Screen(int inputFd, int outputFd, const char* termType)
      : in(openCopy(inputFd, "r")), out(openCopy(outputFd, "w")) {
    if (in && out) screen = newterm(termType, out, in);
  }
  ~Screen() {
    if (screen) delscreen(screen);
    if (out) fclose(out);
    if (in) fclose(in);
  }
  static FILE* openCopy(int fd, const char* mode) {
    int copy = dup(fd);
    if (copy < 0) return nullptr;
    FILE* stream = fdopen(copy, mode);
    if (!stream) ::close(copy);
    return stream;
  }
};

Terminal::Terminal(const Options& options)
    : inputFd_(options.inputFd), outputFd_(options.outputFd) {
  if (liveTerminal) throw std::runtime_error("the terminal is already in use");
  // Only the character type: the numeric locale would change the decimal point of every
  // number the program formats.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  if (pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("cannot make the signal pipe: ") + std::strerror(errno));

  int modesFd = isatty(outputFd_) ? outputFd_ : inputFd_;
  emergencyFd = modesFd;
  bool haveModes = tcgetattr(modesFd, &emergencyModes) == 0;

  // Ours go in before curses starts: it leaves a signal alone that already has a handler.
  installSignalHandlers();

  screen_ = std::make_unique<Screen>(inputFd_, outputFd_,
                                     options.termType.empty() ? nullptr : options.termType.c_str());
  if (!screen_->screen) {
    screen_.reset();
    removeSignalHandlers();
    const char* term = options.termType.empty() ? std::getenv("TERM") : options.termType.c_str();
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (term ? term : "") +
                             "\"");
  }
  set_term(screen_->screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    colours_ = COLORS;
    colourPairs_ = COLOR_PAIRS;
  }
  width_ = COLS;
  height_ = LINES;
  updateSize();

  // Mouse reports only where the terminal description knows a mouse; the Linux console
  // shows the sequences as text.
  mouse_ = hasCapability("kmous");
  prepareEmergencyRestore();
  emergencyArmed = haveModes;

  liveTerminal = this;
  if (!exitHookInstalled) {
    std::atexit(restoreAtExit);
    exitHookInstalled = true;
  }
  previousTerminate = std::set_terminate(restoreOnTerminate);

  // The alternate screen and the cleared page go out before the mouse is switched on.
  refresh();
  if (mouse_) writeAll(outputFd_, kMouseOn, sizeof kMouseOn - 1);
}

Terminal::~Terminal() {
  restore();
  screen_.reset();
}

void Terminal::prepareEmergencyRestore() {
  emergencyLength = 0;
  if (mouse_) {
    std::memcpy(emergencyBytes, kMouseOff, sizeof kMouseOff - 1);
    emergencyLength = sizeof kMouseOff - 1;
  }
  appendCapability("sgr0");
  appendCapability("cnorm");
  appendCapability("rmcup");
}

void Terminal::installSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = onInterrupt;
  for (size_t i = 0; i < std::size(kInterruptSignals); ++i)
    sigaction(kInterruptSignals[i], &action, &previousInterrupt[i]);
  action.sa_handler = onResize;
  sigaction(SIGWINCH, &action, &previousResize);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  action.sa_handler = onCrash;
  for (size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &action, &previousCrash[i]);
}

void Terminal::removeSignalHandlers() {
  for (size_t i = 0; i < std::size(kInterruptSignals); ++i)
    sigaction(kInterruptSignals[i], &previousInterrupt[i], nullptr);
  sigaction(SIGWINCH, &previousResize, nullptr);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &previousCrash[i], nullptr);
  for (int& fd : signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int Terminal::signalFd() const { return signalPipe[0]; }

Terminal::Signals Terminal::takeSignals() {
  Signals signals;
  char buffer[64];
  ssize_t n;
  while (signalPipe[0] >= 0 && (n = ::read(signalPipe[0], buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'W') signals.resize = true;
      if (buffer[i] == 'I') signals.interrupt = true;
    }
  }
  return signals;
}

bool Terminal::updateSize() {
  struct winsize size {};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) != 0 && ioctl(inputFd_, TIOCGWINSZ, &size) != 0)
    return false;
  if (size.ws_col == 0 || size.ws_row == 0) return false;
  if (size.ws_col == width_ && size.ws_row == height_) return false;
  width_ = size.ws_col;
  height_ = size.ws_row;
  if (!restored_) resizeterm(height_, width_);
  return true;
}

// Curses writes the terminal's bell; frequency and duration cannot be chosen on a terminal.
void Terminal::ringBell() {
  if (!restored_ && !suspended_) beep();
}

// A terminal without an alternate screen (vt100 and its kind) keeps what the program drew
// when curses lets go, and the shell would write over the window's bottom border: the screen
// is cleared first, and curses leaves the cursor on the bottom line.
void Terminal::clearWithoutAlternateScreen() {
  if (hasCapability("rmcup")) return;
  clear();
  refresh();
}

void Terminal::suspend() {
  if (restored_ || suspended_) return;
  if (mouse_) writeAll(outputFd_, kMouseOff, sizeof kMouseOff - 1);
  clearWithoutAlternateScreen();
  endwin();
  suspended_ = true;
}

void Terminal::resume() {
  if (restored_ || !suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  clearok(curscr, TRUE);
  refresh();
  if (mouse_) writeAll(outputFd_, kMouseOn, sizeof kMouseOn - 1);
}

void Terminal::restore() {
  if (restored_) return;
  restored_ = true;
  emergencyArmed = false;
  if (!suspended_) {
    if (mouse_) writeAll(outputFd_, kMouseOff, sizeof kMouseOff - 1);
    clearWithoutAlternateScreen();
    endwin();
  }
  if (liveTerminal == this) {
    liveTerminal = nullptr;
    std::set_terminate(previousTerminate);
  }
  removeSignalHandlers();
}
