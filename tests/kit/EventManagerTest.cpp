// The event manager's queue: its 100 places, front and end, dropping when full, the
// interrupt's exit ahead of everything, and the timer that reaches no window.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "KitFixture.h"

// Exercises the queue first directly, with Put and Get, and then together with the display's keys,
// the interrupt and a timer device. Get answers 0 when it has filled in an event and -1 when there
// is none. Q_NO_POLL takes only what is already queued, while Q_NO_BLOCK also lets the devices be
// read, without waiting. Events from 10000 up stand for the program's own, which lets a window
// tell them from the kit's.
class EventManagerTest : public KitFixture {};

TEST_F(EventManagerTest, EndKeepsOrderAndFrontGoesAhead) {
  events()->Put(UI_EVENT(1), Q_END);
  events()->Put(UI_EVENT(2), Q_END);
  events()->Put(UI_EVENT(3), Q_BEGIN);
  // Each event put at the front passes the one put there before it, so 4 comes out ahead of 3, and
  // then 1 and 2 in their order.
  events()->Put(UI_EVENT(4), Q_BEGIN);
  std::vector<EVENT_TYPE> order;
  UI_EVENT event;
  while (events()->Get(event, Q_NO_POLL) == 0) order.push_back(event.type);
  EXPECT_EQ(order, (std::vector<EVENT_TYPE>{4, 3, 1, 2}));
}

TEST_F(EventManagerTest, HundredFitAndTheNextIsDropped) {
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(events()->Put(UI_EVENT(i + 1), Q_END)) << i;
  // A full queue refuses a new event at either end and gives up none it holds; the loop below
  // still reads 1 to 100 in order and leaves expected at 101.
  EXPECT_FALSE(events()->Put(UI_EVENT(999), Q_END));
  EXPECT_FALSE(events()->Put(UI_EVENT(998), Q_BEGIN));
  EXPECT_EQ(events()->Count(), 100u);
  UI_EVENT event;
  int expected = 1;
  while (events()->Get(event, Q_NO_POLL) == 0) EXPECT_EQ(event.type, expected++);
  EXPECT_EQ(expected, 101);
}

TEST_F(EventManagerTest, EventCarriesRawCodeAndSender) {
  UIW_BUTTON sender(0, 0, 5, "x");
  events()->Put(UI_EVENT(10012, 41, &sender), Q_END);
  UI_EVENT event;
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, 10012);
  EXPECT_EQ(event.rawCode, 41);
  EXPECT_EQ(event.data, &sender);
}

TEST_F(EventManagerTest, EmptyQueueWithoutPollAnswersNothing) {
  UI_EVENT event;
  EXPECT_EQ(events()->Get(event, Q_NO_POLL), -1);
}

// A window that counts the program events it is given.
struct CountingWindow : UIW_WINDOW {
  CountingWindow() : UIW_WINDOW(0, 0, 20, 5) {}
  // Program events are counted and go no further; everything else must reach the base class, or
  // the window would not behave as one.
  EVENT_TYPE Event(const UI_EVENT& event) override {
    if (event.type >= 10000) {
      ++handled;
      return event.type;
    }
    return UIW_WINDOW::Event(event);
  }
  int handled = 0;
};

TEST_F(EventManagerTest, InterruptEndsTheLoopBeforeQueuedProgramEvents) {
  auto* window = new CountingWindow;
  windows()->Add(window);
  for (int i = 0; i < 5; ++i) events()->Put(UI_EVENT(10000 + i), Q_END);
  // The interrupt comes after five queued events, yet none of them is handed to the window before
  // the loop ends.
  display->pushInterrupt();
  EXPECT_EQ(run(), EVENT_EXIT);
  EXPECT_EQ(window->handled, 0);
}

TEST_F(EventManagerTest, KeysReadAheadKeepTheirPlaceBehindQueuedEvents) {
  windows()->Add(new UIW_WINDOW(0, 0, 20, 5));
  events()->Put(UI_EVENT(10000), Q_END);
  display->pushKey('a');
  display->endWhenIdle = false;
  UI_EVENT event;
  // Polling for the first event may already read the key, but the key must not overtake what was
  // queued before it.
  ASSERT_EQ(events()->Get(event, Q_NO_BLOCK), 0);
  EXPECT_EQ(event.type, 10000);
  ASSERT_EQ(events()->Get(event, Q_NO_BLOCK), 0);
  EXPECT_EQ(event.type, E_KEY);
  EXPECT_EQ(event.input.key, 'a');
}

TEST_F(EventManagerTest, InterruptWithAFullQueueStillExits) {
  for (int i = 0; i < 100; ++i) events()->Put(UI_EVENT(10000 + i), Q_END);
  events()->PutExit();
  // The count stays at 100, so the exit takes the place of a queued event. That is not the oldest
  // one, since 10000 still follows the exit.
  EXPECT_EQ(events()->Count(), 100u);
  UI_EVENT event;
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, EVENT_EXIT);
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, 10000);
}

TEST_F(EventManagerTest, TimerTicksReachNoWindow) {
  auto* timer = new UI_TIMER_DEVICE(D_ON, 0, 0);
  timer->interval = 1;
  events()->Add(timer);
  // A null device must be accepted and must not disturb the polling below.
  events()->Add(nullptr);
  windows()->Add(new UIW_WINDOW(0, 0, 10, 5));
  display->endWhenIdle = false;
  // The pause lets the timer fall due before the first Get; without it ticks could still be 0 at
  // the end.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  UI_EVENT event;
  // A tick is counted in the device and never queued, so each poll still finds nothing for a
  // window.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(events()->Get(event, Q_NO_BLOCK), -1);
  EXPECT_GT(timer->ticks, 0);
  EXPECT_EQ(events()->Count(), 0u);
}
