// The window manager: the windows on the screen front to back, the main window and its exit
// function, closing, centring, the keys that act on windows (Esc, F6), the mouse on windows,
// and drawing the whole screen.
#pragma once

#include <list>

#include "kit/UI_WINDOW_OBJECT.h"

class UI_WINDOW_MANAGER {
 public:
  UI_WINDOW_MANAGER(UI_DISPLAY* display, UI_EVENT_MANAGER* eventManager,
                    EXIT_FUNCTION exitFunction = nullptr);
  // Deletes every window still open, front first.
  virtual ~UI_WINDOW_MANAGER();
  UI_WINDOW_MANAGER(const UI_WINDOW_MANAGER&) = delete;
  UI_WINDOW_MANAGER& operator=(const UI_WINDOW_MANAGER&) = delete;

  // Shows the window in front (a window already shown comes to the front); NULL is ignored.
  void Add(UI_WINDOW_OBJECT* window);
  UI_WINDOW_MANAGER& operator+(UI_WINDOW_OBJECT* window) {
    Add(window);
    return *this;
  }
  // Removes the window from the screen without deleting it.
  void Subtract(UI_WINDOW_OBJECT* window);
  // Centres the window on the screen; it stays centred when the screen changes size.
  void Center(UI_WINDOW_OBJECT* window);
  // The window in front, NULL when none.
  UI_WINDOW_OBJECT* First() const { return windows.empty() ? nullptr : windows.front(); }
  bool Contains(const UI_WINDOW_OBJECT* window) const;

  // EVENT_EXIT and EVENT_NO_WINDOW are answered as they are (the loop ends on them);
  // EVENT_CLOSE closes the front window: the main window through the exit function (which
  // ends the loop only when it answers EVENT_EXIT), any other by deleting it; with no window
  // left, EVENT_NO_WINDOW goes to the front of the queue. Other events go to the front
  // window's Event, whose answer is returned.
  virtual EVENT_TYPE Event(const UI_EVENT& event);

  // Draws what changed into the display's grid, places the cursor and flushes. A window
  // draws only itself and its children: a changed window is drawn again with the windows in
  // front of it, the ones behind it are left as they are; the whole screen is drawn again
  // only after windows went away, moved or the screen changed (or when forced).
  void Refresh(bool force = false);
  // Asks for the whole screen to be drawn again.
  void Invalidate() { dirty = dirtyAll = true; }
  // Asks for one window (and those in front of it) to be drawn again.
  void Invalidate(UI_WINDOW_OBJECT* window);
  // Shows the cursor where the focused object of the front window wants it.
  void PlaceCursor();
  // Lays out the window on the screen again (after INFO_CHANGED, Add, a resize).
  void LayoutWindow(UI_WINDOW_OBJECT* window);
  // Where the window stands on the screen as it is now: the main window fills it, a centred
  // window is centred on it, and a window larger than the screen is moved onto it and cut to
  // its size, so that no window is drawn beyond the screen's edges.
  UI_REGION RegionFor(const UI_WINDOW_OBJECT* window) const;
  // The smallest screen on which the main window's objects fit (0 by 0 without one).
  void MinimumScreen(int* width, int* height) const;
  // Below that size the screen shows one line saying the size needed instead of windows
  // that would lack parts, and keys and clicks go nowhere: nothing the user cannot see acts.
  bool ScreenTooSmall() const;

  UI_DISPLAY* display;
  UI_EVENT_MANAGER* eventManager;
  EXIT_FUNCTION exitFunction;
  // Closing this window is an exit request.
  UI_WINDOW_OBJECT* mainWindow = nullptr;
  // The object that holds the mouse between a press and its release (a scroll-bar thumb
  // being dragged): it gets the moves and the release wherever the pointer goes.
  UI_WINDOW_OBJECT* mouseCapture = nullptr;
  std::list<UI_WINDOW_OBJECT*> windows;  // front first
  bool dirty = true;                     // something waits to be drawn
  bool dirtyAll = true;                  // the whole screen
  // Full redraws done, for tests that check that a change draws only its own object.
  long long redraws = 0;
  // Above 0 while an error report is shown: a window whose drawing throws is then drawn as
  // an empty frame and the dialog goes on, instead of a second failure hiding the first.
  static int containDrawFailures;
  // Above 0 while windows are being drawn: a console report raised then waits for the draw
  // to finish (UI_CONSOLE_REPORT).
  int drawing = 0;
  // Set once the manager is being destroyed: no window can be shown any more.
  bool closing = false;

 private:
  EVENT_TYPE Close(UI_WINDOW_OBJECT* window);
  EVENT_TYPE HandleKey(const UI_EVENT& event);
  EVENT_TYPE HandleMouse(const UI_EVENT& event);
  UI_WINDOW_OBJECT* WindowAt(int x, int y) const;
  void ShowScreenTooSmall();
  void DrawWindows(bool force);
  std::list<UI_WINDOW_OBJECT*> dirtyWindows_;
  std::list<UI_WINDOW_OBJECT*> dirtyFrames_;  // windows whose frame alone changed
  int cursorX_ = -1, cursorY_ = -1;
  bool cursorVisible_ = false;
  bool cursorMoved_ = false;
  std::list<const UI_WINDOW_OBJECT*> centred_;
  bool tooSmallShown_ = false;
};
