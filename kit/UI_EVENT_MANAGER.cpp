// The event manager: the bounded queue and the wait for input, which draws the screen
// whenever the queue has run empty.
#include "kit/UI_EVENT_MANAGER.h"

#include <algorithm>

#include "kit/UI_CLOCK.h"
#include "kit/UI_WINDOW_MANAGER.h"
#include "kit/UI_WINDOW_OBJECT.h"

UI_EVENT_MANAGER::UI_EVENT_MANAGER(UI_DISPLAY* display_, std::size_t queueSize)
    : display(display_), capacity_(queueSize) {}

UI_EVENT_MANAGER::~UI_EVENT_MANAGER() {
  for (UI_DEVICE* device : devices) delete device;
  devices.clear();
}

bool UI_EVENT_MANAGER::Put(const UI_EVENT& event, int flags) {
  if (queue_.size() >= capacity_) return false;
  if (flags == Q_BEGIN)
    queue_.push_front(event);
  else
    queue_.push_back(event);
  return true;
}

void UI_EVENT_MANAGER::PutExit() {
  if (capacity_ == 0) return;
  if (queue_.size() >= capacity_) queue_.pop_back();
  queue_.push_front(UI_EVENT(EVENT_EXIT));
}

void UI_EVENT_MANAGER::Add(UI_DEVICE* device) {
  if (!device || std::find(devices.begin(), devices.end(), device) != devices.end()) return;
  devices.push_back(device);
}

void UI_EVENT_MANAGER::Subtract(UI_DEVICE* device) { devices.remove(device); }

bool UI_EVENT_MANAGER::PollInput(int timeoutMs) {
  InputEvent input;
  bool got = display && display->poll(input, timeoutMs);
  for (UI_DEVICE* device : devices) device->Poll(*this);
  if (!got) return false;
  if (input.time == 0) input.time = UI_CLOCK::Milliseconds();
  if (input.type == InputEvent::RESIZE) {
    UI_EVENT event(E_RESIZE);
    event.input = input;
    Put(event, Q_END);
    return true;
  }
  if (input.type == InputEvent::CLOSE) {
    Put(UI_EVENT(E_EXIT_REQUEST), Q_END);
    return true;
  }
  for (UI_DEVICE* device : devices)
    if (device->Translate(input, *this)) return true;
  // Without a keyboard device the interrupt must still end the program.
  if (input.type == InputEvent::INTERRUPT) PutExit();
  return true;
}

int UI_EVENT_MANAGER::Get(UI_EVENT& event, int flags) {
  while (true) {
    // Input is read ahead of queued events, so that Ctrl-C overtakes them; keys still go to
    // the end of the queue, in the order typed. A full queue is not read ahead into.
    if (!queue_.empty() && !(flags & Q_NO_POLL) && queue_.size() < capacity_ && display &&
        display->inputMayBeWaiting())
      PollInput(0);
    if (!queue_.empty()) {
      event = queue_.front();
      queue_.pop_front();
      return 0;
    }
    if (flags & Q_NO_POLL) return -1;
    if (flags & Q_NO_BLOCK) {
      PollInput(0);
      if (queue_.empty()) return -1;
      continue;
    }
    if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->Refresh();
    int timeout = -1;
    for (UI_DEVICE* device : devices) {
      int limit = device->WaitLimit();
      if (limit >= 0 && (timeout < 0 || limit < timeout)) timeout = limit;
    }
    PollInput(timeout);
  }
}
