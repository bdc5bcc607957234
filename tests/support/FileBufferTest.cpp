// Tests of the directory search: what it yields and in which order, what the default
// mask leaves out, the DOS date and time words, and the getters of an empty buffer.
#include "support/FileBuffer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/TextError.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::CurrentDirectory;
using tov::test::ScratchDirectory;
using tov::test::writeFile;

namespace {

// Sets a file's modification time to a local date and time.
void setLocalWriteTime(const std::string& path, int year, int month, int day, int hour, int minute,
                       int second) {
  // The tm structure counts years from 1900 and months from 0, so January 2024 is stored as 124
  // and 0.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving time applies; a fixed 0 could
  // shift the hour for a summer date.
  local.tm_isdst = -1;
  // The first element is the access time, which UTIME_OMIT leaves alone, and the second is the
  // modification time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Both search calls return true when there is no entry, so the loop runs while the result is
// false. The name is copied into a string before findNext moves the buffer on.
std::vector<std::string> namesFound(FileBuffer& buffer, const std::string& pattern) {
  std::vector<std::string> names;
  for (bool none = buffer.findFirst(pattern); !none; none = buffer.findNext())
    names.emplace_back(buffer.name());
  return names;
}

// Runs one getter and returns the text of the error it throws. The fallback text matches no
// expected message, so a getter that does not throw makes the comparison fail.
std::string throwText(const std::function<void()>& getter) {
  try {
    getter();
  } catch (const FileBufferError& error) {
    return error.text;
  }
  return "(nothing thrown)";
}

// Used for a new buffer, after a search without a match and after the last entry, since all three
// must leave the buffer equally empty. attributes() and isDirectory() share one message.
void expectEveryGetterThrows(const FileBuffer& buffer) {
  EXPECT_EQ(throwText([&] { buffer.name(); }), "Attempt to read name from invalid file buffer.");
  EXPECT_EQ(throwText([&] { buffer.size(); }), "Attempt to read size from invalid file buffer.");
  EXPECT_EQ(throwText([&] { buffer.attributes(); }),
            "Attempt to read attribute from invalid file buffer.");
  EXPECT_EQ(throwText([&] { buffer.isDirectory(); }),
            "Attempt to read attribute from invalid file buffer.");
  EXPECT_EQ(throwText([&] { buffer.date(); }), "Attempt to read date from invalid file buffer.");
  EXPECT_EQ(throwText([&] { buffer.time(); }), "Attempt to read time from invalid file buffer.");
}

class FileBufferTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so files made in one test are not seen by the
  // searches of another.
  ScratchDirectory dir;
};

}  // namespace

TEST_F(FileBufferTest, NewBufferIsEmptyAndEveryGetterThrowsItsText) {
  FileBuffer buffer;
  EXPECT_FALSE(buffer.isValid());
  expectEveryGetterThrows(buffer);
}

TEST_F(FileBufferTest, PatternMatchingNothingIsAResultNotAnError) {
  writeFile(dir / "queue.req", "");
  FileBuffer buffer;
  // True means nothing was found. The buffer must then be as empty as one that never searched.
  EXPECT_TRUE(buffer.findFirst(dir / "*.TOV"));
  EXPECT_FALSE(buffer.isValid());
  expectEveryGetterThrows(buffer);
  // A missing directory, a path without a name part and a null pattern all count as finding
  // nothing, and none of them throws.
  EXPECT_TRUE(buffer.findFirst(dir / "MISSING/*.TOV"));
  EXPECT_TRUE(buffer.findFirst(dir.path() + "/"));
  EXPECT_TRUE(buffer.findFirst(static_cast<const char*>(nullptr)));
}

TEST_F(FileBufferTest, FindsFilesWithoutRegardToCaseInDirectoryOrder) {
  writeFile(dir / "net.tov", "12345");
  writeFile(dir / "OTHER.TOV", "1");
  writeFile(dir / "Third.Tov", "");
  writeFile(dir / "queue.req", "");
  std::vector<std::string> expected;
  DIR* listing = ::opendir(dir.path().c_str());
  // The expected list is read straight from the directory and left unsorted, because a wildcard
  // search must hand out names in this same order.
  while (dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "queue.req" && name != "." && name != "..") expected.push_back(name);
  }
  ::closedir(listing);

  FileBuffer buffer;
  EXPECT_EQ(namesFound(buffer, dir / "*.TOV"), expected);
  // Running past the last entry empties the buffer, so the last name can no longer be read.
  EXPECT_FALSE(buffer.isValid());
  expectEveryGetterThrows(buffer);
}

// A name without wildcards yields the names that differ from it only in case, in byte order,
// and each search sees the files made or removed since the one before.
TEST_F(FileBufferTest, NameWithoutWildcardsFindsItsCaseVariantsInByteOrder) {
  FileBuffer buffer;
  EXPECT_TRUE(namesFound(buffer, dir / "ERROR.LOG").empty());
  writeFile(dir / "error.log", "");
  writeFile(dir / "Error.Log", "");
  writeFile(dir / "error.log.old", "");
  // Capital E sorts before small e in byte order. error.log.old is absent because the whole name
  // has to match, not just its start.
  EXPECT_EQ(namesFound(buffer, dir / "ERROR.LOG"),
            (std::vector<std::string>{"Error.Log", "error.log"}));
  std::filesystem::remove(dir / "Error.Log");
  EXPECT_EQ(namesFound(buffer, dir / "Error.log"), std::vector<std::string>{"error.log"});
  // The mask still decides: a directory of the name is left out by default.
  std::filesystem::create_directory(dir / "ERROR.LOG");
  EXPECT_EQ(namesFound(buffer, dir / "error.LOG"), std::vector<std::string>{"error.log"});
}

TEST_F(FileBufferTest, EntryImageHoldsSizeAndAttributes) {
  writeFile(dir / "error.log", "two lines\r\n");
  FileBuffer buffer;
  ASSERT_FALSE(buffer.findFirst(dir / "ERROR.LOG"));
  EXPECT_TRUE(buffer.isValid());
  EXPECT_STREQ(buffer.name(), "error.log");
  // Nine characters of text plus carriage return and line feed make 11 bytes.
  EXPECT_EQ(buffer.size(), 11u);
  EXPECT_EQ(buffer.attributes(), FileBuffer::archiveBit);
  EXPECT_FALSE(buffer.isDirectory());
  // The pattern has no wildcards and only one file bears the name, so the second step already ends
  // the search.
  EXPECT_TRUE(buffer.findNext());
}

TEST_F(FileBufferTest, DirectoryIsFoundWithoutRegardToCase) {
  std::filesystem::create_directory(dir / "net");
  writeFile(dir / "net/queue.req", "");
  FileBuffer buffer;
  EXPECT_EQ(namesFound(buffer, dir / "NET/*.REQ"), std::vector<std::string>{"queue.req"});
  CurrentDirectory inside(dir.path());
  // A backslash separates directories just as a slash does, and a relative path starts from the
  // current directory.
  EXPECT_EQ(namesFound(buffer, "Net\\*.req"), std::vector<std::string>{"queue.req"});
}

TEST_F(FileBufferTest, DefaultMaskYieldsOrdinaryFilesOnly) {
  writeFile(dir / "plain.req", "");
  writeFile(dir / "locked.req", "");
  ::chmod((dir / "locked.req").c_str(), 0444);
  std::filesystem::create_directory(dir / "folder.req");
  writeFile(dir / ".hidden.req", "");
  // A named pipe is neither a directory nor hidden, yet it must not be reported as an ordinary
  // file.
  ASSERT_EQ(::mkfifo((dir / "pipe.req").c_str(), 0600), 0);

  FileBuffer buffer;
  std::vector<std::string> names = namesFound(buffer, dir / "*.REQ");
  // This test is about which names appear, so sorting takes the directory order out of the
  // comparison.
  std::sort(names.begin(), names.end());
  // Being read-only does not exclude a file: locked.req is found, while the directory, the hidden
  // file and the pipe are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"locked.req", "plain.req"}));

  ASSERT_FALSE(buffer.findFirst(dir / "LOCKED.REQ"));
  // With mode 0444 the file has no write permission, which shows up as the read-only bit beside
  // the archive bit.
  EXPECT_EQ(buffer.attributes(), FileBuffer::archiveBit | FileBuffer::readOnlyBit);
}

TEST_F(FileBufferTest, DirectoriesOnlyWithTheirBit) {
  writeFile(dir / "file.tov", "");
  std::filesystem::create_directory(dir / "folder.tov");
  FileBuffer buffer;
  // Directories are added to the results; ordinary files still appear.
  buffer.includeDirectories(true);
  std::set<std::string> directories, files;
  for (bool none = buffer.findFirst(dir / "*"); !none; none = buffer.findNext())
    (buffer.isDirectory() ? directories : files).insert(buffer.name());
  // The set holds folder.tov alone, so the entries for the directory itself and its parent are not
  // reported even with directories included.
  EXPECT_EQ(directories, std::set<std::string>{"folder.tov"});
  EXPECT_EQ(files, std::set<std::string>{"file.tov"});

  buffer.includeDirectories(false);
  EXPECT_EQ(namesFound(buffer, dir / "*"), std::vector<std::string>{"file.tov"});
}

TEST_F(FileBufferTest, MaskIsTakenWhenTheSearchStarts) {
  std::filesystem::create_directory(dir / "folder");
  FileBuffer buffer;
  EXPECT_TRUE(buffer.findFirst(dir / "*"));
  buffer.includeDirectories(true);
  // Changing the mask does not revive or widen a search that has already started; only the next
  // findFirst uses the new setting.
  EXPECT_TRUE(buffer.findNext());
  EXPECT_FALSE(buffer.findFirst(dir / "*"));
  EXPECT_TRUE(buffer.isDirectory());
}

TEST_F(FileBufferTest, SecondFindFirstStartsOver) {
  writeFile(dir / "a.tov", "");
  writeFile(dir / "b.tov", "");
  FileBuffer buffer;
  ASSERT_FALSE(buffer.findFirst(dir / "*.TOV"));
  std::string first = buffer.name();
  ASSERT_FALSE(buffer.findNext());
  // Two files match, so the third step reaches the end and the restart is made from an exhausted
  // buffer.
  ASSERT_TRUE(buffer.findNext());
  ASSERT_FALSE(buffer.findFirst(dir / "*.TOV"));
  // The directory has not changed in between, so a fresh search must begin with the same entry as
  // before.
  EXPECT_EQ(buffer.name(), first);
}

TEST_F(FileBufferTest, WriteTimeGoesInTwoSecondSteps) {
  writeFile(dir / "net.tov", "");
  // The odd second 59 is chosen to show the rounding: the DOS time word stores 29 and reads back
  // as 58.
  setLocalWriteTime(dir / "net.tov", 2024, 1, 17, 13, 45, 59);
  FileBuffer buffer;
  ASSERT_FALSE(buffer.findFirst(dir / "NET.TOV"));
  EXPECT_EQ(buffer.date(), Date(17, 1, 2024));
  Time time = buffer.time();
  EXPECT_EQ(time.date(), Date(17, 1, 2024));
  EXPECT_EQ(time.hour(), 13u);
  EXPECT_EQ(time.minute(), 45u);
  EXPECT_EQ(time.second(), 58u);
}

TEST_F(FileBufferTest, DateWordYearsCountFrom1980) {
  writeFile(dir / "old.tov", "");
  setLocalWriteTime(dir / "old.tov", 1980, 1, 1, 0, 0, 10);
  writeFile(dir / "older.tov", "");
  setLocalWriteTime(dir / "older.tov", 1975, 6, 1, 12, 0, 0);
  FileBuffer buffer;
  ASSERT_FALSE(buffer.findFirst(dir / "OLD.TOV"));
  EXPECT_EQ(buffer.date(), Date(1, 1, 1980));
  // An even second survives unchanged: 10 is stored as 5.
  EXPECT_EQ(buffer.time().second(), 10u);
  // DOS has no date before 1980: an older file shows the first moment it has.
  ASSERT_FALSE(buffer.findFirst(dir / "OLDER.TOV"));
  EXPECT_EQ(buffer.date(), Date(1, 1, 1980));
  // The time of day is replaced along with the date, so the file's noon becomes midnight.
  EXPECT_EQ(buffer.time().hour(), 0u);
}

TEST_F(FileBufferTest, SizeBeyond32BitsIsClamped) {
  int fd = ::open((dir / "huge.tov").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // ftruncate only sets the length and writes no data, so the file takes almost no space where
  // sparse files are supported.
  bool sized = ::ftruncate(fd, 5LL * 1024 * 1024 * 1024) == 0;
  ::close(fd);
  if (!sized) GTEST_SKIP() << "the file system cannot hold a sparse 5 GiB file";
  FileBuffer buffer;
  ASSERT_FALSE(buffer.findFirst(dir / "huge.tov"));
  // 5 GiB is 5368709120 bytes. Cut to 32 bits it would read as 1073741824; the buffer must give
  // the largest 32-bit value instead.
  EXPECT_EQ(buffer.size(), 4294967295u);
}

TEST_F(FileBufferTest, EntryRemovedAfterFindFirstIsSkipped) {
  writeFile(dir / "a.tov", "");
  writeFile(dir / "b.tov", "");
  FileBuffer buffer;
  ASSERT_FALSE(buffer.findFirst(dir / "*.TOV"));
  std::string first = buffer.name();
  // Either file may come first in directory order, so the one removed is whichever has not been
  // returned yet.
  std::filesystem::remove(dir / (first == "a.tov" ? "b.tov" : "a.tov"));
  // The removed file was present when the search began, but it must not be returned now, and with
  // nothing else left the search ends.
  EXPECT_TRUE(buffer.findNext());
  EXPECT_FALSE(buffer.isValid());
}
