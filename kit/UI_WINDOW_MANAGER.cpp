// The window manager: windows front to back, closing (the main window through the exit
// function), Esc and F6, the mouse between windows, and drawing the whole screen.
#include "kit/UI_WINDOW_MANAGER.h"

#include <algorithm>
#include <string>

#include "kit/UIW_WINDOW.h"
#include "kit/UI_CONSOLE_REPORT.h"
#include "kit/UI_EVENT_MANAGER.h"

int UI_WINDOW_MANAGER::containDrawFailures = 0;

UI_WINDOW_MANAGER::UI_WINDOW_MANAGER(UI_DISPLAY* display_, UI_EVENT_MANAGER* eventManager_,
                                     EXIT_FUNCTION exitFunction_)
    : display(display_), eventManager(eventManager_), exitFunction(exitFunction_) {}

UI_WINDOW_MANAGER::~UI_WINDOW_MANAGER() {
  closing = true;
  mainWindow = nullptr;
  while (!windows.empty()) {
    UI_WINDOW_OBJECT* window = windows.front();
    windows.pop_front();
    delete window;
  }
}

bool UI_WINDOW_MANAGER::Contains(const UI_WINDOW_OBJECT* window) const {
  return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

void UI_WINDOW_MANAGER::Invalidate(UI_WINDOW_OBJECT* window) {
  if (!Contains(window)) return;
  dirty = true;
  if (std::find(dirtyWindows_.begin(), dirtyWindows_.end(), window) == dirtyWindows_.end())
    dirtyWindows_.push_back(window);
}

void UI_WINDOW_MANAGER::Add(UI_WINDOW_OBJECT* window) {
  if (!window) return;
  UI_WINDOW_OBJECT* previous = First();
  if (previous == window) return;
  windows.remove(window);
  windows.push_front(window);
  window->parent = nullptr;
  LayoutWindow(window);
  // The new front window is drawn over the others; the old one loses its active frame,
  // which is all of it that is drawn again.
  Invalidate(window);
  if (previous) dirtyFrames_.push_back(previous);
}

void UI_WINDOW_MANAGER::Subtract(UI_WINDOW_OBJECT* window) {
  if (!Contains(window)) return;
  windows.remove(window);
  dirtyWindows_.remove(window);
  dirtyFrames_.remove(window);
  centred_.remove(window);
  if (mainWindow == window) mainWindow = nullptr;
  window->laidOut = false;
  Invalidate();
}

void UI_WINDOW_MANAGER::Center(UI_WINDOW_OBJECT* window) {
  if (!window) return;
  if (std::find(centred_.begin(), centred_.end(), window) == centred_.end())
    centred_.push_back(window);
  // The size stays as it was made: a screen that grows again shows all of the window.
  int width = window->relative.Width(), height = window->relative.Height();
  int screenWidth = display ? display->width() : 80,
      screenHeight = display ? display->height() : 25;
  window->relative = UI_REGION::FromSize(std::max(0, (screenWidth - width) / 2),
                                         std::max(0, (screenHeight - height) / 2), width, height);
  if (Contains(window)) {
    LayoutWindow(window);
    Invalidate();
  }
}

UI_REGION UI_WINDOW_MANAGER::RegionFor(const UI_WINDOW_OBJECT* window) const {
  int screenWidth = display ? display->width() : 80,
      screenHeight = display ? display->height() : 25;
  if (window == mainWindow) return UI_REGION::FromSize(0, 0, screenWidth, screenHeight);
  int width = std::min(window->relative.Width(), screenWidth);
  int height = std::min(window->relative.Height(), screenHeight);
  int left = window->relative.left, top = window->relative.top;
  if (std::find(centred_.begin(), centred_.end(), window) != centred_.end()) {
    left = (screenWidth - width) / 2;
    top = (screenHeight - height) / 2;
  }
  left = std::clamp(left, 0, std::max(0, screenWidth - width));
  top = std::clamp(top, 0, std::max(0, screenHeight - height));
  return UI_REGION::FromSize(left, top, width, height);
}

void UI_WINDOW_MANAGER::MinimumScreen(int* width, int* height) const {
  *width = *height = 0;
  if (mainWindow && Contains(mainWindow)) mainWindow->MinimumSize(width, height);
}

bool UI_WINDOW_MANAGER::ScreenTooSmall() const {
  if (!display) return false;
  int width = 0, height = 0;
  MinimumScreen(&width, &height);
  return display->width() < width || display->height() < height;
}

void UI_WINDOW_MANAGER::LayoutWindow(UI_WINDOW_OBJECT* window) {
  if (!window) return;
  UI_REGION before = window->trueRegion;
  bool wasLaidOut = window->laidOut;
  window->Layout(RegionFor(window));
  if (wasLaidOut && before != window->trueRegion)
    Invalidate();
  else
    Invalidate(window);
}

UI_WINDOW_OBJECT* UI_WINDOW_MANAGER::WindowAt(int x, int y) const {
  for (UI_WINDOW_OBJECT* window : windows)
    if (window->trueRegion.Contains(x, y)) return window;
  return nullptr;
}

EVENT_TYPE UI_WINDOW_MANAGER::Close(UI_WINDOW_OBJECT* window) {
  if (!window) return EVENT_NO_WINDOW;
  if (window == mainWindow) {
    // Closing the main window is an exit request: the exit function decides.
    if (!exitFunction) return EVENT_EXIT;
    return exitFunction(display, eventManager, this);
  }
  Subtract(window);
  delete window;
  if (windows.empty() && eventManager) eventManager->Put(UI_EVENT(EVENT_NO_WINDOW), Q_BEGIN);
  return EVENT_CLOSE;
}

EVENT_TYPE UI_WINDOW_MANAGER::Event(const UI_EVENT& event) {
  switch (event.type) {
    case EVENT_EXIT: return EVENT_EXIT;
    case EVENT_NO_WINDOW: return EVENT_NO_WINDOW;
    case E_EXIT_REQUEST:
      // The exit function decides, whichever window is in front.
      if (!exitFunction) return EVENT_EXIT;
      return exitFunction(display, eventManager, this);
    default: break;
  }
  if (windows.empty()) return EVENT_NO_WINDOW;
  if ((event.type == E_KEY || event.type == E_MOUSE) && ScreenTooSmall()) return event.type;
  switch (event.type) {
    case EVENT_CLOSE: return Close(First());
    case E_RESIZE:
      for (UI_WINDOW_OBJECT* window : windows) {
        LayoutWindow(window);
        window->Event(event);
      }
      Refresh(true);
      return event.type;
    case E_KEY: return HandleKey(event);
    case E_MOUSE: return HandleMouse(event);
    default: return First()->Event(event);
  }
}

EVENT_TYPE UI_WINDOW_MANAGER::HandleKey(const UI_EVENT& event) {
  const InputEvent& input = event.input;
  UI_WINDOW_OBJECT* front = First();
  bool modal = (front->woAdvancedFlags & WOAF_MODAL) != 0;
  if (input.key == KEY_ESCAPE && !(input.modifiers & (MOD_ALT | MOD_CTRL))) {
    // A field being edited takes Esc first, to bring its old value back. Otherwise Esc closes
    // the front window the same way the close event does, through the queue, so that a
    // modal loop sees it.
    if (front->Event(event) != S_UNKNOWN) return event.type;
    if (eventManager) eventManager->Put(UI_EVENT(EVENT_CLOSE), Q_BEGIN);
    return event.type;
  }
  if (input.key == KEY_F1 + 5 && !modal && windows.size() > 1) {
    windows.pop_front();
    windows.push_back(front);
    Invalidate();
    return event.type;
  }
  return front->Event(event);
}

EVENT_TYPE UI_WINDOW_MANAGER::HandleMouse(const UI_EVENT& event) {
  const InputEvent& input = event.input;
  if (mouseCapture) {
    UI_WINDOW_OBJECT* holder = mouseCapture;
    if (input.action != InputEvent::MOVE) mouseCapture = nullptr;
    if (input.action == InputEvent::MOVE || input.action == InputEvent::RELEASE)
      return holder->Event(event);
  }
  UI_WINDOW_OBJECT* front = First();
  UI_WINDOW_OBJECT* target = WindowAt(input.x, input.y);
  if (!target) return event.type;
  if (target != front) {
    // A modal window keeps the front; clicks elsewhere go nowhere.
    if (front->woAdvancedFlags & WOAF_MODAL) return event.type;
    if (input.action != InputEvent::PRESS) return event.type;
    Add(target);
  }
  return target->Event(event);
}

void UI_WINDOW_MANAGER::PlaceCursor() {
  int x = 0, y = 0;
  bool visible = false;
  if (UI_WINDOW_OBJECT* front = First())
    visible = !front->drawFailed && front->CursorPosition(&x, &y);
  if (visible != cursorVisible_ || (visible && (x != cursorX_ || y != cursorY_))) {
    cursorVisible_ = visible;
    cursorX_ = x;
    cursorY_ = y;
    if (display) display->setCursor(x, y, visible);
    cursorMoved_ = true;
  }
}

void UI_WINDOW_MANAGER::ShowScreenTooSmall() {
  int width = 0, height = 0;
  MinimumScreen(&width, &height);
  CellGrid& grid = display->grid;
  grid.fill(0, 0, grid.width(), grid.height(), Cell{' ', 0x07, ATTR_NONE});
  std::string line = "The screen must be at least " + std::to_string(width) + "x" +
                     std::to_string(height) + "; it is " + std::to_string(grid.width()) + "x" +
                     std::to_string(grid.height()) + ".";
  grid.put(0, 0, line, 0x07);
  cursorVisible_ = false;
  display->setCursor(0, 0, false);
  display->flush();
  tooSmallShown_ = true;
}

void UI_WINDOW_MANAGER::Refresh(bool force) {
  if (!display) return;
  if (ScreenTooSmall()) {
    if (force || dirty || !tooSmallShown_) ShowScreenTooSmall();
    dirty = false;
    return;
  }
  if (tooSmallShown_) {
    // Back at a size that holds the windows: all of them are drawn again.
    tooSmallShown_ = false;
    force = true;
  }
  bool drew = false;
  if (dirty || force) {
    drew = true;
    try {
      DrawWindows(force);
    } catch (...) {
      // The report that came with the failure is seen before the failure's own dialog.
      UI_CONSOLE_REPORT::ShowPending();
      throw;
    }
  }
  PlaceCursor();
  if (drew || cursorMoved_) display->flush();
  cursorMoved_ = false;
  UI_CONSOLE_REPORT::ShowPending();
}

void UI_WINDOW_MANAGER::DrawWindows(bool force) {
  struct Drawing {
    explicit Drawing(int& depth_) : depth(depth_) { ++depth; }
    ~Drawing() { --depth; }
    int& depth;
  } drawingNow(drawing);
  bool whole = force || dirtyAll;
  std::list<UI_WINDOW_OBJECT*> changed, frames;
  changed.swap(dirtyWindows_);
  frames.swap(dirtyFrames_);
  dirty = dirtyAll = false;
  ++redraws;
  // A window that moved or changed size uncovers what lay behind it: all is drawn again.
  for (UI_WINDOW_OBJECT* window : windows) {
    UI_REGION before = window->trueRegion;
    bool wasLaidOut = window->laidOut;
    window->Layout(RegionFor(window));
    if (!wasLaidOut || before != window->trueRegion) whole = true;
  }
  CellGrid& grid = display->grid;
  UI_PAINTER screen(grid, UI_REGION::FromSize(0, 0, grid.width(), grid.height()));
  if (whole) screen.Fill(screen.clip(), kitColour::DESKTOP_CHAR, kitColour::DESKTOP);
  bool drawingOn = whole;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    UI_WINDOW_OBJECT* window = *it;
    // From the backmost changed window on, every window in front of it is drawn again.
    if (!drawingOn && std::find(changed.begin(), changed.end(), window) == changed.end()) {
      auto* framed = dynamic_cast<UIW_WINDOW*>(window);
      if (framed && std::find(frames.begin(), frames.end(), window) != frames.end()) {
        UI_PAINTER painter = screen.Sub(window->trueRegion);
        painter.font = static_cast<std::uint8_t>(framed->Font());
        framed->DrawFrame(painter);
        drawingOn = true;
      }
      continue;
    }
    drawingOn = true;
    UI_PAINTER painter = screen.Sub(window->trueRegion);
    try {
      window->Paint(painter);
    } catch (...) {
      // From now on the window is drawn as an empty frame: the exception goes on to its
      // handler, which shows it in a dialog that must be able to draw the screen.
      window->drawFailed = true;
      if (containDrawFailures > 0) {
        UI_PAINTER again = screen.Sub(window->trueRegion);
        window->Paint(again);
        continue;
      }
      Invalidate();
      throw;
    }
  }
}
