// The graphics display's drawing, without a window: fixed glyphs from the console font,
// proportional text in its cells, only what changed drawn again, the stand-in fonts, and the
// same list drawn before and after the fixed font is chosen for logical font 3.
#include "kit/display/GraphicsCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "KitFixture.h"
#include "kit/display/VgaPalette.h"

namespace {

const char* kFixedPath = "/usr/share/consolefonts/default8x16.psf.gz";
const char* kProportionalPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::uint32_t rgb(int colour) {
  const Rgb& c = kVgaPalette[colour];
  return (c.r << 16) | (c.g << 8) | c.b;
}

class Fonts {
 public:
  Fonts() {
    std::string error;
    if (!fixed.load(kFixedPath, error) || TTF_Init() != 0) return;
    proportional = TTF_OpenFont(kProportionalPath, 12);
  }
  ~Fonts() {
    if (proportional) TTF_CloseFont(proportional);
    if (TTF_WasInit()) TTF_Quit();
  }
  bool ready() const { return !fixed.empty() && proportional; }
  PsfFont fixed;
  TTF_Font* proportional = nullptr;
};

// Logical font 1 proportional; logical font 3 proportional until fixed is true.
struct Table {
  explicit Table(bool fixed) { entries[3].font = fixed ? 1 : 2; }
  LogicalFont entries[4] = {{2, 8, 16}, {2, 8, 16}, {2, 8, 16}, {2, 8, 16}};
};

void put(CellGrid& grid, int x, int y, const std::string& text, std::uint8_t colour,
         std::uint8_t font, std::uint8_t attr = 0) {
  for (size_t i = 0; i < text.size(); ++i)
    grid.at(x + static_cast<int>(i), y) =
        Cell{static_cast<unsigned char>(text[i]), colour, attr, font};
}

// The columns of cells [x, x + width) on row y that hold any pixel other than background.
std::vector<int> inkColumns(const GraphicsCanvas& canvas, int x, int y, int width, int background) {
  std::vector<int> columns;
  for (int px = x * 8; px < (x + width) * 8; ++px)
    for (int py = y * 16; py < (y + 1) * 16; ++py)
      if (canvas.pixel(px, py) != rgb(background)) {
        columns.push_back(px);
        break;
      }
  return columns;
}

class GraphicsCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fonts.ready()) GTEST_SKIP() << "needs " << kFixedPath << " and " << kProportionalPath;
  }
  Fonts fonts;
};

TEST_F(GraphicsCanvasTest, FixedCellsAreTheConsoleFontsGlyphsInThePcColours) {
  GraphicsCanvas canvas(fonts.fixed, fonts.proportional, 8, 16);
  CellGrid grid(4, 2);
  put(grid, 0, 0, "\xC9\xCD\xBB", 0x1F, 3);  // ╔═╗, white on blue
  put(grid, 0, 1, "A", 0x70, 3, ATTR_REVERSE);
  Table table(true);
  EXPECT_EQ(canvas.draw(grid, table.entries, 4), 8);
  for (int x = 0; x < 3; ++x)
    for (int gy = 0; gy < 16; ++gy)
      for (int gx = 0; gx < 8; ++gx) {
        bool ink = fonts.fixed.pixel(grid.at(x, 0).ch, gx, gy);
        ASSERT_EQ(canvas.pixel(x * 8 + gx, gy), ink ? rgb(15) : rgb(1))
            << x << " " << gx << "," << gy;
      }
  // Reverse: black on light grey becomes light grey on black.
  EXPECT_EQ(canvas.pixel(0, 16), rgb(0));
  EXPECT_EQ(inkColumns(canvas, 0, 1, 1, 0).empty(), false);
}

TEST_F(GraphicsCanvasTest, ProportionalTextStaysInItsCellsAndOnlyChangesAreDrawn) {
  GraphicsCanvas canvas(fonts.fixed, fonts.proportional, 8, 16);
  CellGrid grid(20, 1);
  put(grid, 0, 0, std::string(20, ' '), 0x30, 1);
  put(grid, 2, 0, "Exit TOV", 0x30, 1);
  grid.at(2, 0).colour = 0x34;  // the hot key
  grid.at(2, 0).attr = ATTR_UNDERLINE;
  Table table(false);
  EXPECT_EQ(canvas.draw(grid, table.entries, 4), 20);
  std::vector<int> ink = inkColumns(canvas, 0, 0, 20, 3);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.front(), 2 * 8);
  EXPECT_LT(ink.back(), 10 * 8);
  // Proportional: narrower than eight fixed cells.
  EXPECT_LT(ink.back() - ink.front(), 8 * 8 - 8);
  bool red = false, underlined = false;
  for (int px = 16; px < 32; ++px)
    for (int py = 0; py < 16; ++py) red = red || canvas.pixel(px, py) == rgb(4);
  for (int py = 12; py < 16; ++py) {
    int run = 0;
    for (int px = 16; px < 22; ++px) run += canvas.pixel(px, py) == rgb(4);
    underlined = underlined || run >= 5;
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(underlined);

  EXPECT_EQ(canvas.draw(grid, table.entries, 4), 0);
  grid.at(15, 0).ch = '\xC4';
  EXPECT_EQ(canvas.draw(grid, table.entries, 4), 1);
  grid.at(4, 0).ch = 'X';
  EXPECT_EQ(canvas.draw(grid, table.entries, 4), 8);  // the run that holds it
  // A new font table draws everything again.
  Table fixed(true);
  EXPECT_EQ(canvas.draw(grid, fixed.entries, 4), 20);
}

TEST_F(GraphicsCanvasTest, RaisedCellsHaveOneBevelAroundTheirRun) {
  GraphicsCanvas canvas(fonts.fixed, fonts.proportional, 8, 16);
  CellGrid grid(6, 1);
  put(grid, 0, 0, std::string(6, ' '), 0x70, 1);
  put(grid, 1, 0, "  ", 0x30, 1, ATTR_RAISED);
  Table table(false);
  canvas.draw(grid, table.entries, 4);
  EXPECT_EQ(canvas.pixel(8 + 3, 0), rgb(15));  // top: light
  EXPECT_EQ(canvas.pixel(8 + 3, 15), rgb(0));  // bottom: dark
  EXPECT_EQ(canvas.pixel(8, 7), rgb(15));      // the run's left edge
  EXPECT_EQ(canvas.pixel(23, 7), rgb(0));      // the run's right edge
  EXPECT_EQ(canvas.pixel(15, 7), rgb(3));      // none between its cells
  EXPECT_EQ(canvas.pixel(16, 7), rgb(3));
  // The neighbour stops being raised: the edge moves, the unchanged cell is drawn again.
  grid.at(2, 0).attr = 0;
  EXPECT_EQ(canvas.draw(grid, table.entries, 4), 2);
  EXPECT_EQ(canvas.pixel(15, 7), rgb(0));
  EXPECT_EQ(canvas.pixel(16, 7), rgb(3));
}

TEST_F(GraphicsCanvasTest, CursorStandsAfterTheProportionalTextBeforeIt) {
  GraphicsCanvas canvas(fonts.fixed, fonts.proportional, 8, 16);
  CellGrid grid(12, 1);
  put(grid, 0, 0, std::string(12, ' '), 0x1F, 1);
  put(grid, 1, 0, "iii", 0x1F, 1);
  Table proportional(false), fixed(true);
  int inside = canvas.cursorPixel(grid, 2, 0, proportional.entries, 4).x;
  int after = canvas.cursorPixel(grid, 4, 0, proportional.entries, 4).x;
  EXPECT_GT(inside, 8);
  EXPECT_LT(inside, 16);        // one narrow i after the run's start
  EXPECT_LT(after, 4 * 8 - 4);  // right after three narrow i's, well before cell 4
  EXPECT_GT(after, inside);
  EXPECT_EQ(canvas.cursorPixel(grid, 0, 0, proportional.entries, 4).x, 0);
  // Text of the fixed font: the cursor stands in its cell.
  put(grid, 0, 0, std::string(12, ' '), 0x1F, 3);
  put(grid, 1, 0, "iii", 0x1F, 3);
  EXPECT_EQ(canvas.cursorPixel(grid, 2, 0, fixed.entries, 4).x, 2 * 8);
  EXPECT_EQ(canvas.cursorPixel(grid, 4, 0, fixed.entries, 4).x, 4 * 8);
}

TEST_F(GraphicsCanvasTest, EitherFontStandsInForTheOther) {
  CellGrid grid(4, 1);
  put(grid, 0, 0,
      "\xC4"
      "Ab ",
      0x70, 1);
  Table table(false);
  PsfFont none;
  GraphicsCanvas noConsoleFont(none, fonts.proportional, 8, 16);
  noConsoleFont.draw(grid, table.entries, 4);
  EXPECT_FALSE(inkColumns(noConsoleFont, 0, 0, 1, 7).empty());  // ─ from the TrueType font
  EXPECT_FALSE(inkColumns(noConsoleFont, 1, 0, 2, 7).empty());
  GraphicsCanvas noTrueType(fonts.fixed, nullptr, 8, 16);
  noTrueType.draw(grid, table.entries, 4);
  for (int gy = 0; gy < 16; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      ASSERT_EQ(noTrueType.pixel(8 + gx, gy), fonts.fixed.pixel('A', gx, gy) ? rgb(0) : rgb(7));
}

// The kit draws a list of logical font 3 on the headless display; the canvas draws that grid
// with font 3 proportional and then fixed: only the fixed font lines the columns up.
class FixedFontListTest : public KitFixture {
 protected:
  Fonts fonts;
};

TEST_F(FixedFontListTest, SameListBeforeAndAfterTheFixedFontIsChosen) {
  if (!fonts.ready()) GTEST_SKIP() << "needs " << kFixedPath << " and " << kProportionalPath;
  auto* window = new UIW_WINDOW(0, 0, 40, 10);
  auto* list = new UIW_VT_LIST(1, 1, 30, 5);
  list->Font(FNT_FIXED_FONT);
  for (const char* row : {"WWWWWW  12  ", "iiiiii  12  "}) {
    auto* item = new UIW_BUTTON(0, 0, 28, row, BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                                nullptr, 1);
    item->Font(FNT_FIXED_FONT);
    list->Add(item);
  }
  window->Add(list);
  windows()->Add(window);
  refresh();
  int top = -1, left = -1;
  for (int y = 0; y < display->grid.height() && top < 0; ++y)
    for (int x = 0; x < display->grid.width(); ++x)
      if (display->grid.at(x, y).ch == 'W') {
        top = y;
        left = x;
        break;
      }
  ASSERT_GE(top, 0) << display->screenText();
  ASSERT_EQ(display->grid.at(left, top + 1).ch, 'i');
  ASSERT_EQ(display->grid.at(left, top).font, FNT_FIXED_FONT);

  auto columnOfTwelve = [&](const GraphicsCanvas& canvas, int y) {
    int background = cellColours(display->grid.at(left + 8, y)).background;
    std::vector<int> ink = inkColumns(canvas, left + 6, y, 6, background);
    return ink.empty() ? -1 : ink.front();
  };
  Table proportional(false), fixed(true);
  GraphicsCanvas before(fonts.fixed, fonts.proportional, 8, 16);
  before.draw(display->grid, proportional.entries, 4);
  GraphicsCanvas after(fonts.fixed, fonts.proportional, 8, 16);
  after.draw(display->grid, fixed.entries, 4);
  // Before: "12" follows the text, far further right after the wide W's than the narrow i's.
  EXPECT_GT(columnOfTwelve(before, top) - columnOfTwelve(before, top + 1), 8);
  // After: "12" stands in the same column on both rows, at its cells.
  EXPECT_EQ(columnOfTwelve(after, top), columnOfTwelve(after, top + 1));
  EXPECT_GE(columnOfTwelve(after, top), (left + 8) * 8);
  EXPECT_LT(columnOfTwelve(after, top), (left + 9) * 8);
}

}  // namespace
