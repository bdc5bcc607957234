// Runs a piece of a test in a child process without root's rights, for the cases where file
// and directory modes matter: root writes through every mode, so a test run as root would
// never see the refusal it is about. The child answers a failure text through a pipe.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// The user and group nobody, which owns nothing of the test's.
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;

// Runs body in a forked child, as nobody when this process is root. Answers the body's
// answer (empty: every check held); "skip: ..." when the rights could not be dropped.
// Directories the body works in must be open to nobody (see openToEveryone).
inline std::string runUnprivileged(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(channel[0]);
    std::string answer;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(unprivilegedGroup) != 0 ||
                             ::setuid(unprivilegedUser) != 0))
      answer = "skip: the rights of root could not be dropped";
    else
      answer = body();
    ssize_t written = ::write(channel[1], answer.data(), answer.size());
    (void)written;
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
    answer.append(buffer, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended abnormally: " + answer;
  return answer;
}

// Lets nobody work in a directory the test made (as root, with mode 0700).
inline void openToEveryone(const std::string& directory) { ::chmod(directory.c_str(), 0777); }

// Runs the body unprivileged and turns its answer into the test's result.
#define EXPECT_UNPRIVILEGED(body)                                           \
  do {                                                                      \
    std::string answer_ = runUnprivileged(body);                            \
    if (answer_.rfind("skip: ", 0) == 0) GTEST_SKIP() << answer_.substr(6); \
    EXPECT_EQ(answer_, "");                                                 \
  } while (false)
