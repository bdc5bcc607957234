// The console-font reader: both PSF forms, the Unicode table that puts each code page 437
// byte on its glyph, damaged files, and the Debian VGA font that the graphics display uses.
#include "kit/display/PsfFont.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A PSF1 font of 256 8x4 glyphs, each glyph's rows holding its own index.
std::vector<std::uint8_t> psf1(bool table) {
  std::vector<std::uint8_t> b = {0x36, 0x04, static_cast<std::uint8_t>(table ? 0x02 : 0x00), 4};
  for (int g = 0; g < 256; ++g)
    for (int row = 0; row < 4; ++row) b.push_back(static_cast<std::uint8_t>(g));
  if (!table) return b;
  for (int g = 0; g < 256; ++g) {
    // Glyph 1 carries U+2500 (the byte 0xC4 of code page 437), glyph 0xC4 carries 'x' and a
    // sequence that must not count.
    unsigned cp = g == 1 ? 0x2500 : g == 0xC4 ? 'x' : g == 'x' ? 0x263A : static_cast<unsigned>(g);
    for (unsigned value : {cp, 0xFFFEu, 0x41u, 0x301u, 0xFFFFu}) {
      b.push_back(static_cast<std::uint8_t>(value));
      b.push_back(static_cast<std::uint8_t>(value >> 8));
    }
  }
  return b;
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A PSF2 font of 256 10x2 glyphs (two bytes a row), glyph g's first byte g.
std::vector<std::uint8_t> psf2(std::uint32_t width = 10, std::uint32_t glyphBytes = 4) {
  std::vector<std::uint8_t> b = {0x72, 0xB5, 0x4A, 0x86};
  for (std::uint32_t v : {0u, 32u, 1u, 256u, glyphBytes, 2u, width}) put32(b, v);
  for (int g = 0; g < 256; ++g)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(i == 0 ? g : 0));
  for (int g = 0; g < 256; ++g) {
    if (g == 2) {  // glyph 2 is U+00E9, é, byte 0x82
      b.push_back(0xC3);
      b.push_back(0xA9);
    } else if (g != 0x82) {
      b.push_back(static_cast<std::uint8_t>(g < 0x80 ? g : '?'));
    }
    b.push_back(0xFF);
  }
  return b;
}

TEST(PsfFontTest, Psf1WithoutTableIsInPcOrder) {
  PsfFont font;
  std::string error;
  ASSERT_TRUE(font.parse(psf1(false), error)) << error;
  EXPECT_EQ(font.width(), 8);
  EXPECT_EQ(font.height(), 4);
  EXPECT_EQ(font.glyph(0x41)[0], 0x41);
  EXPECT_EQ(font.glyph(0xC4)[3], 0xC4);
  EXPECT_EQ(font.glyph(0)[0], 0);  // byte 0 is blank
  EXPECT_TRUE(font.pixel(0x80, 0, 0));
  EXPECT_FALSE(font.pixel(0x80, 1, 0));
  EXPECT_FALSE(font.pixel(0x80, 8, 0));  // outside the glyph
}

TEST(PsfFontTest, Psf1TableMapsEachByteToTheGlyphOfItsCharacter) {
  PsfFont font;
  std::string error;
  ASSERT_TRUE(font.parse(psf1(true), error)) << error;
  EXPECT_EQ(font.glyph(0xC4)[0], 1);    // U+2500 lives in glyph 1
  EXPECT_EQ(font.glyph('x')[0], 0xC4);  // 'x' lives in glyph 0xC4
  EXPECT_EQ(font.glyph(0x01)[0], 'x');  // U+263A lives in glyph 'x'
  EXPECT_EQ(font.glyph('A')[0], 'A');   // 'A' only in a sequence elsewhere: its own glyph
}

TEST(PsfFontTest, Psf2WithUtf8Table) {
  PsfFont font;
  std::string error;
  ASSERT_TRUE(font.parse(psf2(), error)) << error;
  EXPECT_EQ(font.width(), 10);
  EXPECT_EQ(font.height(), 2);
  EXPECT_EQ(font.rowBytes(), 2);
  EXPECT_EQ(font.glyph(0x82)[0], 2);  // é
  EXPECT_EQ(font.glyph('Q')[0], 'Q');
}

TEST(PsfFontTest, DamagedFontsAreRefusedWithAReason) {
  std::vector<std::uint8_t> truncated = psf1(false);
  truncated.resize(100);
  std::vector<std::uint8_t> tableCut = psf1(true);
  tableCut.resize(tableCut.size() - 7);
  std::vector<std::uint8_t> headerOnly = psf2();
  headerOnly.resize(32);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"empty", {}, false},
      {"not a font", {'h', 'e', 'l', 'l', 'o'}, false},
      {"truncated glyphs", truncated, false},
      {"zero height", {0x36, 0x04, 0, 0}, false},
      {"psf2 wrong glyph size", psf2(10, 3), false},
      {"psf2 zero width", psf2(0, 0), false},
      {"psf2 header only", headerOnly, false},
      {"table cut short", tableCut, true},
  };
  for (const Case& c : cases) {
    PsfFont font;
    std::string error;
    EXPECT_EQ(font.parse(c.bytes, error), c.loads) << c.name;
    EXPECT_EQ(font.empty(), !c.loads) << c.name;
    EXPECT_EQ(error.empty(), c.loads) << c.name;
  }
}

TEST(PsfFontTest, MissingFileIsNamed) {
  PsfFont font;
  std::string error;
  EXPECT_FALSE(font.load("/nonexistent/font.psf.gz", error));
  EXPECT_NE(error.find("/nonexistent/font.psf.gz"), std::string::npos);
  EXPECT_TRUE(font.empty());
  EXPECT_EQ(font.glyph('A'), nullptr);
}

// The font the graphics display shows: box drawing reaches the cell's edges.
TEST(PsfFontTest, DebianVgaFontShowsCodePage437) {
  const char* path = "/usr/share/consolefonts/default8x16.psf.gz";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  PsfFont font;
  std::string error;
  ASSERT_TRUE(font.load(path, error)) << error;
  EXPECT_EQ(font.width(), 8);
  EXPECT_EQ(font.height(), 16);
  auto row = [&](unsigned char ch, int y) {
    int n = 0;
    for (int x = 0; x < 8; ++x) n += font.pixel(ch, x, y);
    return n;
  };
  auto column = [&](unsigned char ch, int x) {
    int n = 0;
    for (int y = 0; y < 16; ++y) n += font.pixel(ch, x, y);
    return n;
  };
  int fullRows = 0;
  for (int y = 0; y < 16; ++y) fullRows += row(0xC4, y) == 8;  // ─
  EXPECT_GE(fullRows, 1);
  int fullColumns = 0;
  for (int x = 0; x < 8; ++x) fullColumns += column(0xB3, x) == 16;  // │
  EXPECT_GE(fullColumns, 1);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(row(0xDB, y), 8) << y;  // █
  for (int y = 0; y < 16; ++y) EXPECT_EQ(row(' ', y), 0) << y;
  // é is e with an accent: same lower half, more ink above.
  int eTop = 0, acuteTop = 0;
  for (int y = 0; y < 6; ++y) {
    eTop += row('e', y);
    acuteTop += row(0x82, y);
  }
  EXPECT_GT(acuteTop, eTop);
}

}  // namespace
