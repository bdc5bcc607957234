// Reads through a memory map of a table: a jump to a record finds it in memory instead of
// making a system call, and the record is read there in place. The map is read-only and
// shared, so the kernel shows every write to the file in it at once; bytes still waiting in
// the write buffer go out before they are read. Another program may cut the file short under
// the map, which faults (SIGBUS) where pread would have read short. Every live map is listed
// where the bus-error handler finds it: a fault in one puts zero pages where the file's
// pages were gone, so the read ends, and marks the map, whose reader then answers a read
// error. (Jumping out of the handler instead would need a sigsetjmp before every read, which
// cost more than the read.)
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "engine/Engine4.h"

namespace engine4 {

namespace {

// More tables than this mapped at once read the rest with pread.
constexpr size_t mapSlots = 256;
std::atomic<FileMap*> liveMaps[mapSlots];
struct sigaction previousBusAction;
uintptr_t pageSize = 4096;  // read before the handler goes in; sysconf is no handler's call

bool enrol(FileMap* map) {
  for (auto& slot : liveMaps) {
    FileMap* empty = nullptr;
    if (slot.compare_exchange_strong(empty, map)) return true;
  }
  return false;
}

void withdraw(FileMap* map) {
  for (auto& slot : liveMaps) {
    FileMap* mine = map;
    if (slot.compare_exchange_strong(mine, nullptr)) return;
  }
}

// From the faulting page to the end of the map: anonymous zero pages, fixed in its place.
bool coverWithZeros(const FileMap& map, const char* at) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(at) & ~(pageSize - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(map.begin) + map.length;
  void* placed = ::mmap(reinterpret_cast<void*>(from), to - from, PROT_READ,
                        MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return placed != MAP_FAILED;
}

FileMap* mapHolding(const char* at) {
  for (auto& slot : liveMaps) {
    FileMap* map = slot.load(std::memory_order_acquire);
    if (map != nullptr && at >= map->begin && at < map->begin + map->length) return map;
  }
  return nullptr;
}

void onBusError(int signal, siginfo_t* info, void* context) {
  const char* at = static_cast<const char*>(info->si_addr);
  FileMap* map = mapHolding(at);
  if (map != nullptr && coverWithZeros(*map, at)) {
    map->faulted = 1;
    return;
  }
  // Not a fault of ours: what would have happened without us.
  if (previousBusAction.sa_flags & SA_SIGINFO) {
    previousBusAction.sa_sigaction(signal, info, context);
    return;
  }
  if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
    previousBusAction.sa_handler(signal);
    return;
  }
  // Back to the default action; the faulting access runs again and ends the program.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(SIGBUS, &fallback, nullptr);
}

void catchBusErrors() {
  static std::once_flag once;
  std::call_once(once, [] {
    pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
  });
}

// A table that grew is mapped again only once it has grown by a quarter, so that a table
// appended to and read in turn does not map itself again for every record.
bool worthRemapping(size_t mapped, uint64_t fileSize) {
  return mapped == 0 || fileSize >= mapped + mapped / 4;
}

}  // namespace

void File4::unmap() {
  if (map.begin != nullptr) {
    withdraw(&map);
    ::munmap(const_cast<char*>(map.begin), map.length);
  }
  map.begin = nullptr;
  map.length = 0;
  map.faulted = 0;
  mapUsable = 0;
}

// The map stays where it is: a record read in place may still lie in it. What lies past the
// new end is not read from it again.
void File4::shrinkMap(uint64_t length) {
  if (length < mapUsable) mapUsable = static_cast<size_t>(length);
}

bool File4::mapThrough(uint64_t end) {
  if (mapRefused || fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < end) return false;
  if (!worthRemapping(mapUsable, static_cast<uint64_t>(st.st_size))) return false;
  unmap();
  catchBusErrors();
  const size_t length = static_cast<size_t>(st.st_size);
  void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    mapRefused = true;
    return false;
  }
  map.begin = static_cast<const char*>(at);
  map.length = length;
  if (!enrol(&map)) {
    ::munmap(at, length);
    map.begin = nullptr;
    map.length = 0;
    mapRefused = true;
    return false;
  }
  mapUsable = length;
  return true;
}

const char* File4::mapThenFind(uint64_t offset, size_t length) {
  if (fd < 0) return nullptr;
  if (map.faulted) {
    unmap();
    mapRefused = true;
    return nullptr;
  }
  if (offset + length > mapUsable && !mapThrough(offset + length)) return nullptr;
  if (pendingOverlaps(offset, length) && !sendPending()) return nullptr;
  return map.begin + offset;
}

}  // namespace engine4
