// One open file descriptor owned by one object: closed when the object goes, moved but
// never copied, with reads and writes that go on after a signal (EINTR) and after a short
// count, so that no caller writes those loops again or leaks a descriptor on a throw.
// Closing on the way out keeps errno, so a failure's reason survives the early return.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // Read-only, kept from child processes. Not open, with errno set, when it fails.
  static FileDescriptor openForReading(const std::string& path);
  // Write-only at the end, created with `mode` when missing; never through a symbolic link
  // (errno ELOOP then), so that a link planted under the name cannot receive the lines.
  static FileDescriptor openForAppending(const std::string& path, mode_t mode);

  bool isOpen() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }

  // Up to `length` bytes, fewer only at the end of the file or on an error after some were
  // read; 0 at the end, -1 with errno set when the first read failed.
  long readFully(void* out, std::size_t length);
  // Answers the bytes written: `length`, or fewer with errno set when a write failed.
  std::size_t writeAll(const void* bytes, std::size_t length);
  bool seek(std::uint64_t position);
  bool status(struct stat& out) const;
  bool changeMode(mode_t mode);
  // fsync(2): false with errno set when the bytes could not be made durable.
  bool sync();
  // Closes now; false with errno set when close(2) failed (a write-back error, a full disk).
  bool close();

 private:
  int descriptor_ = -1;
};
