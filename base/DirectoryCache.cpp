// The directory cache. A listing is trusted only while the kernel's change notification
// (inotify) for its directory is in place: every create, remove and rename in the directory,
// ours or another program's, is queued by the kernel before the call that made it returns, and
// is applied to the listing before the next answer. A modification time alone cannot prove a
// directory unchanged, since two changes within one tick of its clock leave the same time;
// it only serves as a second check (a listing whose directory changed with no notification
// is read again). Directories on network file systems, whose changes by other machines are
// not notified, are never kept.
#include "base/DirectoryCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// Each kept directory holds one inotify watch, of which a user has a limited number.
constexpr std::size_t maximumListings = 64;

constexpr std::uint32_t watchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string folded(const std::string& name) {
  std::string text = name;
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool isNetworkFileSystem(const std::string& path) {
  struct statfs info;
  if (::statfs(path.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x00C36400UL:  // Ceph
    case 0x01021997UL:  // 9P
    case 0x5346414FUL:  // AFS
      return true;
    default: return false;
  }
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void addName(std::vector<std::string>& names, const std::string& name) {
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, name);
}

using DirectoryHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

DirectoryHandle openDirectory(const std::string& path) {
  return DirectoryHandle(::opendir(path.c_str()), ::closedir);
}

}  // namespace

DirectoryCache& DirectoryCache::instance() {
  static DirectoryCache cache;
  return cache;
}

// A child made by fork shares the parent's change queue, and each would take events meant
// for both: the child starts a queue and listings of its own.
namespace {
std::atomic<bool> forkedChild{false};
}  // namespace

DirectoryCache::DirectoryCache() : events(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  ::pthread_atfork(nullptr, nullptr, [] { forkedChild = true; });
}

void DirectoryCache::startOverAfterFork() {
  if (events >= 0) ::close(events);
  listings.clear();
  byWatch.clear();
  events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

DirectoryCache::~DirectoryCache() {
  if (events >= 0) ::close(events);
}

std::string DirectoryCache::findFolded(const std::string& directory, const std::string& name) {
  const std::string path = directory.empty() ? "." : directory;
  std::lock_guard<std::mutex> guard(lock);
  if (forkedChild.exchange(false)) startOverAfterFork();
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
  Listing* listing = events >= 0 ? keptListing(path, status) : nullptr;
  if (listing == nullptr) return readWithoutCache(path, name);
  auto names = listing->byFolded.find(folded(name));
  if (names == listing->byFolded.end() || names->second.empty()) return {};
  return names->second.front();
}

std::string DirectoryCache::findInDirectory(const std::string& directory, const struct stat& status,
                                            const std::string& name) {
  return findGiven(directory, status, name, false);
}

std::string DirectoryCache::findMissing(const std::string& directory, const struct stat& status,
                                        const std::string& name) {
  return findGiven(directory, status, name, true);
}

std::string DirectoryCache::findGiven(const std::string& directory, const struct stat& status,
                                      const std::string& name, bool knownMissing) {
  const std::string path = directory.empty() ? "." : directory;
  std::lock_guard<std::mutex> guard(lock);
  if (forkedChild.exchange(false)) startOverAfterFork();
  // A directory that is not kept yet is read now: the name, about to be created or known
  // missing, is most often not there, and the next names made in the directory are then
  // answered from its listing too.
  if (events >= 0) {
    if (Listing* listing = keptListing(path, status)) {
      auto names = listing->byFolded.find(folded(name));
      if (names == listing->byFolded.end() || names->second.empty()) return {};
      if (std::binary_search(names->second.begin(), names->second.end(), name)) return name;
      return names->second.front();
    }
  }
  // Nothing can be kept: the name itself is looked for first, as a name that is there mostly
  // exists as given.
  if (!knownMissing) {
    struct stat entry;
    const std::string entryPath = path.back() == '/' ? path + name : path + "/" + name;
    if (::lstat(entryPath.c_str(), &entry) == 0) return name;
  }
  return readWithoutCache(path, name);
}

DirectoryCache::Listing* DirectoryCache::keptListing(const std::string& path,
                                                     const struct stat& status) {
  applyEvents();
  const Key key{status.st_dev, status.st_ino};
  auto found = listings.find(key);
  Listing* listing = nullptr;
  if (found != listings.end() && isTrusted(found->second, status)) {
    listing = &found->second;
    listing->modified = status.st_mtim;
    listing->size = status.st_size;
    listing->changedByEvents = false;
  } else {
    if (found != listings.end()) forget(key);
    listing = fill(path, status);
    if (listing == nullptr) return nullptr;
  }
  listing->lastUse = ++useClock;
  return listing;
}

std::vector<std::string> DirectoryCache::namesMatching(
    const std::string& directory, const std::function<bool(const std::string&)>& wanted) {
  const std::string path = directory.empty() ? "." : directory;
  std::vector<std::string> names;
  std::lock_guard<std::mutex> guard(lock);
  if (forkedChild.exchange(false)) startOverAfterFork();
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return names;
  const auto take = [&](const std::string& name) {
    if (name != "." && name != ".." && wanted(name)) names.push_back(name);
  };
  if (Listing* listing = events >= 0 ? keptListing(path, status) : nullptr) {
    for (const auto& entry : listing->byFolded)
      for (const std::string& name : entry.second) take(name);
  } else {
    DirectoryHandle dir = openDirectory(path);
    if (!dir) return names;
    ++reads;
    while (const dirent* entry = ::readdir(dir.get())) take(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A directory whose time or size moved is trusted only when notified changes explain it.
bool DirectoryCache::isTrusted(const Listing& listing, const struct stat& status) const {
  if (sameTime(listing.modified, status.st_mtim) && listing.size == status.st_size) return true;
  return listing.changedByEvents;
}

void DirectoryCache::applyEvents() {
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(events, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      applyEvent(event->wd, event->mask, event->len > 0 ? event->name : "");
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    // The kernel hands out every queued event that fits: with room left for the largest
    // one, the queue was empty, and asking again would only answer so.
    if (static_cast<size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer) return;
  }
}

void DirectoryCache::applyEvent(int watch, std::uint32_t mask, const char* name) {
  // Changes were lost: nothing kept can be trusted.
  if (mask & IN_Q_OVERFLOW) {
    forgetAll();
    return;
  }
  auto owner = byWatch.find(watch);
  if (owner == byWatch.end()) return;
  const Key key = owner->second;
  // The kernel drops the watch itself when the directory goes (IN_IGNORED follows
  // IN_DELETE_SELF and IN_UNMOUNT): removing it again would only be refused. A moved
  // directory keeps its watch, which is given back.
  if (mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
    forget(key, WatchState::droppedByKernel);
    return;
  }
  if (mask & IN_MOVE_SELF) {
    forget(key, WatchState::held);
    return;
  }
  Listing& listing = listings.at(key);
  listing.changedByEvents = true;
  const std::string foldedName = folded(name);
  if (mask & (IN_CREATE | IN_MOVED_TO)) addName(listing.byFolded[foldedName], name);
  if (mask & (IN_DELETE | IN_MOVED_FROM)) {
    // A name gone in every case leaves nothing behind: a directory where names come and go
    // (the working directory, with a packet and a log per import) would otherwise keep every
    // name it ever held, and each search of its names would walk them all.
    auto names = listing.byFolded.find(foldedName);
    if (names == listing.byFolded.end()) return;
    std::erase(names->second, std::string(name));
    if (names->second.empty()) listing.byFolded.erase(names);
  }
}

std::size_t DirectoryCache::keptNames() {
  std::lock_guard<std::mutex> guard(lock);
  if (events >= 0) applyEvents();
  std::size_t count = 0;
  for (const auto& listing : listings) count += listing.second.byFolded.size();
  return count;
}

void DirectoryCache::forget(const Key& key, WatchState watch) {
  auto found = listings.find(key);
  if (found == listings.end()) return;
  byWatch.erase(found->second.watch);
  if (watch == WatchState::held) ::inotify_rm_watch(events, found->second.watch);
  listings.erase(found);
}

void DirectoryCache::forgetAll() {
  while (!listings.empty()) forget(listings.begin()->first);
}

void DirectoryCache::makeRoom() {
  while (listings.size() >= maximumListings) {
    auto oldest = std::min_element(
        listings.begin(), listings.end(),
        [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    forget(oldest->first);
  }
}

// A file system's type is the same in all its directories: while one of them is kept, the
// device is known to be no network file system, since unmounting it would have dropped that
// listing (the kernel notifies the unmount to every watch on it).
bool DirectoryCache::keepsDevice(dev_t device) const {
  auto kept = listings.lower_bound(Key{device, 0});
  return kept != listings.end() && kept->first.first == device;
}

// The watch goes in before the directory is read, so that a change during the read is
// notified; applying it to a listing that already shows it changes nothing.

DirectoryCache::Listing* DirectoryCache::fill(const std::string& path, const struct stat& status) {
  if (!keepsDevice(status.st_dev) && isNetworkFileSystem(path)) return nullptr;
  makeRoom();
  const int watch = ::inotify_add_watch(events, path.c_str(), watchedChanges);
  if (watch < 0) return nullptr;
  // One inode has one watch: a listing still held under that watch is of a directory that is
  // gone and whose number was given again.
  auto previous = byWatch.find(watch);
  if (previous != byWatch.end()) {
    const Key stale = previous->second;
    byWatch.erase(previous);
    listings.erase(stale);
  }
  // Read on the descriptor itself: opendir takes the directory's status on its own.
  const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    ::inotify_rm_watch(events, watch);
    return nullptr;
  }
  const Key key{status.st_dev, status.st_ino};
  Listing& listing = listings[key];
  listing.watch = watch;
  listing.modified = status.st_mtim;
  listing.size = status.st_size;
  byWatch[watch] = key;
  ++reads;
  // The directory read must be the one whose status the caller took, not one put in its
  // place meanwhile. Its "." entry names its own inode, which settles that without asking
  // for the descriptor's status; where it does not, the status decides.
  bool readItself = false;
  alignas(dirent64) char buffer[32 * 1024];
  for (;;) {
    const ssize_t got = ::getdents64(dir, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // A listing cut short would answer that names are missing that are there.
      ::close(dir);
      forget(key);
      return nullptr;
    }
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      if (std::strcmp(entry->d_name, ".") == 0 && entry->d_ino == status.st_ino) readItself = true;
      addName(listing.byFolded[folded(entry->d_name)], entry->d_name);
      at += entry->d_reclen;
    }
  }
  struct stat opened;
  if (!readItself && (::fstat(dir, &opened) != 0 || opened.st_dev != status.st_dev ||
                      opened.st_ino != status.st_ino)) {
    ::close(dir);
    forget(key);
    return nullptr;
  }
  ::close(dir);
  return &listing;
}

std::string DirectoryCache::readWithoutCache(const std::string& path, const std::string& name) {
  DirectoryHandle dir = openDirectory(path);
  if (!dir) return {};
  ++reads;
  std::string found;
  while (dirent* entry = ::readdir(dir.get())) {
    if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    if (found.empty() || found > entry->d_name) found = entry->d_name;
  }
  return found;
}
