// A full disk for the tests: a lowered limit on the size of the files this process writes
// (RLIMIT_FSIZE), with SIGXFSZ ignored so that a write past it fails with EFBIG instead of
// ending the process. Both come back when the scope ends, also when an assertion returns from
// the test early, so that the tests after it do not meet a disk that seems full.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace tov::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction_);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit tight = saved_;
    tight.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~FileSizeLimit() { restore(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // The disk freed before the scope ends; a second call does nothing.
  void restore() {
    if (restored_) return;
    restored_ = true;
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
  }

 private:
  rlimit saved_{};
  struct sigaction previousAction_ {};
  bool restored_ = false;
};

}  // namespace tov::test
