// The devices: keyboard and mouse input into the queue, the interrupt as the exit event at
// the front, the timer's count of intervals.
#include "kit/UI_DEVICE.h"

#include "kit/UI_EVENT_MANAGER.h"

// Turns display input into events on the event manager's queue, with true from Translate meaning
// that the input was dealt with. The timer queues nothing: Poll and WaitLimit share next_, the
// moment its running interval ends.
bool UI_DEVICE::Translate(const InputEvent&, UI_EVENT_MANAGER&) { return false; }
void UI_DEVICE::Poll(UI_EVENT_MANAGER&) {}

bool UID_KEYBOARD::Translate(const InputEvent& input, UI_EVENT_MANAGER& eventManager) {
  // A keyboard that is not on refuses the interrupt as well as the keys.
  if (state != D_ON) return false;
  if (input.type == InputEvent::INTERRUPT) {
    eventManager.PutExit();
    return true;
  }
  if (input.type != InputEvent::KEY) return false;
  UI_EVENT event(E_KEY);
  event.input = input;
  eventManager.Put(event, Q_END);
  return true;
}

bool UID_MOUSE::Translate(const InputEvent& input, UI_EVENT_MANAGER& eventManager) {
  if (state != D_ON || input.type != InputEvent::MOUSE) return false;
  UI_EVENT event(E_MOUSE);
  event.input = input;
  eventManager.Put(event, Q_END);
  return true;
}

UI_TIMER_DEVICE::UI_TIMER_DEVICE(DEVICE_STATE state_, int interval_, UIF_FLAGS flags_)
    : UI_DEVICE(state_),
      interval(interval_),
      flags(flags_),
      next_(std::chrono::steady_clock::now() +
            std::chrono::milliseconds(interval_ > 0 ? interval_ : 0)) {}

void UI_TIMER_DEVICE::Poll(UI_EVENT_MANAGER&) {
  if (state != D_ON || interval <= 0) return;
  auto now = std::chrono::steady_clock::now();
  // Makes up for late polls: with an interval of 1000 and next_ due 2500 ms ago, it counts 3
  // ticks. Stepping from next_ and not from now keeps the beat from drifting.
  while (next_ <= now) {
    ++ticks;
    next_ += std::chrono::milliseconds(interval);
  }
}

int UI_TIMER_DEVICE::WaitLimit() const {
  if (state != D_ON || interval <= 0) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      next_ - std::chrono::steady_clock::now());
  // An overdue interval gives 0, because -1 would mean no limit.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}
