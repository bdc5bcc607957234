// The whole program on the headless display: from the first start in an empty directory
// through the import of a packet in the import window, the walk from system to file with
// Enter, marking files into the request queue, and the exit window.
#include <fstream>

#include "app/ControlWindow.h"
#include "app/ImportWindow.h"
#include "tests/app/PacketBuilder.h"
#include "tests/app/ProgramFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

PacketBuilder::FileLine fileLine(std::uint8_t type, const std::string& dosName,
                                 const std::string& desc, const std::string& size = "") {
  PacketBuilder::FileLine line;
  line.entryType = type;
  line.dosName = dosName;
  line.desc = desc;
  line.size = size;
  return line;
}

void writeNetPacket() {
  PacketBuilder builder;
  builder.packetNumber(0);
  builder.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}});
  builder.areaDirectories("UTIL", {{"DISK1", "\\UTIL\\DOS", "DOS tools", "UTILDOS3"}});
  builder.fileList("UTILDOS3", {fileLine(0, "", "Files for DOS"),
                                fileLine(1, "PKZ204G.EXE", "PKZip 2.04g", " 202"),
                                fileLine(2, "", "the zipper")});
  builder.write("NET.TOV");
}

class ProgramEndToEndTest : public ProgramFixture {
 protected:
  UI_WINDOW_OBJECT* front() { return app->windowManager->First(); }
  ControlWindow* control() { return dynamic_cast<ControlWindow*>(app->windowManager->mainWindow); }
};

TEST_F(ProgramEndToEndTest, ImportBrowseMarkAndExit) {
  writeNetPacket();
  then([&] {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "TOV Initialization");
    post(CONTROL_IMPORT);
  });
  then([&] {
    ASSERT_NE(dynamic_cast<ImportWindow*>(front()), nullptr);
    EXPECT_TRUE(screenShows("NET"));
    pressKey(KEY_ENTER);     // the packet's button
    pressKey('i', MOD_ALT);  // Import
  });
  then([&] {
    EXPECT_EQ(app->windowManager->windows.size(), 1u);  // import and progress windows closed
    EXPECT_FALSE(exists("NET.TOV"));
    EXPECT_FALSE(exists("ERROR.LOG"));
    EXPECT_TRUE(screenShows("NET"));
    pressKey(KEY_ENTER);
  });
  then([&] {
    EXPECT_EQ(control()->level, LEVEL_AREAS);
    EXPECT_TRUE(screenShows("Utilities"));
    pressKey(KEY_ENTER);
  });
  then([&] {
    EXPECT_TRUE(screenShows("DOS tools"));
    pressKey(KEY_ENTER);
  });
  then([&] {
    EXPECT_EQ(control()->level, LEVEL_FILES);
    EXPECT_TRUE(screenShows("Press <enter> to add file to request queue."));
    EXPECT_TRUE(screenShows("Files for DOS"));
    EXPECT_TRUE(screenShows("PKZ204G.EXE    202k  01/01/95  PKZip 2.04g"));
    pressKey(KEY_ENTER);  // a text line: nothing
  });
  then([&] {
    EXPECT_FALSE(exists("NET.REQ"));
    pressKey(KEY_DOWN_ARROW);
    pressKey(KEY_DOWN_ARROW);
    pressKey(KEY_ENTER);  // the description line marks the file above it
  });
  then([&] {
    EXPECT_TRUE(screenShows("PKZ204G.EXE added to request queue."));
    EXPECT_EQ(readTable("NET.REQ", {"DOSNAME", "SIZE", "DISKNAME", "AREA", "DFILE"}),
              (Rows{{"PKZ204G.EXE ", " 202", "DISK1       ", "UTIL    ", "UTILDOS3"}}));
    pressKey(KEY_UP_ARROW);
    pressKey(KEY_ENTER);  // the file itself: already queued
  });
  then([&] {
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "The file selected is already in the request queue.");
    EXPECT_EQ(recordCount("NET.REQ"), 1);
    post(CONTROL_PREVIOUS);
  });
  then([&] {
    // The list replaced: the status line shows its text of before the mark again.
    EXPECT_FALSE(screenShows("added to request queue."));
    EXPECT_EQ(control()->fileTable, nullptr);
    pressKey(KEY_ESCAPE);
  });
  then([&] {
    EXPECT_TRUE(screenShows("Exit TOV"));
    pressKey(KEY_ENTER);  // Exit
  });
  EXPECT_EQ(app->Main(), 0);
  EXPECT_EQ(idlesWithNothingToDo, 0);
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(ProgramEndToEndTest, ABrokenPacketWarnsOfTheLogAfterTheImport) {
  PacketBuilder builder;
  builder.format(9);
  builder.write("NET.TOV");
  then([&] { post(CONTROL_IMPORT); });
  then([&] {
    pressKey(KEY_ENTER);
    pressKey('i', MOD_ALT);
  });
  then([&] {
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, "Import Log");
    EXPECT_TRUE(exists("ERROR.LOG"));
    EXPECT_TRUE(exists("NET.TOV"));
    // No system was added: still no list.
    EXPECT_EQ(control()->browseTable, nullptr);
  });
  EXPECT_EQ(app->Main(), 0);
}

TEST_F(ProgramEndToEndTest, ClosingTheControlWindowAsksAndCtrlCEndsWithoutAsking) {
  then([&] { pressKey(KEY_ESCAPE); });
  then([&] {
    EXPECT_TRUE(screenShows("Exit TOV"));
    display->pushInterrupt();
  });
  EXPECT_EQ(app->Main(), 0);
  EXPECT_EQ(idlesWithNothingToDo, 0);
}

}  // namespace
