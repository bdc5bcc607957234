// The terminal under the text display: puts it in raw mode with curses for output, switches
// SGR mouse reports on, turns the resize and termination signals into bytes on a self-pipe
// that the display polls beside its input, and gives the screen back on every way out:
// normal end, exit(), an exception that leaves main, and a crash.
#pragma once

#include <memory>
#include <string>

class Terminal {
 public:
  struct Options {
    int inputFd = 0;
    int outputFd = 1;
    std::string termType;  // empty: $TERM
  };

  // Throws std::runtime_error when the terminal cannot be set up. Only one Terminal can be
  // live at a time: the signals it catches are the process's.
  explicit Terminal(const Options& options);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int inputFd() const { return inputFd_; }
  // Readable when a signal came; takeSignals() empties it.
  int signalFd() const;
  struct Signals {
    bool resize = false;
    bool interrupt = false;
  };
  Signals takeSignals();

  bool utf8() const { return utf8_; }
  bool hasColours() const { return colours_ > 0; }
  int colourCount() const { return colours_; }
  int colourPairs() const { return colourPairs_; }

  int width() const { return width_; }
  int height() const { return height_; }
  // Asks the terminal for its size and tells curses; true when it changed.
  bool updateSize();

  void ringBell();
  // Hands the screen back to the shell's mode and takes it again.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }
  // Restores the terminal for good; later calls do nothing.
  void restore();

 private:
  void installSignalHandlers();
  void removeSignalHandlers();
  void prepareEmergencyRestore();
  void clearWithoutAlternateScreen();

  int inputFd_;
  int outputFd_;
  bool utf8_ = false;
  bool mouse_ = false;
  int colours_ = 0;
  int colourPairs_ = 0;
  int width_ = 80;
  int height_ = 24;
  bool suspended_ = false;
  bool restored_ = false;
  struct Screen;
  std::unique_ptr<Screen> screen_;
};
