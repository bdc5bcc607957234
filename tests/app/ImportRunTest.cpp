// Tests of the import run around the packet importer: a clean import puts the new systems
// table in place and only then removes the packet and its log; a failed import leaves the
// systems table byte for byte as it was, the packet and an earlier log kept, and no work
// file or log of its own behind; links planted under the import's file names are never
// written through.
#include "app/ImportRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportLog.h"
#include "support/Database.h"
#include "support/TextError.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/app/PacketBuilder.h"
#include "tests/common/CaseNames.h"

using tov::test::joinedName;
using tov::test::textName;

namespace {

const char* const EARLIER_LOG = "01/02/95 10:00:00 OLD\n --> Unable to open packet!\n";

class ImportRunTest : public AppTestDirectory {
 protected:
  void SetUp() override {
    AppTestDirectory::SetUp();
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
  }

  void TearDown() override {
    systemTable.close();
    importSystemName.clear();
    AppTestDirectory::TearDown();
  }

  void addSystem(const std::string& name, long packetNumber) {
    d4appendStart(systemTable.data, 0);
    d4blank(systemTable.data);
    systemTable.field("SYSTEM").assign(name);
    systemTable.field("DESC").assign(name);
    systemTable.field("PKNUM").assignLong(packetNumber);
    d4append(systemTable.data);
    // Closed and opened again, so that the file on disk holds the record before the import.
    systemTable.close();
    systemTable.open();
  }

  bool import(const std::string& name) {
    importSystemName = name;
    EXPECT_EQ(makeSystemsWorkCopy(&systemTable), "");
    return runPacketImport(&systemTable, nullptr);
  }

  // A packet whose second table lies in a bucket directory that no import makes.
  static PacketBuilder badBucketPacket(std::uint16_t number) {
    PacketBuilder builder;
    builder.packetNumber(number);
    builder.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
    builder.fileList("BAD8BUCx", {});
    return builder;
  }

  Database systemTable{SYSTEM_TABLE_NAME, Database::defaultSettings()};
};

TEST_F(ImportRunTest, ACleanImportReplacesTheSystemsTableAndRemovesPacketLogAndWorkFiles) {
  PacketBuilder builder;
  builder.packetNumber(1).areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.write("NET.TOV");
  EXPECT_TRUE(import("NET"));
  EXPECT_TRUE(importSystemName.empty());
  EXPECT_EQ(readTable(SYSTEM_TABLE_NAME, {"SYSTEM", "PKNUM"}),
            (std::vector<std::vector<std::string>>{{"NET     ", "    1"}}));
  for (const char* gone : {"NET.TOV", "ERROR.LOG", "TOV.$$$", TMP_SYSTEM_TABLE_NAME})
    EXPECT_FALSE(exists(gone)) << gone;
  ASSERT_NE(systemTable.data, nullptr) << "the systems table is open again";
}

// The importer removes its index file as the DOS delete did, which keeps a read-only file;
// the run's end then still removes it, as it removes any work file.
TEST_F(ImportRunTest, AnIndexFileMadeReadOnlyIsRemovedWhenTheImportEnds) {
  PacketBuilder builder;
  builder.packetNumber(1).areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.write("NET.TOV");
  const mode_t before = ::umask(0222);
  const bool imported = import("NET");
  ::umask(before);
  EXPECT_TRUE(imported);
  EXPECT_EQ(readTable(SYSTEM_TABLE_NAME, {"SYSTEM", "PKNUM"}),
            (std::vector<std::vector<std::string>>{{"NET     ", "    1"}}));
  for (const char* gone : {"NET.TOV", "TOV.$$$", TMP_SYSTEM_TABLE_NAME})
    EXPECT_FALSE(exists(gone)) << gone;
}

TEST_F(ImportRunTest, WorkFilesLeftByAnInterruptedRunAreNeverUsed) {
  // A work copy holding a system the systems table does not know, and an index work file
  // of another packet.
  {
    Database ghost(TMP_SYSTEM_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&ghost, nullptr, nullptr);
    files.createSystemTable();
    d4appendStart(ghost.data, 0);
    ghost.field("SYSTEM").assign("GHOST");
    d4append(ghost.data);
    ghost.close();
  }
  std::ofstream("TOV.$$$") << std::string(3000, '\x04');
  std::ofstream("TOV.CTL/._TMPSYS.DBF.copy-q1w2e3") << "half a copy";
  PacketBuilder builder;
  builder.packetNumber(1).areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.write("NET.TOV");

  EXPECT_TRUE(import("NET"));
  EXPECT_EQ(readTable(SYSTEM_TABLE_NAME, {"SYSTEM"}),
            (std::vector<std::vector<std::string>>{{"NET     "}}));
  EXPECT_EQ(recordCount("NET/_ANAMES.DBF"), 1);
  EXPECT_FALSE(exists("ERROR.LOG"));
  EXPECT_FALSE(exists("TOV.CTL/._TMPSYS.DBF.copy-q1w2e3"));
}

TEST_F(ImportRunTest, AFailedImportLeavesTheSystemsTableAsItWasAndCleansUp) {
  struct Case {
    const char* system;
    bool earlierRecord;
    bool earlierLog;
  };
  const Case cases[] = {
      {"BAD1", false, false},  // a first import, no log
      {"BAD2", true, false},   // a later import, no log
      {"BAD3", false, true},   // a first import, an earlier log
      {"BAD4", true, true},    // a later import, an earlier log
  };
  for (const Case& c : cases) {
    const std::string system = c.system;
    SCOPED_TRACE(system);
    std::filesystem::remove("ERROR.LOG");
    if (c.earlierRecord) addSystem(system, 3);
    if (c.earlierLog) std::ofstream("ERROR.LOG") << EARLIER_LOG;
    badBucketPacket(c.earlierRecord ? 4 : 1).write(system + ".TOV");
    systemTable.close();
    const std::string before = readFile(SYSTEM_TABLE_NAME);
    systemTable.open();

    try {
      import(system);
      ADD_FAILURE() << "a table that cannot be created raises";
    } catch (const DatabaseError& error) {
      const std::string table = system + "/DIRFILES/x/BAD8BUCx.DBF cannot be created";
      EXPECT_EQ(std::string(error.text).rfind(table, 0), 0u) << error.text;
    }
    // The engine's failure code stands until cleared, as it does for the program's run.
    Database::defaultSettings()->errorCode = 0;
    systemTable.close();
    EXPECT_EQ(readFile(SYSTEM_TABLE_NAME), before) << "byte for byte";
    systemTable.open();
    EXPECT_TRUE(exists(system + ".TOV"));
    EXPECT_FALSE(exists("TOV.$$$"));
    EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
    if (c.earlierLog) {
      EXPECT_EQ(readFile("ERROR.LOG"), EARLIER_LOG);
    } else {
      EXPECT_FALSE(exists("ERROR.LOG")) << "the log this import created empty is removed";
    }
    importSystemName.clear();
  }
}

// ---- links planted under the names of the import's files ----

struct PlantedLink {
  const char* name;
  bool symbolic;
  bool refused;  // the import refuses rather than removing the link and going on
};

void PrintTo(const PlantedLink& l, std::ostream* out) {
  *out << l.name << (l.symbolic ? " symbolic" : " hard") << " link";
}

class PlantedLinkTest : public ImportRunTest, public ::testing::WithParamInterface<PlantedLink> {};

TEST_P(PlantedLinkTest, LeavesTheLinkedFileAsItWas) {
  const PlantedLink c = GetParam();
  const std::string victimText = "the user's own file\n";
  std::filesystem::create_directory("outside");
  std::ofstream("outside/victim.txt") << victimText;
  if (c.symbolic) {
    const bool inControlDirectory = std::string(c.name).find('/') != std::string::npos;
    std::filesystem::create_symlink(
        inControlDirectory ? "../outside/victim.txt" : "outside/victim.txt", c.name);
  } else {
    std::filesystem::create_hard_link("outside/victim.txt", c.name);
  }
  PacketBuilder builder;
  builder.packetNumber(1).areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.write("NET.TOV");

  if (c.refused) {
    EXPECT_NE(importLogRefusal().find("ERROR.LOG"), std::string::npos);
    EXPECT_THROW(import("NET"), TextError);
    EXPECT_TRUE(exists("NET.TOV"));
    EXPECT_TRUE(readTable(SYSTEM_TABLE_NAME, {"SYSTEM"}).empty());
  } else {
    EXPECT_TRUE(import("NET"));
    EXPECT_FALSE(exists("NET.TOV"));
    EXPECT_EQ(readTable(SYSTEM_TABLE_NAME, {"SYSTEM"}).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(c.name)))
        << "the link is gone";
  }
  EXPECT_EQ(readFile("outside/victim.txt"), victimText);
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLinkTest,
    ::testing::Values(PlantedLink{"TOV.$$$", true, false}, PlantedLink{"TOV.$$$", false, false},
                      PlantedLink{"ERROR.LOG", true, true}, PlantedLink{"ERROR.LOG", false, true},
                      PlantedLink{"TOV.CTL/_TMPSYS.DBF", true, false},
                      PlantedLink{"TOV.CTL/_TMPSYS.DBF", false, false},
                      PlantedLink{"TOV.CTL/._TMPSYS.DBF.copy-AbC123", true, false},
                      PlantedLink{"TOV.CTL/._TMPSYS.DBF.copy-AbC123", false, false}),
    [](const auto& info) {
      const PlantedLink& c = info.param;
      return joinedName({textName(c.name), c.symbolic ? "SymbolicLink" : "HardLink",
                         c.refused ? "Refused" : "Removed"});
    });

}  // namespace
