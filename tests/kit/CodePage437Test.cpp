// Tests of the code page 437 tables: every byte survives the trip to Unicode and back, the
// box-drawing and accented characters land on the right code points, and the ASCII stand-ins
// stay printable.
#include "kit/display/CodePage437.h"

#include <gtest/gtest.h>

#include <set>

#include "kit/UI_PAINTER.h"
#include "kit/display/CodePageMap.h"

namespace {

TEST(CodePage437Test, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t cp = CodePage437::toUnicode(static_cast<unsigned char>(b));
    EXPECT_TRUE(seen.insert(cp).second)
        << "byte " << b << " shares U+" << std::hex << static_cast<unsigned>(cp);
    EXPECT_EQ(CodePage437::fromUnicode(cp), b) << "byte " << b;
  }
}

struct KnownPoint {
  unsigned char byte;
  char32_t codePoint;
};

TEST(CodePage437Test, KnownCodePoints) {
  const KnownPoint points[] = {
      {0x01, 0x263A}, {0x10, 0x25BA}, {0x18, 0x2191}, {0x41, U'A'},   {0x7F, 0x2302},
      {0x80, 0x00C7}, {0x81, 0x00FC}, {0x82, 0x00E9}, {0x9A, 0x00DC}, {0xA5, 0x00D1},
      {0xB0, 0x2591}, {0xB3, 0x2502}, {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBF, 0x2510},
      {0xC0, 0x2514}, {0xC4, 0x2500}, {0xC5, 0x253C}, {0xC9, 0x2554}, {0xCD, 0x2550},
      {0xD9, 0x2518}, {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580},
      {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const auto& p : points)
    EXPECT_EQ(static_cast<unsigned>(CodePage437::toUnicode(p.byte)),
              static_cast<unsigned>(p.codePoint))
        << "byte " << int(p.byte);
}

TEST(CodePage437Test, InputLookAlikesAndMissingCharacters) {
  EXPECT_EQ(CodePage437::fromUnicode(0x03B2), 0xE1);  // beta typed for sharp s
  EXPECT_EQ(CodePage437::fromUnicode(0x03BC), 0xE6);
  EXPECT_EQ(CodePage437::fromUnicode(0x20AC), -1);  // the euro sign came after the PC
  EXPECT_EQ(CodePage437::fromUnicode(0x00C0), -1);  // A grave is not in the code page
  EXPECT_EQ(CodePage437::fromUnicode(0x10FFFF), -1);
}

TEST(CodePage437Test, AsciiStandInsArePrintable) {
  for (int b = 0; b < 256; ++b) {
    char c = CodePage437::toAscii(static_cast<unsigned char>(b));
    EXPECT_GE(c, 0x20) << "byte " << b;
    EXPECT_LE(c, 0x7E) << "byte " << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(c, b);
    }
  }
}

TEST(CodePage437Test, AsciiStandInsForBoxesAndLetters) {
  EXPECT_EQ(CodePage437::toAsciiText("\xDA\xC4\xC4\xBF"), "+--+");
  EXPECT_EQ(CodePage437::toAsciiText("\xB3 x \xBA"), "| x |");
  EXPECT_EQ(CodePage437::toAsciiText("\xC9\xCD\xBB\xC8\xCD\xBC"), "+-++-+");
  EXPECT_EQ(CodePage437::toAsciiText("M\x81nchen Caf\x82 \x8E\x99\x9A \xA4"), "Munchen Cafe AOU n");
  EXPECT_EQ(CodePage437::toAsciiText(std::string(1, '\0')), " ");
}

TEST(CodePage437Test, Utf8Encoding) {
  EXPECT_EQ(CodePage437::toUtf8("\xDA\xC4\xBF"), "\u250C\u2500\u2510");
  EXPECT_EQ(CodePage437::toUtf8("Caf\x82"), "Caf\u00E9");
  EXPECT_EQ(CodePage437::toUtf8("\xFF"), "\u00A0");
  std::string out;
  CodePage437::appendUtf8(out, 0x1F600);
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
  out.clear();
  CodePage437::appendUtf8(out, 0xD800);  // a lone surrogate is not a character
  EXPECT_EQ(out, "\uFFFD");
}

}  // namespace

// The displays and the keyboard follow the map in use, not a table of their own.
TEST(CodePage437Test, AnswersFollowTheMapInUse) {
  CodePageMap map = CodePageMap::BuiltIn();
  map.set(0x82, 0x00E8, 'E');
  map.set(0xE1, 0x03B2, 'b');  // beta itself where code page 437 has sharp s
  CodePageMap::Use(map);
  EXPECT_EQ(CodePage437::toUnicode(0x82), 0x00E8u);
  EXPECT_EQ(CodePage437::toAscii(0x82), 'E');
  EXPECT_EQ(CodePage437::fromUnicode(0x00E8), 0x82);
  EXPECT_EQ(CodePage437::fromUnicode(0x00E9), -1);
  EXPECT_EQ(CodePage437::fromUnicode(0x03B2), 0xE1);
  EXPECT_EQ(CodePage437::fromUnicode(0x00DF), -1);  // no byte shows sharp s now
  EXPECT_EQ(CodePage437::toUtf8("Caf\x82"), "Caf\u00E8");
  CodePageMap::Use(CodePageMap::BuiltIn());
  EXPECT_EQ(CodePage437::toUnicode(0x82), 0x00E9u);
}

// On a terminal without the code page's characters, a scroll bar's track and its thumb (and
// so the desktop behind the windows) still look different.
TEST(CodePage437Test, AsciiStandInsTellTheScrollBarsTrackFromItsThumb) {
  CodePageMap::Use(CodePageMap::BuiltIn());
  EXPECT_NE(CodePage437::toAscii(kitChar::SHADE_LIGHT), CodePage437::toAscii(kitChar::BLOCK));
  EXPECT_EQ(CodePage437::toAscii(kitChar::SHADE_LIGHT), ':');
}
