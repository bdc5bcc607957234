// Tests of deleteFiles: which files go, with and without a trailing separator, and that
// directories and hidden files stay.
#include "support/DeleteFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/ScratchDirectory.h"

using tov::test::CurrentDirectory;
using tov::test::ScratchDirectory;
using tov::test::writeFile;

namespace fs = std::filesystem;

namespace {

// Fills scratch directories with the same small set of entries, calls deleteFiles with varied
// directory spellings and patterns, and compares the sorted listing of what is left. The set mixes
// names that match in either case with three that must survive a *.REQ run: another extension, a
// directory and a hidden file. Tests that change the set or expect fewer deletions spell out their
// own list.
class DeleteFilesTest : public testing::Test {
 protected:
  // Queue tables, a packet, a directory and a hidden file that match the pattern.
  void populate(const std::string& where) {
    writeFile(where + "/net.req", "");
    writeFile(where + "/OTHER.REQ", "");
    writeFile(where + "/net.tov", "");
    fs::create_directory(where + "/folder.req");
    writeFile(where + "/folder.req/inside.req", "");
    writeFile(where + "/.hidden.req", "");
  }
  std::vector<std::string> left(const std::string& where) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so names are sorted by byte: the dot comes first, then
    // capitals, then small letters. Expected lists must be written in that order.
    std::sort(names.begin(), names.end());
    return names;
  }
  const std::vector<std::string> survivors{".hidden.req", "folder.req", "net.tov"};
  ScratchDirectory dir;
};

}  // namespace

TEST_F(DeleteFilesTest, EmptyDirectoryMeansTheCurrentOne) {
  populate(dir.path());
  {
    CurrentDirectory inside(dir.path());
    deleteFiles("", "*.REQ");
  }
  EXPECT_EQ(left(dir.path()), survivors);
  // The search does not descend: a matching file inside the matching directory stays as well.
  EXPECT_EQ(left(dir / "folder.req"), std::vector<std::string>{"inside.req"});
}

TEST_F(DeleteFilesTest, SeparatorIsAddedOnlyWhenMissing) {
  for (const char* name : {"queues", "trailing"}) fs::create_directory(dir / name);
  populate(dir / "queues");
  populate(dir / "trailing");
  // The directories were made as queues and trailing, so the changed case here shows that the
  // directory part is matched without regard to case too.
  deleteFiles((dir / "QUEUES").c_str(), "*.req");
  deleteFiles((dir / "Trailing/").c_str(), "*.REQ");
  EXPECT_EQ(left(dir / "queues"), survivors);
  EXPECT_EQ(left(dir / "trailing"), survivors);
}

TEST_F(DeleteFilesTest, PatternWithoutAMatchRemovesNothing) {
  populate(dir.path());
  deleteFiles(dir.path().c_str(), "*.XYZ");
  deleteFiles((dir / "missing").c_str(), "*.REQ");
  // A null pattern deletes nothing, just like a pattern without a match or a missing directory.
  deleteFiles(dir.path().c_str(), nullptr);
  // Five entries, because the listing does not count the file inside folder.req.
  EXPECT_EQ(left(dir.path()).size(), 5u);
}

TEST_F(DeleteFilesTest, PlainNameRemovesThatFile) {
  populate(dir.path());
  deleteFiles(dir.path().c_str(), "NET.REQ");
  EXPECT_EQ(left(dir.path()),
            (std::vector<std::string>{".hidden.req", "OTHER.REQ", "folder.req", "net.tov"}));
}

TEST_F(DeleteFilesTest, ReadOnlyFilesStayAndTheOthersGo) {
  populate(dir.path());
  writeFile(dir / "KEPT.REQ", "");
  writeFile(dir / "also.req", "");
  ::chmod((dir / "KEPT.REQ").c_str(), 0444);
  ::chmod((dir / "also.req").c_str(), 0400);
  // On POSIX a file's own mode does not prevent its removal, so the two files without a write bit
  // stay only if deleteFiles itself leaves them alone.
  deleteFiles(dir.path().c_str(), "*.REQ");
  EXPECT_EQ(left(dir.path()), (std::vector<std::string>{".hidden.req", "KEPT.REQ", "also.req",
                                                        "folder.req", "net.tov"}));
}
