// The window manager: windows in front, closing, the main window's exit function, the end
// of the loop when the last window has gone, Esc and F6, clicks between windows.
#include <gtest/gtest.h>

#include "KitFixture.h"

namespace {

// Sends events to a window manager and checks which window ends up in front, which ones are
// deleted and what the calls return. Some tests hand one event straight to windows()->Event and
// read its answer; others queue events or script display input and let run() work through them
// until the loop ends. The two exit functions share the counter below, which SetUp puts back to
// zero before a test starts. Windows come from new and pass to the manager with Add, which from
// then on decides when they are deleted.
int exitCalls = 0;
// Refuses the exit by answering EVENT_CONTINUE, and leaves a new window in front. The next
// EVENT_CLOSE therefore hits this window and not the main one, which the tests below rely on when
// they count calls.
EVENT_TYPE openAnotherWindow(UI_DISPLAY*, UI_EVENT_MANAGER*, UI_WINDOW_MANAGER* windowManager) {
  ++exitCalls;
  auto* window = new UIW_WINDOW(0, 0, 30, 6);
  window->title = "Exit?";
  windowManager->Center(window);
  windowManager->Add(window);
  return EVENT_CONTINUE;
}

// Grants the exit: run() returns this EVENT_EXIT to its caller.
EVENT_TYPE allowExit(UI_DISPLAY*, UI_EVENT_MANAGER*, UI_WINDOW_MANAGER*) {
  ++exitCalls;
  return EVENT_EXIT;
}

// A window that notes that it was deleted.
struct Watched : UIW_WINDOW {
  Watched(bool* deleted_, int left = 0) : UIW_WINDOW(left, 0, 20, 5), deleted(deleted_) {}
  // The base destructor is virtual, so a delete through a base pointer gets here too and sets the
  // flag.
  ~Watched() override { *deleted = true; }
  bool* deleted;
};

}  // namespace

class WindowManagerTest : public KitFixture {
 protected:
  void SetUp() override { exitCalls = 0; }
};

TEST_F(WindowManagerTest, AddShowsInFrontAndIgnoresNull) {
  auto* a = new UIW_WINDOW(0, 0, 10, 5);
  auto* b = new UIW_WINDOW(5, 5, 10, 5);
  windows()->Add(a);
  // Null between two real windows must neither add an entry nor change the front.
  windows()->Add(nullptr);
  windows()->Add(b);
  EXPECT_EQ(windows()->First(), b);
  EXPECT_EQ(windows()->windows.size(), 2u);
  // Adding a window that is already there moves it to the front instead of listing it twice, so
  // the count stays at 2.
  windows()->Add(a);
  EXPECT_EQ(windows()->First(), a);
  EXPECT_EQ(windows()->windows.size(), 2u);
}

TEST_F(WindowManagerTest, CloseDeletesTheFrontWindowOnly) {
  bool backDeleted = false, frontDeleted = false;
  windows()->Add(new Watched(&backDeleted));
  windows()->Add(new Watched(&frontDeleted, 30));
  EXPECT_EQ(windows()->Event(UI_EVENT(EVENT_CLOSE)), EVENT_CLOSE);
  EXPECT_TRUE(frontDeleted);
  EXPECT_FALSE(backDeleted);
  EXPECT_EQ(windows()->windows.size(), 1u);
}

TEST_F(WindowManagerTest, NoWindowAfterTheLastWindowCloses) {
  bool deleted = false;
  windows()->Add(new Watched(&deleted));
  // Queued before the close, so that the order in which the two events come out shows where the
  // manager put its own.
  events()->Put(UI_EVENT(10000), Q_END);
  windows()->Event(UI_EVENT(EVENT_CLOSE));
  EXPECT_TRUE(deleted);
  UI_EVENT event;
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, EVENT_NO_WINDOW);  // ahead of what was queued
  EXPECT_EQ(windows()->Event(event), EVENT_NO_WINDOW);
}

TEST_F(WindowManagerTest, LoopEndsWhenTheLastWindowCloses) {
  windows()->Add(new UIW_WINDOW(0, 0, 10, 5));
  // The close is the sole event put in the queue. Deleting the last window then makes the manager
  // post EVENT_NO_WINDOW, and that ends the loop.
  events()->Put(UI_EVENT(EVENT_CLOSE), Q_END);
  EXPECT_EQ(run(), EVENT_NO_WINDOW);
}

TEST_F(WindowManagerTest, ClosingTheMainWindowOpensTheExitWindowInstead) {
  bool deleted = false;
  auto* main = new Watched(&deleted);
  windows()->Add(main);
  windows()->mainWindow = main;
  windows()->exitFunction = openAnotherWindow;
  // The first close finds the main window in front, so the exit function is called and opens its
  // window. The second deletes that window without asking. The third meets the main window again
  // and asks a second time: 2 calls, and 2 windows left, the main one and the newest exit window.
  EXPECT_EQ(windows()->Event(UI_EVENT(EVENT_CLOSE)), EVENT_CONTINUE);
  EXPECT_EQ(windows()->Event(UI_EVENT(EVENT_CLOSE)), EVENT_CLOSE);     // the exit window
  EXPECT_EQ(windows()->Event(UI_EVENT(EVENT_CLOSE)), EVENT_CONTINUE);  // a further one
  EXPECT_EQ(exitCalls, 2);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(windows()->windows.size(), 2u);
  EXPECT_STREQ(static_cast<const char*>(windows()->First()->Information(INFO_GET_TEXT, nullptr)),
               "Exit?");
}

TEST_F(WindowManagerTest, LoopGoesOnUntilTheExitFunctionAnswersExit) {
  auto* main = new UIW_WINDOW(0, 0, 10, 5);
  windows()->Add(main);
  windows()->mainWindow = main;
  windows()->exitFunction = openAnotherWindow;
  events()->Put(UI_EVENT(EVENT_CLOSE), Q_END);
  // Ends the first run after the exit function has refused the close. The call count of 1 shows
  // that EVENT_EXIT itself does not ask the function.
  events()->Put(UI_EVENT(EVENT_EXIT), Q_END);
  // With this off, the EVENT_EXIT that run() returns comes from the queue or the exit function,
  // not from the script running out.
  display->endWhenIdle = false;
  EXPECT_EQ(run(), EVENT_EXIT);
  EXPECT_EQ(exitCalls, 1);
  windows()->exitFunction = allowExit;
  // The exit window of the first run is still in front. One close removes it, the other reaches
  // the main window and calls allowExit, taking the count from 1 to 2.
  events()->Put(UI_EVENT(EVENT_CLOSE), Q_END);
  events()->Put(UI_EVENT(EVENT_CLOSE), Q_END);  // the exit window goes first
  EXPECT_EQ(run(), EVENT_EXIT);
  EXPECT_EQ(exitCalls, 2);
}

// Closing the desktop window asks the exit function, even with another window in front.
TEST_F(WindowManagerTest, ClosingTheDesktopWindowIsAnExitRequest) {
  auto* main = new UIW_WINDOW(0, 0, 10, 5);
  windows()->Add(main);
  windows()->mainWindow = main;
  // In front of the main window, so a plain EVENT_CLOSE would delete this one; the display's close
  // request must leave it alone.
  windows()->Add(new UIW_WINDOW(20, 0, 10, 5));
  windows()->exitFunction = openAnotherWindow;
  InputEvent close;
  close.type = InputEvent::CLOSE;
  display->push(close);
  // Each request asks anew, even with an exit window already open: 2 windows plus 2 exit windows
  // make the 4 below.
  display->push(close);
  EXPECT_EQ(run(), EVENT_EXIT);  // the script's end
  EXPECT_EQ(exitCalls, 2);
  EXPECT_EQ(windows()->windows.size(), 4u);
  EXPECT_STREQ(static_cast<const char*>(windows()->First()->Information(INFO_GET_TEXT, nullptr)),
               "Exit?");

  // Without an exit function the request still deletes nothing: the four windows stay and run()
  // answers EVENT_EXIT.
  windows()->exitFunction = nullptr;
  display->push(close);
  EXPECT_EQ(run(), EVENT_EXIT);
  EXPECT_EQ(windows()->windows.size(), 4u);
}

TEST_F(WindowManagerTest, ExitEventEndsTheLoopWithoutTheExitFunction) {
  auto* main = new UIW_WINDOW(0, 0, 10, 5);
  windows()->Add(main);
  windows()->mainWindow = main;
  windows()->exitFunction = openAnotherWindow;
  display->pushInterrupt();
  EXPECT_EQ(run(), EVENT_EXIT);
  EXPECT_EQ(exitCalls, 0);
}

TEST_F(WindowManagerTest, EscapeClosesTheFrontWindow) {
  bool deleted = false;
  windows()->Add(new UIW_WINDOW(0, 0, 10, 5));
  windows()->Add(new Watched(&deleted, 20));
  display->pushKey(KEY_ESCAPE);
  run();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(windows()->windows.size(), 1u);
}

TEST_F(WindowManagerTest, F6BringsTheNextWindowToTheFront) {
  auto* a = new UIW_WINDOW(0, 0, 10, 5);
  auto* b = new UIW_WINDOW(20, 0, 10, 5);
  auto* c = new UIW_WINDOW(40, 0, 10, 5);
  windows()->Add(a);
  windows()->Add(b);
  windows()->Add(c);
  // The function keys have consecutive codes, so KEY_F1 + 5 is F6. From the order c, b, a the
  // first press brings b forward. The second brings a and not c, so the window that was in front
  // goes to the back rather than to second place.
  windows()->Event(key(KEY_F1 + 5));
  EXPECT_EQ(windows()->First(), b);
  windows()->Event(key(KEY_F1 + 5));
  EXPECT_EQ(windows()->First(), a);
}

TEST_F(WindowManagerTest, ClickOnABackWindowBringsItToTheFront) {
  auto* a = new UIW_WINDOW(0, 0, 10, 5);
  auto* b = new UIW_WINDOW(20, 0, 10, 5);
  windows()->Add(a);
  windows()->Add(b);
  // Column 3, row 2 lies inside a (columns 0 to 9, rows 0 to 4) and outside b, which starts at
  // column 20.
  windows()->Event(mouse(3, 2));
  EXPECT_EQ(windows()->First(), a);
}

TEST_F(WindowManagerTest, CenterPlacesTheWindowInTheMiddle) {
  auto* window = new UIW_WINDOW(0, 0, 20, 5);
  // On a screen of 80 by 25 cells the left edge is (80 - 20) / 2 = 30 and the top (25 - 5) / 2 =
  // 10. Center works before Add, as openAnotherWindow also needs.
  windows()->Center(window);
  windows()->Add(window);
  EXPECT_EQ(window->trueRegion, UI_REGION::FromSize(30, 10, 20, 5));
}

TEST_F(WindowManagerTest, ProgramEventsGoToTheFrontWindow) {
  struct Taker : UIW_WINDOW {
    Taker() : UIW_WINDOW(0, 0, 10, 5) {}
    EVENT_TYPE Event(const UI_EVENT& event) override {
      if (event.type == 10001) {
        ++taken;
        return event.type;
      }
      // Passing the rest on keeps the window working as usual; only 10001 is counted and consumed.
      return UIW_WINDOW::Event(event);
    }
    int taken = 0;
  };
  auto* back = new Taker;
  auto* front = new Taker;
  windows()->Add(back);
  windows()->Add(front);
  EXPECT_EQ(windows()->Event(UI_EVENT(10001)), 10001);
  EXPECT_EQ(front->taken, 1);
  EXPECT_EQ(back->taken, 0);
}

TEST_F(WindowManagerTest, FrontWindowIsDrawnOverTheOneBehind) {
  auto* back = new UIW_WINDOW(0, 0, 20, 5);
  back->title = "Back";
  auto* front = new UIW_WINDOW(10, 2, 20, 5);
  front->title = "Front";
  windows()->Add(back);
  windows()->Add(front);
  refresh();
  EXPECT_NE(line(0).find("Back"), std::string::npos);
  EXPECT_NE(line(2).find("Front"), std::string::npos);
  // The back window's right edge is covered by the front window.
  EXPECT_NE(static_cast<unsigned char>(display->screen().at(19, 3).ch), 0xB3);
  // The front window covers columns 10 to 29 and rows 2 to 6, so column 10 on row 3 is its left
  // edge.
  EXPECT_EQ(static_cast<unsigned char>(display->screen().at(10, 3).ch), 0xBA);
}

TEST_F(WindowManagerTest, ResizeDrawsEverythingAgain) {
  auto* window = new UIW_WINDOW(0, 0, 20, 5);
  window->title = "Sized";
  windows()->Add(window);
  display->pushResize(100, 30);
  run();
  EXPECT_EQ(display->screen().width(), 100);
  EXPECT_EQ(static_cast<int>(display->screenLines().size()), 30);
  EXPECT_NE(line(0).find("Sized"), std::string::npos);
  // The last cell of the new size, far outside the window: the desktop must fill the added area as
  // well.
  EXPECT_EQ(static_cast<unsigned char>(display->screen().at(99, 29).ch), kitColour::DESKTOP_CHAR);
}
