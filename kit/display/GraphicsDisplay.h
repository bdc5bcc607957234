// The graphics display: the kit's cell grid in a desktop window through SDL. The canvas draws
// the cells that changed into a surface; the window shows it one pixel for one, with the text
// cursor on top. A resized window is a new grid size in cells, reported as RESIZE as the text
// display reports a resized terminal. Input comes through GraphicsInput; SIGINT, SIGHUP and
// SIGTERM are interrupts, as on the text display.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "kit/display/GraphicsCanvas.h"
#include "kit/display/GraphicsInput.h"
#include "kit/display/PsfFont.h"
#include "kit/display/UI_DISPLAY.h"

// The kit's factory for the graphics display (declared with the display choice); NULL, after
// a message on standard error, when no desktop window can be opened.
UI_DISPLAY* createGraphicsDisplay(bool svga, const char* title);

class GraphicsDisplay : public UI_DISPLAY {
 public:
  struct Options {
    bool svga = false;  // 800x600 pixels instead of 640x480
    std::string title = "TOV";
    std::string fixedFont = "/usr/share/consolefonts/default8x16.psf.gz";
    std::string proportionalFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  };
  // Throws std::runtime_error when SDL has no video or neither font can be read; a missing
  // font alone is said on standard error, and the other font stands in.
  explicit GraphicsDisplay(const Options& options);
  ~GraphicsDisplay() override;

  void flush() override;
  bool poll(InputEvent& event, int timeoutMs) override;
  void setCursor(int x, int y, bool visible) override;
  void beep(unsigned frequencyHz, unsigned durationMs) override;
  bool isText() const override { return false; }

  const GraphicsCanvas& canvas() const { return *canvas_; }
  int cellsDrawnByLastFlush() const { return cellsDrawn_; }
  bool hasFixedFont() const { return !fixed_.empty(); }
  bool hasProportionalFont() const { return proportional_ != nullptr; }
  SDL_Window* window() const { return window_; }

 private:
  void loadFonts(const Options& options);
  void handle(const SDL_Event& event);
  void sizeChanged(int pixelWidth, int pixelHeight);
  void present();
  bool takeSignals();

  PsfFont fixed_;
  TTF_Font* proportional_ = nullptr;
  int cellWidth_ = 8;
  int cellHeight_ = 16;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<GraphicsCanvas> canvas_;
  std::unique_ptr<GraphicsInput> input_;
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  int cursorX_ = 0, cursorY_ = 0;
  bool cursorVisible_ = false;
  bool presentNeeded_ = true;
  int cellsDrawn_ = 0;
};
