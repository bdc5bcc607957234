// Tests of the import's progress field: the percentage of the index read so far, shown
// once per new value, standing still over disk records and empty entries.
#include <gtest/gtest.h>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/PacketImporter.h"
#include "kit/UIW_STRING.h"
#include "support/OsCalls.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/app/PacketBuilder.h"

namespace {

// A progress field that keeps every text it was given; it is shown on no display.
class RecordingString : public UIW_STRING {
 public:
  RecordingString() : UIW_STRING(0, 0, 10, "", 10) {}
  void DataSet(const char* newText, int maxLength = -1) override {
    if (newText) shown.emplace_back(newText);
    UIW_STRING::DataSet(newText, maxLength);
  }
  std::vector<std::string> shown;
};

class PacketImporterProgressTest : public AppTestDirectory {
 protected:
  void SetUp() override {
    AppTestDirectory::SetUp();
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
    systemTable.close();
  }

  void import(UIW_STRING* progress) {
    osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1);
    importSystemName = "NET";
    {
      PacketImporter importer(progress);
      importer.run();
    }
    importSystemName.clear();
  }

  static PacketBuilder::FileLine line() {
    PacketBuilder::FileLine text;
    text.entryType = 0;
    text.desc = "line";
    return text;
  }
};

TEST_F(PacketImporterProgressTest, ShowsEachNewPercentageOfTheIndexOnce) {
  PacketBuilder builder;
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}, {"DISK2", 'E', 'Y', 'N'}});
  builder.fileList("LIST0001", std::vector<PacketBuilder::FileLine>(400, line()));
  builder.fileList("EMPTY001", {});
  ASSERT_EQ(builder.indexSize(), 825u);
  builder.write("NET.TOV");
  RecordingString progress;
  import(&progress);

  ASSERT_FALSE(progress.shown.empty());
  // Both disk records stand at byte 3 of 825: 0, shown once.
  EXPECT_EQ(progress.shown.front(), "0");
  EXPECT_EQ(progress.shown[1], "1") << "the first file line ends at byte 16";
  // The last line ends at byte 814; the empty entry after it shows nothing.
  EXPECT_EQ(progress.shown.back(), "98");
  for (std::size_t i = 1; i < progress.shown.size(); ++i) {
    EXPECT_LT(std::stoi(progress.shown[i - 1]), std::stoi(progress.shown[i]))
        << "each text is shown once";
  }
  EXPECT_EQ(progress.shown.size(), 99u) << "every value from 0 to 98";
  EXPECT_EQ(progress.DataGet(), "98");
}

TEST_F(PacketImporterProgressTest, ReachesAHundredWithTheLastRecord) {
  PacketBuilder builder;
  builder.fileList("LIST0001", std::vector<PacketBuilder::FileLine>(3, line()));
  builder.write("NET.TOV");
  RecordingString progress;
  import(&progress);
  // 17 bytes of index: records end at 13, 15 and 17.
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"76", "88", "100"}));
}

TEST_F(PacketImporterProgressTest, EntriesWithoutRecordsLeaveTheFieldAlone) {
  PacketBuilder builder;
  builder.diskNames({});
  builder.fileList("EMPTY001", {});
  builder.write("NET.TOV");
  RecordingString progress;
  progress.UIW_STRING::DataSet("idle");
  import(&progress);
  EXPECT_TRUE(progress.shown.empty());
  EXPECT_EQ(progress.DataGet(), "idle");
}

}  // namespace
