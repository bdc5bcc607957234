// Buffered file access for tables, memo files and indexes: positioned reads, coalesced
// writes, byte order helpers and the names of a table's companion files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/PathLookup.h"
#include "engine/Engine4.h"

namespace engine4 {

namespace {
// The write buffer of the file closed last, kept for the next one to fill: an import makes
// its tables one after the other, and a buffer handed back to the system at every close had
// to be faulted in again, page by page, by the next table (a third of a large import's time).
thread_local PendingBytes spareBuffer;

// Refused once, the link by the descriptor alone is not asked for again.
std::atomic<bool> emptyPathRefused{false};

// Gives the unnamed file its name. The descriptor alone names it where the kernel allows
// that (to the one who opened it since Linux 6.10): the way through /proc/self/fd costs a
// walk of that path on every table. Elsewhere the kernel refuses with ENOENT or EPERM.
int linkInPlace(int fd, const std::string& path) {
  if (!emptyPathRefused.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return -1;
    emptyPathRefused.store(true, std::memory_order_relaxed);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}
}  // namespace

File4::~File4() { close(); }

bool File4::openExisting(const std::string& path) {
  fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  writable = fd >= 0;
  // A table on read-only media still reads; a write to it is refused when it is asked for,
  // not when a buffer of it goes out later.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    readOnlyReason = errno;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) error = errno;
  return fd >= 0;
}

bool File4::createNew(const std::string& path, bool replace) {
  // A replaced file is unlinked, not cut short: a table that still has it open (the old
  // table of a restructure keeps its memo file so) goes on reading what it held.
  // The new name is tried first: an import creates thousands of tables that do not exist.
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST && replace) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      error = errno;
      return false;
    }
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) error = errno;
  writable = fd >= 0;
  return fd >= 0;
}

bool File4::createUnnamed(const std::string& path, bool replace) {
  const size_t slash = path.find_last_of('/');
  const std::string directory =
      slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = errno;
      return false;
    }
    return createNew(path, replace);
  }
  writable = true;
  unnamedPath = path;
  replaceOnPublish = replace;
  return true;
}

bool File4::publishWhenClosed() {
  if (unnamedPath.empty()) return false;
  publishAtClose = true;
  return true;
}

bool File4::publish() {
  if (unnamedPath.empty() || publishAtClose) return true;
  if (!writeOut()) return false;
  int linked = linkInPlace(fd, unnamedPath);
  if (linked != 0 && errno == EEXIST && replaceOnPublish) {
    // Unlinked, not cut short, as createNew replaces a file.
    if (::unlink(unnamedPath.c_str()) != 0 && errno != ENOENT) {
      error = errno;
      return false;
    }
    linked = linkInPlace(fd, unnamedPath);
  }
  if (linked != 0) {
    error = errno;
    return false;
  }
  unnamedPath.clear();
  return true;
}

bool File4::sendPending() {
  size_t done = 0;
  while (done < pending.size()) {
    ssize_t n = ::pwrite(fd, pending.data() + done, pending.size() - done,
                         static_cast<off_t>(pendingOffset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      writeFailed = true;
      pending.clear();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  pending.clear();
  return true;
}

bool File4::writeOut() {
  if (fd < 0) return false;
  return pending.empty() || sendPending();
}

bool File4::flush() {
  // No one sees a file without its name, so the order of its writes does not matter until
  // it is named.
  if (publishAtClose && !unnamedPath.empty()) return fd >= 0;
  return writeOut();
}

bool File4::sync() {
  if (!writeOut()) return false;
  if (::fdatasync(fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool File4::reopenReadOnly(const std::string& path) {
  if (!close()) return false;
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  readOnlyReason = EPERM;
  return true;
}

bool File4::writeAny(uint64_t offset, const void* buffer, size_t length) {
  if (fd < 0) return false;
  if (!writable) {
    error = readOnlyReason != 0 ? readOnlyReason : EBADF;
    return false;
  }
  const char* bytes = static_cast<const char*>(buffer);
  if (!pending.empty() && offset == pendingOffset + pending.size() &&
      pending.size() + length <= pendingLimit) {
    pending.append(bytes, length);
    return true;
  }
  // A write that starts within the pending bytes joins them too: it overwrites what it
  // covers (a file held for its close has its header written last, over the first bytes)
  // and appends the rest.
  if (!pending.empty() && offset >= pendingOffset && offset < pendingOffset + pending.size() &&
      offset + length - pendingOffset <= pendingLimit) {
    const size_t at = static_cast<size_t>(offset - pendingOffset);
    const size_t over = std::min(length, pending.size() - at);
    std::memcpy(pending.data() + at, bytes, over);
    pending.append(bytes + over, length - over);
    return true;
  }
  if (!pending.empty() && !sendPending()) return false;
  if (length >= pendingLimit) {
    pendingOffset = offset;
    pending.append(bytes, length);
    return sendPending();
  }
  // No megabyte is reserved up front: most tables of an import are a few hundred bytes, and
  // the buffer grows by doubling to its limit for the few that are large.
  if (pending.capacity() == 0) pending.swap(spareBuffer);
  pendingOffset = offset;
  pending.append(bytes, length);
  return true;
}

bool File4::pendingOverlaps(uint64_t offset, size_t length) const {
  return !pending.empty() && offset < pendingOffset + pending.size() &&
         pendingOffset < offset + length;
}

long File4::readSome(uint64_t offset, void* buffer, size_t length) {
  if (fd < 0) return -1;
  if (pendingOverlaps(offset, length) && !sendPending()) return -1;
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, static_cast<char*>(buffer) + done, length - done,
                        static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool File4::read(uint64_t offset, void* buffer, size_t length) {
  return readSome(offset, buffer, length) == static_cast<long>(length);
}

bool File4::truncate(uint64_t length) {
  if (fd < 0 || !writeOut()) return false;
  // A map reaching past the new end would fault where the file no longer is.
  shrinkMap(length);
  if (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    error = errno;
    return false;
  }
  return true;
}

uint64_t File4::size() {
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  // The same call tells what the file is: an open takes the size first, and its check
  // against the tables already open then costs no call of its own.
  if (!identified) {
    device = st.st_dev;
    inode = st.st_ino;
    identified = true;
  }
  uint64_t onDisk = static_cast<uint64_t>(st.st_size);
  uint64_t end = pending.empty() ? 0 : pendingOffset + pending.size();
  return end > onDisk ? end : onDisk;
}

bool File4::identify() const {
  if (fd < 0) return false;
  if (identified) return true;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  identified = true;
  return true;
}

bool File4::sameFile(const File4& other) const {
  if (!identify() || !other.identify()) return false;
  return device == other.device && inode == other.inode;
}

bool File4::close() {
  if (fd < 0) return true;
  bool ok = writeOut();
  // A failed write was answered when it failed; the file then goes without a name, with
  // nothing of it left, rather than with part of its bytes.
  if (publishAtClose) {
    publishAtClose = false;
    if (ok && !writeFailed) ok = publish();
  }
  writeFailed = false;
  unnamedPath.clear();
  unmap();
  mapRefused = false;
  if (::close(fd) != 0) {
    error = errno;
    ok = false;
  }
  fd = -1;
  identified = false;
  writable = false;
  pending.clear();
  // One write larger than the limit made a buffer of its size, which is not kept.
  if (pending.capacity() > spareBuffer.capacity() && pending.capacity() <= 2 * pendingLimit)
    pending.swap(spareBuffer);
  pending.release();
  return ok;
}

std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string siblingName(const std::string& name, const char* upperExtension) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string base = hasExtension ? name.substr(0, dot) : name;
  std::string extension = hasExtension ? name.substr(dot + 1) : std::string();
  bool lower = false;
  for (char c : extension)
    if (c >= 'a' && c <= 'z') lower = true;
  std::string result = base + "." + upperExtension;
  if (lower)
    for (size_t i = base.size() + 1; i < result.size(); ++i)
      if (result[i] >= 'A' && result[i] <= 'Z')
        result[i] = static_cast<char>(result[i] - 'A' + 'a');
  return result;
}

std::string findExisting(const std::string& name) { return resolvePath(name); }

}  // namespace engine4
