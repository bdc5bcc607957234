// SDL events to InputEvents.
#include "kit/display/GraphicsInput.h"

#include <algorithm>
#include <cctype>

#include "kit/display/CodePage437.h"

namespace {

// Sorts SDL events by type and adds the resulting InputEvents to one queue, which next() drains
// from the front. A keystroke can arrive twice, as a key event and then as text: takeKey() sets
// textTaken_ when it has dealt with a Ctrl or Alt combination, and takeText() then drops the copy.
// A key event must therefore be fed before the text it causes. The mouse cases share the mask of
// held buttons and the last reported cell, which together decide whether a motion is reported.
unsigned kitModifiers(Uint16 mod) {
  unsigned modifiers = MOD_NONE;
  if (mod & KMOD_SHIFT) modifiers |= MOD_SHIFT;
  if (mod & KMOD_CTRL) modifiers |= MOD_CTRL;
  if (mod & KMOD_ALT) modifiers |= MOD_ALT;
  return modifiers;
}

// The kit's code for a key that sends no text, KEY_NONE for the rest.
int namedKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return KEY_UP_ARROW;
    case SDLK_DOWN: return KEY_DOWN_ARROW;
    case SDLK_LEFT: return KEY_LEFT_ARROW;
    case SDLK_RIGHT: return KEY_RIGHT_ARROW;
    case SDLK_PAGEUP: return KEY_PAGE_UP;
    case SDLK_PAGEDOWN: return KEY_PAGE_DOWN;
    case SDLK_HOME: return KEY_HOME_KEY;
    case SDLK_END: return KEY_END_KEY;
    case SDLK_INSERT: return KEY_INSERT;
    case SDLK_DELETE: return KEY_DELETE_KEY;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KEY_ENTER;
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    case SDLK_TAB: return KEY_TAB;
    default: break;
  }
  // Relies on both sets of function key codes being consecutive: SDLK_F5 gives KEY_F1 + 4.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return KEY_F1 + (sym - SDLK_F1);
  return KEY_NONE;
}

}  // namespace

// On an empty queue the caller's event is left untouched.
bool GraphicsInput::next(InputEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

// What was queued before stays and follows the interrupt.
void GraphicsInput::pushInterrupt() { events_.push_front(InputEvent::Interrupt()); }

void GraphicsInput::pushKey(int key, unsigned modifiers) {
  events_.push_back(InputEvent::Key(key, modifiers));
}

void GraphicsInput::take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: takeKey(event.key); break;
    case SDL_TEXTINPUT: takeText(event.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      int button = b.button == SDL_BUTTON_LEFT     ? 1
                   : b.button == SDL_BUTTON_MIDDLE ? 2
                   : b.button == SDL_BUTTON_RIGHT  ? 3
                                                   : 0;
      if (button == 0) break;  // side buttons: nothing on a PC mouse
      // Bit n stands for button n: left is 2, middle 4, right 8. The motion case tests the same
      // masks.
      unsigned bit = 1u << button;
      bool press = event.type == SDL_MOUSEBUTTONDOWN;
      buttonsHeld_ = press ? (buttonsHeld_ | bit) : (buttonsHeld_ & ~bit);
      pushMouse(b.x, b.y, button, press ? InputEvent::PRESS : InputEvent::RELEASE,
                kitModifiers(static_cast<Uint16>(SDL_GetModState())));
      break;
    }
    case SDL_MOUSEMOTION: {
      mouseX_ = event.motion.x;
      mouseY_ = event.motion.y;
      if (!buttonsHeld_) break;
      // With several buttons held the lowest number wins: mask 10, left and right, reports button
      // 1.
      int button = (buttonsHeld_ & 2) ? 1 : (buttonsHeld_ & 4) ? 2 : 3;
      int cellX = mouseX_ / cellWidth_, cellY = mouseY_ / cellHeight_;
      // As a terminal reports it: once per cell entered.
      if (cellX == lastCellX_ && cellY == lastCellY_) break;
      pushMouse(mouseX_, mouseY_, button, InputEvent::MOVE,
                kitModifiers(static_cast<Uint16>(SDL_GetModState())));
      break;
    }
    case SDL_MOUSEWHEEL: {
      int amount = event.wheel.y;
      // A flipped wheel reports the opposite sign, so it is turned back before the direction is
      // read. One event goes out whatever the amount: 1 and 3 both give a single WHEEL_UP.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
      if (amount == 0) break;  // sideways
      pushMouse(event.wheel.mouseX, event.wheel.mouseY, 0,
                amount > 0 ? InputEvent::WHEEL_UP : InputEvent::WHEEL_DOWN,
                kitModifiers(static_cast<Uint16>(SDL_GetModState())));
      break;
    }
    case SDL_QUIT: {
      InputEvent close;
      close.type = InputEvent::CLOSE;
      // Queued at the back, so input that came before the close request is handed out first.
      events_.push_back(close);
      break;
    }
    default: break;
  }
}

void GraphicsInput::takeKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  unsigned modifiers = kitModifiers(key.keysym.mod);
  // Cleared on each key press, so that a flag left by a combination that produced no text cannot
  // swallow the text of a later key.
  textTaken_ = false;
  bool ctrl = modifiers & MOD_CTRL, alt = modifiers & MOD_ALT;
  // Ctrl-C and Ctrl-Break end the program ahead of everything queued.
  if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE || sym == SDLK_CANCEL)) {
    pushInterrupt();
    textTaken_ = true;
    return;
  }
  int named = namedKey(sym);
  if (named == KEY_TAB && (modifiers & MOD_SHIFT)) named = KEY_BACKTAB;
  if (named != KEY_NONE) {
    pushKey(named, modifiers);
    return;
  }
  // The range check also keeps sym within what the character functions below accept; SDL's codes
  // for keys without a character are far larger.
  if (sym < 0x20 || sym > 0x7E || !(ctrl || alt)) return;  // text comes as SDL_TEXTINPUT
  textTaken_ = true;
  if (ctrl && !alt && std::isalpha(static_cast<int>(sym))) {
    // Ctrl+D gives 100 - 97 + 1 = 4. With Alt held as well, the letter itself is sent further
    // down.
    pushKey(std::tolower(static_cast<int>(sym)) - 'a' + 1, modifiers);
    return;
  }
  int ch = static_cast<int>(sym);
  // SDL's key code for a letter is the lower-case one whether or not Shift is held.
  if ((modifiers & MOD_SHIFT) && std::isalpha(ch)) ch = std::toupper(ch);
  pushKey(ch, modifiers);
}

void GraphicsInput::takeText(const char* utf8) {
  // With Alt or Ctrl the key event has said it all.
  if (textTaken_) {
    textTaken_ = false;
    return;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s) {
    char32_t cp = *s;
    int length = *s < 0x80 ? 1 : (*s >> 5) == 6 ? 2 : (*s >> 4) == 14 ? 3 : (*s >> 3) == 30 ? 4 : 1;
    // Masks off the length marker of the lead byte. For C3 A9 the mask is 0x7F >> 2 = 0x1F, which
    // leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    if (length > 1) cp = *s & (0x7F >> length);
    int i = 1;
    // Stops at the terminating zero too, so a character cut short does not carry s past the end of
    // the string.
    for (; i < length && s[i]; ++i) cp = (cp << 6) | (s[i] & 0x3F);
    s += i;
    int byte = CodePage437::fromUnicode(cp);
    // Results below 0x20 are dropped. No modifiers go along, as Shift is already part of the text.
    if (byte >= 0x20) pushKey(byte, MOD_NONE);
  }
}

void GraphicsInput::pushMouse(int px, int py, int button, InputEvent::MouseAction action,
                              unsigned modifiers) {
  InputEvent event;
  event.type = InputEvent::MOUSE;
  // Positions off the grid are pulled to its edge: with cells 8 pixels wide and 80 columns, px 700
  // gives 87 and is held to 79. The inner max calls keep the divisor at 1 or more and the upper
  // bound from falling below 0, which std::clamp requires.
  event.x = std::clamp(px / std::max(cellWidth_, 1), 0, std::max(columns_ - 1, 0));
  event.y = std::clamp(py / std::max(cellHeight_, 1), 0, std::max(rows_ - 1, 0));
  event.button = button;
  event.action = action;
  event.modifiers = modifiers;
  // Presses, releases and wheel turns set this too, so a drag that stays within the pressed cell
  // reports no motion.
  lastCellX_ = event.x;
  lastCellY_ = event.y;
  events_.push_back(event);
}
