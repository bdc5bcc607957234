// Tests of the owned file descriptor: reads and writes that survive signals and short
// counts, and ownership that moves but is never shared.
#include "support/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "tests/common/ScratchDirectory.h"

using tov::test::ScratchDirectory;

namespace {

// Exercises the owning descriptor class on real pipes and temporary files. For the signal tests,
// one thread works the far end of a pipe while a helper thread keeps signalling the test thread,
// so that blocking calls are interrupted in mid-transfer. The other tests cover failure results,
// errno, appending and moves, and check with the helper below whether the system still regards a
// descriptor number as open. The signal handler has to be in place before signalling starts and
// stay until it has stopped.
bool isOpenDescriptor(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }

// Both ends stay closed if the pipe cannot be made, which is why tests check readEnd.isOpen()
// before going on.
struct Pipe {
  FileDescriptor readEnd;
  FileDescriptor writeEnd;
  Pipe() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    readEnd = FileDescriptor(ends[0]);
    writeEnd = FileDescriptor(ends[1]);
  }
};

// A handler installed without SA_RESTART, so that a blocked read or write returns EINTR.
void ignoreSignal(int) {}

// Holds the SIGUSR1 handler for one test and puts the former action back at the end. It must
// outlive the Interrupter: by default SIGUSR1 ends the process.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGUSR1, &action, &previous);
  }
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &previous, nullptr); }

 private:
  struct sigaction previous {};
};

// Signals `target` every millisecond until stopped.
class Interrupter {
 public:
  explicit Interrupter(pthread_t target)
      : thread([this, target] {
          while (!stopped) {
            ::pthread_kill(target, SIGUSR1);
            // Counted so that a test can prove that signals were really sent during its call.
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~Interrupter() {
    stopped = true;
    // Waits for the loop to end, so no signal is sent after the destructor returns.
    thread.join();
  }
  std::atomic<int> sent{0};

 private:
  // Members are initialized in the order of declaration, and the thread starts running in its
  // initializer. Both atomics must therefore stand before it.
  std::atomic<bool> stopped{false};
  std::thread thread;
};

TEST(FileDescriptorTest, ReadFullyGathersShortReadsAcrossSignals) {
  // Declared first and so destroyed last, after the inner block has already stopped the
  // signalling.
  InterruptingSignal handler;
  Pipe pipe;
  ASSERT_TRUE(pipe.readEnd.isOpen());
  const std::string message = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::thread writer([&] {
    // One byte at a time, slowly: each read sees a short count, many see a signal first.
    for (char c : message) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      ASSERT_EQ(pipe.writeEnd.writeAll(&c, 1), 1u);
    }
    // Closing the write end gives the reader its end of file. Without it readFully would keep
    // waiting for the ten bytes that never come.
    pipe.writeEnd.close();
  });
  // Ten bytes longer than the message, so the call must return at the end of the data with a count
  // of 26 and not because the buffer is full.
  std::string got(message.size() + 10, '\0');
  long count = 0;
  {
    Interrupter interrupter(::pthread_self());
    count = pipe.readEnd.readFully(got.data(), got.size());
    EXPECT_GT(interrupter.sent.load(), 0);
  }
  writer.join();
  ASSERT_EQ(count, static_cast<long>(message.size()));
  EXPECT_EQ(got.substr(0, message.size()), message);
  // At the end of the file the answer is 0, which is distinct from the -1 of a failure.
  EXPECT_EQ(pipe.readEnd.readFully(got.data(), got.size()), 0);
}

TEST(FileDescriptorTest, WriteAllFinishesShortWritesAcrossSignals) {
  InterruptingSignal handler;
  Pipe pipe;
  ASSERT_TRUE(pipe.readEnd.isOpen());
  // Several times a pipe's capacity, so that the writer blocks and writes come back short.
  std::vector<char> bytes(1 << 20);
  // Multiplying by 7 steps through all 256 byte values before repeating, so a lost or repeated
  // piece would most likely show in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::vector<char> received;
  std::thread reader([&] {
    char piece[4096];
    for (;;) {
      // The pause keeps the reader slower than the writer, so the pipe fills up and the writer has
      // to block.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const long got = pipe.readEnd.readFully(piece, sizeof piece);
      if (got <= 0) break;
      received.insert(received.end(), piece, piece + got);
    }
  });
  std::size_t wrote = 0;
  {
    Interrupter interrupter(::pthread_self());
    wrote = pipe.writeEnd.writeAll(bytes.data(), bytes.size());
  }
  // The reader loop ends only at the end of the file, so the write end must be closed before the
  // join, or the join would wait forever.
  pipe.writeEnd.close();
  reader.join();
  EXPECT_EQ(wrote, bytes.size());
  EXPECT_EQ(received, bytes);
}

TEST(FileDescriptorTest, FailuresAnswerMinusOneAndShortCounts) {
  FileDescriptor closed;
  char byte = 'x';
  EXPECT_EQ(closed.readFully(&byte, 1), -1);
  // Reading reports failure as -1, but writing reports the bytes written, so a failed write shows
  // as a count below the one asked for.
  EXPECT_EQ(closed.writeAll(&byte, 1), 0u);
  // Closing an owner that holds nothing counts as success.
  EXPECT_TRUE(closed.close());
  FileDescriptor missing = FileDescriptor::openForReading("/nonexistent/tov-file");
  EXPECT_FALSE(missing.isOpen());
}

TEST(FileDescriptorTest, SyncAnswersWithErrno) {
  FileDescriptor closed;
  EXPECT_FALSE(closed.sync());
  EXPECT_EQ(errno, EBADF);
  char pattern[] = "/tmp/tov-fd-sync-XXXXXX";
  // mkstemp replaces the X characters in place, so the pattern is a writable array and afterwards
  // holds the name to unlink.
  FileDescriptor file(::mkstemp(pattern));
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.writeAll("bytes", 5), 5u);
  EXPECT_TRUE(file.sync());
  EXPECT_TRUE(file.close());
  ::unlink(pattern);
}

// A caller that returns early on a failure reports errno after its descriptors are gone.
TEST(FileDescriptorTest, ClosingOnTheWayOutKeepsErrno) {
  Pipe pipe;
  ASSERT_TRUE(pipe.readEnd.isOpen());
  {
    FileDescriptor failing(std::move(pipe.readEnd));
    ::close(failing.get());  // so that its own close fails with EBADF
    // Set after the raw close, just before the destructor runs. That destructor's own failing
    // close would leave EBADF here if errno were not restored.
    errno = ENOSPC;
  }
  EXPECT_EQ(errno, ENOSPC);
}

TEST(FileDescriptorTest, AppendingRefusesASymbolicLink) {
  const ScratchDirectory scratch("tov-fd");
  const std::string& directory = scratch.path();
  const std::string target = directory + "/target";
  const std::string link = directory + "/link";
  // The target does not exist yet, so following the link with a creating open would make it.
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  FileDescriptor refused = FileDescriptor::openForAppending(link, 0644);
  // Saved at once, because the calls that follow may change errno.
  const int reason = errno;
  EXPECT_FALSE(refused.isOpen());
  EXPECT_EQ(reason, ELOOP);
  // The refused open must not have created the target through the link either.
  EXPECT_NE(::access(target.c_str(), F_OK), 0);
  FileDescriptor log = FileDescriptor::openForAppending(target, 0644);
  ASSERT_TRUE(log.isOpen());
  EXPECT_EQ(log.writeAll("one", 3), 3u);
  // The file already holds three bytes. The second open must neither cut it nor start at its
  // front, so the result is onetwo.
  log = FileDescriptor::openForAppending(target, 0644);
  EXPECT_EQ(log.writeAll("two", 3), 3u);
  log.close();
  FileDescriptor in = FileDescriptor::openForReading(target);
  char text[16] = {};
  EXPECT_EQ(in.readFully(text, sizeof text), 6);
  EXPECT_EQ(std::string(text), "onetwo");
  EXPECT_TRUE(in.seek(3));
  // From offset 3 only the three bytes of the second write remain, fewer than the buffer asks for.
  EXPECT_EQ(in.readFully(text, sizeof text), 3);
}

// Two copies would close the same number twice, and the second close might hit a file opened
// since. Copying must therefore not compile.
static_assert(!std::is_copy_constructible_v<FileDescriptor>);
static_assert(!std::is_copy_assignable_v<FileDescriptor>);
static_assert(std::is_nothrow_move_constructible_v<FileDescriptor>);
static_assert(std::is_nothrow_move_assignable_v<FileDescriptor>);

TEST(FileDescriptorTest, OwnershipMovesAndTheOwnerClosesOnce) {
  Pipe pipe;
  // The plain number is kept so that the system can be asked about it after the owners have
  // changed.
  const int descriptor = pipe.readEnd.get();
  ASSERT_TRUE(isOpenDescriptor(descriptor));
  FileDescriptor moved(std::move(pipe.readEnd));
  EXPECT_FALSE(pipe.readEnd.isOpen());
  EXPECT_EQ(moved.get(), descriptor);
  FileDescriptor assigned;
  assigned = std::move(moved);
  // A moved-from owner must be empty, or its destructor would close the descriptor it gave away.
  EXPECT_FALSE(moved.isOpen());
  EXPECT_EQ(assigned.get(), descriptor);
  EXPECT_TRUE(isOpenDescriptor(descriptor));
  // Assigning over an open descriptor closes the one it held.
  const int writeDescriptor = pipe.writeEnd.get();
  assigned = std::move(pipe.writeEnd);
  EXPECT_FALSE(isOpenDescriptor(descriptor));
  EXPECT_TRUE(isOpenDescriptor(writeDescriptor));
  { FileDescriptor scoped(std::move(assigned)); }
  EXPECT_FALSE(isOpenDescriptor(writeDescriptor));
  // The scoped owner took the descriptor and closed it, so this owner is empty and has nothing
  // left to close.
  EXPECT_TRUE(assigned.close());
}

}  // namespace
