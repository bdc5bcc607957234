// Fresh work files, durable replacement by rename, and the system's reason of a failure.
#include "support/FileSafety.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool syncPath(const std::string& path, int flags) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags));
  return file.isOpen() && file.sync() && file.close();
}

}  // namespace

FileDescriptor createFreshFileForWriting(const std::string& path, mode_t mode) {
  // O_EXCL refuses any entry of the name, a link too, without following it: a link planted
  // there would otherwise have the file it names truncated and overwritten. The entry is
  // then removed (the link itself, never its target) and the file made anew; the name is
  // mostly free, and the removal is then not asked for.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  FileDescriptor file(::open(path.c_str(), flags, mode));
  if (file.isOpen() || errno != EEXIST) return file;
  if (!removeEntry(path) && errno != ENOENT) return FileDescriptor();
  return FileDescriptor(::open(path.c_str(), flags, mode));
}

bool removeEntry(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool syncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
  if (directory.empty()) directory = "/";
  return syncPath(directory, O_DIRECTORY);
}

bool replaceFileDurably(const std::string& source, const std::string& target) {
  // Without the first sync a crash after the rename could leave the new name on a file
  // whose bytes never reached the disk; without the second, the old file could come back.
  if (!syncPath(source, O_NOFOLLOW)) return false;
  if (::rename(source.c_str(), target.c_str()) != 0) return false;
  return syncDirectoryOf(target);
}

std::string systemReason(int error) {
  if (error == 0) return std::string();
  return std::string(": ") + std::strerror(error);
}
