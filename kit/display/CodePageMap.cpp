// The code-page map: the built-in code page 437, the map in use, and iso.dat's payload.
#include "kit/display/CodePageMap.h"

#include <algorithm>

#include "kit/KitDataFile.h"

namespace {

// 0x00-0x1F as the PC's display adapter drew them (0x20-0x7E are ASCII, 0x7F the house).
constexpr char32_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by the byte minus 0x80: byte 0xE1 reads entry 0x61, which is 0x00DF.
constexpr char32_t kHigh[128] = {
    // 0x80
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    // 0x90
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    // 0xA0
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    // 0xB0
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    // 0xC0
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    // 0xD0
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // 0xE0
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    // 0xF0
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

// Stand-ins, sixteen to a line in byte order; each is one printable ASCII character.
constexpr char kAsciiLow[] =
    " oo*****#o#??***"   // 0x00
    "><|!PS-|^v><+-^v";  // 0x10
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--%%!<>"   // 0xA0
    ":##|++++++|+++++"   // 0xB0: the light shade apart from the block (scroll-bar track, thumb)
    "++++-++++++++-++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "asGpSsutFTOd8fen"   // 0xE0
    "=+><||/~o..vn2# ";  // 0xF0
static_assert(sizeof(kAsciiLow) == 33 && sizeof(kAsciiHigh) == 129);

// Surrogates and values above 0x10FFFF are refused, since they have no UTF-8 form. The type is
// unsigned, so no lower bound is needed.
bool isScalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }
// A byte above 0x7F fails whether char is signed or not: it is either negative or greater than
// 0x7E.
bool isPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

// Fills all 256 bytes through set, which sorts the reverse map anew on each call; BuiltIn keeps
// the result, so this cost is paid once.
CodePageMap builtIn() {
  CodePageMap map;
  for (int b = 0; b < 0x20; ++b) map.set(static_cast<unsigned char>(b), kLow[b], kAsciiLow[b]);
  for (int b = 0x20; b < 0x7F; ++b)
    map.set(static_cast<unsigned char>(b), static_cast<char32_t>(b), static_cast<char>(b));
  map.set(0x7F, 0x2302, '^');  // the house
  for (int b = 0x80; b < 0x100; ++b)
    map.set(static_cast<unsigned char>(b), kHigh[b - 0x80], kAsciiHigh[b - 0x80]);
  return map;
}

// The map in use, created on the first call as a copy of the built-in one, so that Current has an
// answer even before Load has run.
CodePageMap& current() {
  static CodePageMap map = CodePageMap::BuiltIn();
  return map;
}

}  // namespace

CodePageMap::CodePageMap() {
  unicode_.fill(0);
  ascii_.fill(' ');
  buildReverse();
}

const CodePageMap& CodePageMap::BuiltIn() {
  static const CodePageMap map = builtIn();
  return map;
}

const CodePageMap& CodePageMap::Current() { return current(); }

// The map is copied into the one object that Current refers to, so references obtained earlier
// stay valid and see the new contents.
void CodePageMap::Use(const CodePageMap& map) { current() = map; }

// Replaces the map in use whatever the outcome: when the file cannot be used, the built-in map
// returns, not the one that was in use before the call. The result tells which of the two it was.
bool CodePageMap::Load(const std::string& fileName) {
  CodePageMap map;
  kitDataFile::Contents contents =
      kitDataFile::Read(fileName, kKind, kVersion,
                        [&map](const std::vector<std::uint8_t>& payload, std::string* problem) {
                          return FromPayload(payload, &map, problem);
                        });
  kitDataFile::Report(contents, fileName, "the built-in code page 437 is used");
  Use(contents.used() ? map : BuiltIn());
  return contents.used();
}

int CodePageMap::byteFor(char32_t codePoint) const {
  // The binary search relies on reverse_ being sorted by code point. With no exact match it stops
  // at the next greater entry or the end, hence both tests below. In the built-in map 0x00E9 gives
  // byte 0x82.
  auto it = std::lower_bound(reverse_.begin(), reverse_.end(), codePoint,
                             [](const auto& entry, char32_t cp) { return entry.first < cp; });
  if (it == reverse_.end() || it->first != codePoint) return -1;
  return it->second;
}

// Changes one entry, or nothing at all when either value is refused. The reverse map is rebuilt at
// once, so byteFor agrees with the entry as soon as set returns.
bool CodePageMap::set(unsigned char byte, char32_t codePoint, char ascii) {
  if (!isScalar(codePoint) || !isPrintableAscii(ascii)) return false;
  unicode_[byte] = codePoint;
  ascii_[byte] = ascii;
  buildReverse();
  return true;
}

void CodePageMap::buildReverse() {
  reverse_.clear();
  for (int b = 0; b < 256; ++b) reverse_.emplace_back(unicode_[b], static_cast<unsigned char>(b));
  // Stable, so that of two bytes showing the same character the lower one is found.
  std::stable_sort(reverse_.begin(), reverse_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<std::uint8_t> CodePageMap::Payload() const {
  std::vector<std::uint8_t> payload;
  payload.reserve(256 * 5);
  for (int b = 0; b < 256; ++b) {
    for (int i = 0; i < 4; ++i)
      payload.push_back(static_cast<std::uint8_t>(unicode_[b] >> (8 * i)));
    payload.push_back(static_cast<std::uint8_t>(ascii_[b]));
  }
  return payload;
}

bool CodePageMap::FromPayload(const std::vector<std::uint8_t>& payload, CodePageMap* map,
                              std::string* problem) {
  // The exact size is required before any entry is read, which keeps the pointer arithmetic below
  // inside the payload.
  if (payload.size() != 256 * 5) {
    *problem = "damaged (it does not hold 256 entries)";
    return false;
  }
  // Entries are collected in a local map, so a bad entry halfway through leaves the caller's map
  // as it was.
  CodePageMap read;
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t* entry = payload.data() + 5 * b;
    char32_t cp = 0;
    // The cast comes before the shift so that the top byte is shifted as an unsigned 32-bit value,
    // not as an int.
    for (int i = 0; i < 4; ++i) cp |= static_cast<char32_t>(entry[i]) << (8 * i);
    if (!isScalar(cp) || !isPrintableAscii(static_cast<char>(entry[4]))) {
      *problem = "damaged (the entry of byte " + std::to_string(b) + " is no character)";
      return false;
    }
    // Stores directly, after the same checks as in set, so that the reverse map is sorted once
    // after the loop and not 256 times. It must be rebuilt before the map is handed over.
    read.unicode_[b] = cp;
    read.ascii_[b] = static_cast<char>(entry[4]);
  }
  read.buildReverse();
  *map = std::move(read);
  return true;
}
