// An import on a disk that fills, at many levels of free space: a small memory file system
// (tmpfs, mounted in a mount namespace of the test's own, so nothing outside sees it) holds
// the working directory, and a filler file takes all but the level's bytes. At every level
// the import either completes or fails with the system's reason in its message, leaves no
// empty or half-made table, keeps the packet and the systems table as they were, and
// completes once the space is freed. Needs root for the mount; skipped without it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportRun.h"
#include "support/Database.h"
#include "support/TextError.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/app/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* FILESYSTEM_SIZE = "size=1m";

PacketBuilder packet() {
  PacketBuilder builder;
  builder.packetNumber(1).rates(28800, 45, 2000000);
  builder.areaNames(
      {{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}, {"Games", "GAMES", "ARJ", 'N', 'Y', 'N'}});
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}});
  builder.areaDirectories("UTIL", {{"DISK1", "\\UTIL\\DOS", "DOS tools", "UTILDOS3"},
                                   {"DISK1", "\\UTIL\\WIN", "Windows tools", "UTILWIN4"}});
  builder.areaDirectories("GAMES", {{"DISK1", "\\GAMES", "Games", "GAMESXX5"}});
  for (const char* list : {"UTILDOS3", "UTILWIN4", "GAMESXX5", "MORE0001", "MORE0002", "MORE0003",
                           "MORE0004", "MORE0005", "MORE0006", "MORE0007"}) {
    std::vector<PacketBuilder::FileLine> lines;
    for (int i = 0; i < 120; ++i) {
      PacketBuilder::FileLine line;
      line.dosName = "FILE" + std::to_string(i) + ".ZIP";
      line.size = " 123";
      line.desc = "A file of the list " + std::string(list) + " with a description of some length";
      lines.push_back(line);
    }
    builder.fileList(list, lines);
  }
  return builder;
}

class FullDiskTest : public AppTestDirectory {
 protected:
  void SetUp() override {
    AppTestDirectory::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a memory file system needs root";
    // A mount namespace of this test process: the mount goes with the process.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "no mount namespace here";
    mountPoint = directory / "disk";
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, FILESYSTEM_SIZE) != 0)
      GTEST_SKIP() << "tmpfs cannot be mounted";
    mounted = true;
    onDisk.emplace(mountPoint);
  }

  void TearDown() override {
    importSystemName.clear();
    onDisk.reset();
    if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    AppTestDirectory::TearDown();
  }

  static std::uintmax_t freeBytes() {
    struct statvfs status;
    ::statvfs(".", &status);
    return static_cast<std::uintmax_t>(status.f_bavail) * status.f_frsize;
  }

  // Leaves `level` bytes free, as far as the file system's pages allow.
  static void fill(std::uintmax_t level) {
    const std::uintmax_t available = freeBytes();
    if (available <= level) return;
    std::ofstream filler("filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (std::uintmax_t left = available - level; left >= block.size(); left -= block.size())
      filler << block;
  }

  // The control window's start and one import through the import run. Answers the failure's
  // text, or the empty text for an import that completed.
  static std::string startAndImport(bool andImport = true) {
    Database::defaultSettings()->errorCode = 0;
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    std::string failure;
    try {
      ControlFiles(&systemTable, &settingsTable, nullptr).prepare();
      if (!andImport) throw TextError("");
      importSystemName = "NET";
      failure = makeSystemsWorkCopy(&systemTable);
      if (failure.empty() && !runPacketImport(&systemTable, nullptr)) failure = "not replaced";
    } catch (const TextError& error) {
      failure = error.text;
    }
    importSystemName.clear();
    Database::defaultSettings()->errorCode = 0;
    try {
      systemTable.close();
    } catch (const TextError&) {
    }
    return failure;
  }

  // Every table below the directory opens: none is empty or has half a header.
  static void expectOnlyWholeTables() {
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".DBF") continue;
      EXPECT_GT(entry.file_size(), 32u) << entry.path();
      Database table(entry.path().string(), Database::defaultSettings());
      EXPECT_NO_THROW(table.open()) << entry.path();
      Database::defaultSettings()->errorCode = 0;
      table.close();
    }
  }

  fs::path mountPoint;
  bool mounted = false;
  std::optional<tov::test::CurrentDirectory> onDisk;  // the test works on the small disk
};

TEST_F(FullDiskTest, EveryLevelFailsWithTheReasonKeepsWhatWasStoredAndImportsOnceFreed) {
  const std::vector<unsigned char> bytes = packet().bytes();
  ASSERT_EQ(startAndImport(false), "") << "a first start on the empty disk";
  const std::string systemsBefore = [] {
    std::ifstream in(SYSTEM_TABLE_NAME, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  int failed = 0;
  int levels = 0;
  for (std::uintmax_t level = 0;; level += 4096, ++levels) {
    SCOPED_TRACE("free bytes " + std::to_string(level));
    fs::remove_all("NET");
    std::ofstream("NET.TOV", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    fill(level);
    const std::string failure = startAndImport();
    fs::remove("filler");
    expectOnlyWholeTables();
    for (const char* workFile : {"TOV.$$$", TMP_SYSTEM_TABLE_NAME})
      EXPECT_FALSE(exists(workFile)) << workFile;
    if (failure.empty()) break;
    ++failed;

    EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
    EXPECT_TRUE(exists("NET.TOV"));
    EXPECT_EQ(readFile(SYSTEM_TABLE_NAME), systemsBefore) << "the systems table as it was";
    EXPECT_FALSE(exists("ERROR.LOG")) << "no log of this import's making";

    EXPECT_EQ(startAndImport(), "") << "the import runs again once space is freed";
    EXPECT_FALSE(exists("NET.TOV"));
    EXPECT_EQ(recordCount("NET/DIRFILES/3/UTILDOS3.DBF"), 120);
    std::ofstream(SYSTEM_TABLE_NAME, std::ios::binary) << systemsBefore;
    ASSERT_LT(levels, 400) << "the import never completed";
  }
  EXPECT_GT(failed, 10) << "the levels reach into the import";
  std::printf("full-disk levels tried: %d, failed with the reason and recovered: %d\n", levels + 1,
              failed);
}

}  // namespace
