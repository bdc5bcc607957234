// Drawing cells in pixels: backgrounds, fixed glyphs from the console font, proportional text
// rendered by SDL_ttf into the run's cells (narrowed when it would overflow them), the
// underline of hot keys.
#include "kit/display/GraphicsCanvas.h"

#include <algorithm>
#include <string>

#include "kit/display/CodePage437.h"
#include "kit/display/VgaPalette.h"

namespace {

// The mask keeps the palette index within 0-15, so 0x17 gives colour 7.
SDL_Color sdlColour(int colour) {
  const Rgb& rgb = kVgaPalette[colour & 0x0F];
  return SDL_Color{rgb.r, rgb.g, rgb.b, 0xFF};
}

// Compares sizes and the font of each entry only; a new cell size in an entry does not count as a
// change.
bool sameTable(const std::vector<LogicalFont>& drawn, const LogicalFont* table, int size) {
  if (static_cast<int>(drawn.size()) != size) return false;
  for (int i = 0; i < size; ++i)
    if (drawn[static_cast<size_t>(i)].font != table[i].font) return false;
  return true;
}

}  // namespace

// No surface is made here; the first draw finds none and calls resize.
GraphicsCanvas::GraphicsCanvas(const PsfFont& fixed, TTF_Font* proportional, int cellWidth,
                               int cellHeight)
    : fixed_(fixed), proportional_(proportional), cellWidth_(cellWidth), cellHeight_(cellHeight) {}

GraphicsCanvas::~GraphicsCanvas() {
  if (surface_) SDL_FreeSurface(surface_);
}

// Surface, drawn_ and drawnRuns_ change together, because draw indexes all three by the same rows.
// Sizes below 1 become 1. If SDL cannot make the surface, surface_ stays NULL, draw answers 0 and
// the next draw tries again.
void GraphicsCanvas::resize(int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, columns * cellWidth_, rows * cellHeight_, 32,
                                            SDL_PIXELFORMAT_ARGB8888);
  drawn_.resize(columns, rows);
  drawnRuns_.assign(static_cast<size_t>(rows), {});
  redrawAll_ = true;
}

// Outside the picture, or without a surface, the answer is 0, the same as for black. The pitch
// counts bytes, so the row is found on a byte pointer before it is read as 32-bit pixels; the mask
// drops the alpha byte.
std::uint32_t GraphicsCanvas::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

SDL_Rect GraphicsCanvas::cellRect(int x, int y, int columns) const {
  return SDL_Rect{x * cellWidth_, y * cellHeight_, columns * cellWidth_, cellHeight_};
}

void GraphicsCanvas::fillRect(const SDL_Rect& rect, int colour) {
  SDL_Color c = sdlColour(colour);
  SDL_FillRect(surface_, &rect, SDL_MapRGB(surface_->format, c.r, c.g, c.b));
}

// Works row by row: marks the cells that differ from drawn_, widens the marks for bevels, splits
// the row into runs, paints the runs chosen by runsToDraw, then records the row as drawn. The
// count covers whole painted runs, so it can exceed the number of changed cells.
int GraphicsCanvas::draw(const CellGrid& grid, const LogicalFont* table, int tableSize) {
  if (!surface_ || drawn_.width() != grid.width() || drawn_.height() != grid.height())
    resize(grid.width(), grid.height());
  if (!surface_) return 0;
  // The table takes part in splitting a row into runs, so a changed font can alter cells whose
  // content is the same. The copy lets the caller change its table in place and still be noticed.
  if (!sameTable(drawnTable_, table, tableSize)) {
    drawnTable_.assign(table, table + tableSize);
    redrawAll_ = true;
  }
  int cells = 0;
  std::vector<bool> changed(static_cast<size_t>(grid.width()));
  for (int y = 0; y < grid.height(); ++y) {
    bool any = false;
    for (int x = 0; x < grid.width(); ++x) {
      // redrawAll_ is needed besides the comparison: after a resize the surface is new, though
      // drawn_ may happen to equal the grid.
      changed[static_cast<size_t>(x)] = redrawAll_ || !(grid.at(x, y) == drawn_.at(x, y));
      any = any || changed[static_cast<size_t>(x)];
    }
    if (!any) continue;
    // A raised cell's edges depend on whether its neighbours are raised too.
    std::vector<bool> stale = changed;
    // The test reads changed and writes stale, so a mark reaches direct neighbours only. With
    // cells 3 to 6 raised and only cell 4 changed, 3 and 5 become stale and 6 does not.
    for (int x = 0; x < grid.width(); ++x) {
      if (!(grid.at(x, y).attr & ATTR_RAISED) && !(drawn_.at(x, y).attr & ATTR_RAISED)) continue;
      if ((x > 0 && changed[static_cast<size_t>(x - 1)]) ||
          (x + 1 < grid.width() && changed[static_cast<size_t>(x + 1)]))
        stale[static_cast<size_t>(x)] = true;
    }
    std::vector<CellRun> runs = rowRuns(grid, y, table, tableSize);
    // The row's earlier runs are still needed here, so drawnRuns_ is replaced only after this
    // loop.
    for (const CellRun& run : runsToDraw(drawnRuns_[static_cast<size_t>(y)], runs, stale)) {
      if (run.proportional && proportional_)
        drawProportional(grid, y, run);
      else
        for (int x = run.start; x < run.start + run.length; ++x) drawFixed(grid, x, y);
      // Bevels come after the run's text, since both ways of drawing fill the cells' background
      // first and would wipe them out.
      for (int x = run.start; x < run.start + run.length; ++x) drawBevel(grid, x, y);
      cells += run.length;
    }
    // Recorded only now: the marks above compare against what was on the surface before.
    for (int x = 0; x < grid.width(); ++x) drawn_.at(x, y) = grid.at(x, y);
    drawnRuns_[static_cast<size_t>(y)] = std::move(runs);
  }
  redrawAll_ = false;
  return cells;
}

// Fills the cell's whole box, so nothing of the previous character remains. The underline lies on
// the second pixel row from the bottom (row 14 of 16), which leaves the last row to the bevel's
// dark edge.
void GraphicsCanvas::drawFixed(const CellGrid& grid, int x, int y) {
  const Cell& cell = grid.at(x, y);
  CellColours colours = cellColours(cell);
  SDL_Rect box = cellRect(x, y);
  fillRect(box, colours.background);
  drawGlyph(cell.ch, box, colours.foreground);
  if (cell.attr & ATTR_UNDERLINE)
    fillRect(SDL_Rect{box.x, box.y + box.h - 2, box.w, 1}, colours.foreground);
}

void GraphicsCanvas::drawGlyph(unsigned char ch, const SDL_Rect& box, int foreground) {
  if (!fixed_.empty()) {
    SDL_Color c = sdlColour(foreground);
    std::uint32_t ink = SDL_MapRGB(surface_->format, c.r, c.g, c.b);
    // The console font's glyph, centred when the cell is larger than the glyph.
    int left = box.x + (box.w - fixed_.width()) / 2;
    // With a glyph larger than the cell the offset is negative and both ends are cut: a glyph 20
    // high in a cell 16 high starts at -2, so its rows 0, 1, 18 and 19 are skipped below.
    int top = box.y + (box.h - fixed_.height()) / 2;
    for (int gy = 0; gy < fixed_.height(); ++gy) {
      int py = top + gy;
      if (py < box.y || py >= box.y + box.h) continue;
      // Pixels can be written as 32-bit values because resize makes the surface in a 32-bit
      // format. py and px were held to the cell's box, so a glyph cannot spill into its
      // neighbours.
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                   py * surface_->pitch);
      for (int gx = 0; gx < fixed_.width(); ++gx) {
        int px = left + gx;
        if (px >= box.x && px < box.x + box.w && fixed_.pixel(ch, gx, gy)) row[px] = ink;
      }
    }
    return;
  }
  // No console font: the proportional font's glyph for the character stands in.
  char32_t cp = CodePage437::toUnicode(ch);
  // Control codes and the space have nothing to draw; the background drawFixed filled stays.
  if (cp <= 0x20 || !proportional_) return;
  SDL_Surface* glyph =
      TTF_RenderGlyph32_Blended(proportional_, static_cast<Uint32>(cp), sdlColour(foreground));
  if (!glyph) return;
  SDL_Rect target{box.x + (box.w - glyph->w) / 2, box.y + (box.h - glyph->h) / 2, glyph->w,
                  glyph->h};
  // A glyph wider than the cell is squeezed to its width but keeps its height; the clip rectangle
  // cuts off what stands out above or below.
  if (glyph->w > box.w) target = SDL_Rect{box.x, target.y, box.w, glyph->h};
  SDL_SetClipRect(surface_, &box);
  SDL_BlitScaled(glyph, nullptr, surface_, &target);
  // Without lifting the clip, later drawing on the surface would be confined to this cell.
  SDL_SetClipRect(surface_, nullptr);
  SDL_FreeSurface(glyph);
}

void GraphicsCanvas::drawBevel(const CellGrid& grid, int x, int y) {
  if (!(grid.at(x, y).attr & ATTR_RAISED)) return;
  SDL_Rect box = cellRect(x, y);
  std::uint32_t light = SDL_MapRGB(surface_->format, 0xFF, 0xFF, 0xFF);
  std::uint32_t dark = SDL_MapRGB(surface_->format, 0x00, 0x00, 0x00);
  SDL_Rect top{box.x, box.y, box.w, 1}, bottom{box.x, box.y + box.h - 1, box.w, 1};
  SDL_FillRect(surface_, &top, light);
  SDL_FillRect(surface_, &bottom, dark);
  // Side edges are drawn only where the neighbour is not raised or the grid ends, so adjoining
  // raised cells look like one button.
  if (x == 0 || !(grid.at(x - 1, y).attr & ATTR_RAISED)) {
    // One pixel short at the bottom, as the right edge is at the top: the lower left corner stays
    // dark and the upper right one light.
    SDL_Rect left{box.x, box.y, 1, box.h - 1};
    SDL_FillRect(surface_, &left, light);
  }
  if (x + 1 >= grid.width() || !(grid.at(x + 1, y).attr & ATTR_RAISED)) {
    SDL_Rect right{box.x + box.w - 1, box.y + 1, 1, box.h - 1};
    SDL_FillRect(surface_, &right, dark);
  }
}

// stop is a column of the grid, not an offset into the run; stop equal to run.start gives an empty
// text.
std::string GraphicsCanvas::runText(const CellGrid& grid, int y, const CellRun& run,
                                    int stop) const {
  std::string text;
  for (int x = run.start; x < stop && x < run.start + run.length; ++x)
    CodePage437::appendUtf8(text, CodePage437::toUnicode(grid.at(x, y).ch));
  return text;
}

// Needs proportional_ to be set; the callers see to that. A text that cannot be measured counts as
// 0 wide, like an empty one.
int GraphicsCanvas::textWidth(const std::string& utf8) const {
  int width = 0, height = 0;
  if (utf8.empty() || TTF_SizeUTF8(proportional_, utf8.c_str(), &width, &height) != 0) return 0;
  return width;
}

// Puts the whole run together at its natural width on a surface of its own and only then copies it
// to the cells, so that narrowing applies evenly to all pieces. The background of the run's first
// cell fills the whole run.
void GraphicsCanvas::drawProportional(const CellGrid& grid, int y, const CellRun& run) {
  SDL_Rect box = cellRect(run.start, y, run.length);
  fillRect(box, cellColours(grid.at(run.start, y)).background);
  std::string whole = runText(grid, y, run, run.start + run.length);
  int width = textWidth(whole);
  if (width <= 0) return;
  SDL_Surface* text =
      SDL_CreateRGBSurfaceWithFormat(0, width, cellHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!text) return;
  // Fully transparent, so the background filled above shows between and around the letters.
  SDL_FillRect(text, nullptr, SDL_MapRGBA(text->format, 0, 0, 0, 0));
  int top = std::max(0, (cellHeight_ - TTF_FontHeight(proportional_)) / 2);
  // One piece per change of colour or underline, each placed after the text before it.
  int x = run.start;
  while (x < run.start + run.length) {
    const Cell& first = grid.at(x, y);
    int end = x + 1;
    while (end < run.start + run.length &&
           cellColours(grid.at(end, y)).foreground == cellColours(first).foreground &&
           (grid.at(end, y).attr & ATTR_UNDERLINE) == (first.attr & ATTR_UNDERLINE))
      ++end;
    // Measured over all the text before the piece, not summed up from piece widths, so spacing
    // between letters across a change of colour is counted. cursorPixel measures the same way,
    // which keeps the cursor in line with the text.
    int left = textWidth(runText(grid, y, run, x));
    std::string piece;
    for (int i = x; i < end; ++i)
      CodePage437::appendUtf8(piece, CodePage437::toUnicode(grid.at(i, y).ch));
    SDL_Color colour = sdlColour(cellColours(first).foreground);
    if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(proportional_, piece.c_str(), colour)) {
      SDL_Rect at{left, top, rendered->w, rendered->h};
      // Copies colour and alpha unchanged. Blending here would darken the smooth edges against the
      // transparent black, and the blend onto the canvas would then weaken them a second time.
      SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(rendered, nullptr, text, &at);
      if (first.attr & ATTR_UNDERLINE) {
        // Just below the baseline, but no lower than the cell's second row from the bottom.
        SDL_Rect line{left, std::min(cellHeight_ - 2, top + TTF_FontAscent(proportional_) + 1),
                      rendered->w, 1};
        SDL_FillRect(text, &line, SDL_MapRGBA(text->format, colour.r, colour.g, colour.b, 0xFF));
      }
      SDL_FreeSurface(rendered);
    }
    x = end;
  }
  SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
  // Text that fits keeps its natural width; wider text is scaled to the run. 100 pixels of text in
  // 10 cells of 8 pixels are drawn 80 wide.
  SDL_Rect target{box.x, box.y, std::min(width, box.w), cellHeight_};
  if (width > box.w)
    SDL_BlitScaled(text, nullptr, surface_, &target);
  else
    SDL_BlitSurface(text, nullptr, surface_, &target);
  SDL_FreeSurface(text);
}

SDL_Point GraphicsCanvas::cursorPixel(const CellGrid& grid, int x, int y, const LogicalFont* table,
                                      int tableSize) {
  SDL_Point plain{x * cellWidth_, y * cellHeight_};
  if (!proportional_ || !grid.contains(x, y)) return plain;
  // The proportional run the cursor stands in, or the last one before it with only blanks of
  // its background between (the cursor after the text typed so far).
  const CellRun* at = nullptr;
  std::vector<CellRun> runs = rowRuns(grid, y, table, tableSize);
  for (const CellRun& run : runs) {
    // Runs come from left to right, so none after this one can hold the cursor.
    if (run.start > x) break;
    if (run.proportional)
      at = &run;
    else if (grid.at(run.start, y).ch != ' ' ||
             (at && cellColours(grid.at(run.start, y)).background !=
                        cellColours(grid.at(at->start, y)).background))
      at = nullptr;
  }
  if (!at) return plain;
  int end = at->start + at->length;
  int whole = textWidth(runText(grid, y, *at, end));
  // Counts characters of the run only, even when the cursor stands beyond its end.
  int before = textWidth(runText(grid, y, *at, std::min(x, end)));
  // The same narrowing as in drawProportional: with 80 pixels of room for 100 of text, a cursor
  // after 50 pixels of text stands at 40.
  int room = at->length * cellWidth_;
  // Narrowed text narrows the distances too.
  if (whole > room && whole > 0) before = before * room / whole;
  // Each cell beyond the run moves the cursor by the width of a proportional space: two cells at 4
  // pixels add 8. The result is capped at the cell's own left edge, so the cursor never stands
  // further right than in fixed text.
  int blanks = x > end ? (x - end) * textWidth(" ") : 0;
  return SDL_Point{std::min(at->start * cellWidth_ + before + blanks, plain.x), y * cellHeight_};
}
