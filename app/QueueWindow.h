// The queue window: one button per request queue ("*.REQ") in the current directory; the
// chosen queue's files with their count and total size, and the transfer time and what is
// left of the day's allowances at the current system's rate and limits; removing one file
// from the queue shown and deleting the whole queue.
#pragma once

#include "kit/UIW_WINDOW.h"
#include "kit/UI_EVENT.h"

class Database;
class UIW_STRING;
class UIW_VT_LIST;

// Posted by the window's controls.
constexpr EVENT_TYPE QUEUE_REMOVE_FILE = 10100;
constexpr EVENT_TYPE QUEUE_DELETE = 10101;
// The value of every queue button; also put after a removal to show the queue again.
constexpr EVENT_TYPE QUEUE_SHOW = 10102;
// The value of every file button.
constexpr EVENT_TYPE QUEUE_FILE_CHOSEN = 10103;

class QueueWindow : public UIW_WINDOW {
 public:
  // The control window's systems table, not owned: its current record gives the rate and
  // limits of every estimate.
  explicit QueueWindow(Database* systemTable);
  ~QueueWindow() override;

  EVENT_TYPE Event(const UI_EVENT& event) override;

  // Adds one button per queue file to the list of queues, without clearing it first.
  void fillQueueList();

 private:
  void showQueue(const UI_EVENT& event);
  void chooseFile(const UI_EVENT& event);
  void removeFile();
  void deleteQueue();
  static void redisplay(UIW_VT_LIST* list);

  Database* systemTable;
  UIW_VT_LIST* queueList = nullptr;
  UIW_VT_LIST* fileList = nullptr;
  UIW_STRING* queueString = nullptr;
  UIW_STRING* fileString = nullptr;
  UIW_STRING* totalFilesString = nullptr;
  UIW_STRING* totalKbytesString = nullptr;
  UIW_STRING* kbytesLeftString = nullptr;
  UIW_STRING* transferRateString = nullptr;
  UIW_STRING* transferTimeString = nullptr;
  UIW_STRING* timeLeftString = nullptr;
};
