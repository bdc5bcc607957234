// What the case-insensitive lookup has read of the directories it searched: per directory,
// each name folded to upper case with the names on disk that fold to it, kept for as long as
// the directory is known to be unchanged. Without it every new table of a directory of
// thousands read all of them once more.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class DirectoryCache {
 public:
  static DirectoryCache& instance();

  // Among the entries of the directory ("" is the current one) whose names equal the name
  // without regard to ASCII case, the smallest in byte order; empty when there is none or
  // the directory cannot be read.
  std::string findFolded(const std::string& directory, const std::string& name);

  // The entry of the directory named `name` when there is one, else findFolded's answer,
  // for a directory whose status the caller has just taken (lstat, a directory). The
  // directory's listing answers both, with no call to the file system but the read of the
  // change queue once it is kept, and it is read and kept at the first such question: a
  // table about to be created in a directory of thousands is then not looked up by name,
  // which costs most when the name is not there.
  std::string findInDirectory(const std::string& directory, const struct stat& status,
                              const std::string& name);

  // findInDirectory's answer for a name the caller has just failed to find as given (lstat):
  // the name itself is not looked up again.
  std::string findMissing(const std::string& directory, const struct stat& status,
                          const std::string& name);

  // The names of the directory ("" is the current one), other than "." and "..", for which
  // `wanted` answers true, in byte order; none when the directory cannot be read. A kept
  // listing answers with no call but the directory's status and the read of the change
  // queue, where reading the directory takes five: the import looks for its work files in
  // the same two directories before and after every packet.
  std::vector<std::string> namesMatching(const std::string& directory,
                                         const std::function<bool(const std::string&)>& wanted);

  // How many times a directory has been read whole, for tests that prove a lookup did not.
  std::uint64_t directoryReads() const { return reads; }
  // How many names, folded, all kept listings hold, for tests that prove a removed name is
  // not kept.
  std::size_t keptNames();

  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

 private:
  using Key = std::pair<dev_t, ino_t>;
  struct Listing {
    int watch = -1;
    timespec modified{};
    off_t size = 0;
    bool changedByEvents = false;
    std::uint64_t lastUse = 0;
    std::unordered_map<std::string, std::vector<std::string>> byFolded;
  };

  DirectoryCache();
  ~DirectoryCache();

  void startOverAfterFork();
  std::string findGiven(const std::string& directory, const struct stat& status,
                        const std::string& name, bool knownMissing);
  // The directory's listing, trusted or read anew, once the change queue is applied; null
  // when it cannot be kept.
  Listing* keptListing(const std::string& path, const struct stat& status);
  bool keepsDevice(dev_t device) const;
  void applyEvents();
  void applyEvent(int watch, std::uint32_t mask, const char* name);
  enum class WatchState { held, droppedByKernel };
  void forget(const Key& key, WatchState watch = WatchState::held);
  void forgetAll();
  bool isTrusted(const Listing& listing, const struct stat& status) const;
  Listing* fill(const std::string& path, const struct stat& status);
  std::string readWithoutCache(const std::string& path, const std::string& name);
  void makeRoom();

  std::mutex lock;
  int events = -1;  // the inotify descriptor; -1 when there is none, so nothing is kept
  std::map<Key, Listing> listings;
  std::unordered_map<int, Key> byWatch;
  std::uint64_t useClock = 0;
  std::uint64_t reads = 0;
};
