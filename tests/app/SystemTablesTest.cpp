// Tests of the per-system table layout: the tables' paths, the file lists' bucket rule, the
// directories an import makes, the request queue's name, a table created from its fields,
// and the rule for names from a packet with both of its blank rules.
#include "app/SystemTables.h"

#include <gtest/gtest.h>

#include "tests/app/AppTestDirectory.h"

namespace {

TEST(SystemTablesTest, EveryTableLiesBelowItsSystemAndTheQueueBesideIt) {
  EXPECT_EQ(areaNamesPath("NET"), "NET/_ANAMES.DBF");
  EXPECT_EQ(diskNamesPath("NET"), "NET/_DNAMES.DBF");
  EXPECT_EQ(areaDirectoriesPath("NET", "UTIL"), "NET/AREAS/UTIL");
  EXPECT_EQ(fileListPath("NET", "UTILDOS3", '3'), "NET/DIRFILES/3/UTILDOS3");
  EXPECT_EQ(fileListPath("NET", "SHORT", '\0'), "NET/DIRFILES/SHORT");
  EXPECT_EQ(requestQueueName("  NET  "), "NET.REQ");
  EXPECT_EQ(requestQueueName("NET"), "NET.REQ");
}

TEST(SystemTablesTest, AFileListsBucketIsTheEighthByteOfItsName) {
  EXPECT_EQ(fileListBucket("UTILDOS3"), '3');
  EXPECT_EQ(fileListBucket(std::string("SHORT\0\0\0", 8)), '\0');
  EXPECT_EQ(fileListBucket(std::string("AB\0\0\0\0\0X", 8)), 'X');
  EXPECT_EQ(fileListBucket("UTILDOS"), '\0') << "a shorter name has no eighth byte";
}

TEST(SystemTablesTest, AnImportMakesTheSystemsDirectoriesOuterFirst) {
  const std::vector<std::string> expected = {"NET",
                                             "NET/AREAS",
                                             "NET/DIRFILES",
                                             "NET/DIRFILES/0",
                                             "NET/DIRFILES/1",
                                             "NET/DIRFILES/2",
                                             "NET/DIRFILES/3",
                                             "NET/DIRFILES/4",
                                             "NET/DIRFILES/5",
                                             "NET/DIRFILES/6",
                                             "NET/DIRFILES/7",
                                             "NET/DIRFILES/8",
                                             "NET/DIRFILES/9"};
  EXPECT_EQ(systemDirectories("NET"), expected);
}

class SystemTablesFileTest : public AppTestDirectory {};

TEST_F(SystemTablesFileTest, ATableIsCreatedWithItsFieldsInOrder) {
  Database queue("NET.REQ", Database::defaultSettings());
  createTable(queue, REQUEST_QUEUE_FIELDS);
  EXPECT_NE(queue.data, nullptr) << "left open";
  EXPECT_EQ(d4recCount(queue.data), 0);
  queue.close();
  EXPECT_EQ(structure("NET.REQ"),
            (std::vector<std::string>{"DOSNAME C 12", "SIZE N 4", "DISKNAME C 12", "AREA C 8",
                                      "DFILE C 8"}));
}

struct NameCase {
  std::string name;
  bool beforeBlank;  // safe when the part before the first blank is looked at (the import)
  bool whole;        // safe when the whole name is (the browse)
};

TEST(PacketNameTest, NamesThatWouldLeaveTheirDirectoryAreRefused) {
  const NameCase cases[] = {
      {"UTIL", true, true},
      {"FILES007", true, true},
      {"A.B", true, true},
      {"...", true, true},
      {"MY AREA", true, true},
      {"..x", true, true},
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"../x", false, false},
      {"a/b", false, false},
      {"/etc", false, false},
      {"a\\b", false, false},
      {"..\\x", false, false},
      {std::string("a\0b", 3), false, false},
      {"x /y", false, false},
      // The two rules differ only where a blank hides "", "." or "..".
      {" abc", false, true},
      {"   ", false, true},
      {".. x", false, true},
      {". x", false, true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(isSafePathComponent(c.name, NameBlanks::partBeforeFirst), c.beforeBlank)
        << '"' << c.name << '"';
    EXPECT_EQ(isSafePathComponent(c.name, NameBlanks::wholeName), c.whole) << '"' << c.name << '"';
  }
}

}  // namespace
