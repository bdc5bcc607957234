// The code-page map: which character each byte of the program's 8-bit text shows as, and the
// printable ASCII stand-in for terminals that cannot show it. The map the displays use is
// read from iso.dat at start; without a usable file it is the built-in code page 437.
// Displays reach the map through CodePage437::toUnicode and toAscii, its one accessor.
//
// iso.dat's payload (see kit/KitDataFile.h for the frame, kind "ISO", version 1): 256 entries
// in byte order, each u32 Unicode code point (little-endian) and u8 ASCII stand-in 0x20-0x7E.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CodePageMap {
 public:
  static constexpr const char* kFileName = "iso.dat";
  static constexpr const char* kKind = "ISO";
  static constexpr std::uint16_t kVersion = 1;

  // Every byte shows as U+0000 (blank), stand-in ' ', until set.
  CodePageMap();

  // Code page 437 as the PC's display adapter drew it.
  static const CodePageMap& BuiltIn();
  // The map in use: the built-in one until Load or Use.
  static const CodePageMap& Current();
  // Reads the file along the kit's search path and uses its map. A damaged file is passed
  // over for the next one on the path; a file missing or damaged everywhere leaves the
  // built-in map in use. Either is told in one line on standard error naming the file;
  // answers whether a file was used.
  static bool Load(const std::string& fileName = kFileName);
  static void Use(const CodePageMap& map);

  char32_t unicode(unsigned char byte) const { return unicode_[byte]; }
  char ascii(unsigned char byte) const { return ascii_[byte]; }
  // The lowest byte that shows as the code point, or -1.
  int byteFor(char32_t codePoint) const;
  // False, and nothing changed, for a code point that is no Unicode scalar value or a
  // stand-in that is not printable ASCII.
  bool set(unsigned char byte, char32_t codePoint, char ascii);

  std::vector<std::uint8_t> Payload() const;
  // The map of a payload; false with the problem named when it is malformed.
  static bool FromPayload(const std::vector<std::uint8_t>& payload, CodePageMap* map,
                          std::string* problem);

  bool operator==(const CodePageMap& other) const {
    return unicode_ == other.unicode_ && ascii_ == other.ascii_;
  }

 private:
  void buildReverse();
  std::array<char32_t, 256> unicode_;
  std::array<char, 256> ascii_;
  std::vector<std::pair<char32_t, unsigned char>> reverse_;  // sorted by code point
};
