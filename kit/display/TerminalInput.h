// The terminal input parser: turns the bytes a terminal sends (characters, UTF-8, escape
// sequences for keys, SGR mouse reports) into the kit's InputEvents. A sequence cut between
// two reads is held until the rest arrives, so the parser can be fed from reads of any size.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "kit/display/UI_DISPLAY.h"

class TerminalInput {
 public:
  // utf8: the terminal sends UTF-8; otherwise bytes above 0x7F are taken as Latin-1.
  explicit TerminalInput(bool utf8 = true) : utf8_(utf8) {}

  void feed(std::string_view bytes);
  // No more bytes came within the escape delay: a lone Esc is the Esc key, and a sequence
  // that stays unfinished is dropped.
  void noMoreBytes();
  // True while an unfinished sequence waits for more bytes.
  bool pending() const { return !buffer_.empty(); }

  bool next(InputEvent& event);
  bool hasEvents() const { return !events_.empty(); }

  // Longest escape sequence held while waiting for its end; anything longer is noise.
  static constexpr size_t kMaxSequence = 64;

 private:
  // Each parser looks at the front of s and answers how many bytes it took, or nothing when
  // s ends inside the token.
  std::optional<size_t> parseOne(std::string_view s);
  std::optional<size_t> parseAfterEscape(std::string_view s);
  std::optional<size_t> parseCsi(std::string_view s);
  std::optional<size_t> parseSs3(std::string_view s);
  std::optional<size_t> parseSgrMouse(std::string_view s);
  std::optional<size_t> parseX10Mouse(std::string_view s);
  std::optional<size_t> parseText(std::string_view s, size_t start, unsigned modifiers);
  void pushKey(int key, unsigned modifiers);
  void pushCodePoint(char32_t codePoint, unsigned modifiers);
  void pushMouse(int code, int x, int y, bool release);
  void pushInterrupt();

  bool utf8_;
  std::string buffer_;
  std::deque<InputEvent> events_;
};
