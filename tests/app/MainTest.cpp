// Main and shutdown: the services Main sets up, the exit window that every exit request
// opens and whose control ends the loop, Ctrl-C ahead of queued events, and an exception of
// the program's own shown through the error system before the program ends with status 1.
#include "app/Main.h"

#include <filesystem>
#include <fstream>

#include "app/ControlWindow.h"
#include "support/OsCalls.h"
#include "tests/app/ProgramFixture.h"

namespace {

class MainTest : public ProgramFixture {};

TEST_F(MainTest, SetsUpTheTimerTheFontTheMainWindowAndTheHooks) {
  bool checked = false;
  then([&] {
    checked = true;
    int timers = 0;
    for (UI_DEVICE* device : app->eventManager->devices)
      if (auto* timer = dynamic_cast<UI_TIMER_DEVICE*>(device)) {
        ++timers;
        EXPECT_EQ(timer->interval, 2000);
        EXPECT_EQ(timer->state, D_ON);
      }
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(display->fontTable[FNT_FIXED_FONT].font, 1);
    EXPECT_NE(dynamic_cast<ControlWindow*>(app->windowManager->mainWindow), nullptr);
    EXPECT_EQ(app->windowManager->exitFunction, &confirmExit);
    EXPECT_NE(UI_WINDOW_OBJECT::errorSystem, nullptr);
    // Each exit request opens one more exit window and never ends the loop itself.
    const std::size_t windows = app->windowManager->windows.size();
    EXPECT_EQ(confirmExit(app->display, app->eventManager, app->windowManager), EVENT_CONTINUE);
    EXPECT_EQ(confirmExit(app->display, app->eventManager, app->windowManager), EVENT_CONTINUE);
    EXPECT_EQ(app->windowManager->windows.size(), windows + 2);
    osBeep(440, 50);
    EXPECT_EQ(display->lastBeepFrequency, 440u);
    EXPECT_EQ(display->lastBeepDuration, 50u);
  });
  EXPECT_EQ(app->Main(), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(UI_WINDOW_OBJECT::errorSystem, nullptr);
}

TEST_F(MainTest, EveryExitRequestOpensAnExitWindowAndItsControlEndsTheLoop) {
  then([&] {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "TOV Initialization");
    pressKey(KEY_ESCAPE);  // closing the control window is an exit request
  });
  then([&] {
    EXPECT_TRUE(screenShows("Exit TOV"));
    EXPECT_EQ(app->windowManager->windows.size(), 2u);
    pressKey(KEY_ESCAPE);  // closing the exit window only removes it
  });
  then([&] {
    EXPECT_EQ(app->windowManager->windows.size(), 1u);
    pressKey(KEY_ESCAPE);
  });
  then([&] {
    EXPECT_EQ(app->windowManager->windows.size(), 2u);
    post(CONTROL_ABOUT);  // the control window behind still works
  });
  then([&] {
    EXPECT_EQ(app->windowManager->windows.size(), 2u);  // the exit window is in front
    pressKey('x', MOD_ALT);
  });
  EXPECT_EQ(app->Main(), 0);
  EXPECT_EQ(idlesWithNothingToDo, 0);
}

TEST_F(MainTest, CtrlCEndsTheLoopBeforeQueuedProgramEvents) {
  makeSystems({"NET"});
  then([&] {
    for (int i = 0; i < 3; ++i) post(CONTROL_ABOUT);
    display->pushInterrupt();
  });
  EXPECT_EQ(app->Main(), 0);
  EXPECT_EQ(app->windowManager->windows.size(), 1u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainTest, ATableThatCannotBeOpenedIsShownAndEndsTheProgram) {
  makeSystems({"NET"});
  std::filesystem::create_directories("NET");
  std::ofstream("NET/_ANAMES.DBF") << "not a table";
  then([&] { pressKey(KEY_ENTER); });
  EXPECT_EQ(app->Main(), 1) << "a reported failure ends with status 1";
  // The engine's report of the damaged file, then the failure's own dialog.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text.rfind("Error Number", 0), 0u) << messages[0].text;
  EXPECT_EQ(messages[1].text, "NET/_ANAMES.DBF cannot be opened.");
  EXPECT_EQ(idlesWithNothingToDo, 0);
  app.reset();  // the control window closes the systems table without raising
  // The engine still answers the failure's code until it is cleared, as at a new start.
  Database::defaultSettings()->errorCode = 0;
  EXPECT_EQ(recordCount(SYSTEM_TABLE_NAME), 1);
}

TEST_F(MainTest, AMissingFieldGoesThroughTheConsoleReportAndIsShown) {
  std::filesystem::create_directories("TOV.CTL");
  {
    Database wrong(SYSTEM_TABLE_NAME, Database::defaultSettings());
    wrong.addField("NAME", 'C', 8, 0);
    wrong.create();
    d4appendStart(wrong.data, 0);
    d4blank(wrong.data);
    d4append(wrong.data);
    wrong.close();
  }
  EXPECT_EQ(app->Main(), 1) << "a reported failure ends with status 1";
  // The engine's report comes inside the display, before the failure's own dialog; the
  // screen is never given back to the terminal.
  EXPECT_TRUE(display->consoleReports.empty());
  EXPECT_EQ(display->suspends, 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text,
            "Error Number  -210\r\nUnrecognized Field Name\r\nSYSTEM\r\nPress a key ...");
  EXPECT_EQ(messages[1].text, "SYSTEM: Invalid Field.");
}

TEST_F(MainTest, AnExceptionTextIsShownAsTextNotAsAFormat) {
  makeSystems({"N%s%d"});
  std::filesystem::create_directories("N%s%d");
  std::ofstream("N%s%d/_ANAMES.DBF") << "not a table";
  then([&] { pressKey(KEY_ENTER); });
  EXPECT_EQ(app->Main(), 1) << "a reported failure ends with status 1";
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, "N%s%d/_ANAMES.DBF cannot be opened.");
}

}  // namespace
