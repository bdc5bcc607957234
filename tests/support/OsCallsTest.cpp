// Tests of the OS-call layer: the success and failure results of each call and what
// each leaves on disk.
#include "support/OsCalls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/ScratchDirectory.h"

using tov::test::CurrentDirectory;
using tov::test::readFile;
using tov::test::ScratchDirectory;
using tov::test::writeFile;

namespace fs = std::filesystem;

namespace {

// Each test calls the layer on entries of its own scratch directory, then checks the returned code
// and what is on disk afterwards. Success is 0, while failures have codes that differ by call,
// such as 5, 87 or -1. Many tests name a file in another case than on disk, since the calls must
// still find it. Comparing the whole directory listing also catches stray files and second copies
// under another spelling.
class OsCallsTest : public testing::Test {
 protected:
  // Lists files and folders of the top level only. A directory is read in no fixed order, so the
  // names are sorted, in byte order: "Target" comes before "source".
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  ScratchDirectory dir;
};

// Answers whole seconds, or -1 when the file cannot be examined, so a missing file does not pass
// for one with the expected time.
std::int64_t writeTimeOf(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return -1;
  return status.st_mtime;
}

}  // namespace

TEST_F(OsCallsTest, CopyRefusesAnExistingTargetUnlessAskedToReplace) {
  writeFile(dir / "_system.dbf", "systems");
  writeFile(dir / "_tmpsys.dbf", "old copy");
  EXPECT_EQ(osCopy((dir / "_system.dbf").c_str(), (dir / "_tmpsys.dbf").c_str(), 0), 5);
  EXPECT_EQ(readFile(dir / "_tmpsys.dbf"), "old copy");
  // The existence test ignores case, as DOS's did.
  EXPECT_EQ(osCopy((dir / "_system.dbf").c_str(), (dir / "_TMPSYS.DBF").c_str(), 0), 5);
  // With the replace flag the copy goes into the existing lower-case file; the listing below would
  // show a third name if it had created "_TMPSYS.DBF".
  EXPECT_EQ(osCopy((dir / "_SYSTEM.DBF").c_str(), (dir / "_TMPSYS.DBF").c_str(), 1), 0);
  EXPECT_EQ(readFile(dir / "_tmpsys.dbf"), "systems");
  EXPECT_EQ(entries(), (std::vector<std::string>{"_system.dbf", "_tmpsys.dbf"}));
}

TEST_F(OsCallsTest, CopyMakesANewFileKeepingTheWriteTime) {
  // 200003 bytes are three full blocks of 65536 and a rest of 3395, so the copy must loop.
  writeFile(dir / "source", std::string(200000, 'x') + "end");
  // Only the write time is set, to a fixed past moment; a copy stamped with the current time would
  // fail the comparison below.
  struct timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "source").c_str(), times, 0), 0);
  EXPECT_EQ(osCopy((dir / "SOURCE").c_str(), (dir / "Target").c_str(), 0), 0);
  EXPECT_EQ(readFile(dir / "Target"), readFile(dir / "source"));
  EXPECT_EQ(writeTimeOf(dir / "Target"), 946684800);
  // Nothing is left beside it, not even a hidden work file.
  EXPECT_EQ(entries(), (std::vector<std::string>{"Target", "source"}));
}

// The copy reads in blocks of 64 KB and stops at a short one that completes the file.
TEST_F(OsCallsTest, CopyKeepsEveryByteAroundTheBlockSize) {
  // Covers an empty file and sizes just below, at and just above one block, then exactly two
  // blocks, where no short block of data marks the end.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                 std::size_t{65536}, std::size_t{65537}, std::size_t{131072}}) {
    std::string bytes(size, '\0');
    // 65536 is not a multiple of 26, so the letters start differently in the second block, and a
    // repeated or swapped block would show.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    writeFile(dir / "source", bytes);
    // The replace flag is needed because the target remains from the previous size.
    ASSERT_EQ(osCopy((dir / "source").c_str(), (dir / "target").c_str(), 1), 0) << size;
    EXPECT_EQ(readFile(dir / "target"), bytes) << size;
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"source", "target"}));
}

TEST_F(OsCallsTest, CopyThatCannotHappenSaysSo) {
  // A missing source: DOS reported the command as run (0); here the copy that never
  // happened is reported.
  EXPECT_EQ(osCopy((dir / "missing").c_str(), (dir / "target").c_str(), 0), 87);
  EXPECT_EQ(osCopy((dir / "missing").c_str(), (dir / "target").c_str(), 1), 87);
  fs::create_directory(dir / "folder");
  // A folder as source is found but refused, so it answers 5 where a missing source answers 87.
  EXPECT_EQ(osCopy((dir / "folder").c_str(), (dir / "target").c_str(), 0), 5);
  writeFile(dir / "file", "data");
  EXPECT_EQ(osCopy((dir / "file").c_str(), (dir / "nowhere/target").c_str(), 0), 5);
  // The replace flag does not let a file take the place of a folder, nor is the file copied into
  // it.
  EXPECT_EQ(osCopy((dir / "file").c_str(), (dir / "folder").c_str(), 1), 5);
  EXPECT_EQ(osCopy(nullptr, (dir / "target").c_str(), 0), 87);
  // No failed copy may leave an empty or partial target.
  EXPECT_EQ(entries(), (std::vector<std::string>{"file", "folder"}));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(OsCallsTest, CopyIntoADirectoryFoundWithoutRegardToCase) {
  fs::create_directory(dir / "tov.ctl");
  writeFile(dir / "tov.ctl/_system.dbf", "systems");
  CurrentDirectory inside(dir.path());
  EXPECT_EQ(osCopy("TOV.CTL/_SYSTEM.DBF", "TOV.CTL/_TMPSYS.DBF", 1), 0);
  // The folder part takes its spelling from disk, while the new file keeps the upper-case name it
  // was given.
  EXPECT_EQ(readFile(dir / "tov.ctl/_TMPSYS.DBF"), "systems");
}

TEST_F(OsCallsTest, MoveRenames) {
  writeFile(dir / "_tmpsys.dbf", "new systems");
  EXPECT_EQ(osMove((dir / "_TMPSYS.DBF").c_str(), (dir / "_SYSTEM.DBF").c_str()), 0);
  // The source is found in any case, but the target gets exactly the spelling passed in.
  EXPECT_EQ(entries(), std::vector<std::string>{"_SYSTEM.DBF"});
  EXPECT_EQ(readFile(dir / "_SYSTEM.DBF"), "new systems");
}

TEST_F(OsCallsTest, MoveOntoAnExistingTargetKeepsBoth) {
  writeFile(dir / "_tmpsys.dbf", "new systems");
  writeFile(dir / "_system.dbf", "old systems");
  EXPECT_EQ(osMove((dir / "_tmpsys.dbf").c_str(), (dir / "_system.dbf").c_str()), 5);
  // A target that differs only in case counts as existing, so the move is refused and does not
  // create a second spelling.
  EXPECT_EQ(osMove((dir / "_tmpsys.dbf").c_str(), (dir / "_SYSTEM.DBF").c_str()), 5);
  EXPECT_EQ(readFile(dir / "_tmpsys.dbf"), "new systems");
  EXPECT_EQ(readFile(dir / "_system.dbf"), "old systems");
  EXPECT_EQ(entries(), (std::vector<std::string>{"_system.dbf", "_tmpsys.dbf"}));
}

TEST_F(OsCallsTest, MoveToAnotherFileSystemCopiesAndDeletes) {
  std::error_code error;
  // The process number keeps test runs going on at the same time out of each other's folder.
  std::string other = "/dev/shm/tov-support-move-" + std::to_string(::getpid());
  if (!fs::create_directory(other, error)) GTEST_SKIP() << "no second file system at /dev/shm";
  struct stat here, there;
  // Different device numbers show that a plain rename cannot work between the two folders, which
  // is what forces the copy and delete.
  bool apart = ::stat(dir.path().c_str(), &here) == 0 && ::stat(other.c_str(), &there) == 0 &&
               here.st_dev != there.st_dev;
  writeFile(other + "/packet", "contents");
  writeFile(other + "/taken", "first");
  writeFile(dir / "taken", "second");
  // All results are collected before the folder is removed, and checked only after that, so
  // neither a failure nor a skip leaves it behind in /dev/shm.
  OsResult moved = osMove((other + "/PACKET").c_str(), (dir / "packet").c_str());
  OsResult refused = osMove((other + "/taken").c_str(), (dir / "taken").c_str());
  bool sourceLeft = fs::exists(other + "/packet");
  std::string takenThere = readFile(other + "/taken");
  fs::remove_all(other, error);
  if (!apart) GTEST_SKIP() << "/dev/shm is on the same file system";
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(readFile(dir / "packet"), "contents");
  EXPECT_FALSE(sourceLeft);
  // The copying path must refuse an existing target just as a rename within one file system does.
  EXPECT_EQ(refused, 5);
  EXPECT_EQ(takenThere, "first");
  EXPECT_EQ(readFile(dir / "taken"), "second");
}

TEST_F(OsCallsTest, MoveOfAMissingSourceAnswers87) {
  EXPECT_EQ(osMove((dir / "missing").c_str(), (dir / "target").c_str()), 87);
  EXPECT_EQ(osMove(nullptr, (dir / "target").c_str()), 87);
  EXPECT_TRUE(entries().empty());
}

TEST_F(OsCallsTest, DeleteRemovesFilesOnly) {
  writeFile(dir / "tov.$$$", "index");
  EXPECT_EQ(osDelete((dir / "TOV.$$$").c_str()), 0);
  // The first call removed the file, so the same name is now a missing one.
  EXPECT_EQ(osDelete((dir / "TOV.$$$").c_str()), 87);
  fs::create_directory(dir / "folder");
  EXPECT_EQ(osDelete((dir / "folder").c_str()), 87);
  EXPECT_EQ(osDelete(nullptr), 87);
  EXPECT_EQ(osDelete(""), 87);
  EXPECT_EQ(entries(), std::vector<std::string>{"folder"});
}

// DOS's read-only attribute is the owner's missing write permission; such a file stays,
// also for root, who could unlink it.
struct DeleteModeCase {
  const char* label;
  mode_t mode;
  OsResult result;
  bool kept;
};

void PrintTo(const DeleteModeCase& c, std::ostream* out) { *out << c.label; }

// OsCallsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DeleteModeTest : public OsCallsTest, public ::testing::WithParamInterface<DeleteModeCase> {};

TEST_P(DeleteModeTest, ReadOnlyFileStaysWith87) {
  writeFile(dir / "queue.req", "queued");
  ::chmod((dir / "queue.req").c_str(), GetParam().mode);
  EXPECT_EQ(osDelete((dir / "QUEUE.REQ").c_str()), GetParam().result);
  EXPECT_EQ(fs::exists(dir / "queue.req"), GetParam().kept);
}

// Only the owner's write bit decides: 0200 is deleted though nobody may read it, while 0466 stays
// though group and others may write.
INSTANTIATE_TEST_SUITE_P(Modes, DeleteModeTest,
                         ::testing::Values(DeleteModeCase{"Writable", 0644, 0, false},
                                           DeleteModeCase{"OwnerWriteOnly", 0200, 0, false},
                                           DeleteModeCase{"ReadOnly", 0444, 87, true},
                                           DeleteModeCase{"OthersMayWrite", 0466, 87, true},
                                           DeleteModeCase{"NoRights", 0, 87, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(OsCallsTest, MakeDirectoryOfAnExistingOneAnswersMinusOneAndChangesNothing) {
  EXPECT_EQ(osMakeDirectory((dir / "TOV.CTL").c_str(), 0), 0);
  writeFile(dir / "TOV.CTL/_gset.dbf", "colours");
  EXPECT_EQ(osMakeDirectory((dir / "TOV.CTL").c_str(), 0), -1);
  // The lookup ignores case here too, so no second folder appears beside "TOV.CTL".
  EXPECT_EQ(osMakeDirectory((dir / "tov.ctl").c_str(), 0), -1);
  // Missing parents are not created; only the last part of the path may be new.
  EXPECT_EQ(osMakeDirectory((dir / "missing/below").c_str(), 0), -1);
  EXPECT_EQ(osMakeDirectory(nullptr, 0), -1);
  EXPECT_EQ(entries(), std::vector<std::string>{"TOV.CTL"});
  EXPECT_EQ(readFile(dir / "TOV.CTL/_gset.dbf"), "colours");
}

TEST_F(OsCallsTest, RemoveDirectoryTakesOnlyAnEmptyOne) {
  fs::create_directory(dir / "empty");
  fs::create_directory(dir / "full");
  writeFile(dir / "full/file", "");
  EXPECT_EQ(osRemoveDirectory((dir / "EMPTY").c_str()), 0);
  // The folder holds one file of zero bytes, which is enough to make it not empty.
  EXPECT_EQ(osRemoveDirectory((dir / "full").c_str()), -1);
  EXPECT_EQ(osRemoveDirectory((dir / "missing").c_str()), -1);
  EXPECT_EQ(entries(), std::vector<std::string>{"full"});
}

TEST_F(OsCallsTest, OneDriveNumberedThree) {
  std::uint32_t drive = 0;
  EXPECT_EQ(osQueryDrive(&drive), 0);
  EXPECT_EQ(drive, 3u);
  EXPECT_EQ(osQueryDrive(nullptr), 87);
  EXPECT_EQ(osSetDrive(3), 0);
  // Numbers on both sides of 3 are refused, and the query after each shows that a refused change
  // has no effect.
  for (std::uint32_t other : {0u, 1u, 2u, 4u, 26u, 27u}) {
    EXPECT_EQ(osSetDrive(other), 15) << other;
    ASSERT_EQ(osQueryDrive(&drive), 0);
    EXPECT_EQ(drive, 3u);
  }
}

TEST_F(OsCallsTest, SetAndQueryDirectory) {
  fs::create_directory(dir / "files");
  const CurrentDirectory comesBack(fs::current_path());  // also when a check below fails
  std::string previous = fs::current_path().string();
  ASSERT_EQ(osSetDirectory((dir / "FILES").c_str()), 0);
  // Taken from the system after the change, so it has the spelling on disk and any links resolved.
  std::string expected = fs::current_path().string();
  char buffer[4096];
  // On entry the length is the room in the buffer; on return it is the length of the path without
  // its terminator.
  std::uint32_t length = sizeof buffer;
  EXPECT_EQ(osQueryDirectory(0, buffer, &length), 0);
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(fs::path(buffer).filename(), "files");
  EXPECT_EQ(osSetDirectory((dir / "missing").c_str()), 87);
  EXPECT_EQ(osSetDirectory(nullptr), 87);
  ASSERT_EQ(osSetDirectory(previous.c_str()), 0);
  EXPECT_EQ(fs::current_path().string(), previous);
}

TEST_F(OsCallsTest, QueryDirectoryTooSmallAnswers111AndLengthZero) {
  CurrentDirectory inside(dir.path());
  std::string current = fs::current_path().string();
  // One byte more than the path, exactly enough for the terminator; the '#' shows whether that
  // last byte was touched.
  std::vector<char> buffer(current.size() + 1, '#');

  std::uint32_t length = static_cast<std::uint32_t>(current.size());  // no room for the NUL
  EXPECT_EQ(osQueryDirectory(0, buffer.data(), &length), 111);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buffer.back(), '#');

  length = static_cast<std::uint32_t>(buffer.size());
  // Drive number 7 gives the same current directory as 0 does above.
  EXPECT_EQ(osQueryDirectory(7, buffer.data(), &length), 0);
  EXPECT_EQ(length, current.size());
  EXPECT_EQ(std::string(buffer.data()), current);

  length = 100;
  // A missing buffer is answered like one that is too small, and the length is still cleared.
  EXPECT_EQ(osQueryDirectory(0, nullptr, &length), 111);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(osQueryDirectory(0, buffer.data(), nullptr), 111);
}

TEST_F(OsCallsTest, FileTimeWordsAtBytesEightAndTen) {
  writeFile(dir / "file", "");
  int fd = ::open((dir / "file").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // 17 January 2024, 13:45:58: date word (44 << 9) | (1 << 5) | 17, time (13 << 11) | (45 << 5)
  // | 29.
  const std::uint16_t date = (44 << 9) | (1 << 5) | 17;
  const std::uint16_t time = (13 << 11) | (45 << 5) | 29;
  std::uint8_t record[osFileStatusSize];
  // The filler shows that setting the time works whatever the other bytes of the record hold.
  std::memset(record, 0xAA, sizeof record);
  // The words are stored low byte first: the date 0x5831 becomes 0x31 at byte 8 and 0x58 at byte
  // 9.
  record[8] = date & 0xFF;
  record[9] = date >> 8;
  record[10] = time & 0xFF;
  record[11] = time >> 8;
  EXPECT_EQ(osSetFileTime(fd, 1, record), 0);

  std::tm local{};
  std::time_t moment = writeTimeOf(dir / "file");
  // The words hold local time, so the file's time is converted back with localtime_r and the test
  // holds in any time zone.
  localtime_r(&moment, &local);
  // The date word counts years from 1980, and 44 gives 2024.
  EXPECT_EQ(local.tm_year + 1900, 2024);
  EXPECT_EQ(local.tm_mon + 1, 1);
  EXPECT_EQ(local.tm_mday, 17);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_min, 45);
  // The time word counts seconds in steps of two, so 29 stands for 58.
  EXPECT_EQ(local.tm_sec, 58);

  std::uint8_t read[osFileStatusSize];
  std::memset(read, 0x55, sizeof read);
  EXPECT_EQ(osQueryFileTime(fd, 1, read), 0);
  EXPECT_EQ(read[8] | (read[9] << 8), date);
  EXPECT_EQ(read[10] | (read[11] << 8), time);
  // Only bytes 8 to 11 belong to the answer; the others must still hold the filler.
  for (std::size_t i = 0; i < sizeof read; ++i)
    if (i < 8 || i > 11) {
      EXPECT_EQ(read[i], 0x55) << "byte " << i;
    }
  ::close(fd);
}

TEST_F(OsCallsTest, FileTimeFailuresAnswerSixAndLeaveTheRecord) {
  std::uint8_t record[osFileStatusSize];
  std::memset(record, 0x55, sizeof record);
  EXPECT_EQ(osQueryFileTime(-1, 1, record), 6);
  for (std::uint8_t byte : record) EXPECT_EQ(byte, 0x55);

  writeFile(dir / "file", "");
  int fd = ::open((dir / "file").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  std::int64_t before = writeTimeOf(dir / "file");
  EXPECT_EQ(osQueryFileTime(fd, 1, nullptr), 6);
  EXPECT_EQ(osSetFileTime(fd, 1, nullptr), 6);
  // Overwrites just the four bytes of the two words, so each case below differs only in date and
  // time.
  auto setWords = [&](std::uint16_t date, std::uint16_t time) {
    record[8] = date & 0xFF;
    record[9] = date >> 8;
    record[10] = time & 0xFF;
    record[11] = time >> 8;
  };
  // The month has four bits and the hour five, so 13 and 24 fit their fields and must be refused
  // by a range check.
  setWords((44 << 9) | (13 << 5) | 1, 0);  // month 13
  EXPECT_EQ(osSetFileTime(fd, 1, record), 6);
  setWords((44 << 9) | (1 << 5) | 1, 24 << 11);  // hour 24
  EXPECT_EQ(osSetFileTime(fd, 1, record), 6);
  EXPECT_EQ(writeTimeOf(dir / "file"), before);
  ::close(fd);
  setWords((44 << 9) | (1 << 5) | 1, 0);
  // The date and time are valid this time, so the failure comes from the closed descriptor.
  EXPECT_EQ(osSetFileTime(fd, 1, record), 6);
}

TEST_F(OsCallsTest, FindCloseAndTheNotImplementedCalls) {
  EXPECT_EQ(osFindClose(0), 0);
  EXPECT_EQ(osFindClose(0xFFFFFFFFu), 0);
  EXPECT_EQ(osNotImplemented(), 492);
  // Arguments of any number and type are accepted and do not change the answer.
  EXPECT_EQ(osNotImplemented(1, "two", 3.0, nullptr), 492);
  osNoOperation(1, "two");
}

TEST_F(OsCallsTest, BeepGoesThroughTheHook) {
  std::vector<std::pair<unsigned, unsigned>> beeps;
  setBeepHook(
      [&](unsigned frequency, unsigned duration) { beeps.emplace_back(frequency, duration); });
  EXPECT_EQ(osBeep(200, 100), 0);
  EXPECT_EQ(osBeep(440, 5), 0);
  // The hook refers to the local vector, so it must be taken out before the test ends.
  setBeepHook(nullptr);
  // Without a hook the call still succeeds, and the list below shows that nothing was recorded for
  // it.
  EXPECT_EQ(osBeep(200, 100), 0);
  EXPECT_EQ(beeps, (std::vector<std::pair<unsigned, unsigned>>{{200, 100}, {440, 5}}));
}

TEST_F(OsCallsTest, SleepAnswersZero) {
  // Only the answer is checked, not the time that passes.
  EXPECT_EQ(osSleep(0), 0);
  EXPECT_EQ(osSleep(2), 0);
}
