// The event manager: the queue of 100 events, Put at the front or the end (a full queue
// drops the event), Get that polls the display through the devices, and its devices.
#pragma once

#include <deque>
#include <list>

#include "kit/UI_DEVICE.h"
#include "kit/UI_EVENT.h"

class UI_EVENT_MANAGER {
 public:
  static constexpr std::size_t QUEUE_SIZE = 100;
  explicit UI_EVENT_MANAGER(UI_DISPLAY* display, std::size_t queueSize = QUEUE_SIZE);
  // Deletes its devices.
  virtual ~UI_EVENT_MANAGER();
  UI_EVENT_MANAGER(const UI_EVENT_MANAGER&) = delete;
  UI_EVENT_MANAGER& operator=(const UI_EVENT_MANAGER&) = delete;

  // Q_END (2) at the end, Q_BEGIN (0) at the front. A full queue drops the event: answers
  // false then.
  bool Put(const UI_EVENT& event, int flags = Q_END);
  // Takes the next event. Q_NORMAL waits for one, drawing the screen while the queue is
  // empty; Q_NO_BLOCK polls once; Q_NO_POLL looks only at the queue. Answers 0 with an
  // event, -1 without.
  int Get(UI_EVENT& event, int flags = Q_NORMAL);
  // Puts EVENT_EXIT at the front, making room at the end when the queue is full: the user's
  // interrupt must end the program whatever is queued.
  void PutExit();

  // The event manager owns the devices it is given; NULL is ignored.
  void Add(UI_DEVICE* device);
  void Subtract(UI_DEVICE* device);
  UI_EVENT_MANAGER& operator+(UI_DEVICE* device) {
    Add(device);
    return *this;
  }

  std::size_t Count() const { return queue_.size(); }
  std::size_t Capacity() const { return capacity_; }
  UI_DISPLAY* display;
  std::list<UI_DEVICE*> devices;

 private:
  // Polls the display once (waiting up to timeoutMs) and the devices; true when input came.
  bool PollInput(int timeoutMs);
  std::deque<UI_EVENT> queue_;
  std::size_t capacity_;
};
