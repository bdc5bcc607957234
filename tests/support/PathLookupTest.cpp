// Tests of the case-insensitive lookup on real files, and of wildcard matching.
#include "support/PathLookup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/DirectoryCache.h"
#include "tests/common/CaseNames.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::CurrentDirectory;
using tov::test::joinedName;
using tov::test::ScratchDirectory;
using tov::test::textName;
using tov::test::writeFile;

namespace {

class PathLookupTest : public testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "net.tov", "packet");
    std::filesystem::create_directory(dir / "tov.ctl");
    writeFile(dir / "tov.ctl/_system.dbf", "table");
  }
  ScratchDirectory dir;
};

}  // namespace

TEST_F(PathLookupTest, FindsExistingNamesWithoutRegardToCase) {
  EXPECT_EQ(resolvePath(dir / "NET.TOV"), dir / "net.tov");
  EXPECT_EQ(resolvePath(dir / "TOV.CTL/_SYSTEM.DBF"), dir / "tov.ctl/_system.dbf");
  EXPECT_EQ(resolvePath(dir / "Tov.Ctl"), dir / "tov.ctl");
}

TEST_F(PathLookupTest, RelativePathsResolveInTheCurrentDirectory) {
  CurrentDirectory inside(dir.path());
  EXPECT_EQ(resolvePath("NET.TOV"), "net.tov");
  EXPECT_EQ(resolvePath("TOV.CTL/_SYSTEM.DBF"), "tov.ctl/_system.dbf");
  EXPECT_EQ(resolvePath("./TOV.CTL/../NET.TOV"), "./tov.ctl/../net.tov");
  EXPECT_TRUE(pathExists("tov.ctl/_SYSTEM.dbf"));
}

TEST_F(PathLookupTest, NamesThatDoNotExistAreKeptAsGiven) {
  EXPECT_EQ(resolvePath(dir / "TOV.CTL/_TMPSYS.DBF"), dir / "tov.ctl/_TMPSYS.DBF");
  EXPECT_EQ(resolvePath(dir / "NEWSYS/AREAS.DBF"), dir / "NEWSYS/AREAS.DBF");
  // Below a name that does not exist nothing is looked up, even a name that would match.
  EXPECT_EQ(resolvePath(dir / "NEWSYS/../NET.TOV"), dir / "NEWSYS/../NET.TOV");
}

TEST_F(PathLookupTest, ExactMatchIsPreferredAndAmongOthersTheSmallestName) {
  writeFile(dir / "NET.TOV", "upper");
  writeFile(dir / "Net.Tov", "mixed");
  EXPECT_EQ(resolvePath(dir / "NET.TOV"), dir / "NET.TOV");
  EXPECT_EQ(resolvePath(dir / "net.tov"), dir / "net.tov");
  EXPECT_EQ(resolvePath(dir / "nET.tov"), dir / "NET.TOV");
}

TEST_F(PathLookupTest, BackslashIsASeparatorAndSeparatorsCollapse) {
  EXPECT_EQ(resolvePath(dir.path() + "\\TOV.CTL\\_SYSTEM.DBF"), dir / "tov.ctl/_system.dbf");
  EXPECT_EQ(resolvePath(dir.path() + "//TOV.CTL///_SYSTEM.DBF"), dir / "tov.ctl/_system.dbf");
  EXPECT_EQ(resolvePath(dir / "TOV.CTL/"), dir / "tov.ctl/");
  EXPECT_EQ(resolvePath(""), "");
}

TEST_F(PathLookupTest, PathExistsForFilesAndDirectoriesInAnyCase) {
  EXPECT_TRUE(pathExists(dir / "NET.TOV"));
  EXPECT_TRUE(pathExists(dir / "net.tov"));
  EXPECT_TRUE(pathExists(dir / "TOV.CTL"));
  EXPECT_TRUE(pathExists(dir / "tov.ctl/"));
  EXPECT_TRUE(pathExists(dir / "tov.ctl/_System.Dbf"));
  EXPECT_FALSE(pathExists(dir / "ERROR.LOG"));
  EXPECT_FALSE(pathExists(dir / "NET.TOV/INSIDE"));
  // A name with a slash after it is a directory's.
  EXPECT_FALSE(pathExists(dir / "net.tov/"));
  EXPECT_FALSE(pathExists(""));
}

// The lookup hands back the status of the entry it found, in whatever case, so that its
// callers need not ask for it again.
TEST_F(PathLookupTest, LookUpGivesTheStatusOfTheEntryFound) {
  struct Case {
    const char* path;
    const char* onDisk;
    bool exists;
    bool directory;
    off_t size;  // of a file
  };
  const Case cases[] = {
      {"net.tov", "net.tov", true, false, 6},
      {"NET.TOV", "net.tov", true, false, 6},
      {"TOV.CTL", "tov.ctl", true, true, 0},
      {"Tov.Ctl/_SYSTEM.DBF", "tov.ctl/_system.dbf", true, false, 5},
      {"TOV.CTL/_TMPSYS.DBF", "tov.ctl/_TMPSYS.DBF", false, false, 0},
      {"NEWSYS/AREAS.DBF", "NEWSYS/AREAS.DBF", false, false, 0},
  };
  for (const Case& c : cases) {
    const PathEntry entry = lookUpPath(dir / c.path);
    EXPECT_EQ(entry.path, dir / c.onDisk) << c.path;
    EXPECT_EQ(entry.exists, c.exists) << c.path;
    if (!c.exists) continue;
    EXPECT_EQ(S_ISDIR(entry.status.st_mode), c.directory) << c.path;
    if (!c.directory) {
      EXPECT_EQ(entry.status.st_size, c.size) << c.path;
    }
  }
  EXPECT_FALSE(lookUpPath("").exists);
}

// Symbolic links are names like any other: a link found in another case is followed below
// it, a link to a directory is searched as that directory, and one that leads nowhere is
// found but does not exist.
TEST_F(PathLookupTest, LinksAreFoundAsNamesAndFollowedBelowThem) {
  std::filesystem::create_directory_symlink(dir / "tov.ctl", dir / "ctl.lnk");
  std::filesystem::create_symlink(dir / "net.tov", dir / "pkt.lnk");
  std::filesystem::create_symlink(dir / "gone", dir / "dangling.lnk");
  // exists: what the name leads to is there; entry: the name itself is (lookUpPath, which
  // does not follow a link at the end).
  struct Case {
    const char* path;
    const char* onDisk;
    bool exists;
    bool entry;
  };
  const Case cases[] = {
      {"ctl.lnk/_system.dbf", "ctl.lnk/_system.dbf", true, true},
      {"ctl.lnk/_SYSTEM.DBF", "ctl.lnk/_system.dbf", true, true},
      {"CTL.LNK/_SYSTEM.DBF", "ctl.lnk/_system.dbf", true, true},
      {"ctl.lnk/NEW.DBF", "ctl.lnk/NEW.DBF", false, false},
      {"CTL.LNK", "ctl.lnk", true, true},
      {"PKT.LNK", "pkt.lnk", true, true},
      {"pkt.lnk/INSIDE", "pkt.lnk/INSIDE", false, false},
      {"dangling.lnk", "dangling.lnk", false, true},
      {"DANGLING.LNK", "dangling.lnk", false, true},
      {"dangling.lnk/INSIDE", "dangling.lnk/INSIDE", false, false},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      EXPECT_EQ(resolvePath(dir / c.path), dir / c.onDisk) << c.path << ", round " << round;
      EXPECT_EQ(resolveNewPath(dir / c.path), dir / c.onDisk) << c.path << ", round " << round;
      EXPECT_EQ(pathExists(dir / c.path), c.exists) << c.path << ", round " << round;
      const PathEntry entry = lookUpPath(dir / c.path);
      EXPECT_EQ(entry.path, dir / c.onDisk) << c.path << ", round " << round;
      EXPECT_EQ(entry.exists, c.entry) << c.path << ", round " << round;
    }
  }
  EXPECT_TRUE(S_ISLNK(lookUpPath(dir / "PKT.LNK").status.st_mode));
  EXPECT_TRUE(S_ISLNK(lookUpPath(dir / "dangling.lnk").status.st_mode));
}

// The lookup keeps what it read of a directory; every change made after that, by this
// program or another, shows in the next answer.
TEST_F(PathLookupTest, KeptDirectoryFollowsCreatesRemovesAndRenames) {
  EXPECT_EQ(resolvePath(dir / "NEW.DBF"), dir / "NEW.DBF");
  writeFile(dir / "new.dbf", "table");
  EXPECT_EQ(resolvePath(dir / "NEW.DBF"), dir / "new.dbf");
  std::filesystem::rename(dir / "new.dbf", dir / "other.dbf");
  EXPECT_EQ(resolvePath(dir / "NEW.DBF"), dir / "NEW.DBF");
  EXPECT_EQ(resolvePath(dir / "OTHER.DBF"), dir / "other.dbf");
  std::filesystem::remove(dir / "other.dbf");
  EXPECT_FALSE(pathExists(dir / "OTHER.DBF"));

  // The tie rule holds for names that arrive and leave after the directory was read.
  writeFile(dir / "Net.Tov", "mixed");
  writeFile(dir / "NET.TOV", "upper");
  EXPECT_EQ(resolvePath(dir / "nET.tov"), dir / "NET.TOV");
  std::filesystem::remove(dir / "NET.TOV");
  std::filesystem::remove(dir / "net.tov");
  EXPECT_EQ(resolvePath(dir / "nET.tov"), dir / "Net.Tov");
}

TEST_F(PathLookupTest, KeptDirectoryReplacedByAnotherOfTheSameName) {
  EXPECT_EQ(resolvePath(dir / "TOV.CTL/_SYSTEM.DBF"), dir / "tov.ctl/_system.dbf");
  std::filesystem::remove_all(dir / "tov.ctl");
  std::filesystem::create_directory(dir / "tov.ctl");
  writeFile(dir / "tov.ctl/_System.Dbf", "table");
  EXPECT_EQ(resolvePath(dir / "TOV.CTL/_SYSTEM.DBF"), dir / "tov.ctl/_System.Dbf");
}

// A forked child keeps lookups of its own; what it creates, the parent finds.
TEST_F(PathLookupTest, ForkedChildAndParentEachSeeTheOthersChanges) {
  EXPECT_EQ(resolvePath(dir / "CHILD.DBF"), dir / "CHILD.DBF");
  const pid_t child = ::fork();
  if (child == 0) {
    const bool before = resolvePath(dir / "CHILD.DBF") == dir / "CHILD.DBF";
    writeFile(dir / "Child.Dbf", "table");
    const bool after = resolvePath(dir / "CHILD.DBF") == dir / "Child.Dbf";
    ::_exit(before && after ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(resolvePath(dir / "CHILD.DBF"), dir / "Child.Dbf");
}

TEST_F(PathLookupTest, UnchangedOrNotifiedDirectoryIsNotReadAgain) {
  DirectoryCache& cache = DirectoryCache::instance();
  EXPECT_EQ(resolvePath(dir / "TABLE0.DBF"), dir / "TABLE0.DBF");
  const auto readsAfterFirst = cache.directoryReads();
  for (int i = 1; i <= 50; ++i) {
    const std::string name = "TABLE" + std::to_string(i) + ".DBF";
    EXPECT_EQ(resolvePath(dir / name), dir / name);
    writeFile(dir / name, "table");
    EXPECT_EQ(resolvePath(dir / ("table" + std::to_string(i) + ".dbf")), dir / name);
  }
  EXPECT_EQ(cache.directoryReads(), readsAfterFirst);
}

// A search of a directory's names answers from its kept listing: in byte order, without "."
// and "..", and with every change made since, by this program or another.
TEST_F(PathLookupTest, NamesOfAKeptDirectoryFollowItsChanges) {
  DirectoryCache& cache = DirectoryCache::instance();
  const auto tables = [](const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".dbf") == 0;
  };
  const auto all = [](const std::string&) { return true; };
  EXPECT_EQ(cache.namesMatching(dir / "tov.ctl", all), std::vector<std::string>{"_system.dbf"});
  const auto readsAfterFirst = cache.directoryReads();
  writeFile(dir / "tov.ctl/b.dbf", "");
  writeFile(dir / "tov.ctl/B.dbf", "");
  writeFile(dir / "tov.ctl/a.dbf", "");
  writeFile(dir / "tov.ctl/notes.txt", "");
  EXPECT_EQ(cache.namesMatching(dir / "tov.ctl", tables),
            (std::vector<std::string>{"B.dbf", "_system.dbf", "a.dbf", "b.dbf"}));
  std::filesystem::rename(dir / "tov.ctl/b.dbf", dir / "tov.ctl/c.txt");
  std::filesystem::remove(dir / "tov.ctl/_system.dbf");
  EXPECT_EQ(cache.namesMatching(dir / "tov.ctl", tables),
            (std::vector<std::string>{"B.dbf", "a.dbf"}));
  EXPECT_EQ(cache.directoryReads(), readsAfterFirst);

  // Names that come and go are not kept once gone, so the search does not grow slower.
  const std::size_t keptBefore = cache.keptNames();
  for (int i = 0; i < 100; ++i) {
    const std::string name = "tov.ctl/SYS" + std::to_string(i) + ".TOV";
    writeFile(dir / name, "");
    EXPECT_EQ(cache.namesMatching(dir / "tov.ctl", all).size(), 5u);
    std::filesystem::remove(dir / name);
  }
  EXPECT_EQ(cache.keptNames(), keptBefore);

  CurrentDirectory inside(dir.path() + "/tov.ctl");
  EXPECT_EQ(cache.namesMatching("", all),
            (std::vector<std::string>{"B.dbf", "a.dbf", "c.txt", "notes.txt"}));
  EXPECT_TRUE(cache.namesMatching(dir / "missing", all).empty());
  EXPECT_TRUE(cache.namesMatching(dir / "net.tov", all).empty());
}

// A name about to be created is found from its directory's listing once that is kept: the
// answers stay resolvePath's, whether the listing is kept yet or not.
TEST_F(PathLookupTest, NewPathAnswersAsResolvePathBeforeAndAfterItsDirectoryIsKept) {
  std::filesystem::create_directory(dir / "tov.ctl/Sub");
  CurrentDirectory inside(dir.path());
  const char* const paths[] = {"NET.TOV",
                               "net.tov",
                               "TOV.CTL/_SYSTEM.DBF",
                               "tov.ctl/_SYSTEM.DBF",
                               "tov.ctl/_system.dbf",
                               "tov.ctl/NEW.DBF",
                               "tov.ctl/sub/NEW.DBF",
                               "tov.ctl/Sub/new.dbf",
                               "NEWSYS/AREAS.DBF",
                               "NEWSYS/../NET.TOV",
                               "tov.ctl/../NET.TOV",
                               "./TOV.CTL/../NET.TOV",
                               "tov.ctl/",
                               "tov.ctl/sub/",
                               "TOV.CTL\\_SYSTEM.DBF",
                               "tov.ctl//_SYSTEM.DBF",
                               "net.tov/INSIDE",
                               ".",
                               "..",
                               "tov.ctl/.",
                               ""};
  for (int round = 0; round < 2; ++round) {
    for (const char* path : paths) {
      EXPECT_EQ(resolveNewPath(path), resolvePath(path)) << path << ", round " << round;
      const std::string absolute = dir / path;
      EXPECT_EQ(resolveNewPath(absolute), resolvePath(absolute)) << absolute;
    }
  }
}

// The first question about a directory reads it; that answer keeps the lookup's rule: the
// exact name when it is there, else the smallest of its case variants.
TEST_F(PathLookupTest, NewPathFirstAskedInADirectoryPrefersTheExactName) {
  std::filesystem::create_directory(dir / "fresh");
  writeFile(dir / "fresh/B.DBF", "upper");
  writeFile(dir / "fresh/b.dbf", "lower");
  EXPECT_EQ(resolveNewPath(dir / "fresh/b.dbf"), dir / "fresh/b.dbf");
  EXPECT_EQ(resolveNewPath(dir / "fresh/b.Dbf"), dir / "fresh/B.DBF");
  std::filesystem::create_directory(dir / "other");
  writeFile(dir / "other/c.dbf", "");
  writeFile(dir / "other/C.DBF", "");
  EXPECT_EQ(resolveNewPath(dir / "other/c.DBF"), dir / "other/C.DBF");
  EXPECT_EQ(resolveNewPath(dir / "other/c.dbf"), dir / "other/c.dbf");
}

// Once a directory is kept, a new name is answered from its listing, which must follow
// every change made behind the program's back, by this process or another.
TEST_F(PathLookupTest, NewPathInAKeptDirectorySeesChangesMadeBehindItsBack) {
  DirectoryCache& cache = DirectoryCache::instance();
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L1.DBF"), dir / "tov.ctl/L1.DBF");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L1.DBF"), dir / "tov.ctl/L1.DBF");
  const auto readsWhenKept = cache.directoryReads();

  writeFile(dir / "tov.ctl/l1.dbf", "made behind its back");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L1.DBF"), dir / "tov.ctl/l1.dbf");
  writeFile(dir / "tov.ctl/L1.DBF", "the exact name beside it");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L1.DBF"), dir / "tov.ctl/L1.DBF");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/l1.Dbf"), dir / "tov.ctl/L1.DBF");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/l1.dbf"), dir / "tov.ctl/l1.dbf") << "the exact name";
  std::filesystem::remove(dir / "tov.ctl/L1.DBF");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L1.DBF"), dir / "tov.ctl/l1.dbf");
  std::filesystem::rename(dir / "tov.ctl/l1.dbf", dir / "tov.ctl/l2.dbf");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L1.DBF"), dir / "tov.ctl/L1.DBF");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L2.DBF"), dir / "tov.ctl/l2.dbf");

  const pid_t child = ::fork();
  if (child == 0) {
    writeFile(dir / "tov.ctl/Other.Dbf", "made by another process");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/OTHER.DBF"), dir / "tov.ctl/Other.Dbf");
  EXPECT_EQ(cache.directoryReads(), readsWhenKept) << "every answer came from the listing";

  // The directory replaced by another of its name is another listing.
  std::filesystem::remove_all(dir / "tov.ctl");
  std::filesystem::create_directory(dir / "tov.ctl");
  EXPECT_EQ(resolveNewPath(dir / "tov.ctl/L2.DBF"), dir / "tov.ctl/L2.DBF");
  writeFile(dir / "tov.ctl/l2.DBF", "table");
  EXPECT_EQ(resolveNewPath(dir / "TOV.CTL/L2.DBF"), dir / "tov.ctl/l2.DBF");
}

namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.pattern << " " << c.name; }

class WildcardMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatch, Matches) {
  EXPECT_EQ(wildcardMatch(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " against " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    PathLookupTest, WildcardMatch,
    testing::Values(MatchCase{"*.TOV", "net.tov", true}, MatchCase{"*.TOV", "NET.TOV", true},
                    MatchCase{"*.TOV", "net.tovx", false}, MatchCase{"*.TOV", "nettov", false},
                    MatchCase{"*.REQ", "a.b.req", true}, MatchCase{"ERROR.LOG", "error.log", true},
                    MatchCase{"ERROR.LOG", "error.lo", false},
                    MatchCase{"?ET.TOV", "net.tov", true}, MatchCase{"?.TOV", "net.tov", false},
                    MatchCase{"N*T.T?V", "net.tov", true}, MatchCase{"a*b*c", "aXbYc", true},
                    MatchCase{"a*b*c", "aXbY", false}, MatchCase{"*a", "banana", true},
                    MatchCase{"*", "", true}, MatchCase{"", "", true}, MatchCase{"", "a", false},
                    MatchCase{"**", "x", true},
                    // DOS took a name without a dot as one with an empty extension.
                    MatchCase{"*.*", "README", true}, MatchCase{"READ*.*", "readme", true},
                    MatchCase{"*.*", "a.b", true}, MatchCase{"X*.*", "README", false}),
    [](const auto& info) {
      return joinedName({textName(info.param.pattern), textName(info.param.name)});
    });

}  // namespace
