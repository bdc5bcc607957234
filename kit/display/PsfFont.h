// The fixed-pitch bitmap font of the graphics display: a Linux console font (PSF version 1 or
// 2, plain or gzip-compressed) read into 256 glyphs in code page 437 order. Where the file
// has a Unicode table each byte takes the glyph of its Unicode character, so that a font
// stored in another order still shows every byte as the PC did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PsfFont {
 public:
  // An empty font (no glyphs): what a failed load leaves.
  PsfFont() = default;

  // Reads the file; false with the reason in error when it cannot be read or is no PSF font.
  bool load(const std::string& path, std::string& error);
  // Reads a font from its bytes (already uncompressed).
  bool parse(const std::vector<std::uint8_t>& bytes, std::string& error);

  bool empty() const { return width_ == 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the pixel (x, y) of the glyph for code page 437 byte ch is set.
  bool pixel(unsigned char ch, int x, int y) const;
  // The glyph's rows, each rowBytes() bytes, most significant bit leftmost.
  const std::uint8_t* glyph(unsigned char ch) const;
  int rowBytes() const { return (width_ + 7) / 8; }

 private:
  bool takeGlyphs(const std::vector<std::uint8_t>& bytes, size_t offset, size_t count,
                  size_t glyphBytes, std::vector<std::vector<char32_t>> unicode,
                  std::string& error);

  int width_ = 0;
  int height_ = 0;
  // 256 glyphs in code page 437 order, height_ rows of rowBytes() each.
  std::vector<std::uint8_t> bits_;
};
