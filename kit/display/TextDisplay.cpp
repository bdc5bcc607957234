// The text display on a terminal: sends the cells that changed since the last flush through
// curses, with the PC's sixteen colours as colour pairs (or attributes alone on a monochrome
// terminal), and waits on the terminal and the signal pipe for input.
#include "kit/display/TextDisplay.h"

#include <curses.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <exception>

#include "kit/display/CodePage437.h"

namespace {

// The PC's colour order (blue is 1, red 4) against curses' (red is 1, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Brightness of a PC colour as the VGA palette shows it, to pick the highlighted cells on a
// monochrome terminal.
int brightness(int colour) {
  int intensity = (colour & 8) ? 0x55 : 0;
  int red = ((colour & 4) ? 0xAA : 0) + intensity;
  int green = ((colour & 2) ? (colour == PC_BROWN ? 0x55 : 0xAA) : 0) + intensity;
  int blue = ((colour & 1) ? 0xAA : 0) + intensity;
  return 30 * red + 59 * green + 11 * blue;
}

}  // namespace

UI_DISPLAY* createTextDisplay() {
  try {
    return new TextDisplay();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "The text display cannot start: %s.\n", e.what());
    return nullptr;
  }
}

TextDisplay::TextDisplay(const Terminal::Options& options)
    : terminal_(options), input_(terminal_.utf8()), pairs_(256, -1) {
  for (int b = 0; b < 256; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    char32_t cp = CodePage437::toUnicode(byte);
    // A character the locale cannot show in one cell would shift the rest of the row.
    bool usable = terminal_.utf8() && cp != 0 && wcwidth(static_cast<wchar_t>(cp)) == 1;
    glyphs_[b] =
        usable ? static_cast<wchar_t>(cp) : static_cast<wchar_t>(CodePage437::toAscii(byte));
  }
  grid.resize(terminal_.width(), terminal_.height());
  sent_.resize(grid.width(), grid.height());
}

TextDisplay::~TextDisplay() = default;

short TextDisplay::pairFor(int foreground, int background) {
  int index = foreground + 16 * background;
  if (pairs_[index] >= 0) return pairs_[index];
  short pair = 0;
  if (nextPair_ < terminal_.colourPairs() && nextPair_ <= 256) {
    bool bright = terminal_.colourCount() >= 16;
    short fg = kCursesColour[foreground & 7] + ((bright && (foreground & 8)) ? 8 : 0);
    short bg = kCursesColour[background & 7] + ((bright && (background & 8)) ? 8 : 0);
    pair = static_cast<short>(nextPair_++);
    init_pair(pair, fg, bg);
  }
  // Out of pairs: the terminal's default colours rather than nothing.
  pairs_[index] = pair;
  return pair;
}

TextDisplay::Rendition TextDisplay::renditionOf(const Cell& cell) {
  attr_t attributes = A_NORMAL;
  if (cell.attr & ATTR_BOLD) attributes |= A_BOLD;
  if (cell.attr & ATTR_UNDERLINE) attributes |= A_UNDERLINE;
  bool reverse = cell.attr & ATTR_REVERSE;
  int foreground = cell.colour & 0x0F;
  int background = cell.colour >> 4;
  short pair = 0;
  if (terminal_.hasColours()) {
    if (terminal_.colourCount() >= 16) {
      pair = pairFor(foreground, background);
    } else {
      // Eight colours: the bright half of the palette is the dark half in bold; a bright
      // background has no stand-in.
      pair = pairFor(foreground & 7, background & 7);
      if (foreground & 8) attributes |= A_BOLD;
    }
  } else {
    // Monochrome: a cell lighter behind than in front is highlighted, so it is shown in reverse.
    bool highlighted = brightness(background) > brightness(foreground);
    if (highlighted)
      reverse = !reverse;
    else if (foreground & 8)
      attributes |= A_BOLD;
  }
  if (reverse) attributes |= A_REVERSE;
  return {static_cast<unsigned>(attributes), pair};
}

void TextDisplay::flush() {
  cellsSent_ = 0;
  if (terminal_.suspended()) return;
  if (sent_.width() != grid.width() || sent_.height() != grid.height()) {
    sent_.resize(grid.width(), grid.height());
    redrawAll_ = true;
  }
  int width = std::min(grid.width(), terminal_.width());
  int height = std::min(grid.height(), terminal_.height());
  std::vector<cchar_t> run(static_cast<size_t>(std::max(width, 1)));
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      if (!redrawAll_ && grid.at(x, y) == sent_.at(x, y)) {
        ++x;
        continue;
      }
      int start = x;
      size_t n = 0;
      while (x < width && (redrawAll_ || !(grid.at(x, y) == sent_.at(x, y)))) {
        const Cell& cell = grid.at(x, y);
        Rendition rendition = renditionOf(cell);
        wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
        setcchar(&run[n++], text, rendition.attributes, rendition.pair, nullptr);
        sent_.at(x, y) = cell;
        ++x;
      }
      mvwadd_wchnstr(stdscr, y, start, run.data(), static_cast<int>(n));
      cellsSent_ += static_cast<int>(n);
    }
  }
  bool cursorInside = cursorX_ >= 0 && cursorY_ >= 0 && cursorX_ < width && cursorY_ < height;
  bool visible = cursorVisible_ && cursorInside;
  bool cursorChanged = (visible ? 1 : 0) != sentCursorVisible_ ||
                       (visible && (cursorX_ != sentCursorX_ || cursorY_ != sentCursorY_));
  if (redrawAll_) clearok(curscr, TRUE);
  redrawAll_ = false;
  // An unchanged grid and cursor send nothing at all.
  if (!cursorChanged && cellsSent_ == 0) return;
  // Curses shows or hides the cursor at once: hidden before the cells are drawn, shown only
  // once it stands where it belongs.
  bool showOrHide = (visible ? 1 : 0) != sentCursorVisible_;
  if (showOrHide && !visible) curs_set(0);
  if (visible) wmove(stdscr, cursorY_, cursorX_);
  wnoutrefresh(stdscr);
  doupdate();
  if (showOrHide && visible) curs_set(1);
  sentCursorVisible_ = visible ? 1 : 0;
  sentCursorX_ = cursorX_;
  sentCursorY_ = cursorY_;
}

void TextDisplay::setCursor(int x, int y, bool visible) {
  cursorX_ = x;
  cursorY_ = y;
  cursorVisible_ = visible;
}

// The terminal's bell has one pitch and one length; the frequency and duration the kit asks
// for cannot be honoured.
void TextDisplay::beep(unsigned, unsigned) { terminal_.ringBell(); }

void TextDisplay::suspend() { terminal_.suspend(); }

void TextDisplay::resume() {
  if (!terminal_.suspended()) return;
  terminal_.resume();
  redrawAll_ = true;
  // The terminal may have been resized while the shell had it.
  if (terminal_.updateSize()) sizeChanged();
  flush();
}

void TextDisplay::sizeChanged() {
  grid.resize(terminal_.width(), terminal_.height());
  sent_.resize(grid.width(), grid.height());
  redrawAll_ = true;
  platformEvents_.push_back(InputEvent::Resize(grid.width(), grid.height()));
}

void TextDisplay::takeSignals() {
  Terminal::Signals signals = terminal_.takeSignals();
  if (signals.interrupt) {
    platformEvents_.push_front(InputEvent::Interrupt());
  }
  if (signals.resize) {
    if (terminal_.updateSize()) {
      sizeChanged();
    } else {
      // Same size again (a resize and back): the terminal may still have lost what it showed.
      redrawAll_ = true;
    }
  }
}

void TextDisplay::readInput() {
  char buffer[4096];
  ssize_t n = ::read(terminal_.inputFd(), buffer, sizeof buffer);
  if (n > 0) {
    input_.feed(std::string_view(buffer, static_cast<size_t>(n)));
    lastInput_ = std::chrono::steady_clock::now();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The terminal has gone (end of input or a hang-up): nobody can answer the program any more.
  inputClosed_ = true;
  platformEvents_.push_back(InputEvent::Interrupt());
}

bool TextDisplay::poll(InputEvent& event, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    takeSignals();
    if (!platformEvents_.empty()) {
      event = platformEvents_.front();
      platformEvents_.pop_front();
      return true;
    }
    if (input_.next(event)) {
      if (event.type == InputEvent::MOUSE) {
        // A report from before a resize (or a forged one) must not point outside the grid.
        event.x = std::clamp(event.x, 0, std::max(grid.width() - 1, 0));
        event.y = std::clamp(event.y, 0, std::max(grid.height() - 1, 0));
      }
      return true;
    }

    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    // A sequence cut short waits for its rest until the escape delay after its last byte,
    // however short the timeouts the caller polls with.
    bool escapePending = input_.pending();
    int escapeLeft = 0;
    if (escapePending) {
      long long since =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput_).count();
      escapeLeft = since >= escapeDelayMs_ ? 0 : escapeDelayMs_ - static_cast<int>(since);
      if (escapeLeft == 0) {
        input_.noMoreBytes();
        continue;
      }
      if (wait < 0 || wait > escapeLeft) wait = escapeLeft;
    }

    pollfd fds[2] = {{terminal_.signalFd(), POLLIN, 0}, {terminal_.inputFd(), POLLIN, 0}};
    int count = inputClosed_ ? 1 : 2;
    int ready = ::poll(fds, static_cast<nfds_t>(count), wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready == 0) {
      if (escapePending && wait == escapeLeft) continue;  // the escape delay is over
      if (timeoutMs >= 0 && Clock::now() >= deadline) return false;
      continue;
    }
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readInput();
  }
}
