// The application object: the display chosen from the command line, and the order in which
// the application takes everything down.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KitFixture.h"
#include "SdlLibrariesKept.h"
#include "kit/display/DisplayFactory.h"

// Checks how a display is picked and how an application is taken down. displayChoice reads the
// first command-line argument, and displayPlan joins that choice with whether a desktop session
// answers. The tests of the choice build their own argv arrays or change the process environment,
// so they need no application. The fixture test then looks at an application that is already
// built, and the last test builds one in an inner block so that its destruction can be watched.
TEST(DisplayChoiceTest, FirstArgumentChoosesTheDisplay) {
  struct Case {
    const char* argument;
    DisplayChoice expected;
  } cases[] = {
      {"/t", DisplayChoice::TEXT},        {"-t", DisplayChoice::TEXT},
      {"/text", DisplayChoice::TEXT},     {"-text", DisplayChoice::TEXT},
      {"/svga", DisplayChoice::GRAPHICS}, {"/T", DisplayChoice::DEFAULT},
      {"text", DisplayChoice::DEFAULT},   {"", DisplayChoice::DEFAULT},
  };
  for (const Case& c : cases) {
    char program[] = "tov";
    // argv wants writable characters and the table holds literals, so each argument is copied;
    // data() stays null-terminated, even for the empty row.
    std::string argument = c.argument;
    char* argv[] = {program, argument.data(), nullptr};
    EXPECT_EQ(displayChoice(2, argv), c.expected) << c.argument;
  }
  char program[] = "tov";
  char* argv[] = {program, nullptr};
  EXPECT_EQ(displayChoice(1, argv), DisplayChoice::DEFAULT);
  // With a count of 0 the array must not be read at all, since it is null here.
  EXPECT_EQ(displayChoice(0, nullptr), DisplayChoice::DEFAULT);
}

TEST(DisplayChoiceTest, DesktopSessionIsSeenFromTheEnvironment) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // The values are copied before the first change, because setenv and unsetenv may invalidate what
  // getenv returned. Afterwards the two pointers are only compared with null, which tells an unset
  // variable from an empty one.
  std::string savedX = x11 ? x11 : "", savedW = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(desktopSessionAvailable());
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_TRUE(desktopSessionAvailable());
  unsetenv("WAYLAND_DISPLAY");
  // Each variable is tried with the other removed, which shows that either one is enough.
  setenv("DISPLAY", ":0", 1);
  EXPECT_TRUE(desktopSessionAvailable());
  // A display server that does not answer: no graphics display, so the text display is used.
  setenv("DISPLAY", ":9876", 1);
  EXPECT_EQ(createGraphicsDisplay(false, "test"), nullptr);
  EXPECT_EQ(createGraphicsDisplay(true, "test"), nullptr);
  // A variable that was absent is removed again, not set to empty, so later tests in this process
  // find the environment as it was.
  if (x11)
    setenv("DISPLAY", savedX.c_str(), 1);
  else
    unsetenv("DISPLAY");
  if (wayland)
    setenv("WAYLAND_DISPLAY", savedW.c_str(), 1);
  else
    unsetenv("WAYLAND_DISPLAY");
}

// Every argument form with and without a desktop session.
TEST(DisplayChoiceTest, PlanTriesTheGraphicsDisplayWhereItIsAskedForOrADesktopAnswers) {
  struct Case {
    const char* argument;  // NULL: no argument
    bool desktop;
    // The first flag says that the graphics display is tried, the second is set only for /svga. So
    // /svga gives {true, true} even without a desktop, while /SVGA is not recognised, because case
    // counts, and on a desktop gives {true, false} as a file name does.
    DisplayPlan expected;
  } cases[] = {
      {nullptr, true, {true, false}},        {nullptr, false, {false, false}},
      {"/t", true, {false, false}},          {"/t", false, {false, false}},
      {"-t", true, {false, false}},          {"-text", true, {false, false}},
      {"/text", false, {false, false}},      {"/svga", true, {true, true}},
      {"/svga", false, {true, true}},        {"PACKET.TOV", true, {true, false}},
      {"PACKET.TOV", false, {false, false}}, {"/SVGA", true, {true, false}},
  };
  for (const Case& c : cases) {
    char program[] = "tov";
    std::string argument = c.argument ? c.argument : "";
    char* argv[] = {program, c.argument ? argument.data() : nullptr, nullptr};
    EXPECT_EQ(displayPlan(displayChoice(c.argument ? 2 : 1, argv), c.desktop), c.expected)
        << (c.argument ? c.argument : "(none)") << " desktop " << c.desktop;
  }
}

class ApplicationTest : public KitFixture {};

TEST_F(ApplicationTest, BuildsTheManagersAroundTheDisplay) {
  EXPECT_EQ(app->display, display);
  // Windows reach the display and the managers through these static pointers, so they must name
  // the very objects the application holds.
  EXPECT_EQ(UI_WINDOW_OBJECT::display, display);
  EXPECT_EQ(UI_WINDOW_OBJECT::eventManager, app->eventManager);
  EXPECT_EQ(UI_WINDOW_OBJECT::windowManager, app->windowManager);
  EXPECT_EQ(app->eventManager->Capacity(), 100u);
  EXPECT_EQ(app->eventManager->devices.size(), 3u);  // keyboard, mouse, cursor
}

TEST(ApplicationLifetimeTest, DeletesWindowsThenDevicesThenDisplay) {
  // Member functions of a local class cannot use the function's automatic variables, hence static.
  // It outlives the test, so it is cleared in case the test is repeated in one process.
  static std::vector<std::string> order;
  order.clear();
  struct NotedWindow : UIW_WINDOW {
    NotedWindow() : UIW_WINDOW(0, 0, 10, 5) {}
    ~NotedWindow() override { order.push_back("window"); }
  };
  struct NotedTimer : UI_TIMER_DEVICE {
    NotedTimer() : UI_TIMER_DEVICE(D_ON, 2000, 0) {}
    ~NotedTimer() override { order.push_back("timer"); }
  };
  struct NotedDisplay : HeadlessDisplay {
    ~NotedDisplay() override { order.push_back("display"); }
  };
  {
    // The application takes over the display, and its managers take over the timer and the
    // windows; nothing here deletes them. Leaving the block runs the destructor that fills the
    // list.
    UI_APPLICATION application(0, nullptr, new NotedDisplay);
    application.eventManager->Add(new NotedTimer);
    application.windowManager->Add(new NotedWindow);
    application.windowManager->Add(new NotedWindow);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"window", "window", "timer", "display"}));
  EXPECT_EQ(UI_WINDOW_OBJECT::windowManager, nullptr);
  EXPECT_EQ(UI_WINDOW_OBJECT::display, nullptr);
}
