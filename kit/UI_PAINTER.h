// Regions of the screen and the painter that window objects draw with: it writes into the
// display's cell grid and keeps every write inside its clip region. Also the kit's colours.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "kit/display/UI_DISPLAY.h"

// A rectangle of cells, edges included. An empty region has right < left or bottom < top.
struct UI_REGION {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  static UI_REGION FromSize(int left, int top, int width, int height) {
    return UI_REGION{left, top, left + width - 1, top + height - 1};
  }
  int Width() const { return right >= left ? right - left + 1 : 0; }
  int Height() const { return bottom >= top ? bottom - top + 1 : 0; }
  bool IsEmpty() const { return Width() == 0 || Height() == 0; }
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  UI_REGION Intersect(const UI_REGION& other) const {
    return UI_REGION{std::max(left, other.left), std::max(top, other.top),
                     std::min(right, other.right), std::min(bottom, other.bottom)};
  }
  bool operator==(const UI_REGION&) const = default;
};

// The kit's colours: background in the high nibble, foreground in the low one.
namespace kitColour {
constexpr std::uint8_t DESKTOP = 0x17;
constexpr unsigned char DESKTOP_CHAR = 0xB0;
constexpr std::uint8_t WINDOW = 0x70;
constexpr std::uint8_t FRAME_ACTIVE = 0x7F;
constexpr std::uint8_t FRAME_INACTIVE = 0x78;
constexpr std::uint8_t TITLE_ACTIVE = 0x1F;
constexpr std::uint8_t TITLE_INACTIVE = 0x87;
constexpr std::uint8_t FIELD = 0x1F;
constexpr std::uint8_t FIELD_CURRENT = 0x1E;
constexpr std::uint8_t BUTTON = 0x30;
constexpr std::uint8_t BUTTON_HOTKEY = 0x34;
constexpr std::uint8_t BUTTON_CURRENT = 0x1F;
constexpr std::uint8_t BUTTON_CURRENT_HOTKEY = 0x1E;
constexpr std::uint8_t BUTTON_DOWN = 0x0F;
constexpr std::uint8_t LIST = 0x70;
constexpr std::uint8_t LIST_CURRENT = 0x1F;  // the current item of the focused list
// The current item of a list without focus: grey on dark grey, apart from the focused row
// and from the cyan header in colour, and plain beside the bold focused row and the reversed
// list on a monochrome terminal.
constexpr std::uint8_t LIST_SELECTED = 0x87;
constexpr std::uint8_t HEADER = 0x30;
constexpr std::uint8_t SCROLL = 0x70;
constexpr std::uint8_t SCROLL_THUMB = 0x30;
}  // namespace kitColour

// Box-drawing characters of code page 437.
namespace kitChar {
constexpr unsigned char SINGLE_H = 0xC4, SINGLE_V = 0xB3, SINGLE_TL = 0xDA, SINGLE_TR = 0xBF,
                        SINGLE_BL = 0xC0, SINGLE_BR = 0xD9;
constexpr unsigned char DOUBLE_H = 0xCD, DOUBLE_V = 0xBA, DOUBLE_TL = 0xC9, DOUBLE_TR = 0xBB,
                        DOUBLE_BL = 0xC8, DOUBLE_BR = 0xBC;
constexpr unsigned char ARROW_UP = 0x18, ARROW_DOWN = 0x19, ARROW_RIGHT = 0x1A, ARROW_LEFT = 0x1B;
constexpr unsigned char SHADE_LIGHT = 0xB0, SHADE_MEDIUM = 0xB1, BLOCK = 0xDB;
}  // namespace kitChar

class UI_PAINTER {
 public:
  UI_PAINTER(CellGrid& grid, const UI_REGION& clip) : gridp_(&grid), clip_(clip) {
    clip_ = clip_.Intersect(UI_REGION::FromSize(0, 0, grid.width(), grid.height()));
  }
  CellGrid& grid() { return *gridp_; }
  // The colour of the table row or header being drawn (0: none); the row's objects take it.
  std::uint8_t rowColour = 0;
  // The logical font of the object drawing; every cell written takes it.
  std::uint8_t font = 0;
  const UI_REGION& clip() const { return clip_; }
  // A painter for a part of this one's region.
  UI_PAINTER Sub(const UI_REGION& region) const {
    UI_PAINTER sub(*this);
    sub.clip_ = clip_.Intersect(region);
    return sub;
  }

  void Put(int x, int y, unsigned char ch, std::uint8_t colour, std::uint8_t attr = 0) {
    if (clip_.Contains(x, y)) gridp_->at(x, y) = Cell{ch, colour, attr, font};
  }
  void Text(int x, int y, const std::string& text, std::uint8_t colour, std::uint8_t attr = 0,
            int maxWidth = -1) {
    int n = static_cast<int>(text.size());
    if (maxWidth >= 0 && n > maxWidth) n = maxWidth;
    for (int i = 0; i < n; ++i) Put(x + i, y, static_cast<unsigned char>(text[i]), colour, attr);
  }
  void Fill(const UI_REGION& region, unsigned char ch, std::uint8_t colour, std::uint8_t attr = 0) {
    UI_REGION r = region.Intersect(clip_);
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) gridp_->at(x, y) = Cell{ch, colour, attr, font};
  }
  void Frame(const UI_REGION& region, std::uint8_t colour, bool doubleLine) {
    if (region.Width() < 2 || region.Height() < 2) return;
    using namespace kitChar;
    unsigned char h = doubleLine ? DOUBLE_H : SINGLE_H, v = doubleLine ? DOUBLE_V : SINGLE_V;
    for (int x = region.left + 1; x < region.right; ++x) {
      Put(x, region.top, h, colour);
      Put(x, region.bottom, h, colour);
    }
    for (int y = region.top + 1; y < region.bottom; ++y) {
      Put(region.left, y, v, colour);
      Put(region.right, y, v, colour);
    }
    Put(region.left, region.top, doubleLine ? DOUBLE_TL : SINGLE_TL, colour);
    Put(region.right, region.top, doubleLine ? DOUBLE_TR : SINGLE_TR, colour);
    Put(region.left, region.bottom, doubleLine ? DOUBLE_BL : SINGLE_BL, colour);
    Put(region.right, region.bottom, doubleLine ? DOUBLE_BR : SINGLE_BR, colour);
  }

 private:
  CellGrid* gridp_;
  UI_REGION clip_;
};
