// The real tov binary on the graphics display under an Xvfb of its own: it opens its window
// with no argument, the keys and the mouse reach it through the X server, and screenshots of
// the window show the exit window's title where it belongs, the focused button highlighted,
// the frame in the console font's box-drawing glyphs, a clicked list row current, and the
// desktop's close button opening the exit window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/common/ScratchDirectory.h"
#include "tests/kit/graphics/CellPixels.h"

namespace {

const std::uint32_t kBlue = pcColour(1), kCyan = pcColour(3), kGrey = pcColour(7),
                    kWhite = pcColour(15);

class TovGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbSession::available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    program = std::string(TOV_RESOURCE_DIR) + "/tov";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    std::string error;
    ASSERT_TRUE(font.load("/usr/share/consolefonts/default8x16.psf.gz", error)) << error;
    session = std::make_unique<XvfbSession>();
    ASSERT_TRUE(session->started()) << "Xvfb did not start";
  }
  void TearDown() override { session.reset(); }
  // Starts tov without an argument and waits for its first message ("No systems defined").
  void start(const std::vector<std::string>& arguments = {},
             const std::vector<std::string>& environment = {}) {
    launch(arguments, environment);
    window = session->waitForWindow("tov");
    ASSERT_NE(window, 0ul) << "no window; tov said: " << said();
    ASSERT_TRUE(session->waitFor(window, [&](const Screenshot& shot) {
      return centredTitle(shot) >= 0;
    })) << said();
  }
  void launch(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {}) {
    std::vector<std::string> env = {"ZINC_PATH=" + std::string(TOV_RESOURCE_DIR)};
    env.insert(env.end(), environment.begin(), environment.end());
    ASSERT_TRUE(session->launch(program, arguments, directory.string(), env, errors()));
  }
  std::string errors() const { return (directory / "stderr.txt").string(); }
  std::string said() const { return tov::test::readFile(errors()); }
  // The row of a title bar (white on blue) centred on the window, -1 when none is.
  static int centredTitle(const Screenshot& shot) {
    int columns = shot.width / kCellWidth;
    for (int cy = 2; cy < shot.height / kCellHeight - 2; ++cy) {
      CellSpan bar = widestSpan(shot, cy, kBlue);
      if (bar.width() < 4 || bar.width() > columns / 2) continue;
      if (std::abs((bar.left + bar.right + 1) - columns) <= 2) return cy;
    }
    return -1;
  }

  std::string program;
  const tov::test::ScratchDirectory scratch{"tov-graphics"};
  const std::filesystem::path directory{scratch.path()};
  std::unique_ptr<XvfbSession> session;
  unsigned long window = 0;
  PsfFont font;
};

TEST_F(TovGraphicsTest, CloseButtonOpensTheExitWindowWhoseExitEndsTheProgram) {
  start();
  session->keys(window, {"Return"});  // the first start's message
  ASSERT_TRUE(
      session->waitFor(window, [&](const Screenshot& shot) { return centredTitle(shot) < 0; }));

  session->requestClose(window);
  ASSERT_TRUE(session->waitFor(window, [&](const Screenshot& shot) {
    return centredTitle(shot) >= 0;
  })) << said();
  const Screenshot& shot = session->lastScreenshot();
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  int row = centredTitle(shot);
  CellSpan title = widestSpan(shot, row, kBlue);
  // The title's text: white letters inside the bar, none in its end cells.
  int ink = 0;
  for (int cx = title.left + 1; cx < title.right; ++cx) ink += lightPixels(shot, cx, row);
  EXPECT_GT(ink, 40);
  // The frame runs on beside the title in the console font's double line (white on grey).
  EXPECT_TRUE(isGlyph(shot, title.left - 1, row, font, 0xCD, kWhite, kGrey));
  EXPECT_TRUE(isGlyph(shot, title.right + 1, row, font, 0xCD, kWhite, kGrey));

  // Below the title: the focused Exit button (white on blue), then Cancel (black on cyan).
  int buttonRow = -1;
  for (int cy = row + 1; cy < row + 10 && buttonRow < 0; ++cy)
    if (widestSpan(shot, cy, kBlue).width() >= 4 && widestSpan(shot, cy, kCyan).width() >= 4)
      buttonRow = cy;
  ASSERT_GE(buttonRow, 0);
  CellSpan focused = widestSpan(shot, buttonRow, kBlue), other = widestSpan(shot, buttonRow, kCyan);
  EXPECT_LT(focused.right, other.left);
  int focusedInk = 0;
  for (int cx = focused.left; cx <= focused.right; ++cx)
    focusedInk += lightPixels(shot, cx, buttonRow);
  EXPECT_GT(focusedInk, 15);

  session->keys(window, {"Return"});  // Exit
  int status = -1;
  EXPECT_TRUE(session->waitForProgramEnd(&status, std::chrono::seconds(10))) << said();
  EXPECT_EQ(status, 0) << said();
}

TEST_F(TovGraphicsTest, ClickOnAListRowMakesItCurrent) {
  for (const char* name : {"ALPHA.TOV", "BETA.TOV", "GAMMA.TOV"})
    std::ofstream(directory / name) << "x";
  start();
  session->keys(window, {"Return", "alt+i"});  // the message, then the import window
  // The packet list: its current row white on blue, three rows of grey below the title.
  int current = -1;
  CellSpan row;
  ASSERT_TRUE(session->waitFor(window, [&](const Screenshot& shot) {
    int title = centredTitle(shot);
    if (title < 0) return false;
    for (int cy = title + 2; cy < title + 8; ++cy) {
      for (const CellSpan& span : spans(shot, cy, kBlue))
        if (span.width() >= 4 && span.right < shot.width / kCellWidth / 2) {
          current = cy;
          row = span;
          return true;
        }
    }
    return false;
  })) << said();
  const Screenshot before = session->lastScreenshot();
  EXPECT_NE(cellBackground(before, row.left + 1, current + 2), kBlue);

  session->click(window, (row.left + 2) * kCellWidth,
                 (current + 2) * kCellHeight + kCellHeight / 2);
  EXPECT_TRUE(session->waitFor(window, [&](const Screenshot& shot) {
    return cellBackground(shot, row.left + 1, current + 2) == kBlue &&
           cellBackground(shot, row.left + 1, current) != kBlue;
  })) << said();
  // The list's rows are in the console font: a letter of the new current row is one of its glyphs.
  const Screenshot& after = session->lastScreenshot();
  bool glyphFound = false;
  for (int cx = row.left; cx <= row.right && !glyphFound; ++cx)
    for (int ch = 'A'; ch <= 'Z' && !glyphFound; ++ch)
      glyphFound =
          isGlyph(after, cx, current + 2, font, static_cast<unsigned char>(ch), kWhite, kBlue);
  EXPECT_TRUE(glyphFound);
}

TEST_F(TovGraphicsTest, ResizedWindowLaysTheScreenOutAgainInCells) {
  start();
  session->keys(window, {"Return"});
  session->resize(window, 800, 560);
  session->keys(window, {"Escape"});  // the exit window, centred on the larger screen
  EXPECT_TRUE(session->waitFor(window, [&](const Screenshot& shot) {
    return shot.width == 800 && shot.height == 560 && centredTitle(shot) >= 0;
  })) << said();
  // The main window's frame reaches the new right edge: its line (the window is behind the
  // exit window, so either colour of frame) in the last column.
  const Screenshot& shot = session->lastScreenshot();
  int lastColumn = shot.width / kCellWidth - 1;
  bool frame = false;
  for (int cy = 2; cy < shot.height / kCellHeight - 2 && !frame; ++cy)
    for (unsigned char line : {0xBA, 0xB3})
      for (std::uint32_t ink : {kWhite, pcColour(8)})
        frame = frame || isGlyph(shot, lastColumn, cy, font, line, ink, kGrey);
  EXPECT_TRUE(frame);
}

// The display choice with a display server there (and one that does not answer).
TEST_F(TovGraphicsTest, SvgaOpensTheLargerWindow) {
  start({"/svga"});
  Screenshot shot = session->screenshot(window);
  EXPECT_EQ(shot.width, 800);
  EXPECT_EQ(shot.height, 600);
  EXPECT_EQ(said().find("graphics display"), std::string::npos) << said();
}

TEST_F(TovGraphicsTest, TextOptionsKeepTheTerminalWhereADisplayServerAnswers) {
  for (const char* option : {"/t", "-t", "/text", "-text"}) {
    // No terminal to read keys from: the text display ends the program at once.
    launch({option});
    int status = -1;
    EXPECT_TRUE(session->waitForProgramEnd(&status, std::chrono::seconds(10))) << option;
    EXPECT_EQ(session->waitForWindow("tov", std::chrono::milliseconds(200)), 0ul) << option;
    EXPECT_EQ(said().find("graphics display"), std::string::npos) << option << ": " << said();
  }
}

TEST_F(TovGraphicsTest, GraphicsThatCannotOpenIsSaidAndTheTextDisplayUsed) {
  for (const char* option : {"/svga", ""}) {
    std::vector<std::string> arguments;
    if (*option) arguments.push_back(option);
    launch(arguments, {"DISPLAY=:9876"});
    int status = -1;
    EXPECT_TRUE(session->waitForProgramEnd(&status, std::chrono::seconds(10))) << option;
    EXPECT_NE(
        said().find("The graphics display cannot be opened; the text display is used instead."),
        std::string::npos)
        << option << ": " << said();
  }
}

}  // namespace
