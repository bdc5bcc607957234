// The graphics display's picture of the cell grid: an SDL surface of one character box per
// cell, drawn with the fixed bitmap font glyph by glyph and with the proportional font run by
// run. It keeps the grid it last drew and draws only what changed. It needs no window, so the
// tests draw on it directly.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "kit/display/CellRuns.h"
#include "kit/display/PsfFont.h"
#include "kit/display/UI_DISPLAY.h"

class GraphicsCanvas {
 public:
  // fixed may be empty and proportional NULL, not both: the other font stands in. Neither is
  // owned; both must outlive the canvas.
  GraphicsCanvas(const PsfFont& fixed, TTF_Font* proportional, int cellWidth, int cellHeight);
  ~GraphicsCanvas();
  GraphicsCanvas(const GraphicsCanvas&) = delete;
  GraphicsCanvas& operator=(const GraphicsCanvas&) = delete;

  // A surface of columns x rows cells; everything is drawn anew at the next draw.
  void resize(int columns, int rows);
  // Draws the cells that changed since the last draw (all after a resize, or when the font
  // table changed); answers how many cells were drawn.
  int draw(const CellGrid& grid, const LogicalFont* table, int tableSize);
  void redrawAll() { redrawAll_ = true; }

  SDL_Surface* surface() const { return surface_; }
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  // Where the text cursor in cell (x, y) stands in pixels: inside proportional text it is
  // placed after the characters before it, as they are drawn.
  SDL_Point cursorPixel(const CellGrid& grid, int x, int y, const LogicalFont* table,
                        int tableSize);
  // The pixel's colour, as 0xRRGGBB.
  std::uint32_t pixel(int x, int y) const;

 private:
  SDL_Rect cellRect(int x, int y, int columns = 1) const;
  void fillRect(const SDL_Rect& rect, int colour);
  void drawFixed(const CellGrid& grid, int x, int y);
  void drawGlyph(unsigned char ch, const SDL_Rect& box, int foreground);
  // The light top and left, dark bottom and right edges of a run of raised cells.
  void drawBevel(const CellGrid& grid, int x, int y);
  void drawProportional(const CellGrid& grid, int y, const CellRun& run);
  // The proportional text of a run as UTF-8, up to (not including) cell stop.
  std::string runText(const CellGrid& grid, int y, const CellRun& run, int stop) const;
  int textWidth(const std::string& utf8) const;

  const PsfFont& fixed_;
  TTF_Font* proportional_;
  int cellWidth_;
  int cellHeight_;
  SDL_Surface* surface_ = nullptr;
  CellGrid drawn_;
  std::vector<std::vector<CellRun>> drawnRuns_;
  std::vector<LogicalFont> drawnTable_;
  bool redrawAll_ = true;
};
