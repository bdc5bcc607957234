// The headless display of the tests: the cell grid in memory, scripted input (keys, text,
// mouse, resize, interrupt), the screen as lines of text, and counters of flushes and beeps.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kit/display/UI_DISPLAY.h"

class HeadlessDisplay : public UI_DISPLAY {
 public:
  explicit HeadlessDisplay(int width = 80, int height = 25);

  void flush() override;
  // Hands out the scripted input in order. When the script is empty the idle hook runs (a
  // test may add input there or look at the screen); when it is still empty, an INTERRUPT
  // ends the program's loop unless endWhenIdle is false, in which case poll answers false.
  bool poll(InputEvent& event, int timeoutMs) override;
  void setCursor(int x, int y, bool visible) override;
  void beep(unsigned frequencyHz, unsigned durationMs) override;
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  void showConsoleReport(const std::string& text) override;
  // Only scripted input is read ahead; the idle hook and the final interrupt wait until the
  // queue has run empty.
  bool inputMayBeWaiting() override { return !input.empty(); }

  // Script.
  void pushKey(int key, unsigned modifiers = MOD_NONE);
  void pushText(const std::string& text);  // one KEY per byte
  void pushMouse(int x, int y, int button = 1, InputEvent::MouseAction action = InputEvent::PRESS);
  void pushResize(int width, int height);
  void pushInterrupt();
  void push(const InputEvent& event) { input.push_back(event); }
  bool scriptEmpty() const { return input.empty(); }

  // What the screen shows since the last flush: one string per row, trailing blanks cut.
  std::vector<std::string> screenLines() const;
  std::string screenText() const;  // the lines joined with '\n'
  // The row of the flushed screen that holds the text, -1 when none does.
  int findLine(const std::string& text) const;
  const CellGrid& screen() const { return shown; }

  std::function<void(HeadlessDisplay&)> onIdle;
  bool endWhenIdle = true;
  int flushes = 0;
  int beeps = 0;
  unsigned lastBeepFrequency = 0, lastBeepDuration = 0;
  int suspends = 0, resumes = 0;
  int cursorX = 0, cursorY = 0;
  bool cursorVisible = false;
  std::vector<std::string> consoleReports;
  std::deque<InputEvent> input;

 private:
  CellGrid shown;
  bool idleRunning_ = false;
};
