// How the graphics display divides a row of the cell grid for drawing: a run of text cells
// drawn with a proportional logical font becomes one piece of proportional text inside those
// cells; every other cell (the fixed font, box drawing and other graphic characters, blanks
// between pieces of text) is one glyph in its own cell. Kept apart from SDL so it is tested
// on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/display/UI_DISPLAY.h"

// The bitmap fonts of the graphics display.
constexpr int BITMAP_FONT_FIXED = 1;
constexpr int BITMAP_FONT_PROPORTIONAL = 2;

struct CellRun {
  int start = 0;
  int length = 1;
  bool proportional = false;
  bool operator==(const CellRun&) const = default;
};

// What a cell shows once its attributes are applied: reverse swaps the colours, bold
// brightens the foreground.
struct CellColours {
  int foreground;
  int background;
};
CellColours cellColours(const Cell& cell);

// Whether a code page 437 byte is a letter, digit or punctuation mark that proportional text
// may show; box drawing, shades, arrows and the PC's symbols keep their fixed glyphs.
bool isTextCharacter(unsigned char ch);

// The bitmap font that a cell's logical font draws with, through the display's font table;
// a logical font outside the table draws as the dialog font.
int bitmapFontOf(const Cell& cell, const LogicalFont* table, int tableSize);

// The runs of row y, left to right, covering every cell once. A proportional run starts and
// ends on a non-blank text cell and holds cells of one background; blanks inside it belong to
// it, blanks around it do not.
std::vector<CellRun> rowRuns(const CellGrid& grid, int y, const LogicalFont* table, int tableSize);

// The runs of a row that must be drawn again after a change, given the runs drawn before
// and the cells that changed. A proportional run's pixels depend on all its cells, so every
// cell of a run drawn before that held a changed cell or stood beside one is stale too; the
// runs now are drawn again where they hold a changed or stale cell.
std::vector<CellRun> runsToDraw(const std::vector<CellRun>& before, const std::vector<CellRun>& now,
                                const std::vector<bool>& changed);
