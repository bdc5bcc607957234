// Parsing and checking the sources of iso.dat and i18n.dat.
#include "KitDataSource.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

#include "kit/KitLanguage.h"
#include "kit/display/CodePage437.h"
#include "kit/display/CodePageMap.h"

namespace {

// Thrown inside the parsers, turned into the error text at their edge.
struct SourceError {
  std::string message;
};

// Being [[noreturn]], it lets callers go straight on after a check: past it, a byte is known to be
// a valid index into seen.
[[noreturn]] void fail(int line, const std::string& message) {
  throw SourceError{"line " + std::to_string(line) + ": " + message};
}

// '\r' counts as a blank, so the one that a CRLF line end leaves behind is passed over.
void skipBlanks(const std::string& text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
}

// Does not skip blanks itself; callers run skipBlanks first, or trailing spaces would count as
// unexpected text.
bool atLineEnd(const std::string& text, std::size_t at) {
  return at >= text.size() || text[at] == '#';
}

// Leaves at just behind the word. At the end of the line the result is empty, which callers treat
// as a missing field. A '#' does not end a word.
std::string word(const std::string& text, std::size_t& at) {
  skipBlanks(text, at);
  std::size_t start = at;
  while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return text.substr(start, at - start);
}

std::vector<std::string> lines(const std::string& source) {
  std::vector<std::string> result;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// A number with the prefix given ("0x", "U+"), in hex; -1 when it is not one.
long hexWithPrefix(const std::string& token, const std::string& prefix) {
  // Takes at most six digits, so the value stays at or below 0xFFFFFF and cannot overflow a long.
  // A prefix without digits is refused too.
  if (token.size() <= prefix.size() || token.size() > prefix.size() + 6) return -1;
  // Only the token is upper-cased, so prefix must come in capitals: "0X" matches both 0xB3 and
  // 0XB3.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(token[i])) != prefix[i]) return -1;
  long value = 0;
  for (std::size_t i = prefix.size(); i < token.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(token[i]))) return -1;
    char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(token[i])));
    // For B3, 'b' gives 11, then 11 * 16 + 3 = 179.
    value = value * 16 + (digit <= '9' ? digit - '0' : digit - 'a' + 10);
  }
  return value;
}

// Reads the three fields in their fixed order and marks the byte in seen only after the map has
// accepted it, so the caller can later tell from seen which bytes are missing.
void parseCodePageLine(const std::string& text, int line, CodePageMap* map,
                       std::array<bool, 256>& seen) {
  std::size_t at = 0;
  long byte = hexWithPrefix(word(text, at), "0X");
  if (byte < 0 || byte > 0xFF) fail(line, "expected a byte 0x00-0xFF");
  long codePoint = hexWithPrefix(word(text, at), "U+");
  if (codePoint < 0) fail(line, "expected a character U+XXXX");
  skipBlanks(text, at);
  if (at + 3 > text.size() || text[at] != '\'' || text[at + 2] != '\'')
    fail(line, "expected a stand-in character in single quotes");
  char standIn = text[at + 1];
  at += 3;
  skipBlanks(text, at);
  if (!atLineEnd(text, at)) fail(line, "unexpected text after the stand-in");
  if (seen[byte]) fail(line, "byte given twice");
  if (!map->set(static_cast<unsigned char>(byte), static_cast<char32_t>(codePoint), standIn))
    fail(line, "no Unicode character, or a stand-in that is not printable ASCII");
  seen[byte] = true;
}

// The next UTF-8 character of a text; -1 for a malformed sequence.
long nextUtf8(const std::string& text, std::size_t& at) {
  auto byte = static_cast<unsigned char>(text[at++]);
  if (byte < 0x80) return byte;
  // The high bits of the first byte tell how many continuation bytes follow. A stray continuation
  // byte matches no pattern and gives -1.
  int more = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) return -1;
  // The mask drops the length bits. For the bytes C3 A4, more is 1 and 0xC3 & 0x1F = 3; the loop
  // then makes 3 * 64 + 0x24 = 228, which is U+00E4.
  long codePoint = byte & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return -1;
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return codePoint;
}

// A UTF-8 text as code page 437 bytes, the kit's text.
std::string codePage437(const std::string& utf8, int line) {
  std::string result;
  for (std::size_t at = 0; at < utf8.size();) {
    long codePoint = nextUtf8(utf8, at);
    int byte = codePoint < 0 ? -1 : CodePage437::fromUnicode(static_cast<char32_t>(codePoint));
    if (byte < 0) fail(line, "a character that code page 437 does not have");
    result += static_cast<char>(byte);
  }
  return result;
}

// A quoted UTF-8 text as code page 437 bytes.
std::string quotedText(const std::string& text, std::size_t& at, int line) {
  skipBlanks(text, at);
  if (at >= text.size() || text[at] != '"') fail(line, "expected a text in double quotes");
  ++at;
  std::string utf8;
  // The closing quote is looked for before an escape, and an escaped character is appended in the
  // same pass, so \" does not end the text. Scanning by bytes works because the bytes of a
  // multi-byte UTF-8 character are 0x80 or above.
  while (true) {
    if (at >= text.size()) fail(line, "the text has no closing quote");
    if (text[at] == '"') break;
    if (text[at] == '\\') {
      if (at + 1 >= text.size() || (text[at + 1] != '"' && text[at + 1] != '\\'))
        fail(line, "only \\\" and \\\\ are escapes");
      ++at;
    }
    utf8 += text[at++];
  }
  ++at;
  return codePage437(utf8, line);
}

// The hot key of a label: the letter after its one '&', lower-cased.
char hotKey(const std::string& label, int line) {
  std::size_t amp = label.find('&');
  // Refuses a label without '&', one that ends in it, "&&", and a second '&' further on. "&OK"
  // passes and yields 'o'.
  if (amp == std::string::npos || amp + 1 >= label.size() || label[amp + 1] == '&' ||
      label.find('&', amp + 1) != std::string::npos)
    fail(line, "a button label needs one '&' before its hot key");
  return static_cast<char>(std::tolower(static_cast<unsigned char>(label[amp + 1])));
}

void checkDatePattern(const std::string& pattern, bool shortYear, int line) {
  int days = 0, months = 0, longYears = 0, shortYears = 0;
  for (std::size_t at = 0; at < pattern.size();) {
    // YYYY must be tried before YY, or a long year would count as two short ones. compare stops at
    // the end of the string, so the last characters need no bounds check. DD.MM.YYYY counts one
    // day, one month and one long year.
    if (pattern.compare(at, 4, "YYYY") == 0) {
      ++longYears;
      at += 4;
    } else if (pattern.compare(at, 2, "YY") == 0) {
      ++shortYears;
      at += 2;
    } else if (pattern.compare(at, 2, "MM") == 0) {
      ++months;
      at += 2;
    } else if (pattern.compare(at, 2, "DD") == 0) {
      ++days;
      at += 2;
    } else
      ++at;
  }
  bool yearRight =
      shortYear ? (shortYears == 1 && longYears == 0) : (longYears == 1 && shortYears == 0);
  if (days != 1 || months != 1 || !yearRight)
    fail(line, shortYear ? "a short date needs DD, MM and YY once each"
                         : "a date needs DD, MM and YYYY once each");
}

// A text with placeholders holds each of %1 and %2 once, so nothing Fill puts in is lost.
void checkPlaceholders(const std::string& text, int line) {
  for (const char* placeholder : {"%1", "%2"}) {
    std::size_t at = text.find(placeholder);
    if (at == std::string::npos || text.find(placeholder, at + 2) != std::string::npos)
      fail(line, "the text needs %1 and %2 once each");
  }
}

// given holds the line of each text.
void checkLanguage(const KitLanguage& language,
                   const std::array<int, KitLanguage::TEXT_COUNT>& given, int endLine) {
  // Completeness comes first: the later checks report the line stored in given, which is 0 for a
  // text that was not given.
  for (int t = 0; t < KitLanguage::TEXT_COUNT; ++t)
    if (!given[t])
      fail(endLine, "language " + language.code + " lacks " +
                        KitLanguage::KeyOf(static_cast<KitLanguage::Text>(t)));
  std::set<char> keys;
  // This loop and the last one walk a range of the enum, so they rely on the button labels, and
  // likewise the refusals, standing next to each other in KitLanguage::Text.
  for (int t = KitLanguage::OK_BUTTON; t <= KitLanguage::CANCEL_BUTTON; ++t) {
    auto text = static_cast<KitLanguage::Text>(t);
    if (!keys.insert(hotKey(language.Get(text), given[t])).second)
      fail(given[t], "two buttons of language " + language.code + " share a hot key");
  }
  checkDatePattern(language.Get(KitLanguage::DATE), false, given[KitLanguage::DATE]);
  checkDatePattern(language.Get(KitLanguage::SHORT_DATE), true, given[KitLanguage::SHORT_DATE]);
  for (int t = KitLanguage::NOT_A_DATE; t <= KitLanguage::OUTSIDE_RANGE; ++t)
    checkPlaceholders(language.Get(static_cast<KitLanguage::Text>(t)), given[t]);
}

// open is true between a "language" line and its "end", and texts are accepted only then. A
// language is checked as a whole at its "end" and appended after that.
void parseLanguages(const std::string& source, std::vector<KitLanguage>* languages) {
  std::vector<std::string> all = lines(source);
  KitLanguage language;
  std::array<int, KitLanguage::TEXT_COUNT> given{};  // the line of each text, 0 for none yet
  bool open = false;
  std::set<std::string> codes;
  for (std::size_t i = 0; i < all.size(); ++i) {
    int line = static_cast<int>(i) + 1;
    const std::string& text = all[i];
    std::size_t at = 0;
    std::string first = word(text, at);
    if (first.empty() || first[0] == '#') continue;
    if (first == "language") {
      if (open) fail(line, "language " + language.code + " has no end");
      // The fresh object here and the cleared line numbers below keep texts of the previous
      // language from filling gaps in this one.
      language = KitLanguage();
      language.code = word(text, at);
      skipBlanks(text, at);
      // The name runs to the first '#' or to the line's end; without a '#', substr clamps the huge
      // length. The loop below drops the blanks left before a comment.
      language.name = codePage437(text.substr(at, text.find('#', at) - at), line);
      std::string& name = language.name;
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
      if (language.code.empty() || language.name.empty())
        fail(line, "expected: language CODE NAME");
      if (!codes.insert(language.code).second)
        fail(line, "language " + language.code + " given twice");
      given.fill(0);
      open = true;
      continue;
    }
    if (!open) fail(line, "expected: language CODE NAME");
    if (first == "end") {
      checkLanguage(language, given, line);
      languages->push_back(language);
      open = false;
      continue;
    }
    KitLanguage::Text key;
    if (!KitLanguage::TextOf(first, &key)) fail(line, "no such text: " + first);
    if (given[key]) fail(line, first + " given twice");
    language.Set(key, quotedText(text, at, line));
    skipBlanks(text, at);
    if (!atLineEnd(text, at)) fail(line, "unexpected text after the text");
    // Lines count from 1, so a stored number also marks the text as given.
    given[key] = line;
  }
  if (open) fail(static_cast<int>(all.size()), "language " + language.code + " has no end");
  if (!codes.count(KitLanguage::kEnglish))
    fail(static_cast<int>(all.size()), "English (en) is missing");
}

}  // namespace

// Parses into a local map and copies it out at the end, so *map keeps its old content when the
// source is refused. Only SourceError becomes a message; other exceptions pass through.
bool compileCodePageSource(const std::string& source, CodePageMap* map, std::string* error) {
  try {
    std::vector<std::string> all = lines(source);
    std::array<bool, 256> seen{};
    CodePageMap read;
    for (std::size_t i = 0; i < all.size(); ++i) {
      std::size_t at = 0;
      skipBlanks(all[i], at);
      if (atLineEnd(all[i], at)) continue;
      parseCodePageLine(all[i], static_cast<int>(i) + 1, &read, seen);
    }
    // Names the lowest missing byte, with the number of the last line, as no line of its own
    // exists.
    for (int b = 0; b < 256; ++b)
      if (!seen[b]) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", b);
        fail(static_cast<int>(all.size()), std::string("byte ") + hex + " is missing");
      }
    *map = read;
    return true;
  } catch (const SourceError& e) {
    *error = e.message;
    return false;
  }
}

// Here too the result is replaced only on success.
bool compileLanguageSource(const std::string& source, std::vector<KitLanguage>* languages,
                           std::string* error) {
  try {
    std::vector<KitLanguage> read;
    parseLanguages(source, &read);
    *languages = std::move(read);
    return true;
  } catch (const SourceError& e) {
    *error = e.message;
    return false;
  }
}
