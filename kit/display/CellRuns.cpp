// The division of a row into fixed glyphs and proportional runs.
#include "kit/display/CellRuns.h"

CellColours cellColours(const Cell& cell) {
  // The low four bits hold the foreground and the high four the background: 0x17 is 7 on 1, and
  // bold turns the 7 into 15.
  int foreground = cell.colour & 0x0F;
  int background = cell.colour >> 4;
  if (cell.attr & ATTR_BOLD) foreground |= 8;
  // Bold has been applied by now, so in a reversed cell the brightened colour becomes the
  // background: 0x17 with both attributes gives 1 on 15.
  if (cell.attr & ATTR_REVERSE) return {background, foreground};
  return {foreground, background};
}

bool isTextCharacter(unsigned char ch) {
  if (ch >= 0x20 && ch <= 0x7E) return true;
  // Accented letters, currency signs and Spanish punctuation; 0xA9 and 0xAA are line ends.
  return (ch >= 0x80 && ch <= 0xA8) || (ch >= 0xAB && ch <= 0xAF) || ch == 0xE1;
}

int bitmapFontOf(const Cell& cell, const LogicalFont* table, int tableSize) {
  // The fallback reads row 1, so the table needs at least two rows once a cell's font lies outside
  // it.
  int logical = cell.font < tableSize ? cell.font : 1;
  return table[logical].font == BITMAP_FONT_FIXED ? BITMAP_FONT_FIXED : BITMAP_FONT_PROPORTIONAL;
}

namespace {

bool startsText(const Cell& cell, const LogicalFont* table, int tableSize) {
  return cell.ch != ' ' && isTextCharacter(cell.ch) &&
         bitmapFontOf(cell, table, tableSize) == BITMAP_FONT_PROPORTIONAL;
}

}  // namespace

std::vector<CellRun> rowRuns(const CellGrid& grid, int y, const LogicalFont* table, int tableSize) {
  std::vector<CellRun> runs;
  int width = grid.width();
  int x = 0;
  while (x < width) {
    const Cell& first = grid.at(x, y);
    if (!startsText(first, table, tableSize)) {
      runs.push_back({x, 1, false});
      ++x;
      continue;
    }
    int background = cellColours(first).background;
    int end = x + 1;  // one past the last non-blank cell taken
    int probe = x + 1;
    // Probe runs ahead over blanks while end stays behind the last character seen. For "AB C" and
    // two blanks, probe reaches 6 and end stays at 4, giving the run {0, 4}.
    while (probe < width) {
      const Cell& cell = grid.at(probe, y);
      if (cellColours(cell).background != background || !isTextCharacter(cell.ch) ||
          bitmapFontOf(cell, table, tableSize) != BITMAP_FONT_PROPORTIONAL)
        break;
      ++probe;
      if (cell.ch != ' ') end = probe;
    }
    runs.push_back({x, end - x, true});
    // Going on from end, not from probe, hands the trailing blanks back to the loop as single
    // cells, so none is skipped.
    x = end;
  }
  return runs;
}

std::vector<CellRun> runsToDraw(const std::vector<CellRun>& before, const std::vector<CellRun>& now,
                                const std::vector<bool>& changed) {
  int size = static_cast<int>(changed.size());
  auto changedAt = [&](int x) { return x >= 0 && x < size && changed[static_cast<size_t>(x)]; };
  // Marks go into a copy because the test below reads changed; marking there would let staleness
  // spread from one run to its neighbour.
  std::vector<bool> stale = changed;
  for (const CellRun& run : before) {
    if (!run.proportional) continue;
    bool touched = false;
    // The range takes in one cell on either side: a run {3, 4} tests cells 2 to 7 but marks only 3
    // to 6. changedAt answers false beyond the row's ends.
    for (int x = run.start - 1; x <= run.start + run.length && !touched; ++x)
      touched = changedAt(x);
    if (!touched) continue;
    for (int x = run.start; x < run.start + run.length && x < size; ++x)
      stale[static_cast<size_t>(x)] = true;
  }
  std::vector<CellRun> result;
  for (const CellRun& run : now) {
    bool draw = false;
    for (int x = run.start; x < run.start + run.length && x < size && !draw; ++x)
      draw = stale[static_cast<size_t>(x)];
    if (draw) result.push_back(run);
  }
  return result;
}
