// The data engine's console report inside the display: a modal message window with the
// report's lines that any key answers, held back while windows are drawn, one at a time, and
// the display's own report where no window can be shown.
#include <gtest/gtest.h>

#include <stdexcept>

#include "KitFixture.h"
#include "kit/UI_CONSOLE_REPORT.h"

namespace {

const char* const REPORT =
    "\r\n\r\nError Number   -20\r\nCreating File\r\nNET/DIRFILES/X/UTILDOSX.DBF\r\nPress a key ...";

// A window whose drawing raises a console report, as a row function reading a field that its
// table lacks does; `fail` makes the draw throw after the report.
struct ReportingWindow : UIW_WINDOW {
  ReportingWindow() : UIW_WINDOW(0, 0, 40, 6) { title = "Reporting"; }
  void Draw(UI_PAINTER& painter) override {
    UIW_WINDOW::Draw(painter);
    if (drawFailed || reported) return;
    reported = true;
    ++drawsRunning;
    UI_APPLICATION::showConsoleReport(REPORT);
    --drawsRunning;
    if (fail) throw std::runtime_error("draw failed");
  }
  bool reported = false;
  bool fail = false;
  static int drawsRunning;
};
int ReportingWindow::drawsRunning = 0;

class ConsoleReportTest : public KitFixture {
 protected:
  void SetUp() override {
    auto* main = new UIW_WINDOW(0, 0, 80, 25);
    main->title = "Main";
    windows()->Add(main);
    refresh();
    // Each report in front is recorded, with whether a draw was still running, and answered
    // with a key that is no button's.
    display->onIdle = [this](HeadlessDisplay& shown) {
      auto* report = dynamic_cast<UI_CONSOLE_REPORT*>(windows()->First());
      if (!report) return;
      seen.push_back(report->Lines());
      drawRunningWhenShown.push_back(ReportingWindow::drawsRunning > 0 || windows()->drawing > 0);
      screenShowedIt.push_back(shown.findLine("Error Number   -20") != -1 &&
                               shown.findLine("Press a key ...") != -1);
      if (onReport) onReport();
      shown.pushKey('x');
    };
  }

  std::vector<std::vector<std::string>> seen;
  std::vector<bool> drawRunningWhenShown;
  std::vector<bool> screenShowedIt;
  std::function<void()> onReport;
};

TEST_F(ConsoleReportTest, ShownInAModalWindowWithTheSameLinesAndAnsweredByAnyKey) {
  UI_APPLICATION::showConsoleReport(REPORT);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"Error Number   -20", "Creating File",
                                               "NET/DIRFILES/X/UTILDOSX.DBF", "Press a key ..."}));
  EXPECT_TRUE(screenShowedIt[0]);
  // The screen was never given back to a terminal.
  EXPECT_EQ(display->suspends, 0);
  EXPECT_TRUE(display->consoleReports.empty());
  EXPECT_EQ(dynamic_cast<UIW_WINDOW*>(windows()->First())->Title(), "Main");
  refresh();
  EXPECT_EQ(display->findLine("Error Number"), -1);
}

TEST_F(ConsoleReportTest, AReportRaisedWhileAWindowIsDrawnIsShownWhenTheDrawHasFinished) {
  auto* reporting = new ReportingWindow;
  windows()->Add(reporting);
  refresh();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(drawRunningWhenShown[0]);
  EXPECT_TRUE(screenShowedIt[0]);
  // The window behind the report was drawn whole before it, and again after it.
  refresh();
  EXPECT_NE(display->findLine("Reporting"), -1);
  EXPECT_EQ(display->findLine("Error Number"), -1);
}

TEST_F(ConsoleReportTest, AReportFromADrawThatFailsIsShownBeforeTheFailureGoesOn) {
  auto* reporting = new ReportingWindow;
  reporting->fail = true;
  windows()->Add(reporting);
  EXPECT_THROW(refresh(), std::runtime_error);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(drawRunningWhenShown[0]);
  EXPECT_TRUE(reporting->drawFailed);
}

TEST_F(ConsoleReportTest, AReportRaisedWhileOneIsShownFollowsIt) {
  onReport = [&] {
    onReport = nullptr;
    UI_APPLICATION::showConsoleReport("Error Number   -60\r\nPress a key ...");
    EXPECT_EQ(seen.size(), 1u) << "not inside the first report";
  };
  UI_APPLICATION::showConsoleReport(REPORT);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0][0], "Error Number   -20");
  EXPECT_EQ(seen[1][0], "Error Number   -60");
}

TEST_F(ConsoleReportTest, EscAndTheOkButtonAnswerToo) {
  for (int key : {KEY_ESCAPE, KEY_ENTER}) {
    display->onIdle = [&, key](HeadlessDisplay& shown) {
      if (dynamic_cast<UI_CONSOLE_REPORT*>(windows()->First())) shown.pushKey(key);
    };
    UI_APPLICATION::showConsoleReport(REPORT);
    EXPECT_EQ(dynamic_cast<UIW_WINDOW*>(windows()->First())->Title(), "Main") << key;
  }
}

TEST_F(ConsoleReportTest, WithoutWindowsTheDisplayShowsItItsOwnWay) {
  windows()->closing = true;  // as while the window manager is taken down
  UI_APPLICATION::showConsoleReport("Error Number   -60\nPress a key ...\n");
  windows()->closing = false;
  EXPECT_TRUE(seen.empty());
  ASSERT_EQ(display->consoleReports.size(), 1u);
  EXPECT_EQ(display->consoleReports[0], "Error Number   -60\nPress a key ...\n");
  EXPECT_EQ(display->suspends, 1);
  EXPECT_EQ(display->resumes, 1);
}

}  // namespace
