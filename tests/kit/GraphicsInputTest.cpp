// The graphics display's input: SDL's events in the form the text display gives them.
#include "kit/display/GraphicsInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds SDL events by hand and passes them through GraphicsInput, which needs no window and no
// running SDL. feed() hands over all events before it reads any back, so the order of the results
// shows what overtakes what, and their number shows what was merged or dropped. Each GraphicsInput
// is given a cell of 8 by 16 pixels, by which mouse positions are turned into cells.
SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copying one byte less than the array holds keeps the closing zero set by the initialisation
  // above.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event wheel(int amount, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = amount;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}

std::vector<InputEvent> feed(GraphicsInput& input, const std::vector<SDL_Event>& events) {
  for (const SDL_Event& e : events) input.take(e);
  std::vector<InputEvent> out;
  InputEvent event;
  while (input.next(event)) out.push_back(event);
  return out;
}

TEST(GraphicsInputTest, KeysAsTheTextDisplayGivesThem) {
  // A typed letter reaches SDL as a key press and a text event but must come out as one key. The
  // text decides the character: "A" carries its Shift in itself and reports no modifier, whereas
  // Shift+Tab keeps MOD_SHIFT. The two UTF-8 bytes of the accented e become 0x82, its code in the
  // PC character set, and Ctrl+D becomes 4, D being the fourth letter.
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    int key;
    unsigned modifiers;
  } cases[] = {
      {"letter", {keyDown(SDLK_a), text("a")}, 'a', MOD_NONE},
      {"capital", {keyDown(SDLK_a, KMOD_LSHIFT), text("A")}, 'A', MOD_NONE},
      {"accented letter", {keyDown(SDLK_e), text("\xC3\xA9")}, 0x82, MOD_NONE},
      {"Alt+letter", {keyDown(SDLK_x, KMOD_LALT), text("x")}, 'x', MOD_ALT},
      {"Ctrl+letter", {keyDown(SDLK_d, KMOD_LCTRL)}, 4, MOD_CTRL},
      {"Enter", {keyDown(SDLK_RETURN)}, KEY_ENTER, MOD_NONE},
      {"Esc", {keyDown(SDLK_ESCAPE)}, KEY_ESCAPE, MOD_NONE},
      {"Tab", {keyDown(SDLK_TAB)}, KEY_TAB, MOD_NONE},
      {"Shift+Tab", {keyDown(SDLK_TAB, KMOD_LSHIFT)}, KEY_BACKTAB, MOD_SHIFT},
      {"Backspace", {keyDown(SDLK_BACKSPACE)}, KEY_BACKSPACE, MOD_NONE},
      {"F6", {keyDown(SDLK_F6)}, KEY_F1 + 5, MOD_NONE},
      {"Page Down", {keyDown(SDLK_PAGEDOWN)}, KEY_PAGE_DOWN, MOD_NONE},
      {"Ctrl+Home", {keyDown(SDLK_HOME, KMOD_RCTRL)}, KEY_HOME_KEY, MOD_CTRL},
      {"Delete", {keyDown(SDLK_DELETE)}, KEY_DELETE_KEY, MOD_NONE},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps queued events and held state from reaching the next one.
    GraphicsInput input(8, 16);
    std::vector<InputEvent> out = feed(input, c.events);
    ASSERT_EQ(out.size(), 1u) << c.name;
    EXPECT_EQ(out[0].type, InputEvent::KEY) << c.name;
    EXPECT_EQ(out[0].key, c.key) << c.name;
    EXPECT_EQ(out[0].modifiers, c.modifiers) << c.name;
  }
}

TEST(GraphicsInputTest, CtrlCAndCtrlBreakInterruptAheadOfQueuedInput) {
  for (SDL_Keycode sym : {SDLK_c, SDLK_PAUSE}) {
    GraphicsInput input(8, 16);
    // Four events give two results: the interrupt comes out first although the letter was taken
    // before it, and the text "c" that follows the key press adds nothing.
    std::vector<InputEvent> out =
        feed(input, {keyDown(SDLK_a), text("a"), keyDown(sym, KMOD_LCTRL), text("c")});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEvent::INTERRUPT);
    EXPECT_EQ(out[1].key, 'a');
  }
}

TEST(GraphicsInputTest, MouseInCellsWithMotionOnlyWhileAButtonIsHeld) {
  GraphicsInput input(8, 16);
  // Positions are limited to this grid, so columns run from 0 to 79 and rows from 0 to 29.
  input.setGridSize(80, 30);
  // Nine events give six results. The motions at 100,100 and 60,60 come with no button held, and
  // the one to 18,34 stays in the cell of the press: 17 / 8 and 18 / 8 are both 2, as are 33 / 16
  // and 34 / 16. The motion to 30,34 reaches column 3 and is sent.
  std::vector<InputEvent> out =
      feed(input, {motion(100, 100), button(true, 17, 33), motion(18, 34), motion(30, 34),
                   button(false, 30, 34), motion(60, 60), button(true, 5000, -4, SDL_BUTTON_RIGHT),
                   wheel(1, 8, 16), wheel(-2, 8, 16)});
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].action, InputEvent::PRESS);
  EXPECT_EQ(out[0].button, 1);
  EXPECT_EQ(out[0].x, 2);
  EXPECT_EQ(out[0].y, 2);
  EXPECT_EQ(out[1].action, InputEvent::MOVE);  // into the next cell; the move within it is not sent
  EXPECT_EQ(out[1].x, 3);
  EXPECT_EQ(out[2].action, InputEvent::RELEASE);
  EXPECT_EQ(out[3].button, 3);  // off the window: kept on the grid
  // 5000 / 8 would be column 625, so the last column is given instead, and the negative row
  // becomes 0.
  EXPECT_EQ(out[3].x, 79);
  EXPECT_EQ(out[3].y, 0);
  EXPECT_EQ(out[4].action, InputEvent::WHEEL_UP);
  // The wheel event brings its own pointer position, so the press far outside the window just
  // before it has no effect here.
  EXPECT_EQ(out[4].x, 1);
  EXPECT_EQ(out[4].y, 1);
  // The sign of the amount picks the direction; an amount of -2 still gives a single event.
  EXPECT_EQ(out[5].action, InputEvent::WHEEL_DOWN);
}

TEST(GraphicsInputTest, ClosingTheWindowIsACloseRequest) {
  GraphicsInput input(8, 16);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  std::vector<InputEvent> out = feed(input, {quit});
  ASSERT_EQ(out.size(), 1u);
  // The request has a type of its own, so a reader can tell it from the interrupt that Ctrl-C
  // gives.
  EXPECT_EQ(out[0].type, InputEvent::CLOSE);
}

}  // namespace
