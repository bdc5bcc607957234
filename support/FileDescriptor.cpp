// The owned file descriptor and its read and write loops.
#include "support/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

FileDescriptor::~FileDescriptor() {
  // A negative number means nothing is owned: a failed open, a default object, or one that was
  // moved from or closed.
  if (descriptor_ < 0) return;
  const int saved = errno;
  ::close(descriptor_);
  errno = saved;
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.descriptor_) {
  // Without this both objects would close the same number, the second time perhaps after it had
  // been given to another file.
  other.descriptor_ = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test a self-move would close the file and leave the object empty.
  if (this == &other) return *this;
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = other.descriptor_;
  other.descriptor_ = -1;
  return *this;
}

FileDescriptor FileDescriptor::openForReading(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

FileDescriptor FileDescriptor::openForAppending(const std::string& path, mode_t mode) {
  // O_APPEND places every write at the current end of the file, so an earlier seek does not change
  // where the bytes go.
  return FileDescriptor(
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode));
}

// Asks again for the remainder after each short read: for 100 bytes, reads of 60, 30 and then 0
// answer 90.
long FileDescriptor::readFully(void* out, std::size_t length) {
  char* into = static_cast<char*>(out);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = ::read(descriptor_, into + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    // Once some bytes have arrived, an error ends the loop with their count instead, so a caller
    // who gets fewer than asked must read again to tell an error from the end.
    if (got < 0 && done == 0) return -1;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

std::size_t FileDescriptor::writeAll(const void* bytes, std::size_t length) {
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t wrote = ::write(descriptor_, from + done, length - done);
    // An interrupted call wrote nothing, so the same remainder is tried again.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  return done;
}

bool FileDescriptor::seek(std::uint64_t position) {
  return ::lseek(descriptor_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool FileDescriptor::status(struct stat& out) const { return ::fstat(descriptor_, &out) == 0; }

bool FileDescriptor::changeMode(mode_t mode) { return ::fchmod(descriptor_, mode) == 0; }

bool FileDescriptor::sync() {
  int result;
  do result = ::fsync(descriptor_);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

bool FileDescriptor::close() {
  const int closing = descriptor_;
  // Given up before the call, so the destructor cannot close the number a second time, even when
  // close reports an error: Linux has released it by then.
  descriptor_ = -1;
  if (closing < 0) return true;
  return ::close(closing) == 0;
}
