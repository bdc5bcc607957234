// An Xvfb server of its own for the graphics tests: started on a free display number, it runs
// a program with DISPLAY pointing at it, finds the program's window by name, drives it through
// xdotool (the X test extension, as a user's keys and mouse reach it), asks it to close as a
// desktop's close button does, and reads its pixels back. Everything is ended at the end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

// A window's pixels, 0xRRGGBB, row by row.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    return pixels[static_cast<size_t>(y) * width + x];
  }
};

class XvfbSession {
 public:
  XvfbSession();
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // Whether Xvfb and xdotool are installed.
  static bool available();
  bool started() const { return display_ != nullptr; }
  const std::string& displayName() const { return name_; }

  // Starts the program in directory with the arguments and the extra environment entries
  // ("NAME=value"); its standard error goes to errorFile.
  bool launch(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& directory, const std::vector<std::string>& environment,
              const std::string& errorFile);
  // Whether the program has ended, with its exit status in status.
  bool programEnded(int* status = nullptr);
  bool waitForProgramEnd(int* status, std::chrono::milliseconds bound);

  // Waits for a mapped top-level window of that title; 0 when none came.
  unsigned long waitForWindow(const std::string& title,
                              std::chrono::milliseconds bound = std::chrono::seconds(20));
  Screenshot screenshot(unsigned long window);
  // Takes screenshots until the condition holds; false, with the last one kept, when not.
  bool waitFor(unsigned long window, const std::function<bool(const Screenshot&)>& condition,
               std::chrono::milliseconds bound = std::chrono::seconds(10));
  const Screenshot& lastScreenshot() const { return last_; }

  // xdotool key names ("Escape", "alt+i", "ctrl+c"), sent to the focused window.
  void keys(unsigned long window, const std::vector<std::string>& names);
  // A left click at a pixel of the window.
  void click(unsigned long window, int x, int y);
  // Turns the mouse wheel at a pixel of the window, notches down (or up when negative).
  void wheel(unsigned long window, int x, int y, int notches);
  // Resizes the window as a user dragging its border does.
  void resize(unsigned long window, int width, int height);
  // WM_DELETE_WINDOW, as a desktop's close button sends it.
  void requestClose(unsigned long window);

 private:
  int xdotool(const std::vector<std::string>& arguments);
  void moveTo(unsigned long window, int x, int y);

  std::string name_;
  pid_t server_ = -1;
  pid_t program_ = -1;
  _XDisplay* display_ = nullptr;
  Screenshot last_;
};
