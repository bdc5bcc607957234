// Code page 437, the PC's character set, as the displays need it: each byte's Unicode
// character (the PC showed 0x01-0x1F and 0x7F as glyphs, not as control codes), the reverse
// map for keyboard input, UTF-8 encoding, and a plain ASCII stand-in for terminals that
// cannot show Unicode.
//
// toUnicode and toAscii are every display's one way to the code-page map: they answer from
// the map read from iso.dat at start (kit/display/CodePageMap.h), the built-in code page 437
// when that file is missing or damaged.
#pragma once

#include <string>
#include <string_view>

namespace CodePage437 {

// The Unicode code point that byte shows as. Byte 0 maps to U+0000, which a display shows blank.
char32_t toUnicode(unsigned char byte);

// The code page 437 byte for a code point, or -1 when the code page has no such character.
// ASCII maps to itself; a few look-alikes (Greek beta for sharp s, micro for mu) are accepted
// because keyboards produce either.
int fromUnicode(char32_t codePoint);

// A printable ASCII character (0x20-0x7E) that stands in for the byte: box drawing as + - |,
// accented letters as their base letter.
char toAscii(unsigned char byte);

// Appends the UTF-8 form of a code point; a value that is not a Unicode scalar appends U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Code page 437 text as UTF-8, or as its ASCII stand-ins.
std::string toUtf8(std::string_view text);
std::string toAsciiText(std::string_view text);

}  // namespace CodePage437
