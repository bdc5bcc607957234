// The graphics display's input: SDL's key, text, mouse and window events turned into the
// kit's InputEvents in the form the text display gives them (keys as code page 437 bytes or
// the kit's key codes, Alt+letter as the letter with MOD_ALT, Ctrl+letter as its control
// code, mouse positions in cells, motion only while a button is held). Kept apart from the
// window so that it is tested by feeding it SDL events.
#pragma once

#include <SDL.h>

#include <deque>

#include "kit/display/UI_DISPLAY.h"

class GraphicsInput {
 public:
  GraphicsInput(int cellWidth, int cellHeight) : cellWidth_(cellWidth), cellHeight_(cellHeight) {}

  // The grid's size in cells, to keep mouse positions on it.
  void setGridSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
  }
  // Takes one SDL event; what it means lands in the queue (an interrupt at its front).
  void take(const SDL_Event& event);
  bool next(InputEvent& event);
  bool empty() const { return events_.empty(); }
  void pushInterrupt();
  void push(const InputEvent& event) { events_.push_back(event); }

 private:
  void takeKey(const SDL_KeyboardEvent& key);
  void takeText(const char* utf8);
  void pushKey(int key, unsigned modifiers);
  void pushMouse(int px, int py, int button, InputEvent::MouseAction action, unsigned modifiers);

  int cellWidth_;
  int cellHeight_;
  int columns_ = 80;
  int rows_ = 25;
  unsigned buttonsHeld_ = 0;
  int mouseX_ = 0;
  int mouseY_ = 0;
  int lastCellX_ = -1;
  int lastCellY_ = -1;
  // A key that sent its own event (Alt or Ctrl held) must not come again as text.
  bool textTaken_ = false;
  std::deque<InputEvent> events_;
};
