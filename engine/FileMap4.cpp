// Reads through a memory map of a table: a jump to a record is a copy from memory instead of
// a system call. The map is read-only and shared, so the kernel shows every write to the
// file in it at once; bytes still waiting in the write buffer go out before they are read.
// Another program may cut the file short under the map, which faults (SIGBUS) where pread
// would have read short. A fault during a copy puts zero pages where the file's pages were
// gone, so the copy ends, and the copy is then answered as a read error. (Jumping out of the
// handler instead would need a sigsetjmp before every copy, which cost more than the copy.)
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "engine/Engine4.h"

namespace engine4 {

namespace {

struct MapCopy {
  const char* begin;
  size_t length;
  volatile sig_atomic_t faulted;
};

thread_local MapCopy* activeCopy = nullptr;
struct sigaction previousBusAction;
uintptr_t pageSize = 4096;  // read before the handler goes in; sysconf is no handler's call

// From the faulting page to the end of the map: anonymous zero pages, fixed in its place.
bool coverWithZeros(const MapCopy& copy, const char* at) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(at) & ~(pageSize - 1);
  const uintptr_t to = reinterpret_cast<uintptr_t>(copy.begin) + copy.length;
  void* placed = ::mmap(reinterpret_cast<void*>(from), to - from, PROT_READ,
                        MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return placed != MAP_FAILED;
}

void onBusError(int signal, siginfo_t* info, void* context) {
  MapCopy* copy = activeCopy;
  const char* at = static_cast<const char*>(info->si_addr);
  if (copy != nullptr && at >= copy->begin && at < copy->begin + copy->length &&
      coverWithZeros(*copy, at)) {
    copy->faulted = 1;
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
  if (map != nullptr) ::munmap(const_cast<char*>(map), mapLength);
  map = nullptr;
  mapLength = 0;
}

bool File4::mapThrough(uint64_t end) {
  if (mapRefused || fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < end) return false;
  if (!worthRemapping(mapLength, static_cast<uint64_t>(st.st_size))) return false;
  unmap();
  void* at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    mapRefused = true;
    return false;
  }
  catchBusErrors();
  map = static_cast<const char*>(at);
  mapLength = static_cast<size_t>(st.st_size);
  return true;
}

int File4::readMapped(uint64_t offset, void* buffer, size_t length) {
  if (fd < 0) return -1;
  if (offset + length > mapLength && !mapThrough(offset + length)) return 0;
  if (pendingOverlaps(offset, length) && !sendPending()) return -1;
  MapCopy copy{map, mapLength, 0};
  activeCopy = &copy;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(buffer, map + offset, length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  activeCopy = nullptr;
  if (copy.faulted) {
    error = EIO;
    unmap();
    mapRefused = true;
    return -1;
  }
  return 1;
}

}  // namespace engine4
