// The queue window: one button per request queue ("*.REQ") in the current directory; the
// chosen queue's files with their count and total size, and the transfer time and what is
// left of the day's allowances at the rate and limits of the queue's own system; removing
// one file from the queue shown and deleting the whole queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  // The control window's systems table, not owned: the record of a queue's system gives the
  // rate and limits of its estimates; the table's current record is left where it stands.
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

  struct SystemRates {
    std::int64_t bps = 0, bpd = 0, mpc = 0;
    std::string rateText;  // BPS as stored, stripped
  };
  // The rate and limits of the system that the queue is named after; none when the systems
  // table holds no such system.
  std::optional<SystemRates> ratesOf(const std::string& queueName);
  // Rate, time and what is left, or "Unknown" for each without the queue's system.
  void showEstimates(const std::string& queueName, std::int64_t total);

  // Where the list stood when a file was removed from it: the removed file's place and the
  // first file shown. The queue shown again keeps them, so that removing one file after
  // another needs no scrolling.
  struct ListPosition {
    int index = 0;
    int firstShown = 0;
  };
  std::optional<ListPosition> removedAt;
  void keepPosition(const ListPosition& position);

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
