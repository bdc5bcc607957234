// Message windows and the error system: the buttons of the mask and their answers, closing,
// the modal loop that dispatches other events, the beep, texts shown as text.
#include <gtest/gtest.h>

#include "KitFixture.h"

// Runs modal message windows on the headless display and checks what they answer and draw. ask()
// is the short path: the input is queued first, then a box is built, run until it has an answer,
// and the answer handed back. Tests that need to see the open box build their own and act from
// display->onIdle, which supplies the input while the box waits. SetUp puts one main window behind
// them, so a window count of one afterwards shows that the box has gone.
class MessageWindowTest : public KitFixture {
 protected:
  void SetUp() override {
    auto* main = new UIW_WINDOW(0, 0, 80, 25);
    main->title = "Main";
    windows()->Add(main);
  }
  // Queue the input before calling, because RunModal returns only when the box is answered or
  // closed. The box is a local object, so it must have left the window list by the time RunModal
  // returns, or the list would point at a dead window.
  EVENT_TYPE ask(UIF_FLAGS mask, UIF_FLAGS defaultMask) {
    ZAF_MESSAGE_WINDOW box("Queues - Clear all", "QUESTION", mask, defaultMask,
                           "Do you want to delete the request\r\nqueues for all systems?");
    EVENT_TYPE answer = box.RunModal();
    EXPECT_FALSE(windows()->Contains(&box));
    return answer;
  }
};

TEST_F(MessageWindowTest, AnswersAreTheMaskBitsNumberAboveMinus2999) {
  struct Case {
    const char* keys;
    EVENT_TYPE expected;
  } cases[] = {
      {"y", ZIL_DLG_YES},
      {"n", ZIL_DLG_NO},
      {"\r", ZIL_DLG_NO},
      {"\t\r", ZIL_DLG_YES},
  };
  // Letters go out with Alt, as hot keys. Enter alone presses the default button, No; Tab moves to
  // the other button first, so "\t\r" answers Yes.
  for (const Case& c : cases) {
    for (const char* k = c.keys; *k; ++k) {
      if (*k == 'y' || *k == 'n')
        display->pushKey(*k, MOD_ALT);
      else
        display->pushKey(*k == '\r' ? KEY_ENTER : KEY_TAB);
    }
    EXPECT_EQ(ask(ZIL_MSG_YES | ZIL_MSG_NO, ZIL_MSG_NO), c.expected) << c.keys;
  }
  // Plain numbers pin the constants themselves: OK is -2999 and Yes, one above it, -2998. The
  // cases above compare names only and would not notice a renumbering.
  EXPECT_EQ(ZIL_DLG_YES, -2998);
  display->pushKey(KEY_ENTER);
  EXPECT_EQ(ask(ZIL_MSG_OK, ZIL_MSG_OK), -2999);
}

TEST_F(MessageWindowTest, ClosingTheBoxAnswersZero) {
  display->pushKey(KEY_ESCAPE);
  EXPECT_EQ(ask(ZIL_MSG_YES | ZIL_MSG_NO, ZIL_MSG_NO), 0);
  // A close event from the queue must end the box just as Escape does, and must not reach the main
  // window.
  events()->Put(UI_EVENT(EVENT_CLOSE), Q_END);
  EXPECT_EQ(ask(ZIL_MSG_OK, ZIL_MSG_OK), 0);
  EXPECT_EQ(windows()->windows.size(), 1u);  // the main window stays
}

TEST_F(MessageWindowTest, ShowsTitleIconTextAndButtons) {
  ZAF_MESSAGE_WINDOW* seen = nullptr;
  std::string screen;
  display->onIdle = [&](HeadlessDisplay& d) {
    // The callback can run more than once; the filled string keeps it from taking a second picture
    // or pushing a second Enter.
    if (screen.empty()) {
      screen = d.screenText();
      d.pushKey(KEY_ENTER);
    }
  };
  ZAF_MESSAGE_WINDOW box(
      "TOV Initialization", "ASTERISK", ZIL_MSG_OK, ZIL_MSG_OK,
      "No systems defined; download and import\r\na .TOV packet.  See docs for details.");
  seen = &box;
  EXPECT_EQ(seen->Lines().size(), 2u);
  EXPECT_EQ(box.RunModal(), ZIL_DLG_OK);
  EXPECT_NE(screen.find(" TOV Initialization "), std::string::npos);
  // The icon and two blanks take five columns, so the second line is indented by five to stay
  // under the first.
  EXPECT_NE(screen.find("(*)  No systems defined; download and import"), std::string::npos);
  EXPECT_NE(screen.find("     a .TOV packet.  See docs for details."), std::string::npos);
  EXPECT_NE(screen.find("OK"), std::string::npos);
  EXPECT_EQ(screen.find('\r'), std::string::npos);
}

TEST_F(MessageWindowTest, LinesWiderThanTheBoxAreBrokenAtBlanksAndShowWhole) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"BAD8/DIRFILES/X/UTILDOSX.DBF cannot be created: No such file or directory and more text.",
       {"BAD8/DIRFILES/X/UTILDOSX.DBF cannot be created: No such file or",
        "directory and more text."}},
      {std::string(80, 'x'), {std::string(71, 'x'), std::string(9, 'x')}},
      {"short", {"short"}},
  };
  // A line holds at most 71 characters here. The path text breaks after "or" at 63, since
  // "directory" would bring it to 73; 80 letters without a blank are cut hard into 71 and 9.
  for (const Case& c : cases) {
    ZAF_MESSAGE_WINDOW box("Error", "ASTERISK", ZIL_MSG_OK, ZIL_MSG_OK, c.text);
    EXPECT_EQ(box.Lines(), c.lines) << c.text;
    EXPECT_LE(box.relative.Width(), 80) << c.text;
  }
}

TEST_F(MessageWindowTest, ModalLoopDispatchesOtherEventsUntilAnswered) {
  struct Counter : UIW_WINDOW {
    Counter() : UIW_WINDOW(0, 0, 10, 5) {}
    EVENT_TYPE Event(const UI_EVENT& event) override {
      if (event.type == 10001) ++seen;
      return UIW_WINDOW::Event(event);
    }
    int seen = 0;
  };
  // Events go to the window in front, the box, which ignores program events: the window
  // behind it sees none of them, and the box still answers.
  auto* behind = new Counter;
  // Added before the box, so the box opens in front of it.
  windows()->Add(behind);
  events()->Put(UI_EVENT(10001), Q_END);
  events()->Put(UI_EVENT(EVENT_REDISPLAY), Q_END);
  display->pushKey(KEY_ENTER);
  EXPECT_EQ(ask(ZIL_MSG_OK, ZIL_MSG_OK), ZIL_DLG_OK);
  // The modal loop must have drained the queue, not left the program event for the loop below.
  EXPECT_EQ(events()->Count(), 0u);
  EXPECT_EQ(behind->seen, 0);
  EXPECT_EQ(windows()->First(), behind);
}

TEST_F(MessageWindowTest, InterruptInTheBoxEndsTheLoopBelowIt) {
  display->pushInterrupt();
  EXPECT_EQ(ask(ZIL_MSG_OK, ZIL_MSG_OK), 0);
  UI_EVENT event;
  // Read without polling, so the exit event must already have been queued when the box closed.
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  EXPECT_EQ(event.type, EVENT_EXIT);
}

TEST_F(MessageWindowTest, ReportErrorBeepsThenShowsTheTextAsText) {
  UI_ERROR_SYSTEM errors;
  std::string screen;
  int beepsBefore = display->beeps;
  // No beep count can be -1, so the check below also shows that the callback ran, and that the
  // beep came before the wait for a key.
  int beepsWhenShown = -1;
  display->onIdle = [&](HeadlessDisplay& d) {
    if (screen.empty()) {
      screen = d.screenText();
      beepsWhenShown = d.beeps;
      d.pushKey(KEY_ENTER);
    }
  };
  // No arguments stand behind %s and %n, so formatting this text would read or write through
  // garbage. It has to reach the screen unchanged.
  EVENT_TYPE answer = errors.ReportError(windows(), 0, "NET%s%n_ANAMES.DBF cannot be opened.");
  EXPECT_EQ(answer, ZIL_DLG_OK);
  EXPECT_EQ(beepsWhenShown, beepsBefore + 1);
  EXPECT_EQ(display->lastBeepFrequency, 200u);
  EXPECT_EQ(display->lastBeepDuration, 100u);
  EXPECT_NE(screen.find("NET%s%n_ANAMES.DBF cannot be opened."), std::string::npos);
  EXPECT_EQ(windows()->windows.size(), 1u);
}

TEST_F(MessageWindowTest, BeepGoesThroughTheDisplay) {
  UI_ERROR_SYSTEM::Beep();
  EXPECT_EQ(display->beeps, 1);
  EXPECT_EQ(display->lastBeepFrequency, 200u);
  EXPECT_EQ(display->lastBeepDuration, 100u);
}

TEST_F(MessageWindowTest, MouseClickOnAButtonAnswers) {
  ZAF_MESSAGE_WINDOW box("Q", "QUESTION", ZIL_MSG_YES | ZIL_MSG_NO, ZIL_MSG_NO, "Sure?");
  display->onIdle = [&](HeadlessDisplay& d) {
    static bool clicked = false;
    if (clicked) return;
    clicked = true;
    // The buttons' screen positions are read while the box is open, once it has been laid out.
    for (UI_WINDOW_OBJECT* child : box.children) {
      auto* button = dynamic_cast<UIW_BUTTON*>(child);
      if (button && button->Label() == "Yes")
        d.pushMouse(button->trueRegion.left + 1, button->trueRegion.top);
    }
  };
  EXPECT_EQ(box.RunModal(), ZIL_DLG_YES);
}
