// Reading PSF console fonts: the two header forms, the optional Unicode table, and the
// choice of a glyph for each code page 437 byte.
#include "kit/display/PsfFont.h"

#include <zlib.h>

#include <algorithm>
#include <map>

#include "base/ByteOrder.h"
#include "kit/display/CodePage437.h"

namespace {

// Loads a bitmap font in stages: readAll() fetches the bytes, parse() recognises the header by its
// magic bytes and checks the sizes, a table reader collects the code points of each glyph, and
// takeGlyphs() copies one glyph per byte value into bits_. glyph() and pixel() compute their
// offsets from width_ and height_, so these must agree with the layout of bits_. A width_ of 0
// marks an empty font, the state in which a failed parse() leaves the object.
constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr unsigned kPsf1Mode512 = 0x01;
constexpr unsigned kPsf1ModeHasTable = 0x02;
constexpr unsigned kPsf1ModeHasSequences = 0x04;
constexpr std::uint32_t kPsf2HasTable = 0x01;
// Fonts far outside what a screen cell can hold are damaged files, not fonts.
constexpr std::uint32_t kMaxGlyphSide = 64;
constexpr std::uint32_t kMaxGlyphs = 65536;

// PSF1's table: per glyph 16-bit code points up to 0xFFFF, sequences after 0xFFFE skipped.
std::vector<std::vector<char32_t>> psf1Table(const std::vector<std::uint8_t>& b, size_t at,
                                             size_t glyphs) {
  std::vector<std::vector<char32_t>> table(glyphs);
  // Each value needs two bytes. A table that ends early leaves the remaining glyphs without code
  // points, which is not an error.
  for (size_t g = 0; g < glyphs && at + 1 < b.size(); ++g) {
    bool sequence = false;
    while (at + 1 < b.size()) {
      unsigned value = getLe16(&b[at]);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE)
        sequence = true;
      else if (!sequence)
        table[g].push_back(value);
    }
  }
  return table;
}

// Decodes one UTF-8 character at b[at]; answers its length, 0 for a broken byte.
size_t utf8At(const std::vector<std::uint8_t>& b, size_t at, char32_t& cp) {
  std::uint8_t lead = b[at];
  // The leading one bits give the length: 0xE2 >> 4 is 14, so three bytes. A continuation byte
  // such as 0x95 matches no case and gives 0.
  size_t length = lead < 0x80         ? 1
                  : (lead >> 5) == 6  ? 2
                  : (lead >> 4) == 14 ? 3
                  : (lead >> 3) == 30 ? 4
                                      : 0;
  if (length == 0 || at + length > b.size()) return 0;
  // For E2 95 90 the lead leaves 2, then (2 << 6) | 0x15 = 0x95, then (0x95 << 6) | 0x10 = 0x2550.
  cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((b[at + i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b[at + i] & 0x3F);
  }
  return length;
}

// PSF2's table: per glyph UTF-8 characters up to 0xFF, sequences after 0xFE skipped.
std::vector<std::vector<char32_t>> psf2Table(const std::vector<std::uint8_t>& b, size_t at,
                                             size_t glyphs) {
  std::vector<std::vector<char32_t>> table(glyphs);
  for (size_t g = 0; g < glyphs && at < b.size(); ++g) {
    bool sequence = false;
    while (at < b.size()) {
      // Neither 0xFF nor 0xFE occurs in UTF-8, so both can be tested before decoding.
      if (b[at] == 0xFF) {
        ++at;
        break;
      }
      if (b[at] == 0xFE) {
        sequence = true;
        ++at;
        continue;
      }
      char32_t cp = 0;
      size_t used = utf8At(b, at, cp);
      if (used == 0) {
        // Steps over one broken byte and tries again, so the rest of the glyph's list is still
        // read.
        ++at;
        continue;
      }
      if (!sequence) table[g].push_back(cp);
      at += used;
    }
  }
  return table;
}

bool readAll(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  // gzread passes an uncompressed file through unchanged.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::uint8_t buffer[8192];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
    // Bounds the memory used when a small compressed file unpacks to a huge one.
    if (bytes.size() > 64u * 1024 * 1024) break;
  }
  bool failed = n < 0;
  gzclose(file);
  if (failed) error = "cannot read " + path;
  return !failed;
}

}  // namespace

bool PsfFont::load(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readAll(path, bytes, error)) return false;
  if (parse(bytes, error)) return true;
  // parse() knows no file name, so the path is put in front of its message here.
  error = path + ": " + error;
  return false;
}

bool PsfFont::parse(const std::vector<std::uint8_t>& b, std::string& error) {
  *this = PsfFont();
  if (b.size() >= 4 && b[0] == kPsf1Magic[0] && b[1] == kPsf1Magic[1]) {
    unsigned mode = b[2];
    size_t height = b[3];
    size_t count = (mode & kPsf1Mode512) ? 512 : 256;
    if (height == 0 || height > kMaxGlyphSide) {
      error = "glyph height out of range";
      return false;
    }
    // Glyphs of this version are 8 pixels wide, one byte per row, so the height is also the
    // glyph's size in bytes.
    width_ = 8;
    height_ = static_cast<int>(height);
    std::vector<std::vector<char32_t>> table;
    // The table follows the glyphs: with 256 of height 16 it starts at 4 + 4096 = 4100.
    if (mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences))
      table = psf1Table(b, 4 + count * height, count);
    return takeGlyphs(b, 4, count, height, std::move(table), error);
  }
  if (b.size() >= 32 && b[0] == kPsf2Magic[0] && b[1] == kPsf2Magic[1] && b[2] == kPsf2Magic[2] &&
      b[3] == kPsf2Magic[3]) {
    std::uint32_t headerSize = getLe32(&b[8]), flags = getLe32(&b[12]), count = getLe32(&b[16]);
    std::uint32_t glyphBytes = getLe32(&b[20]), height = getLe32(&b[24]), width = getLe32(&b[28]);
    // The limits come before any use of the sizes and keep their product small: at most 65536
    // glyphs of 64 * 8 bytes. glyphBytes must match whole-byte rows, as glyph() assumes: 12 by 24
    // pixels needs 24 * 2 = 48.
    if (width == 0 || height == 0 || width > kMaxGlyphSide || height > kMaxGlyphSide ||
        count == 0 || count > kMaxGlyphs || glyphBytes != height * ((width + 7) / 8) ||
        headerSize < 32 || headerSize > b.size()) {
      error = "damaged PSF2 header";
      return false;
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    std::vector<std::vector<char32_t>> table;
    // Offsets start from the header's own size field, since a header may be longer than the 32
    // bytes read here.
    if (flags & kPsf2HasTable) table = psf2Table(b, headerSize + size_t{count} * glyphBytes, count);
    return takeGlyphs(b, headerSize, count, glyphBytes, std::move(table), error);
  }
  error = "not a PSF font";
  return false;
}

bool PsfFont::takeGlyphs(const std::vector<std::uint8_t>& b, size_t offset, size_t count,
                         size_t glyphBytes, std::vector<std::vector<char32_t>> unicode,
                         std::string& error) {
  // Checked before anything is copied. parse() has already set the width and height, so the reset
  // is needed to make empty() true again.
  if (count < 256 || b.size() < offset + count * glyphBytes) {
    *this = PsfFont();
    error = "fewer than 256 glyphs";
    return false;
  }
  std::map<char32_t, size_t> byCodePoint;
  // emplace keeps the first entry, so when several glyphs claim a character the lowest-numbered
  // one wins.
  for (size_t g = 0; g < unicode.size(); ++g)
    for (char32_t cp : unicode[g]) byCodePoint.emplace(cp, g);
  bits_.assign(256 * glyphBytes, 0);
  for (int ch = 0; ch < 256; ++ch) {
    // Without a table, or for a character the table lacks, the font is taken as in PC order.
    size_t source = static_cast<size_t>(ch);
    auto found = byCodePoint.find(CodePage437::toUnicode(static_cast<unsigned char>(ch)));
    // Either choice stays below count: ch is under 256, and the table has one entry per glyph.
    if (found != byCodePoint.end()) source = found->second;
    // Its bits keep the zeros from assign().
    if (ch == 0) continue;  // byte 0 shows blank
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(offset + source * glyphBytes), glyphBytes,
                bits_.begin() + static_cast<std::ptrdiff_t>(ch * glyphBytes));
  }
  return true;
}

const std::uint8_t* PsfFont::glyph(unsigned char ch) const {
  if (empty()) return nullptr;
  // With 16 rows of one byte, 'A' (65) starts at 65 * 16 = 1040.
  return bits_.data() + static_cast<size_t>(ch) * height_ * rowBytes();
}

bool PsfFont::pixel(unsigned char ch, int x, int y) const {
  if (empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  std::uint8_t row = glyph(ch)[y * rowBytes() + x / 8];
  // The leftmost pixel is the top bit: x = 10 reads the row's second byte and shifts it by 7 - 2 =
  // 5.
  return (row >> (7 - x % 8)) & 1;
}
