// A fault injector linked into the import child: it takes the place of the C library's
// file-changing calls (the executable's definitions come before the library's for every
// library of the process), counts them, and at the call numbered TOV_FAULT_AT either makes
// that one call fail with EIO (TOV_FAULT_MODE=fail) or kills the process before it is made
// (TOV_FAULT_MODE=kill). With TOV_FAULT_REPORT set, the number of calls made is written to
// that file at exit, so that a test knows how many call points a run has.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The replaced calls funnel through one gate: a wrapper asks faultHere, returns -1 if told to, and
// otherwise hands its arguments unchanged to the next definition of the same name, found through
// real. The gate numbers the calls in one counter shared by all wrappers, so a number means a
// position in the whole run, not within one function. Opens that change nothing and writes to the
// standard descriptors pass by the gate and take no number. The settings come from the environment
// when the gate is first reached, which also registers the report for exit.
enum class Mode { off, count, fail, kill };

struct Settings {
  Mode mode = Mode::off;
  long at = 0;
  const char* report = nullptr;
};

// Stays 0 while the mode is off. The first counted call is number 1, so an `at` of 0, the default,
// matches no call.
long calls = 0;

void writeReport();

// Read once, on first use; later changes to the environment's mode or number have no effect. An
// unrecognised mode text leaves the mode off.
const Settings& settings() {
  static const Settings read = [] {
    Settings s;
    const char* mode = getenv("TOV_FAULT_MODE");
    const char* at = getenv("TOV_FAULT_AT");
    if (mode && strcmp(mode, "count") == 0) s.mode = Mode::count;
    if (mode && strcmp(mode, "fail") == 0) s.mode = Mode::fail;
    if (mode && strcmp(mode, "kill") == 0) s.mode = Mode::kill;
    if (at) s.at = atol(at);
    s.report = getenv("TOV_FAULT_REPORT");
    // Registered only when the gate is first reached, so a run without such a call leaves no
    // report, and neither does a killed one, since SIGKILL runs no exit handlers.
    if (s.report) atexit(writeReport);
    return s;
  }();
  return read;
}

void writeReport() {
  char text[32];
  const int length = snprintf(text, sizeof text, "%ld\n", calls);
  // Raw system calls go round the wrappers above the kernel. With 49 calls made and `at` 50, a
  // wrapped open here would itself be the 50th and fail.
  const int file = static_cast<int>(
      syscall(SYS_openat, AT_FDCWD, settings().report, O_WRONLY | O_CREAT | O_TRUNC, 0644));
  if (file < 0) return;
  syscall(SYS_write, file, text, length);
  syscall(SYS_close, file);
}

// True when this call is to fail; kills the process when it is to die.
bool faultHere() {
  const Settings& s = settings();
  if (s.mode == Mode::off) return false;
  ++calls;
  // Equality, not "at least": with `at` 3, calls 1 and 2 go through, the third gets the fault and
  // the fourth goes through again, so the caller's cleanup runs on working calls.
  if (calls != s.at) return false;
  if (s.mode == Mode::kill) ::kill(::getpid(), SIGKILL);
  if (s.mode != Mode::fail) return false;
  errno = EIO;
  return true;
}

// O_RDONLY has no bit of its own, so a plain read matches nothing here. O_TMPFILE contains the
// O_DIRECTORY bit and needs the full comparison; otherwise opening a directory for reading would
// count.
bool changesFiles(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

template <typename Function>
Function real(const char* name) {
  // RTLD_NEXT skips this definition; calling the function by name would come straight back into
  // the wrapper.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The caller passes a mode only with these flags; fetching an absent variadic argument is
// undefined, so 0 stands in.
mode_t modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
             ? static_cast<mode_t>(va_arg(arguments, int))
             : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  // The flag test comes first, so that read-only opens do not shift the numbering.
  if (changesFiles(flags) && faultHere()) return -1;
  static auto next = real<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (changesFiles(flags) && faultHere()) return -1;
  static auto next = real<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (changesFiles(flags) && faultHere()) return -1;
  static auto next = real<int (*)(int, const char*, int, ...)>("openat");
  return next(directory, path, flags, mode);
}

int mkostemp(char* pattern, int flags) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(char*, int)>("mkostemp");
  return next(pattern, flags);
}

ssize_t write(int file, const void* bytes, size_t length) {
  // Output on descriptors 0 to 2 takes no number, so printing a message neither moves the later
  // call points nor fails.
  if (file > 2 && faultHere()) return -1;
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  return next(file, bytes, length);
}

ssize_t pwrite(int file, const void* bytes, size_t length, off_t offset) {
  if (faultHere()) return -1;
  static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return next(file, bytes, length, offset);
}

ssize_t pwrite64(int file, const void* bytes, size_t length, off_t offset) {
  if (faultHere()) return -1;
  static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return next(file, bytes, length, offset);
}

int rename(const char* from, const char* to) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to,
              unsigned flags) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return next(fromDirectory, from, toDirectory, to, flags);
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return next(fromDirectory, from, toDirectory, to, flags);
}

int unlink(const char* path) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(const char*)>("unlink");
  return next(path);
}

int mkdir(const char* path, mode_t mode) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(const char*, mode_t)>("mkdir");
  return next(path, mode);
}

int ftruncate(int file, off_t length) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(int, off_t)>("ftruncate");
  return next(file, length);
}

// Counted although it changes no contents: a fault here falls after the writes but before they are
// flushed.
int fsync(int file) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(int)>("fsync");
  return next(file);
}

int fchmod(int file, mode_t mode) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(int, mode_t)>("fchmod");
  return next(file, mode);
}

int futimens(int file, const struct timespec times[2]) {
  if (faultHere()) return -1;
  static auto next = real<int (*)(int, const struct timespec*)>("futimens");
  return next(file, times);
}

}  // extern "C"
