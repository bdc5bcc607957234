// The OS-call layer on Linux: file, directory, drive, timing and sound services with
// the result numbers the program's callers were written against. Copies and moves are
// done in-process, never through a shell.
#include "support/OsCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "base/ByteOrder.h"
#include "support/DosDateTime.h"
#include "support/FileDescriptor.h"
#include "support/PathLookup.h"

namespace {

void defaultBeep(unsigned, unsigned) {
  if (::isatty(STDERR_FILENO) == 1) {
    ssize_t written = ::write(STDERR_FILENO, "\a", 1);
    (void)written;
  }
}

std::function<void(unsigned, unsigned)>& beepHook() {
  static std::function<void(unsigned, unsigned)> hook = defaultBeep;
  return hook;
}

// Copies the source's bytes, permissions and write time into a fresh hidden file beside
// the target, then renames it onto the target: an interrupted copy leaves the old
// target or the new one, never a half-written file under the target's name. Without
// `replace`, the rename refuses an existing target. 0, or 5 when no copy was made.
OsResult copyFile(const std::string& source, const std::string& target, bool replace) {
  FileDescriptor in = FileDescriptor::openForReading(source);
  if (!in.isOpen()) return osAccessDenied;
  struct stat status;
  if (!in.status(status) || !S_ISREG(status.st_mode)) return osAccessDenied;

  // A hidden name, so that no directory search sees the half-made copy.
  std::size_t slash = target.rfind('/');
  std::string temporary = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  temporary.append(".");
  temporary.append(target, slash == std::string::npos ? 0 : slash + 1, std::string::npos);
  temporary.append(".copy-XXXXXX");
  FileDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!out.isOpen()) return osAccessDenied;

  // What the file held when it was opened is copied, in blocks of at most what is left of
  // it: a file of one block is read in one call, with no read that would only find its end.
  // A file cut short meanwhile is copied as far as it goes; one that grows, as far as it
  // went when it was opened.
  bool ok = true;
  char block[65536];
  for (off_t copied = 0; copied < status.st_size;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<off_t>(status.st_size - copied, sizeof block));
    const long got = in.readFully(block, wanted);
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (out.writeAll(block, static_cast<std::size_t>(got)) < static_cast<std::size_t>(got)) {
      ok = false;
      break;
    }
    copied += got;
    // Short of what the size promised: the file was cut short, or a read failed, which the
    // next read answers.
    if (static_cast<std::size_t>(got) < wanted) {
      if (in.readFully(block, 1) < 0) ok = false;
      break;
    }
  }
  // DOS's COPY kept the file's date and time.
  struct timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
  ok = ok && out.changeMode(status.st_mode & 07777) && ::futimens(out.get(), times) == 0;
  ok = out.close() && ok;
  if (ok) {
    int renamed = replace ? ::rename(temporary.c_str(), target.c_str())
                          : ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(),
                                        RENAME_NOREPLACE);
    if (renamed != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace rename: the existence test must do.
      renamed = pathExists(target) ? -1 : ::rename(temporary.c_str(), target.c_str());
    }
    ok = renamed == 0;
  }
  if (!ok) ::unlink(temporary.c_str());
  return ok ? osOk : osAccessDenied;
}

}  // namespace

OsResult osBeep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
  beepHook()(frequencyHz, durationMs);
  return osOk;
}

void setBeepHook(std::function<void(unsigned frequencyHz, unsigned durationMs)> hook) {
  beepHook() = hook ? std::move(hook) : defaultBeep;
}

OsResult osSleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return osOk;
}

OsResult osSetDrive(std::uint32_t drive) { return drive == osOnlyDrive ? osOk : osInvalidDrive; }

OsResult osQueryDrive(std::uint32_t* drive) {
  if (drive == nullptr) return osInvalidParameter;
  *drive = osOnlyDrive;
  return osOk;
}

OsResult osSetDirectory(const char* path) {
  if (path == nullptr || *path == '\0') return osInvalidParameter;
  return ::chdir(resolvePath(path).c_str()) == 0 ? osOk : osInvalidParameter;
}

OsResult osQueryDirectory(std::uint32_t, char* buffer, std::uint32_t* length) {
  if (length == nullptr) return osBufferOverflow;
  std::uint32_t size = *length;
  *length = 0;
  std::error_code error;
  std::string current = std::filesystem::current_path(error).string();
  if (error || buffer == nullptr || current.size() + 1 > size) return osBufferOverflow;
  std::memcpy(buffer, current.c_str(), current.size() + 1);
  *length = static_cast<std::uint32_t>(current.size());
  return osOk;
}

OsResult osQueryFileTime(int handle, std::uint32_t, std::uint8_t* record) {
  struct stat status;
  if (record == nullptr || ::fstat(handle, &status) != 0) return osInvalidHandle;
  DosDateTime words = toDosDateTime(status.st_mtime);
  putLe16(record + osFileStatusWriteDate, words.date);
  putLe16(record + osFileStatusWriteTime, words.time);
  return osOk;
}

OsResult osSetFileTime(int handle, std::uint32_t, const std::uint8_t* record) {
  if (record == nullptr) return osInvalidHandle;
  DosDateTime words{getLe16(record + osFileStatusWriteDate),
                    getLe16(record + osFileStatusWriteTime)};
  std::time_t moment;
  if (!fromDosDateTime(words, moment)) return osInvalidHandle;
  struct timespec times[2] = {{0, UTIME_OMIT}, {moment, 0}};
  return ::futimens(handle, times) == 0 ? osOk : osInvalidHandle;
}

OsResult osFindClose(std::uint32_t) { return osOk; }

OsResult osDelete(const char* path) {
  if (path == nullptr || *path == '\0') return osInvalidParameter;
  const PathEntry entry = lookUpPath(path);
  // Nothing of that name: the unlink would only say so too.
  if (!entry.exists) return osInvalidParameter;
  // DOS kept a file with the read-only attribute, which is the owner's missing write
  // permission here (as a directory search shows it); Linux would unlink it all the same.
  if (S_ISREG(entry.status.st_mode) && (entry.status.st_mode & S_IWUSR) == 0)
    return osInvalidParameter;
  // unlink, not remove: DOS's remove never took a directory away.
  return ::unlink(entry.path.c_str()) == 0 ? osOk : osInvalidParameter;
}

OsResult osMove(const char* source, const char* target) {
  if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0')
    return osInvalidParameter;
  std::string from = resolvePath(source);
  std::string to = resolvePath(target);
  struct stat status;
  if (::lstat(from.c_str(), &status) != 0) return osInvalidParameter;
  // Linux's rename replaces an existing target silently; DOS refused, keeping both.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return osOk;
  if (errno == EEXIST) return osAccessDenied;
  if (errno == EINVAL || errno == ENOSYS) {
    if (pathExists(to)) return osAccessDenied;
    if (::rename(from.c_str(), to.c_str()) == 0) return osOk;
  }
  OsResult copied = osCopy(source, target, 0);
  if (copied != osOk) return copied;
  return osDelete(source);
}

OsResult osCopy(const char* source, const char* target, std::uint32_t options) {
  if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0')
    return osInvalidParameter;
  bool replace = (options & 1u) != 0;
  if (!replace && pathExists(target)) return osAccessDenied;
  const PathEntry from = lookUpPath(source);
  // DOS answered 0 here too, as the command had run; that reported a copy that never
  // happened as a success. The missing source now answers 87, as osDelete does; a link
  // counts as missing when what it names is.
  if (!pathExists(from)) return osInvalidParameter;
  // The target is most often a name about to be made: its directory's listing answers.
  return copyFile(from.path, resolveNewPath(target), replace);
}

OsResult osMakeDirectory(const char* path, std::uint32_t) {
  if (path == nullptr || *path == '\0') return osRuntimeFailure;
  return ::mkdir(resolvePath(path).c_str(), 0777) == 0 ? osOk : osRuntimeFailure;
}

OsResult osRemoveDirectory(const char* path) {
  if (path == nullptr || *path == '\0') return osRuntimeFailure;
  return ::rmdir(resolvePath(path).c_str()) == 0 ? osOk : osRuntimeFailure;
}
