// Names for the cases of parameterised tests, so that ctest and a failure show which case it
// was (/DosNameWithBlank) rather than its index (/3). A test name holds letters, digits and
// '_' only: the signs of a case's text are spelt out (Dot, Slash, Blank), a run of one sign
// counted (3Blanks), so that cases differing only in signs or blanks keep different names.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

namespace tov::test {

inline std::string signName(char sign) {
  switch (sign) {
    case ' ': return "Blank";
    case '.': return "Dot";
    case '/': return "Slash";
    case '\\': return "Backslash";
    case '*': return "Star";
    case '?': return "Query";
    case '-': return "Minus";
    case '+': return "Plus";
    case '$': return "Dollar";
    case ':': return "Colon";
    case '!': return "Bang";
    case '#': return "Hash";
    case '%': return "Percent";
    case '&': return "And";
    case ',': return "Comma";
    case '=': return "Equals";
    case '~': return "Tilde";
    case '_': return "_";
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "X%02X", static_cast<unsigned char>(sign));
      return hex;
    }
  }
}

inline bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A case's data as a name: letters and digits as they are, every sign spelt out; "Empty" for
// no text.
inline std::string textName(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  for (std::size_t at = 0; at < text.size();) {
    if (isNameCharacter(text[at])) {
      name += text[at++];
      continue;
    }
    std::size_t run = 1;
    while (at + run < text.size() && text[at + run] == text[at]) ++run;
    name += run == 1 ? signName(text[at]) : std::to_string(run) + signName(text[at]) + "s";
    at += run;
  }
  return name;
}

// A phrase that describes a case ("empty packet") as a name (EmptyPacket): each word starts
// with a capital, the blanks between words go.
inline std::string phraseName(std::string_view phrase) {
  std::string words;
  bool wordStart = true;
  for (char c : phrase) {
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    wordStart = false;
    words += c;
  }
  return textName(words);
}

// A number as the stream shows it, signs spelt out: -2.5 is Minus2Dot5.
template <typename Number>
std::string numberName(Number value) {
  std::ostringstream text;
  text << value;
  return textName(text.str());
}

// Parts of a name joined by '_', the empty ones left out.
inline std::string joinedName(std::initializer_list<std::string> parts) {
  std::string name;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!name.empty()) name += '_';
    name += part;
  }
  return name;
}

}  // namespace tov::test
