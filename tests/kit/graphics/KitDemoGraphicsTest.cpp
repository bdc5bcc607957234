// The kit's test window (kit_demo) on the graphics display under an Xvfb of its own: the
// mouse wheel and the scroll bar's arrow move its table, its buttons open a message window and
// the error report centred on the screen, and Ctrl-C ends it at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/common/ScratchDirectory.h"
#include "tests/kit/graphics/CellPixels.h"

namespace {

const std::uint32_t kBlack = pcColour(0), kBlue = pcColour(1), kCyan = pcColour(3),
                    kGrey = pcColour(7);

class KitDemoGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbSession::available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    std::string error;
    ASSERT_TRUE(font.load("/usr/share/consolefonts/default8x16.psf.gz", error)) << error;
    session = std::make_unique<XvfbSession>();
    ASSERT_TRUE(session->started()) << "Xvfb did not start";
    ASSERT_TRUE(session->launch(TOV_KIT_DEMO, {}, TOV_RESOURCE_DIR,
                                {"ZINC_PATH=" + std::string(TOV_RESOURCE_DIR)}, errors));
    window = session->waitForWindow("kit_demo");
    ASSERT_NE(window, 0ul);
    // Ready: the table's header (black on cyan, wide) is drawn.
    ASSERT_TRUE(session->waitFor(window, [&](const Screenshot& shot) { return findHeader(shot); }));
  }
  void TearDown() override { session.reset(); }
  bool findHeader(const Screenshot& shot) {
    for (int cy = 1; cy < shot.height / kCellHeight; ++cy) {
      CellSpan span = widestSpan(shot, cy, kCyan);
      if (span.width() >= 20) {
        headerRow = cy;
        header = span;
        return true;
      }
    }
    return false;
  }
  // The table's rows below its header, as pixels, to see them move.
  std::vector<std::uint32_t> rows(const Screenshot& shot) const {
    std::vector<std::uint32_t> pixels;
    for (int y = (headerRow + 2) * kCellHeight; y < (headerRow + 6) * kCellHeight; ++y)
      for (int x = header.left * kCellWidth; x < (header.left + 10) * kCellWidth; ++x)
        pixels.push_back(shot.at(x, y));
    return pixels;
  }
  // The window once two screenshots a moment apart agree.
  Screenshot settled() {
    Screenshot previous = session->screenshot(window);
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Screenshot now = session->screenshot(window);
      if (now.pixels == previous.pixels) return now;
      previous = now;
    }
    return previous;
  }
  static bool hasCentredTitle(const Screenshot& shot) {
    int columns = shot.width / kCellWidth;
    for (int cy = 2; cy < shot.height / kCellHeight - 2; ++cy) {
      CellSpan bar = widestSpan(shot, cy, kBlue);
      if (bar.width() >= 4 && bar.width() < columns / 2 &&
          std::abs(bar.left + bar.right + 1 - columns) <= 2 && cy > 3)
        return true;
    }
    return false;
  }

  std::unique_ptr<XvfbSession> session;
  unsigned long window = 0;
  const tov::test::ScratchDirectory scratch{"kit-demo-graphics"};
  const std::string errors = scratch / "stderr.txt";
  PsfFont font;
  int headerRow = -1;
  CellSpan header;
};

TEST_F(KitDemoGraphicsTest, WheelAndScrollBarArrowMoveTheTableAndCtrlCEnds) {
  Screenshot before = session->screenshot(window);
  // The vertical scroll bar's down arrow: the console font's arrow, black on grey.
  int arrowX = -1, arrowY = -1;
  for (int cy = headerRow; cy < headerRow + 20 && arrowX < 0; ++cy)
    for (int cx = header.right; cx < header.right + 3; ++cx)
      if (isGlyph(before, cx, cy, font, 0x19, kBlack, kGrey)) {
        arrowX = cx;
        arrowY = cy;
      }
  ASSERT_GE(arrowX, 0) << "no scroll-bar arrow beside the table";

  session->click(window, arrowX * kCellWidth + 4, arrowY * kCellHeight + 8);
  EXPECT_TRUE(
      session->waitFor(window, [&](const Screenshot& shot) { return rows(shot) != rows(before); }));

  int x = (header.left + 5) * kCellWidth, y = (headerRow + 4) * kCellHeight;
  session->click(window, x, y);  // into the table
  Screenshot clicked = settled();
  session->wheel(window, x, y, 3);
  EXPECT_TRUE(session->waitFor(
      window, [&](const Screenshot& shot) { return rows(shot) != rows(clicked); }));

  session->keys(window, {"ctrl+c"});
  int status = -1;
  EXPECT_TRUE(session->waitForProgramEnd(&status, std::chrono::seconds(10)));
  EXPECT_EQ(status, 0);
}

TEST_F(KitDemoGraphicsTest, MessageAndErrorButtonsOpenCentredWindows) {
  const Screenshot shot = session->screenshot(window);
  // The buttons above the table: Post, Message, Error, Exit (black on cyan, raised).
  std::vector<CellSpan> buttons;
  int row = 1;
  for (; row < headerRow; ++row) {
    buttons = spans(shot, row, kCyan);
    if (buttons.size() >= 4) break;
  }
  ASSERT_GE(buttons.size(), 4u);
  for (int which : {1, 2}) {
    int cx = buttons[static_cast<size_t>(which)].left + 2;
    session->click(window, cx * kCellWidth, row * kCellHeight + kCellHeight / 2);
    EXPECT_TRUE(session->waitFor(window, hasCentredTitle)) << "button " << which;
    session->keys(window, {"Escape"});
    EXPECT_TRUE(session->waitFor(window, [](const Screenshot& s) { return !hasCentredTitle(s); }))
        << which;
  }
}

}  // namespace
