// The event manager's devices: the keyboard, the mouse and the cursor turn the display's
// input into kit events; the timer device counts its intervals and sends nothing to windows.
#pragma once

#include <chrono>

#include "kit/UI_EVENT.h"

using DEVICE_STATE = int;
constexpr DEVICE_STATE D_ON = -1001;
constexpr DEVICE_STATE D_OFF = -1002;

class UI_DEVICE {
 public:
  explicit UI_DEVICE(DEVICE_STATE state = D_ON) : state(state) {}
  virtual ~UI_DEVICE() = default;
  // Takes one input event; answers true when the device handled it.
  virtual bool Translate(const InputEvent& input, UI_EVENT_MANAGER& eventManager);
  // Called each time the event manager looks for input.
  virtual void Poll(UI_EVENT_MANAGER& eventManager);
  // The longest the event manager may wait for input on the device's behalf (ms), -1: any.
  virtual int WaitLimit() const { return -1; }
  DEVICE_STATE state = D_ON;
};

// Keys become E_KEY events at the end of the queue; Ctrl-C, Ctrl-Break and the terminal's
// end signals become EVENT_EXIT at the front, ahead of everything queued.
class UID_KEYBOARD : public UI_DEVICE {
 public:
  bool Translate(const InputEvent& input, UI_EVENT_MANAGER& eventManager) override;
};

class UID_MOUSE : public UI_DEVICE {
 public:
  bool Translate(const InputEvent& input, UI_EVENT_MANAGER& eventManager) override;
};

// The text cursor; the window manager places it when it draws.
class UID_CURSOR : public UI_DEVICE {};

class UI_TIMER_DEVICE : public UI_DEVICE {
 public:
  UI_TIMER_DEVICE(DEVICE_STATE state = D_ON, int interval = 1000, UIF_FLAGS flags = 0);
  void Poll(UI_EVENT_MANAGER& eventManager) override;
  int WaitLimit() const override;
  int interval;
  UIF_FLAGS flags;
  // Intervals that have passed; the ticks reach no window.
  long long ticks = 0;

 private:
  std::chrono::steady_clock::time_point next_;
};
