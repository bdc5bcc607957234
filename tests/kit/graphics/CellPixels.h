// Reading a screenshot of the graphics display by cells: a cell's background (its most common
// colour), whether it shows a colour, and whether it is exactly a glyph of the console font.
#pragma once

#include <map>
#include <vector>

#include "kit/display/PsfFont.h"
#include "kit/display/VgaPalette.h"
#include "tests/kit/graphics/XvfbSession.h"

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

inline std::uint32_t pcColour(int colour) {
  const Rgb& c = kVgaPalette[colour & 0x0F];
  return (static_cast<std::uint32_t>(c.r) << 16) | (c.g << 8) | c.b;
}

inline std::uint32_t cellBackground(const Screenshot& shot, int cx, int cy) {
  std::map<std::uint32_t, int> counts;
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      ++counts[shot.at(cx * kCellWidth + x, cy * kCellHeight + y)];
  std::uint32_t best = 0;
  int most = -1;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      best = colour;
      most = count;
    }
  return best;
}

inline int pixelsOf(const Screenshot& shot, int cx, int cy, std::uint32_t colour) {
  int n = 0;
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      n += shot.at(cx * kCellWidth + x, cy * kCellHeight + y) == colour;
  return n;
}

// Pixels bright in all three channels: the white of text, anti-aliased edges included.
inline int lightPixels(const Screenshot& shot, int cx, int cy) {
  int n = 0;
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) {
      std::uint32_t p = shot.at(cx * kCellWidth + x, cy * kCellHeight + y);
      n += ((p >> 16) & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) >= 0xC0 && (p & 0xFF) >= 0xC0;
    }
  return n;
}

inline bool isGlyph(const Screenshot& shot, int cx, int cy, const PsfFont& font, unsigned char ch,
                    std::uint32_t ink, std::uint32_t paper) {
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      if (shot.at(cx * kCellWidth + x, cy * kCellHeight + y) !=
          (font.pixel(ch, x, y) ? ink : paper))
        return false;
  return true;
}

// A run of cells on row cy of one background, from cx to the left and right.
struct CellSpan {
  int left = -1;
  int right = -1;
  int width() const { return left < 0 ? 0 : right - left + 1; }
};

// The runs of cells of that background on row cy, left to right.
inline std::vector<CellSpan> spans(const Screenshot& shot, int cy, std::uint32_t background) {
  std::vector<CellSpan> found;
  CellSpan current;
  int columns = shot.width / kCellWidth;
  for (int cx = 0; cx <= columns; ++cx) {
    if (cx < columns && cellBackground(shot, cx, cy) == background) {
      if (current.left < 0) current.left = cx;
      current.right = cx;
      continue;
    }
    if (current.left >= 0) found.push_back(current);
    current = {};
  }
  return found;
}

// The widest run of cells of that background on the row.
inline CellSpan widestSpan(const Screenshot& shot, int cy, std::uint32_t background) {
  CellSpan best;
  for (const CellSpan& span : spans(shot, cy, background))
    if (span.width() > best.width()) best = span;
  return best;
}
