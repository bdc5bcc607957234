// Tests of the terminal input parser: byte strings as terminals send them, fed whole and cut
// at every position, must give the same key, mouse and interrupt events.
#include "kit/display/TerminalInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns terminal bytes into input events and compares them with the events expected. A shared
// table pairs raw bytes with events, and two tests run all of it: one feeds each entry whole, the
// other feeds it in pieces. Both sides are turned into text by describe() and compared as strings,
// so a mismatch shows readable events. Other tests look at the parser's state between feeds, or at
// its non-UTF-8 mode. The order of calls matters: feed() first, then noMoreBytes() to stand for
// silence on the line, and last parseAll(), which drains the queue through next().
std::vector<InputEvent> parseAll(TerminalInput& input) {
  std::vector<InputEvent> events;
  InputEvent e;
  while (input.next(e)) events.push_back(e);
  return events;
}

std::vector<InputEvent> parse(const std::string& bytes, bool utf8 = true) {
  TerminalInput input(utf8);
  input.feed(bytes);
  // Settles what is still open at the end of the input. Without it a trailing Esc would stay
  // pending and give no event.
  input.noMoreBytes();
  return parseAll(input);
}

// Builds an expected key event. Only the type, key and modifiers are set, which is enough because
// describeOne() prints nothing else for a key.
InputEvent key(int k, unsigned modifiers = MOD_NONE) {
  InputEvent e;
  e.type = InputEvent::KEY;
  e.key = k;
  e.modifiers = modifiers;
  return e;
}

// Builds an expected mouse event. x and y count from 0 while SGR reports count from 1, so a report
// of 10;5 is expected as 9, 4.
InputEvent mouse(InputEvent::MouseAction action, int button, int x, int y,
                 unsigned modifiers = MOD_NONE) {
  InputEvent e;
  e.type = InputEvent::MOUSE;
  e.action = action;
  e.button = button;
  e.x = x;
  e.y = y;
  e.modifiers = modifiers;
  return e;
}

InputEvent interrupt() {
  InputEvent e;
  e.type = InputEvent::INTERRUPT;
  return e;
}

// Prints only the fields that matter for the event's type. A field left out here is not compared
// by any test, so a new field of InputEvent must be added here to be checked.
std::string describeOne(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::KEY:
      return "key " + std::to_string(e.key) + " mod " + std::to_string(e.modifiers);
    case InputEvent::MOUSE:
      return "mouse action " + std::to_string(e.action) + " button " + std::to_string(e.button) +
             " at " + std::to_string(e.x) + "," + std::to_string(e.y) + " mod " +
             std::to_string(e.modifiers);
    case InputEvent::INTERRUPT: return "interrupt";
    case InputEvent::RESIZE: return "resize";
    default: return "none";
  }
}

// Joins the events in order, each in brackets, so a missing, extra or swapped event changes the
// text. No events give an empty string, which is how dropped input is checked.
std::string describe(const std::vector<InputEvent>& events) {
  std::string text;
  for (const auto& e : events) text += "[" + describeOne(e) + "]";
  return text;
}

struct Case {
  const char* name;
  // Filled from string literals, so an entry written that way would end at its first zero byte.
  std::string bytes;
  std::vector<InputEvent> expected;
};

std::string printable(const std::string& bytes) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up count as 128 to 255; a plain char may be signed and make
  // them negative.
  for (unsigned char c : bytes) {
    // Tested before the control bytes, since 0x1b is also below 0x20 and would otherwise not be
    // shown as ESC.
    if (c == 0x1b)
      out += "ESC";
    else if (c < 0x20 || c >= 0x7F)
      out += "\\x" + std::to_string(c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

// The entries run by both table tests; a new one is tested whole, at each cut and byte by byte
// without further code. The table is built on the first call and then shared, so it must stay
// constant.
const std::vector<Case>& cases() {
  // Some literals are split before a letter because a hex escape takes in every hex digit that
  // follows: "\xC3" and "a" written together would be one escape. In CSI parameters the modifier
  // is 1 plus Shift 1, Alt 2 and Ctrl 4, so 6 is Shift with Ctrl. X10 mouse bytes carry an offset:
  // 0x2a is 42, less 33 gives x 9, and 0x25 gives y 4. An X10 release does not say which button,
  // hence button 0.
  static const std::vector<Case> table = {
      {"printable ASCII", "aZ 9~", {key('a'), key('Z'), key(' '), key('9'), key('~')}},
      {"UTF-8 letters in the code page",
       "\xC3\xA9\xC3\xBC\xC3\x9F\xE2\x94\x80",
       {key(0x82), key(0x81), key(0xE1), key(0xC4)}},
      {"UTF-8 outside the code page is dropped",
       "\xE2\x82\xAC"
       "a\xF0\x9F\x98\x80",
       {key('a')}},
      {"broken UTF-8 is dropped, the next byte kept",
       "\xC3"
       "a\x80\xFF"
       "b",
       {key('a'), key('b')}},
      {"overlong UTF-8 is dropped",
       "\xE0\x81\x81"
       "c",
       {key('c')}},
      {"Tab, CR and LF", "\t\r\n", {key(KEY_TAB), key(KEY_ENTER), key(KEY_ENTER)}},
      {"both backspaces", "\x08\x7F", {key(KEY_BACKSPACE), key(KEY_BACKSPACE)}},
      {"Ctrl+letter", "\x01\x1A", {key(1, MOD_CTRL), key(26, MOD_CTRL)}},
      {"Ctrl-C interrupts",
       "a\x03"
       "b",
       {key('a'), interrupt(), key('b')}},
      {"lone Esc", "\x1b", {key(KEY_ESCAPE)}},
      {"Esc Esc", "\x1b\x1b", {key(KEY_ESCAPE), key(KEY_ESCAPE)}},
      {"Esc before a sequence", "\x1b\x1b[A", {key(KEY_ESCAPE), key(KEY_UP_ARROW)}},
      {"Alt+letter", "\x1bx\x1bQ", {key('x', MOD_ALT), key('Q', MOD_ALT)}},
      {"Alt+UTF-8 letter", "\x1b\xC3\xA9", {key(0x82, MOD_ALT)}},
      {"Alt+[ after silence", "\x1b[", {key('[', MOD_ALT)}},
      {"Shift-Tab", "\x1b[Z", {key(KEY_BACKTAB, MOD_SHIFT)}},
      {"arrows",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {key(KEY_UP_ARROW), key(KEY_DOWN_ARROW), key(KEY_RIGHT_ARROW), key(KEY_LEFT_ARROW)}},
      {"arrows in application mode", "\x1bOA\x1bOD", {key(KEY_UP_ARROW), key(KEY_LEFT_ARROW)}},
      {"Home and End, every form",
       "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {key(KEY_HOME_KEY), key(KEY_END_KEY), key(KEY_HOME_KEY), key(KEY_END_KEY), key(KEY_HOME_KEY),
        key(KEY_END_KEY), key(KEY_HOME_KEY), key(KEY_END_KEY)}},
      {"PgUp, PgDn, Insert, Delete",
       "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {key(KEY_PAGE_UP), key(KEY_PAGE_DOWN), key(KEY_INSERT), key(KEY_DELETE_KEY)}},
      {"F1-F4 as SS3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {key(KEY_F1), key(KEY_F1 + 1), key(KEY_F1 + 2), key(KEY_F1 + 3)}},
      {"F1-F5 as CSI 11~-15~",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {key(KEY_F1), key(KEY_F1 + 1), key(KEY_F1 + 2), key(KEY_F1 + 3), key(KEY_F1 + 4)}},
      {"F6-F12",
       "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {key(KEY_F1 + 5), key(KEY_F1 + 6), key(KEY_F1 + 7), key(KEY_F1 + 8), key(KEY_F1 + 9),
        key(KEY_F1 + 10), key(KEY_F1 + 11)}},
      {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {key(KEY_F1), key(KEY_F1 + 4)}},
      {"modifiers in CSI parameters",
       "\x1b[1;5A\x1b[1;3B\x1b[1;2C\x1b[1;6D\x1b[5;5~\x1b[1;2P",
       {key(KEY_UP_ARROW, MOD_CTRL), key(KEY_DOWN_ARROW, MOD_ALT), key(KEY_RIGHT_ARROW, MOD_SHIFT),
        key(KEY_LEFT_ARROW, MOD_SHIFT | MOD_CTRL), key(KEY_PAGE_UP, MOD_CTRL),
        key(KEY_F1, MOD_SHIFT)}},
      {"unknown sequences are dropped whole",
       "\x1b[99~\x1b[?1;2c\x1b[200;5X"
       "a",
       {key('a')}},
      {"a control byte breaks a sequence and is read", "\x1b[1\t", {key(KEY_TAB)}},
      {"SGR mouse press and release",
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {mouse(InputEvent::PRESS, 1, 9, 4), mouse(InputEvent::RELEASE, 1, 9, 4)}},
      {"SGR middle and right buttons",
       "\x1b[<1;1;1M\x1b[<2;100;30M",
       {mouse(InputEvent::PRESS, 2, 0, 0), mouse(InputEvent::PRESS, 3, 99, 29)}},
      {"SGR wheel",
       "\x1b[<64;3;4M\x1b[<65;3;4M",
       {mouse(InputEvent::WHEEL_UP, 0, 2, 3), mouse(InputEvent::WHEEL_DOWN, 0, 2, 3)}},
      {"SGR motion with and without a button",
       "\x1b[<32;7;8M\x1b[<35;7;9M",
       {mouse(InputEvent::MOVE, 1, 6, 7), mouse(InputEvent::MOVE, 0, 6, 8)}},
      {"SGR with modifiers",
       "\x1b[<16;2;2M\x1b[<4;2;2M",
       {mouse(InputEvent::PRESS, 1, 1, 1, MOD_CTRL), mouse(InputEvent::PRESS, 1, 1, 1, MOD_SHIFT)}},
      {"SGR with coordinate 0 or missing fields is dropped",
       "\x1b[<0;0;5M\x1b[<0;5M"
       "z",
       {key('z')}},
      {"large SGR coordinates", "\x1b[<0;300;200M", {mouse(InputEvent::PRESS, 1, 299, 199)}},
      {"X10 mouse press and release",
       "\x1b[M \x2a\x25\x1b[M#\x2a\x25",
       {mouse(InputEvent::PRESS, 1, 9, 4), mouse(InputEvent::RELEASE, 0, 9, 4)}},
      {"keypad in application mode", "\x1bOM\x1bOp\x1bOy", {key(KEY_ENTER), key('0'), key('9')}},
  };
  return table;
}

TEST(TerminalInputTest, SequencesFedWhole) {
  for (const auto& c : cases()) {
    auto events = parse(c.bytes);
    EXPECT_EQ(describe(events), describe(c.expected)) << c.name << ": " << printable(c.bytes);
  }
}

// Reads of a terminal end anywhere; a cut must not change what the bytes mean. Only the
// final "no more bytes" may end a lone Esc, so the cut itself is not a pause.
TEST(TerminalInputTest, SequencesSplitAtEveryByte) {
  for (const auto& c : cases()) {
    // Both parts hold at least one byte. The three bytes of "\x1b[A" are cut after 1 and after 2;
    // a one-byte entry skips this loop and is covered by the byte-by-byte feed below.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      // A new parser for each cut, so nothing left over from one cut can affect the next.
      TerminalInput input;
      input.feed(c.bytes.substr(0, cut));
      input.feed(c.bytes.substr(cut));
      input.noMoreBytes();
      EXPECT_EQ(describe(parseAll(input)), describe(c.expected))
          << c.name << " cut at " << cut << ": " << printable(c.bytes);
    }
    // Goes beyond a single cut: the parser has to carry its state across several feeds in a row.
    TerminalInput input;
    for (char b : c.bytes) input.feed(std::string(1, b));
    input.noMoreBytes();
    EXPECT_EQ(describe(parseAll(input)), describe(c.expected)) << c.name << " byte by byte";
  }
}

TEST(TerminalInputTest, UnfinishedSequenceWaitsForMoreBytes) {
  TerminalInput input;
  input.feed("\x1b[1;5");
  EXPECT_TRUE(input.pending());
  EXPECT_FALSE(input.hasEvents());
  input.feed("A");
  // The final byte A completes the sequence by itself; no noMoreBytes() is needed for the event to
  // appear.
  EXPECT_FALSE(input.pending());
  EXPECT_EQ(describe(parseAll(input)),
            describe(std::vector<InputEvent>{key(KEY_UP_ARROW, MOD_CTRL)}));
}

// Esc also starts every escape sequence, so the parser has to hold it back until silence shows
// that nothing follows.
TEST(TerminalInputTest, LoneEscOnlyAfterSilence) {
  TerminalInput input;
  input.feed("\x1b");
  EXPECT_FALSE(input.hasEvents());
  EXPECT_TRUE(input.pending());
  input.noMoreBytes();
  EXPECT_FALSE(input.pending());
  EXPECT_EQ(describe(parseAll(input)), describe(std::vector<InputEvent>{key(KEY_ESCAPE)}));
}

TEST(TerminalInputTest, UnfinishedSequenceIsDroppedAfterSilence) {
  TerminalInput input;
  // Stops inside the second field of a mouse report. Unlike a bare "\x1b[", which the table
  // expects as Alt+[, this gives no event at all.
  input.feed("\x1b[<0;10");
  input.noMoreBytes();
  EXPECT_FALSE(input.pending());
  // Must be read as a plain key; if the dropped bytes were still held, x would be taken as part of
  // the mouse report.
  input.feed("x");
  EXPECT_EQ(describe(parseAll(input)), describe(std::vector<InputEvent>{key('x')}));
}

TEST(TerminalInputTest, EndlessSequenceDoesNotHoldTheKeyboard) {
  TerminalInput input;
  // Four times the limit in parameter digits with no final byte, so the sequence never ends by
  // itself.
  input.feed("\x1b[" + std::string(TerminalInput::kMaxSequence * 4, '1'));
  EXPECT_LE(TerminalInput::kMaxSequence, 64u);
  input.feed("\x1b[A");
  auto events = parseAll(input);
  // Stops the test here if there are no events, because back() on an empty vector is undefined.
  ASSERT_FALSE(events.empty());
  // Only the last event is checked: the test leaves open whether the surplus digits are dropped or
  // come out as keys, but the arrow after them must be recognised.
  EXPECT_EQ(describeOne(events.back()), describeOne(key(KEY_UP_ARROW)));
  EXPECT_FALSE(input.pending());
}

// With utf8 false each byte is a character of its own: 0xE9 and 0xFC become 0x82 and 0x81, the
// same keys the table expects for the two-byte UTF-8 forms.
TEST(TerminalInputTest, Latin1TerminalBytes) {
  EXPECT_EQ(describe(parse("\xE9\xFC"
                           "a",
                           false)),
            describe(std::vector<InputEvent>{key(0x82), key(0x81), key('a')}));
  // 0xC0 is a capital A with grave, which code page 437 does not have, so no event is expected.
  EXPECT_EQ(describe(parse("\xC0", false)), describe(std::vector<InputEvent>{}));
}

}  // namespace
