// The graphics display on SDL: the window and its renderer, the fonts and the font table,
// the wait for input with the interrupt signals, the beep as a short tone.
#include "kit/display/GraphicsDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "kit/display/VgaPalette.h"

namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGHUP, SIGTERM};
// The only state shared with the signal handler; this type can be written whole from within one.
volatile std::sig_atomic_t interruptPending = 0;
// The actions found at start, by the same index as kInterruptSignals, for releaseInterrupts to put
// back.
struct sigaction previousActions[3];

// Does no more than set the flag, since little else may be done inside a handler. takeSignals
// turns it into input later; several signals before that become one interrupt.
extern "C" void noteInterrupt(int) { interruptPending = 1; }

void catchInterrupts() {
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kInterruptSignals[i], &action, &previousActions[i]);
}

void releaseInterrupts() {
  for (int i = 0; i < 3; ++i) sigaction(kInterruptSignals[i], &previousActions[i], nullptr);
}

// The largest size of the proportional font whose lines fit the cell's height.
TTF_Font* openFitting(const std::string& path, int cellHeight) {
  // Tries sizes downwards from the cell's height and leaves two pixels to spare: for a cell 16
  // high the first size with lines of at most 14 is taken. A file that cannot be opened ends the
  // search at once.
  for (int size = cellHeight; size >= 6; --size) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) return nullptr;
    if (TTF_FontHeight(font) <= cellHeight - 2) return font;
    TTF_CloseFont(font);
  }
  return nullptr;
}

// Whether a sound card or a sound server is there: without one the audio libraries only
// fill standard error with complaints.
bool soundAvailable() {
  if (::access("/dev/snd", F_OK) == 0) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Without a runtime directory there is no socket to look for, so only PULSE_SERVER can tell of a
  // sound server.
  if (!runtime || !*runtime) return std::getenv("PULSE_SERVER") != nullptr;
  std::string dir = runtime;
  return ::access((dir + "/pulse/native").c_str(), F_OK) == 0 ||
         ::access((dir + "/pipewire-0").c_str(), F_OK) == 0 ||
         std::getenv("PULSE_SERVER") != nullptr;
}

// Polls stop this often to look for a signal that came in between.
constexpr int kSignalCheckMs = 20;

}  // namespace

// Turns the constructor's exceptions into NULL, which chooseDisplay answers with the text display.
UI_DISPLAY* createGraphicsDisplay(bool svga, const char* title) {
  try {
    GraphicsDisplay::Options options;
    options.svga = svga;
    if (title && *title) options.title = title;
    return new GraphicsDisplay(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "The graphics display cannot start: %s.\n", e.what());
    return nullptr;
  }
}

// The order matters: hints before SDL_Init, which reads them; fonts before the window, canvas and
// input, which need the cell size. The destructor does not run when a constructor throws, so the
// failure branches here release by hand what was already opened.
GraphicsDisplay::GraphicsDisplay(const Options& options) {
  // SDL would turn SIGINT and SIGTERM into a quit request; here they end the program at once.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only a desktop session: SDL would otherwise take over the console's screen when the
  // display server does not answer. A driver the user names is left alone.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!driver || !*driver)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("no display server answers (") + SDL_GetError() + ")");
  if (TTF_Init() != 0) {
    // Copied before SDL_Quit, which may discard the error text.
    std::string reason = TTF_GetError();
    SDL_Quit();
    throw std::runtime_error(reason);
  }
  // When loadFonts finds neither font, no TTF font is open, so only the libraries need closing.
  try {
    loadFonts(options);
  } catch (...) {
    TTF_Quit();
    SDL_Quit();
    throw;
  }
  int width = options.svga ? 800 : 640, height = options.svga ? 600 : 480;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!window_ || !renderer_) {
    std::string reason = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    if (proportional_) TTF_CloseFont(proportional_);
    TTF_Quit();
    SDL_Quit();
    throw std::runtime_error(reason);
  }
  SDL_SetWindowMinimumSize(window_, 40 * cellWidth_, 12 * cellHeight_);
  // The canvas borrows both fonts, so they must stay loaded until it is gone.
  canvas_ = std::make_unique<GraphicsCanvas>(fixed_, proportional_, cellWidth_, cellHeight_);
  input_ = std::make_unique<GraphicsInput>(cellWidth_, cellHeight_);
  // The window has just two fonts: every entry that is not the fixed one is drawn with the
  // proportional one, all in the same cell size.
  for (LogicalFont& entry : fontTable) {
    if (entry.font != BITMAP_FONT_FIXED) entry.font = BITMAP_FONT_PROPORTIONAL;
    entry.cellWidth = cellWidth_;
    entry.cellHeight = cellHeight_;
  }
  int pixelWidth = width, pixelHeight = height;
  // Asks for the real size, since the desktop may not grant the one requested. Division rounds
  // down: 800x600 with cells of 8x16 gives 100x37 cells and leaves 8 pixel rows over.
  SDL_GetWindowSize(window_, &pixelWidth, &pixelHeight);
  grid.resize(pixelWidth / cellWidth_, pixelHeight / cellHeight_);
  input_->setGridSize(grid.width(), grid.height());
  SDL_StartTextInput();
  // Comes last, when nothing more can throw; otherwise the handlers would stay installed without a
  // destructor to remove them.
  catchInterrupts();
}

GraphicsDisplay::~GraphicsDisplay() {
  releaseInterrupts();
  if (audio_) SDL_CloseAudioDevice(audio_);
  // Freed here and not with the other members, because its surface has to go before SDL_Quit. The
  // texture likewise goes before its renderer, and the renderer before its window.
  canvas_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  if (proportional_) TTF_CloseFont(proportional_);
  TTF_Quit();
  SDL_Quit();
}

// The fixed font sets the cell size; without it the default of 8x16 stays. The proportional font
// is opened second because it is fitted to that height.
void GraphicsDisplay::loadFonts(const Options& options) {
  std::string fixedError;
  bool fixed = fixed_.load(options.fixedFont, fixedError);
  if (fixed) {
    cellWidth_ = fixed_.width();
    cellHeight_ = fixed_.height();
  }
  proportional_ = openFitting(options.proportionalFont, cellHeight_);
  if (!fixed && !proportional_)
    throw std::runtime_error("it needs the font " + options.fixedFont + " or " +
                             options.proportionalFont);
  if (!fixed)
    std::fprintf(stderr, "The graphics display needs the font %s (%s); it draws with %s instead.\n",
                 options.fixedFont.c_str(), fixedError.c_str(), options.proportionalFont.c_str());
  if (!proportional_)
    std::fprintf(stderr, "The graphics display needs the font %s; it draws with %s instead.\n",
                 options.proportionalFont.c_str(), options.fixedFont.c_str());
}

void GraphicsDisplay::flush() {
  cellsDrawn_ = canvas_->draw(grid, fontTable, FONT_TABLE_SIZE);
  // presentNeeded_ may be set already by a cursor move or a window event, so the window can be
  // refreshed with no cell drawn.
  if (cellsDrawn_ > 0) presentNeeded_ = true;
  if (presentNeeded_) present();
}

void GraphicsDisplay::present() {
  presentNeeded_ = false;
  SDL_Surface* surface = canvas_->surface();
  if (!surface) return;
  int textureWidth = 0, textureHeight = 0;
  if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth, &textureHeight);
  // The texture is kept between calls and made anew only when the canvas has changed its size.
  if (!texture_ || textureWidth != surface->w || textureHeight != surface->h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 surface->w, surface->h);
    if (!texture_) return;
  }
  SDL_UpdateTexture(texture_, nullptr, surface->pixels, surface->pitch);
  // The black shows in the strip right of and below the last whole cell; the picture is copied at
  // its own size, never stretched.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);
  SDL_RenderClear(renderer_);
  SDL_Rect whole{0, 0, surface->w, surface->h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &whole);
  // The cursor is drawn on the renderer only, not on the canvas surface, so moving it leaves no
  // trace to repair there.
  if (cursorVisible_ && grid.contains(cursorX_, cursorY_)) {
    SDL_Point at = canvas_->cursorPixel(grid, cursorX_, cursorY_, fontTable, FONT_TABLE_SIZE);
    const Cell& cell = grid.at(cursorX_, cursorY_);
    const Rgb& ink = kVgaPalette[cellColours(cell).foreground];
    SDL_SetRenderDrawColor(renderer_, ink.r, ink.g, ink.b, 0xFF);
    // An underline cursor, as the PC's text mode showed it.
    SDL_Rect bar{at.x, at.y + cellHeight_ - 3, cellWidth_, 2};
    // In a cell 16 high the bar covers rows 13 and 14.
    SDL_RenderFillRect(renderer_, &bar);
  }
  SDL_RenderPresent(renderer_);
}

// Only notes the change; it shows at the next flush or poll.
void GraphicsDisplay::setCursor(int x, int y, bool visible) {
  if (x != cursorX_ || y != cursorY_ || visible != cursorVisible_) presentNeeded_ = true;
  cursorX_ = x;
  cursorY_ = y;
  cursorVisible_ = visible;
}

void GraphicsDisplay::sizeChanged(int pixelWidth, int pixelHeight) {
  int columns = std::max(pixelWidth / cellWidth_, 1), rows = std::max(pixelHeight / cellHeight_, 1);
  presentNeeded_ = true;
  // The number of cells often stays the same: 640 and 645 pixels are both 80 columns of 8. Then a
  // repaint is enough and no RESIZE is reported.
  if (columns == grid.width() && rows == grid.height()) return;
  // Grid, canvas and input take the new size together, before the event that tells the program of
  // it.
  grid.resize(columns, rows);
  canvas_->resize(columns, rows);
  input_->setGridSize(columns, rows);
  // Behind what the user did before the resize, as the text display queues it.
  input_->push(InputEvent::Resize(columns, rows));
}

void GraphicsDisplay::handle(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED: sizeChanged(event.window.data1, event.window.data2); break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED: presentNeeded_ = true; break;
      default: break;
    }
    return;
  }
  input_->take(event);
}

bool GraphicsDisplay::takeSignals() {
  if (!interruptPending) return false;
  // Cleared before the interrupt is queued, so a signal arriving in between sets it again and is
  // not lost.
  interruptPending = 0;
  input_->pushInterrupt();
  return true;
}

// Each round collects signals and SDL events, refreshes the window, then hands out one queued
// input event. A negative timeout waits without end, 0 looks once; false means the time ran out.
bool GraphicsDisplay::poll(InputEvent& event, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    takeSignals();
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) handle(sdl);
    takeSignals();
    // Before returning or waiting, so an uncovered window is repainted even if the program does
    // not flush.
    if (presentNeeded_) present();
    if (input_->next(event)) return true;
    int wait = kSignalCheckMs;
    if (timeoutMs >= 0) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      // The last wait is cut to the time left: a timeout of 50 ms waits at most 20, 20 and 10.
      wait = static_cast<int>(std::min<long long>(left, kSignalCheckMs));
    }
    if (SDL_WaitEventTimeout(&sdl, wait)) handle(sdl);
  }
}

// The audio device is opened at the first call and tried only once. A frequency of 0 opens it
// without a sound.
void GraphicsDisplay::beep(unsigned frequencyHz, unsigned durationMs) {
  if (!audioTried_) {
    audioTried_ = true;
    if (soundAvailable() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = 22050;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 1024;
      // No callback is set, since the tone is queued; allowing no changes makes SDL convert from
      // exactly this format, on which the arithmetic below relies.
      audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
  }
  if (frequencyHz == 0) return;
  if (!audio_) {
    // No sound: the desktop's own way of asking for attention.
    SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    return;
  }
  // A square wave at the PC speaker's pitch, quietly.
  size_t samples = static_cast<size_t>(22050) * std::min(durationMs, 2000u) / 1000;
  std::vector<Sint16> tone(samples);
  // The quotient counts half waves and its parity gives the sign. At 441 Hz it is i / 25, so the
  // tone flips every 25 samples, a full wave in 50.
  for (size_t i = 0; i < samples; ++i)
    tone[i] = static_cast<Sint16>(((i * frequencyHz * 2 / 22050) % 2) ? 4000 : -4000);
  SDL_QueueAudio(audio_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
  // A device opens paused. Playing goes on in the background, so the call does not wait for the
  // tone to end.
  SDL_PauseAudioDevice(audio_, 0);
}
