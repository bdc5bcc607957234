// The code page 437 tables: byte to Unicode, Unicode back to byte, and ASCII stand-ins.
#include "kit/display/CodePage437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace CodePage437 {
namespace {

// 0x00-0x1F as the PC's display adapter drew them (0x20-0x7E are ASCII, 0x7F the house).
constexpr char32_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t kHigh[128] = {
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Stand-ins, sixteen to a line in byte order; each is one printable ASCII character.
constexpr char kAsciiLow[] =
    " oo*****#o#??***"  // 0x00
    "><|!PS-|^v><+-^v"; // 0x10
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA"  // 0x80
    "EaAooouuyOUcLYPf"  // 0x90
    "aiounNao?--%%!<>"  // 0xA0
    "###|++++++|+++++"  // 0xB0
    "++++-++++++++-++"  // 0xC0
    "+++++++++++#####"  // 0xD0
    "asGpSsutFTOd8fen"  // 0xE0
    "=+><||/~o..vn2# "; // 0xF0
static_assert(sizeof(kAsciiLow) == 33 && sizeof(kAsciiHigh) == 129);

struct ReverseEntry {
  char32_t codePoint;
  unsigned char byte;
};

// Code points above ASCII, sorted, for a binary search.
std::array<ReverseEntry, 160 + 3> buildReverse() {
  std::array<ReverseEntry, 160 + 3> table{};
  size_t n = 0;
  for (int b = 1; b < 32; ++b) table[n++] = {kLow[b], static_cast<unsigned char>(b)};
  table[n++] = {0x2302, 0x7F};
  for (int b = 0; b < 128; ++b) table[n++] = {kHigh[b], static_cast<unsigned char>(0x80 + b)};
  table[n++] = {0x03B2, 0xE1};  // Greek small beta, for sharp s
  table[n++] = {0x03BC, 0xE6};  // Greek small mu, for the micro sign
  table[n++] = {0x2126, 0xEA};  // ohm sign, for capital omega
  std::sort(table.begin(), table.begin() + n,
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.codePoint < b.codePoint; });
  return table;
}

const std::array<ReverseEntry, 163>& reverseTable() {
  static const auto table = buildReverse();
  return table;
}

}  // namespace

char32_t toUnicode(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return 0x2302;
  return kHigh[byte - 0x80];
}

int fromUnicode(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  const auto& table = reverseTable();
  auto it = std::lower_bound(table.begin(), table.end(), codePoint,
                             [](const ReverseEntry& e, char32_t cp) { return e.codePoint < cp; });
  if (it != table.end() && it->codePoint == codePoint) return it->byte;
  return -1;
}

char toAscii(unsigned char byte) {
  if (byte < 0x20) return kAsciiLow[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0x7F) return '^';
  return kAsciiHigh[byte - 0x80];
}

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
