// The text display: the kit's cell grid on a terminal. It keeps the grid it last sent and
// writes only the cells that changed, each code page 437 byte as its Unicode character (or
// its ASCII stand-in where the terminal is not UTF-8), and turns the terminal's bytes and
// signals into InputEvents.
#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include "kit/display/Terminal.h"
#include "kit/display/TerminalInput.h"
#include "kit/display/UI_DISPLAY.h"

// The kit's factory for the text display (also declared with the kit's display choice);
// NULL, after a message on standard error, when the terminal cannot be used.
UI_DISPLAY* createTextDisplay();

class TextDisplay : public UI_DISPLAY {
 public:
  // Throws std::runtime_error when the terminal cannot be set up.
  explicit TextDisplay(const Terminal::Options& options = {});
  ~TextDisplay() override;

  void flush() override;
  bool poll(InputEvent& event, int timeoutMs) override;
  void setCursor(int x, int y, bool visible) override;
  void beep(unsigned frequencyHz, unsigned durationMs) override;
  void suspend() override;
  void resume() override;

  // How many cells the last flush sent; 0 when nothing had changed.
  int cellsSentByLastFlush() const { return cellsSent_; }
  bool utf8() const { return terminal_.utf8(); }

  // How long the rest of an escape sequence may take before a lone Esc counts as the key.
  static constexpr int kEscapeDelayMs = 50;
  void setEscapeDelay(int milliseconds) { escapeDelayMs_ = milliseconds < 0 ? 0 : milliseconds; }

 private:
  struct Rendition {
    unsigned attributes;
    short pair;
  };
  Rendition renditionOf(const Cell& cell);
  short pairFor(int foreground, int background);
  void takeSignals();
  void readInput();
  void sizeChanged();

  Terminal terminal_;
  TerminalInput input_;
  CellGrid sent_;
  bool redrawAll_ = true;
  std::deque<InputEvent> platformEvents_;
  std::vector<short> pairs_;
  int nextPair_ = 1;
  wchar_t glyphs_[256];
  int cursorX_ = 0;
  int cursorY_ = 0;
  bool cursorVisible_ = false;
  int sentCursorX_ = -1;
  int sentCursorY_ = -1;
  int sentCursorVisible_ = -1;
  int cellsSent_ = 0;
  int escapeDelayMs_ = kEscapeDelayMs;
  bool inputClosed_ = false;
  std::chrono::steady_clock::time_point lastInput_{};
};
