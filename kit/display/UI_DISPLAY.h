// The display interface that every display of the kit implements: the text display on
// ncurses, the graphics display and the headless display of the tests. Window objects draw
// into the display's cell grid; the display sends the cells that changed since the last
// flush and turns the platform's input into InputEvents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One character cell: a code page 437 byte, a colour (foreground in the low four bits,
// background in the high four, the PC's sixteen colours), attribute bits, and the logical
// font of the object that drew it (an index into the display's font table), so that the
// graphics display can draw a run of text in the font its object asked for.
struct Cell {
  unsigned char ch = ' ';
  std::uint8_t colour = 0x07;
  std::uint8_t attr = 0;
  std::uint8_t font = 0;
  bool operator==(const Cell&) const = default;
};

enum CellAttr : std::uint8_t {
  ATTR_NONE = 0,
  ATTR_BOLD = 0x01,
  ATTR_REVERSE = 0x02,
  ATTR_UNDERLINE = 0x04,
  // The face of a button: the graphics display draws it raised (a bevel), the text display
  // as the plain cell.
  ATTR_RAISED = 0x08,
};

// The PC colours, as the colour nibbles use them.
enum PcColour : std::uint8_t {
  PC_BLACK,
  PC_BLUE,
  PC_GREEN,
  PC_CYAN,
  PC_RED,
  PC_MAGENTA,
  PC_BROWN,
  PC_LIGHTGRAY,
  PC_DARKGRAY,
  PC_LIGHTBLUE,
  PC_LIGHTGREEN,
  PC_LIGHTCYAN,
  PC_LIGHTRED,
  PC_LIGHTMAGENTA,
  PC_YELLOW,
  PC_WHITE,
};

class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int width, int height) { resize(width, height); }
  void resize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    cells_.assign(static_cast<size_t>(width_) * height_, Cell{});
  }
  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Cell& at(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
  const Cell& at(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
  // Writes text from (x, y) to the right, cut at the grid's edge (and at maxWidth when >= 0).
  void put(int x, int y, const std::string& text, std::uint8_t colour, std::uint8_t attr = 0,
           int maxWidth = -1) {
    if (y < 0 || y >= height_) return;
    int n = static_cast<int>(text.size());
    if (maxWidth >= 0 && n > maxWidth) n = maxWidth;
    for (int i = 0; i < n; ++i)
      if (contains(x + i, y))
        at(x + i, y) = Cell{static_cast<unsigned char>(text[i]), colour, attr};
  }
  void fill(int x, int y, int width, int height, Cell cell) {
    for (int row = y; row < y + height; ++row)
      for (int column = x; column < x + width; ++column)
        if (contains(column, row)) at(column, row) = cell;
  }
  bool operator==(const CellGrid&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
};

// Keys: a printable key is its code page 437 byte (32-255); control keys are below 32 as
// their ASCII codes (Tab 9, Enter 13, Esc 27, Backspace 8); the keys below have codes of their own.
enum KitKey : int {
  KEY_NONE = 0,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_ESCAPE = 27,
  KEY_BACKSPACE = 8,
  KEY_UP_ARROW = 0x100,
  KEY_DOWN_ARROW,
  KEY_LEFT_ARROW,
  KEY_RIGHT_ARROW,
  KEY_PAGE_UP,
  KEY_PAGE_DOWN,
  KEY_HOME_KEY,
  KEY_END_KEY,
  KEY_INSERT,
  KEY_DELETE_KEY,
  KEY_BACKTAB,
  KEY_F1 = 0x140,  // KEY_F1 + n - 1 is Fn, up to F12
};

enum KitModifier : unsigned {
  MOD_NONE = 0,
  MOD_SHIFT = 0x1,
  MOD_CTRL = 0x2,
  MOD_ALT = 0x4,
};

// One input event from the platform.
struct InputEvent {
  enum Type {
    NONE,
    KEY,        // key, modifiers
    MOUSE,      // x, y (cells), button (1 left, 2 middle, 3 right), action
    RESIZE,     // width, height: the grid has been resized, everything must be drawn again
    INTERRUPT,  // Ctrl-C, Ctrl-Break, SIGINT, SIGHUP, SIGTERM: the program must end
    CLOSE,      // the user closed the desktop window: a request to end, which may be refused
  };
  enum MouseAction { PRESS, RELEASE, MOVE, WHEEL_UP, WHEEL_DOWN };
  Type type = NONE;
  int key = KEY_NONE;
  unsigned modifiers = MOD_NONE;
  int x = 0;
  int y = 0;
  int button = 0;
  MouseAction action = PRESS;
  int width = 0;
  int height = 0;
  // When the input came, in milliseconds of the kit's clock; 0 until the event manager (or a
  // display that knows better) stamps it.
  std::int64_t time = 0;

  // The events every display makes alike, each with the fields its type carries.
  static InputEvent Key(int key, unsigned modifiers) {
    InputEvent event;
    event.type = KEY;
    event.key = key;
    event.modifiers = modifiers;
    return event;
  }
  static InputEvent Resize(int width, int height) {
    InputEvent event;
    event.type = RESIZE;
    event.width = width;
    event.height = height;
    return event;
  }
  static InputEvent Interrupt() {
    InputEvent event;
    event.type = INTERRUPT;
    return event;
  }
};

// A key that types its character into a field: a printable byte without Alt or Ctrl (Shift
// is part of the character). 127 is not one: terminals send it for Backspace.
inline bool TypesCharacter(const InputEvent& input) {
  return !(input.modifiers & (MOD_ALT | MOD_CTRL)) && input.key >= 32 && input.key <= 255 &&
         input.key != 127;
}

// One entry of the display's table of logical fonts: the bitmap font it draws with and the
// font's cell size in pixels. Only the graphics display draws with it; the text display keeps
// the table so that the program can set it in either mode.
struct LogicalFont {
  int font = 0;
  int cellWidth = 8;
  int cellHeight = 16;
};

class UI_DISPLAY {
 public:
  virtual ~UI_DISPLAY() = default;
  // Logical fonts 0 to 9 (system, dialog, small, fixed, ...); logical font 3, the fixed font
  // of lists and fields, starts on bitmap font 2.
  static constexpr int FONT_TABLE_SIZE = 10;
  LogicalFont fontTable[FONT_TABLE_SIZE] = {{0, 8, 16}, {0, 8, 16}, {1, 8, 16}, {2, 8, 16}};
  // The grid the kit draws into; its size is the screen's.
  CellGrid grid;
  // Sends the cells that changed since the last flush (and the cursor) to the screen.
  virtual void flush() = 0;
  // Waits up to timeoutMs (negative: for ever) for input; false when none came.
  virtual bool poll(InputEvent& event, int timeoutMs) = 0;
  // Where the text cursor stands; invisible when visible is false.
  virtual void setCursor(int x, int y, bool visible) = 0;
  virtual void beep(unsigned frequencyHz, unsigned durationMs) = 0;
  // Gives the screen back to the terminal (for a console report) and takes it again.
  virtual void suspend() {}
  virtual void resume() {}
  virtual bool isText() const { return true; }
  // Whether input may be waiting, so that the event manager reads ahead (poll with timeout 0)
  // while events are queued: an interrupt must overtake queued events.
  virtual bool inputMayBeWaiting() { return true; }
  // Shows a console report when no window can show it (before the window manager is built,
  // after it has gone): gives the screen back, prints the text on standard error, waits for
  // a key on the terminal and takes the screen again. While windows can be shown the kit
  // shows reports in a message window of its own (UI_CONSOLE_REPORT), whatever the display.
  virtual void showConsoleReport(const std::string& text);
  int width() const { return grid.width(); }
  int height() const { return grid.height(); }
};
