// A small program over the text display alone, for the terminal tests: it draws a framed
// window, echoes each event it gets on the status row, collects typed text in a field and
// ends on an interrupt (Ctrl-C or a termination signal).
#include <cstdio>
#include <memory>
#include <string>

#include "kit/display/TextDisplay.h"

namespace {

// Null means the key has no fixed name; describe() then tries the function keys, the printable
// characters and at last the bare number.
const char* keyName(int key) {
  switch (key) {
    case KEY_UP_ARROW: return "Up";
    case KEY_DOWN_ARROW: return "Down";
    case KEY_LEFT_ARROW: return "Left";
    case KEY_RIGHT_ARROW: return "Right";
    case KEY_PAGE_UP: return "PgUp";
    case KEY_PAGE_DOWN: return "PgDn";
    case KEY_HOME_KEY: return "Home";
    case KEY_END_KEY: return "End";
    case KEY_INSERT: return "Insert";
    case KEY_DELETE_KEY: return "Delete";
    case KEY_BACKTAB: return "BackTab";
    case KEY_TAB: return "Tab";
    case KEY_ENTER: return "Enter";
    case KEY_ESCAPE: return "Esc";
    case KEY_BACKSPACE: return "Backspace";
    default: return nullptr;
  }
}

// The terminal tests look for this text after "Last: ", so its wording and the modifier order
// Ctrl, Alt, Shift are fixed. Shift with KEY_BACKTAB gives "key Shift+BackTab".
std::string describe(const InputEvent& e) {
  std::string modifiers;
  if (e.modifiers & MOD_CTRL) modifiers += "Ctrl+";
  if (e.modifiers & MOD_ALT) modifiers += "Alt+";
  if (e.modifiers & MOD_SHIFT) modifiers += "Shift+";
  switch (e.type) {
    case InputEvent::KEY: {
      if (const char* name = keyName(e.key)) return "key " + modifiers + name;
      // Relies on the twelve function keys having consecutive codes: KEY_F1 + 4 shows as "F5".
      if (e.key >= KEY_F1 && e.key < KEY_F1 + 12)
        return "key " + modifiers + "F" + std::to_string(e.key - KEY_F1 + 1);
      if (e.key >= 32 && e.key < 256)
        return "key " + modifiers + std::string(1, static_cast<char>(e.key));
      return "key " + modifiers + "#" + std::to_string(e.key);
    }
    case InputEvent::MOUSE: {
      // Indexed by e.action, so the order here must follow the numbering of the mouse actions.
      static const char* actions[] = {"press", "release", "move", "wheel-up", "wheel-down"};
      return std::string("mouse ") + actions[e.action] + " " + std::to_string(e.button) + " at " +
             std::to_string(e.x) + "," + std::to_string(e.y);
    }
    case InputEvent::RESIZE:
      return "resize " + std::to_string(e.width) + "x" + std::to_string(e.height);
    default: return "other";
  }
}

// Repaints the whole grid from the current size, so a resize or a shorter status leaves nothing
// old behind. It only fills the grid and sets the cursor; the caller flushes afterwards.
void draw(UI_DISPLAY& d, const std::string& field, const std::string& status) {
  const std::uint8_t frame = 0x1F, text = 0x1E, input = 0x70;
  int w = d.width(), h = d.height();
  d.grid.fill(0, 0, w, h, Cell{' ', frame, 0});
  // The characters are code page bytes, not Unicode: 0xCD is the double horizontal line and 0xBA
  // the double vertical one. Both loops leave out the corners, which get their own bytes below.
  for (int x = 1; x < w - 1; ++x) {
    d.grid.at(x, 0) = Cell{0xCD, frame, 0};
    d.grid.at(x, h - 1) = Cell{0xCD, frame, 0};
  }
  for (int y = 1; y < h - 1; ++y) {
    d.grid.at(0, y) = Cell{0xBA, frame, 0};
    d.grid.at(w - 1, y) = Cell{0xBA, frame, 0};
  }
  d.grid.at(0, 0) = Cell{0xC9, frame, 0};
  d.grid.at(w - 1, 0) = Cell{0xBB, frame, 0};
  d.grid.at(0, h - 1) = Cell{0xC8, frame, 0};
  d.grid.at(w - 1, h - 1) = Cell{0xBC, frame, 0};
  d.grid.put(2, 0, " Echo Caf\x82 ", text);
  d.grid.put(2, 2, "Size " + std::to_string(w) + "x" + std::to_string(h), text);
  d.grid.put(2, 4, "Field:", text);
  // The input colour is laid over all 30 cells first, so the field shows its full width even when
  // empty and a deleted letter disappears.
  d.grid.fill(9, 4, 30, 1, Cell{' ', input, 0});
  d.grid.put(9, 4, field, input, 0, 30);
  d.grid.put(2, 6, "Last: " + status, text, 0, w - 4);
  // One byte of the field takes one cell, so after "abc" the cursor stands in column 12.
  d.setCursor(9 + static_cast<int>(field.size()), 4, true);
}

}  // namespace

int main() {
  std::unique_ptr<UI_DISPLAY> display(createTextDisplay());
  if (!display) return 2;
  std::string field, status = "none";
  draw(*display, field, status);
  display->flush();
  for (;;) {
    InputEvent event;
    // A poll that brings no event goes round again without redrawing, so the last status stays on
    // the screen.
    if (!display->poll(event, -1)) continue;
    if (event.type == InputEvent::INTERRUPT) break;
    bool key = event.type == InputEvent::KEY;
    // Keys with a modifier are reported but not typed: Alt+x changes the status line and leaves
    // the field as it was.
    if (key && event.key >= 32 && event.key < 256 && event.modifiers == MOD_NONE)
      field += static_cast<char>(event.key);
    if (key && event.key == KEY_BACKSPACE && !field.empty()) field.pop_back();
    status = describe(event);
    draw(*display, field, status);
    display->flush();
  }
  // The display is destroyed before printing, so that the line lands on the shell's screen and not
  // on the drawn one.
  display.reset();
  std::printf("echo ended\n");
  return 0;
}
