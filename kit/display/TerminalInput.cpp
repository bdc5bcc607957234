// The terminal input parser: xterm's key sequences (CSI and SS3 with modifier parameters),
// the Linux console's function keys, UTF-8 text, and SGR and X10 mouse reports.
#include "kit/display/TerminalInput.h"

#include <vector>

#include "kit/display/CodePage437.h"

namespace {

constexpr char ESC = '\x1b';

// The modifier parameter of xterm's sequences is 1 plus a bit mask: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
unsigned modifiersFromParameter(int value) {
  if (value < 2) return MOD_NONE;
  int bits = value - 1;
  unsigned modifiers = MOD_NONE;
  if (bits & 1) modifiers |= MOD_SHIFT;
  if (bits & (2 | 8)) modifiers |= MOD_ALT;
  if (bits & 4) modifiers |= MOD_CTRL;
  return modifiers;
}

// The numbers of "1;5" and the like; an empty parameter is 0, a huge one is capped.
std::vector<int> splitParameters(std::string_view text) {
  std::vector<int> values(1, 0);
  for (char c : text) {
    if (c == ';' || c == ':') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& v = values.back();
      if (v < 100000) v = v * 10 + (c - '0');
    }
  }
  return values;
}

int tildeKey(int code) {
  switch (code) {
    case 1:
    case 7: return KEY_HOME_KEY;
    case 4:
    case 8: return KEY_END_KEY;
    case 2: return KEY_INSERT;
    case 3: return KEY_DELETE_KEY;
    case 5: return KEY_PAGE_UP;
    case 6: return KEY_PAGE_DOWN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return KEY_F1 + (code - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return KEY_F1 + 5 + (code - 17);
    case 23:
    case 24: return KEY_F1 + 10 + (code - 23);
    default: return KEY_NONE;
  }
}

// The final letter of CSI A..D/H/F/P..S and of SS3 sequences.
int letterKey(char c) {
  switch (c) {
    case 'A': return KEY_UP_ARROW;
    case 'B': return KEY_DOWN_ARROW;
    case 'C': return KEY_RIGHT_ARROW;
    case 'D': return KEY_LEFT_ARROW;
    case 'H': return KEY_HOME_KEY;
    case 'F': return KEY_END_KEY;
    case 'P': return KEY_F1;
    case 'Q': return KEY_F1 + 1;
    case 'R': return KEY_F1 + 2;
    case 'S': return KEY_F1 + 3;
    default: return KEY_NONE;
  }
}

}  // namespace

void TerminalInput::feed(std::string_view bytes) {
  buffer_.append(bytes);
  size_t pos = 0;
  while (pos < buffer_.size()) {
    std::string_view rest(buffer_.data() + pos, buffer_.size() - pos);
    auto used = parseOne(rest);
    if (!used) {
      // A sequence that never ends must not hold the keyboard hostage.
      if (rest.size() > kMaxSequence) {
        pos = buffer_.size();
        continue;
      }
      break;
    }
    pos += *used;
  }
  buffer_.erase(0, pos);
}

void TerminalInput::noMoreBytes() {
  if (buffer_.empty()) return;
  if (buffer_ == "\x1b") {
    pushKey(KEY_ESCAPE, MOD_NONE);
  } else if (buffer_ == "\x1b[" || buffer_ == "\x1bO") {
    // Alt with '[' or 'O' starts like a sequence; only the silence after it tells them apart.
    pushKey(static_cast<unsigned char>(buffer_[1]), MOD_ALT);
  }
  buffer_.clear();
}

bool TerminalInput::next(InputEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

std::optional<size_t> TerminalInput::parseOne(std::string_view s) {
  if (s[0] == ESC) return parseAfterEscape(s);
  return parseText(s, 0, MOD_NONE);
}

std::optional<size_t> TerminalInput::parseAfterEscape(std::string_view s) {
  if (s.size() < 2) return std::nullopt;
  switch (s[1]) {
    case '[': return parseCsi(s);
    case 'O': return parseSs3(s);
    case ESC:
      // Esc pressed twice, or Esc before a sequence: the first one is a key of its own.
      pushKey(KEY_ESCAPE, MOD_NONE);
      return 1;
    default:
      // Alt+key arrives as Esc before the key.
      return parseText(s, 1, MOD_ALT);
  }
}

std::optional<size_t> TerminalInput::parseText(std::string_view s, size_t start,
                                               unsigned modifiers) {
  unsigned char b = static_cast<unsigned char>(s[start]);
  if (b < 0x80) {
    switch (b) {
      case 3: pushInterrupt(); break;
      case 9: pushKey(KEY_TAB, modifiers); break;
      case 10:
      case 13: pushKey(KEY_ENTER, modifiers); break;
      case 8:
      case 127: pushKey(KEY_BACKSPACE, modifiers); break;
      case 0: break;  // Ctrl-Space: no key of the PC's
      default:
        if (b < 0x20)
          pushKey(b, modifiers | MOD_CTRL);
        else
          pushKey(b, modifiers);
    }
    return start + 1;
  }
  if (!utf8_) {
    pushCodePoint(b, modifiers);
    return start + 1;
  }
  size_t length;
  char32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    cp = b & 0x07;
  } else
    return start + 1;  // not a lead byte: dropped
  for (size_t i = 1; i < length; ++i) {
    if (start + i >= s.size()) return std::nullopt;
    unsigned char c = static_cast<unsigned char>(s[start + i]);
    if ((c & 0xC0) != 0x80) return start + i;  // broken sequence: drop what came before
    cp = (cp << 6) | (c & 0x3F);
  }
  bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  bool invalid = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
  if (!overlong && !invalid) pushCodePoint(cp, modifiers);
  return start + length;
}

std::optional<size_t> TerminalInput::parseCsi(std::string_view s) {
  if (s.size() < 3) return std::nullopt;
  if (s[2] == '<') return parseSgrMouse(s);
  if (s[2] == 'M') return parseX10Mouse(s);
  if (s[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A..E.
    if (s.size() < 4) return std::nullopt;
    if (s[3] >= 'A' && s[3] <= 'E') pushKey(KEY_F1 + (s[3] - 'A'), MOD_NONE);
    return 4;
  }
  size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  size_t parametersEnd = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  if (i >= s.size()) return std::nullopt;
  char final = s[i];
  if (final < 0x40 || final > 0x7E) return i;  // broken: drop it, the stray byte is read anew
  std::string_view parameterText = s.substr(2, parametersEnd - 2);
  if (parametersEnd != i || (!parameterText.empty() && parameterText[0] >= '<'))
    return i + 1;  // intermediates or a private marker: nothing a key sends
  std::vector<int> parameters = splitParameters(parameterText);
  unsigned modifiers = parameters.size() >= 2 ? modifiersFromParameter(parameters[1]) : MOD_NONE;
  if (final == '~') {
    int key = tildeKey(parameters[0]);
    if (key != KEY_NONE) pushKey(key, modifiers);
  } else if (final == 'Z') {
    pushKey(KEY_BACKTAB, modifiers | MOD_SHIFT);
  } else {
    int key = letterKey(final);
    if (key != KEY_NONE) pushKey(key, modifiers);
  }
  return i + 1;
}

std::optional<size_t> TerminalInput::parseSs3(std::string_view s) {
  size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i >= s.size()) return std::nullopt;
  char final = s[i];
  unsigned modifiers =
      i > 2 ? modifiersFromParameter(splitParameters(s.substr(2, i - 2))[0]) : MOD_NONE;
  if (final == 'M') {
    pushKey(KEY_ENTER, modifiers);  // keypad Enter in application mode
  } else if (final >= 'j' && final <= 'y') {
    pushKey(static_cast<unsigned char>("*+,-./0123456789"[final - 'j']), modifiers);
  } else if (final == 'X') {
    pushKey('=', modifiers);
  } else {
    int key = letterKey(final);
    if (key != KEY_NONE) pushKey(key, modifiers);
  }
  return i + 1;
}

std::optional<size_t> TerminalInput::parseSgrMouse(std::string_view s) {
  size_t i = 3;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i >= s.size()) return std::nullopt;
  if (s[i] != 'M' && s[i] != 'm') return i;
  std::vector<int> values = splitParameters(s.substr(3, i - 3));
  if (values.size() == 3 && values[1] >= 1 && values[2] >= 1)
    pushMouse(values[0], values[1] - 1, values[2] - 1, s[i] == 'm');
  return i + 1;
}

std::optional<size_t> TerminalInput::parseX10Mouse(std::string_view s) {
  if (s.size() < 6) return std::nullopt;
  int code = static_cast<unsigned char>(s[3]) - 32;
  int x = static_cast<unsigned char>(s[4]) - 33;
  int y = static_cast<unsigned char>(s[5]) - 33;
  if (code < 0 || x < 0 || y < 0) return 6;
  // The old report has no release letter: button bits 3 mean "released".
  bool release = (code & 3) == 3 && !(code & (32 | 64));
  pushMouse(code, x, y, release);
  return 6;
}

void TerminalInput::pushMouse(int code, int x, int y, bool release) {
  InputEvent event;
  event.type = InputEvent::MOUSE;
  event.x = x;
  event.y = y;
  if (code & 4) event.modifiers |= MOD_SHIFT;
  if (code & 8) event.modifiers |= MOD_ALT;
  if (code & 16) event.modifiers |= MOD_CTRL;
  int low = code & 3;
  if (code & 128) return;  // buttons 8-11: nothing on a PC mouse
  if (code & 64) {
    if (release) return;
    if (low == 0)
      event.action = InputEvent::WHEEL_UP;
    else if (low == 1)
      event.action = InputEvent::WHEEL_DOWN;
    else
      return;  // sideways wheel
    event.button = 0;
  } else if (code & 32) {
    event.action = InputEvent::MOVE;
    event.button = low == 3 ? 0 : low + 1;
  } else {
    event.action = release ? InputEvent::RELEASE : InputEvent::PRESS;
    event.button = low == 3 ? 0 : low + 1;
  }
  events_.push_back(event);
}

void TerminalInput::pushKey(int key, unsigned modifiers) {
  events_.push_back(InputEvent::Key(key, modifiers));
}

void TerminalInput::pushCodePoint(char32_t codePoint, unsigned modifiers) {
  int byte = CodePage437::fromUnicode(codePoint);
  // Only printable bytes: the code page's glyphs below 0x20 would read as control keys.
  if (byte < 0x20) return;
  pushKey(byte, modifiers);
}

void TerminalInput::pushInterrupt() { events_.push_back(InputEvent::Interrupt()); }
