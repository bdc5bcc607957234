// Code page 437 for the displays and the keyboard: a byte's character and stand-in from the
// code-page map in use, the reverse map with the keyboard's look-alikes, and UTF-8.
#include "kit/display/CodePage437.h"

#include "kit/display/CodePageMap.h"

namespace CodePage437 {
namespace {

// Characters a keyboard may produce for one the code page has: Greek small beta for sharp s,
// Greek small mu for the micro sign, the ohm sign for capital omega.
char32_t lookAlike(char32_t codePoint) {
  switch (codePoint) {
    case 0x03B2: return 0x00DF;
    case 0x03BC: return 0x00B5;
    case 0x2126: return 0x03A9;
    default: return 0;
  }
}

}  // namespace

char32_t toUnicode(unsigned char byte) { return CodePageMap::Current().unicode(byte); }

int fromUnicode(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  const CodePageMap& map = CodePageMap::Current();
  int byte = map.byteFor(codePoint);
  if (byte >= 0) return byte;
  if (char32_t alike = lookAlike(codePoint)) return map.byteFor(alike);
  return -1;
}

char toAscii(unsigned char byte) { return CodePageMap::Current().ascii(byte); }

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string toUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string toAsciiText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += toAscii(static_cast<unsigned char>(c));
  return out;
}

}  // namespace CodePage437
