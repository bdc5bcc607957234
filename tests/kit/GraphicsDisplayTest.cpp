// The graphics display in SDL's dummy window (no display server needed): its sizes, its
// font table, the fonts' stand-ins, flushing only what changed, resizes in cells, and input
// and signals reaching the kit as on the text display.
#include "kit/display/GraphicsDisplay.h"

#include "SdlLibrariesKept.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

// Runs the real display on SDL's dummy video driver and watches it through its grid size, its
// poll() results and the number of cells the last flush drew. Each test opens its own display, and
// one that needs a second display destroys the first beforehand. Input is pushed into SDL's own
// queue or raised as a signal, then read back through next(). The tests are skipped unless both
// default font files exist.
class GraphicsDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when its video part starts, so it must be set before a display is
    // opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!std::filesystem::exists(GraphicsDisplay::Options().fixedFont) ||
        !std::filesystem::exists(GraphicsDisplay::Options().proportionalFont))
      GTEST_SKIP() << "the display's fonts are not installed";
  }
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }
  std::unique_ptr<GraphicsDisplay> open(GraphicsDisplay::Options options = {}) {
    return std::make_unique<GraphicsDisplay>(options);
  }
  // Polls until an event comes or a second has passed.
  static bool next(GraphicsDisplay& display, InputEvent& event) {
    // 50 polls of 20 ms make up the second.
    for (int i = 0; i < 50; ++i)
      if (display.poll(event, 20)) return true;
    return false;
  }
};

TEST_F(GraphicsDisplayTest, VgaAndSvgaSizesInCellsAndTheFontTable) {
  auto vga = open();
  EXPECT_FALSE(vga->isText());
  EXPECT_EQ(vga->width(), 80);
  // 480 pixels divided by the cell height of 16 give 30 rows.
  EXPECT_EQ(vga->height(), 30);
  // Logical font 3 starts out proportional, which is font 2; font 1 is the fixed one.
  EXPECT_EQ(vga->fontTable[3].font, 2);
  for (const LogicalFont& entry : vga->fontTable) {
    EXPECT_TRUE(entry.font == 1 || entry.font == 2);
    EXPECT_EQ(entry.cellWidth, 8);
    EXPECT_EQ(entry.cellHeight, 16);
  }
  // SDL's video state belongs to the whole process, so the first display goes before the next one
  // opens.
  vga.reset();
  GraphicsDisplay::Options svga;
  svga.svga = true;
  auto large = open(svga);
  EXPECT_EQ(large->width(), 100);
  // 600 / 16 is 37.5, and the half row is dropped.
  EXPECT_EQ(large->height(), 37);
}

TEST_F(GraphicsDisplayTest, MissingFontIsNamedAndTheOtherStandsIn) {
  GraphicsDisplay::Options options;
  options.fixedFont = "/nonexistent/console.psf.gz";
  // The message is written while the display is being opened, so capturing starts before that.
  testing::internal::CaptureStderr();
  auto display = open(options);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/nonexistent/console.psf.gz"), std::string::npos) << said;
  EXPECT_FALSE(display->hasFixedFont());
  display->grid.put(0, 0, "\xC9\xCD", 0x1F);
  display->flush();
  // The full count shows that no cell is left out for want of its font, the two line-drawing
  // characters included.
  EXPECT_EQ(display->cellsDrawnByLastFlush(), 80 * 30);
  display.reset();

  // Back to the defaults, so that only the proportional font is missing in this part.
  options = {};
  options.proportionalFont = "/nonexistent/sans.ttf";
  testing::internal::CaptureStderr();
  display = open(options);
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/nonexistent/sans.ttf"), std::string::npos) << said;
  EXPECT_FALSE(display->hasProportionalFont());
  display.reset();

  // The bad proportional path is still set, so now both fonts are missing and neither can stand
  // in.
  options.fixedFont = "/nonexistent/console.psf.gz";
  EXPECT_THROW(open(options), std::runtime_error);
}

TEST_F(GraphicsDisplayTest, FlushDrawsOnlyTheCellsThatChanged) {
  auto display = open();
  display->flush();
  EXPECT_EQ(display->cellsDrawnByLastFlush(), 80 * 30);
  display->flush();
  EXPECT_EQ(display->cellsDrawnByLastFlush(), 0);
  display->grid.at(5, 5) = Cell{0xC4, 0x1F, 0, 3};
  // The cursor is put on the changed cell, so the count of 1 covers both changes.
  display->setCursor(5, 5, true);
  display->flush();
  EXPECT_EQ(display->cellsDrawnByLastFlush(), 1);
}

TEST_F(GraphicsDisplayTest, ResizedWindowIsANewGridSizeInCells) {
  auto display = open();
  SDL_SetWindowSize(display->window(), 800, 400);
  InputEvent event;
  ASSERT_TRUE(next(*display, event));
  EXPECT_EQ(event.type, InputEvent::RESIZE);
  // 800 / 8 gives 100 columns and 400 / 16 gives 25 rows.
  EXPECT_EQ(event.width, 100);
  EXPECT_EQ(event.height, 25);
  EXPECT_EQ(display->width(), 100);
  EXPECT_EQ(display->height(), 25);
  display->flush();
  // Nothing drawn at the old size counts as unchanged.
  EXPECT_EQ(display->cellsDrawnByLastFlush(), 100 * 25);
}

TEST_F(GraphicsDisplayTest, KeysTheCloseButtonAndSignals) {
  auto display = open();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F6;
  SDL_PushEvent(&key);
  // SDL_PushEvent copies the event, so the same structure can be changed and pushed again.
  key.key.keysym.sym = SDLK_c;
  key.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&key);
  InputEvent event;
  ASSERT_TRUE(next(*display, event));
  EXPECT_EQ(event.type, InputEvent::INTERRUPT);  // Ctrl-C overtakes F6
  ASSERT_TRUE(next(*display, event));
  EXPECT_EQ(event.key, KEY_F1 + 5);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  ASSERT_TRUE(next(*display, event));
  EXPECT_EQ(event.type, InputEvent::CLOSE);

  for (int signal : {SIGINT, SIGHUP, SIGTERM}) {
    // The signals are raised with the display open because its handling turns them into events; by
    // default each of them would end the test process.
    std::raise(signal);
    ASSERT_TRUE(next(*display, event)) << signal;
    EXPECT_EQ(event.type, InputEvent::INTERRUPT) << signal;
  }
  // Each signal gave one event and no more, so nothing is left to read.
  EXPECT_FALSE(display->poll(event, 0));
  display->beep(200, 100);  // no sound here: the window flashes instead, and nothing fails
}

}  // namespace
