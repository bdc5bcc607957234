// How the graphics display divides a row: proportional runs of text, fixed glyphs for the
// rest, and the runs a change draws again.
#include "kit/display/CellRuns.h"

#include <gtest/gtest.h>

namespace {

// Logical font 1 proportional, 3 fixed.
const LogicalFont kTable[4] = {{2, 8, 16}, {2, 8, 16}, {2, 8, 16}, {1, 8, 16}};

// Builds a grid of one row with a cell for each byte. The cast keeps a byte such as 0xC4 from
// turning negative where char is signed. In the default colour 0x70 the background is 7 and the
// foreground 0.
CellGrid row(const std::string& text, std::uint8_t font = 1, std::uint8_t colour = 0x70) {
  CellGrid grid(static_cast<int>(text.size()), 1);
  for (size_t i = 0; i < text.size(); ++i)
    grid.at(static_cast<int>(i), 0) = Cell{static_cast<unsigned char>(text[i]), colour, 0, font};
  return grid;
}

// A run is written as first cell, length, and whether it is drawn as proportional text.
std::vector<CellRun> runs(const CellGrid& grid) { return rowRuns(grid, 0, kTable, 4); }

TEST(CellRunsTest, ProportionalTextIsOneRunBetweenItsFirstAndLastLetter) {
  // The blank between b and c stays inside the run, so cells 1 to 4 form one piece; the outer
  // blanks at 0 and 5 become fixed cells of their own.
  EXPECT_EQ(runs(row(" ab c ")),
            (std::vector<CellRun>{{0, 1, false}, {1, 4, true}, {5, 1, false}}));
}

TEST(CellRunsTest, FixedFontGraphicCharactersAndColoursBreakRuns) {
  // Fixed cells are never joined: two letters in font 3 give two runs of length 1.
  EXPECT_EQ(runs(row("ab", 3)), (std::vector<CellRun>{{0, 1, false}, {1, 1, false}}));
  EXPECT_EQ(runs(row("a\xC4z")), (std::vector<CellRun>{{0, 1, true}, {1, 1, false}, {2, 1, true}}));
  CellGrid grid = row("abcd");
  // The background goes from 7 to 1 at cell 2 and back to 7 at cell 3, so the text is cut on both
  // sides of that cell.
  grid.at(2, 0).colour = 0x1F;  // another background
  EXPECT_EQ(runs(grid), (std::vector<CellRun>{{0, 2, true}, {2, 1, true}, {3, 1, true}}));
  grid = row("abcd");
  // 0x74 keeps background 7, and neither the new foreground nor the underline cuts the run.
  grid.at(1, 0).colour = 0x74;  // a hot key: another foreground only
  grid.at(1, 0).attr = ATTR_UNDERLINE;
  EXPECT_EQ(runs(grid), (std::vector<CellRun>{{0, 4, true}}));
  grid = row("abcd");
  grid.at(3, 0).font = 3;
  EXPECT_EQ(runs(grid), (std::vector<CellRun>{{0, 3, true}, {3, 1, false}}));
  grid.at(3, 0).font = 200;  // outside the table: the dialog font
  EXPECT_EQ(runs(grid), (std::vector<CellRun>{{0, 4, true}}));
}

TEST(CellRunsTest, TextCharactersAndColours) {
  // The blank (0x20) counts as a text character, so the fixed blanks around a text come from
  // trimming the run's ends, not from this test.
  for (int ch : {0x41, 0x7A, 0x30, 0x2E, 0x20, 0x7E, 0x82, 0x9A, 0xA4, 0xE1})
    EXPECT_TRUE(isTextCharacter(static_cast<unsigned char>(ch))) << ch;
  for (int ch : {0x00, 0x01, 0x18, 0x7F, 0xB0, 0xB3, 0xC4, 0xCD, 0xDB, 0xFE})
    EXPECT_FALSE(isTextCharacter(static_cast<unsigned char>(ch))) << ch;
  EXPECT_EQ(cellColours(Cell{'a', 0x1E, 0}).foreground, 0xE);
  // Reverse swaps the halves of 0x1E, so the background becomes E; bold lifts foreground 7 to F in
  // the next check.
  EXPECT_EQ(cellColours(Cell{'a', 0x1E, ATTR_REVERSE}).background, 0xE);
  EXPECT_EQ(cellColours(Cell{'a', 0x17, ATTR_BOLD}).foreground, 0xF);
}

TEST(CellRunsTest, ChangedCellDrawsItsRunsNowAndTheStaleCellsOfTheRunsBefore) {
  struct Case {
    const char* name;
    std::string before, after;
    std::vector<CellRun> expected;
  } cases[] = {
      {"a letter inside a run", "abc def", "abX def", {{0, 7, true}}},
      {"a fixed glyph alone", "ab\xC4\xC4\xC4", "ab\xC4\xCD\xC4", {{3, 1, false}}},
      // The old run's 'f' drew into the blanks now alone; they are drawn again.
      {"a run cut short",
       "abc  f",
       "abc   ",
       {{0, 3, true}, {3, 1, false}, {4, 1, false}, {5, 1, false}}},
      {"a run split",
       "abcdef",
       "ab\xC4"
       "def",
       {{0, 2, true}, {2, 1, false}, {3, 3, true}}},
      {"nothing changed", "abc", "abc", {}},
  };
  for (const Case& c : cases) {
    CellGrid before = row(c.before), after = row(c.after);
    // Both rows come from row() with the same font and colour, so comparing the characters is
    // enough to find the changed cells. The two texts of a case must be equally long, since both
    // are read with the same index. In "a run split" only cell 2 is marked, yet three runs are
    // drawn, because all of them lie where the old run did.
    std::vector<bool> changed(c.after.size());
    for (size_t i = 0; i < c.after.size(); ++i) changed[i] = c.before[i] != c.after[i];
    EXPECT_EQ(runsToDraw(runs(before), runs(after), changed), c.expected) << c.name;
  }
}

}  // namespace
