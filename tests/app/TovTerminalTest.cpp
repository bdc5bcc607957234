// The real tov binary in a real terminal: started with /t under tmux in an empty directory,
// it makes its control tables, says that no systems are defined, opens the exit window on
// Esc, and ends with the shell back when the exit window's Exit is chosen; a failed import's
// engine report is shown inside the display, and the terminal is clean after the end, a
// vt100 too; a resize to 132x50 shows a taller list; ZINC_LANG=de gives the kit's German
// texts from the i18n.dat built beside the program, past a damaged one in the directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/ControlFiles.h"
#include "app/ControlWindow.h"
#include "engine/d4all.h"
#include "support/Database.h"
#include "tests/app/PacketBuilder.h"
#include "tests/common/ScratchDirectory.h"
#include "tests/kit/terminal/TmuxSession.h"

namespace {

// The control tables as the first start leaves them, with systems SYS101 and on.
void makeSystems(const std::filesystem::path& directory, int count) {
  const tov::test::CurrentDirectory inside(directory);
  {
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
    for (int i = 1; i <= count; ++i) {
      d4appendStart(systemTable.data, 0);
      d4blank(systemTable.data);
      systemTable.field("SYSTEM").assign("SYS" + std::to_string(100 + i));
      systemTable.field("BPS").assign("2400");
      d4append(systemTable.data);
    }
    systemTable.close();
  }
}

int systemRows(const std::string& screen) {
  int rows = 0;
  for (std::size_t at = screen.find("SYS1"); at != std::string::npos;
       at = screen.find("SYS1", at + 1))
    ++rows;
  return rows;
}

class TovTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    program = std::string(TOV_RESOURCE_DIR) + "/tov";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    session = std::make_unique<TmuxSession>(std::string("tov-") + info->name(), 80, 25);
    ASSERT_TRUE(session->started()) << "tmux did not start";
  }
  void TearDown() override { session.reset(); }
  void start(const std::string& terminal = "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8") {
    session->run("cd " + shellQuote(directory.string()) + " && " + terminal +
                 " ZINC_PATH=" + shellQuote(TOV_RESOURCE_DIR) + " " + shellQuote(program) +
                 " /t; echo tov-ended-$?");
  }

  std::string program;
  const tov::test::ScratchDirectory scratch{"tov-terminal"};
  const std::filesystem::path directory{scratch.path()};
  std::unique_ptr<TmuxSession> session;
};

TEST_F(TovTerminalTest, FirstStartSaysNoSystemsAndTheExitWindowEndsTheProgram) {
  start();
  ASSERT_TRUE(session->waitForText("No systems defined; download and import"))
      << session->lastScreen();
  EXPECT_NE(session->lastScreen().find("a .TOV packet.  See docs for details."), std::string::npos);
  EXPECT_NE(session->lastScreen().find("TOV Initialization"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(directory / "TOV.CTL" / "_SYSTEM.DBF"));
  EXPECT_TRUE(std::filesystem::exists(directory / "TOV.CTL" / "_GSET.DBF"));

  session->keys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const std::string& screen) {
    return screen.find("No systems defined") == std::string::npos;
  })) << session->lastScreen();
  session->keys({"Escape"});
  ASSERT_TRUE(session->waitForText("Exit TOV")) << session->lastScreen();
  EXPECT_EQ(session->lastScreen().find("tov-ended-"), std::string::npos);

  session->keys({"Enter"});  // Exit, the exit window's first control
  EXPECT_TRUE(session->waitForText("tov-ended-0")) << session->lastScreen();
}

TEST_F(TovTerminalTest, CtrlCEndsTheProgramWithoutTheExitWindow) {
  start();
  ASSERT_TRUE(session->waitForText("No systems defined")) << session->lastScreen();
  session->keys({"C-c"});
  EXPECT_TRUE(session->waitForText("tov-ended-0")) << session->lastScreen();
  EXPECT_EQ(session->lastScreen().find("Exit TOV"), std::string::npos);
}

// A vt100 has no alternate screen: what the program drew stays unless it is cleared, and the
// shell's next lines would land on the window's border.
TEST_F(TovTerminalTest, PlainTerminalIsClearedAtExitWithTheShellAtTheBottom) {
  start("TERM=vt100 LANG=C LC_ALL=C");
  ASSERT_TRUE(session->waitForText("No systems defined")) << session->lastScreen();
  session->keys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const std::string& screen) {
    return screen.find("No systems defined") == std::string::npos;
  })) << session->lastScreen();
  session->keys({"C-c"});
  ASSERT_TRUE(session->waitForText("tov-ended-0")) << session->lastScreen();
  const std::string screen = session->lastScreen();
  EXPECT_EQ(screen.find("TOV v1.0"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("+---"), std::string::npos) << screen;
  // The shell goes on from the bottom rows, below nothing of the window.
  std::size_t ended = screen.find("tov-ended-0");
  int rowsBelow = 0;
  for (std::size_t at = screen.find('\n', ended); at != std::string::npos;
       at = screen.find('\n', at + 1))
    ++rowsBelow;
  EXPECT_LE(rowsBelow, 2) << screen;
}

TEST_F(TovTerminalTest, AFailedImportsEngineReportIsShownInsideTheDisplayAndLeavesNothingBehind) {
  // The file list names the bucket "X", which no import makes: the engine cannot create its
  // table and reports that before the failure ends the import.
  PacketBuilder packet;
  packet.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  packet.fileList("UTILDOSX", {});
  packet.write((directory / "BAD8.TOV").string());
  start();
  ASSERT_TRUE(session->waitForText("No systems defined")) << session->lastScreen();
  session->keys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const std::string& screen) {
    return screen.find("No systems defined") == std::string::npos;
  })) << session->lastScreen();
  session->keys({"M-i"});
  ASSERT_TRUE(session->waitForText("BAD8")) << session->lastScreen();
  session->keys({"Enter"});  // the packet's button
  session->keys({"M-i"});    // Import
  ASSERT_TRUE(session->waitForText("Error Number")) << session->lastScreen();
  const std::string report = session->lastScreen();
  // In a message window of the display: its lines stand between the window's sides, and the
  // program's main window is still on the screen around it.
  const std::size_t line = report.rfind('\n', report.find("Error Number")) + 1;
  const std::string reportLine = report.substr(line, report.find('\n', line) - line);
  EXPECT_NE(reportLine.find("\u2551"), std::string::npos) << report;
  EXPECT_NE(report.find("Press a key ..."), std::string::npos) << report;
  EXPECT_NE(report.find("Offline File Requests"), std::string::npos) << report;

  session->keys({"x"});  // any key answers, as on the console
  ASSERT_TRUE(session->waitForText("cannot be created")) << session->lastScreen();
  EXPECT_EQ(session->lastScreen().find("Error Number"), std::string::npos) << session->lastScreen();
  session->keys({"Enter"});
  // The failure ends TOV, or leaves it to be ended through the exit window; either way the
  // terminal must be clean afterwards.
  for (int tries = 0; tries < 4 && !session->waitForText("tov-ended-", std::chrono::seconds(3));
       ++tries)
    session->keys(
        {session->lastScreen().find("Exit TOV") != std::string::npos ? "Enter" : "Escape"});
  ASSERT_TRUE(session->waitForText("tov-ended-")) << session->lastScreen();
  const std::string after = session->lastScreen();
  EXPECT_EQ(after.find("Error Number"), std::string::npos) << after;
  EXPECT_EQ(after.find("Press a key"), std::string::npos) << after;
  EXPECT_EQ(after.find("Offline File Requests"), std::string::npos) << after;
}

TEST_F(TovTerminalTest, ResizeTo132x50ShowsATallerList) {
  makeSystems(directory, 100);
  start();
  ASSERT_TRUE(session->waitFor([](const std::string& screen) { return systemRows(screen) == 19; }))
      << session->lastScreen();
  session->resize(132, 50);
  ASSERT_TRUE(session->waitFor([](const std::string& screen) { return systemRows(screen) == 44; }))
      << session->lastScreen();
  // The window's frame follows: its title centred on 132 columns, its corner on the 50th row.
  const std::string screen = session->lastScreen();
  EXPECT_EQ(screen.find("\u2554"), 0u) << screen;
  EXPECT_NE(screen.find("TOV v1.0 - Offline File Requests"), std::string::npos);
  std::size_t lastRow = 0;
  for (int row = 0; row < 49; ++row) lastRow = screen.find('\n', lastRow) + 1;
  EXPECT_EQ(screen.compare(lastRow, 3, "\u255A"), 0) << screen;
  session->keys({"C-c"});
  EXPECT_TRUE(session->waitForText("tov-ended-0")) << session->lastScreen();
}

// The built i18n.dat lies beside the program; a damaged copy in the current directory is passed
// over with one line on standard error, which shows once the screen is given back.
TEST_F(TovTerminalTest, ZincLangDeGivesTheKitsGermanTextsPastADamagedFile) {
  std::ofstream(directory / "i18n.dat") << "TOVI18N damaged";
  start("TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ZINC_LANG=de");
  ASSERT_TRUE(session->waitForText("No systems defined")) << session->lastScreen();
  session->keys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const std::string& screen) {
    return screen.find("No systems defined") == std::string::npos;
  })) << session->lastScreen();
  session->keys({"M-c"});
  ASSERT_TRUE(session->waitForText("Queues - Clear all")) << session->lastScreen();
  const std::string box = session->lastScreen();
  EXPECT_NE(box.find("Ja"), std::string::npos) << box;
  EXPECT_NE(box.find("Nein"), std::string::npos) << box;
  EXPECT_EQ(box.find("Yes"), std::string::npos) << box;
  // The program's own text is not translated.
  EXPECT_NE(box.find("Do you want to delete the request"), std::string::npos) << box;
  session->keys({"M-n"});  // Nein, by its German hot key
  ASSERT_TRUE(session->waitFor([](const std::string& screen) {
    return screen.find("Queues - Clear all") == std::string::npos;
  })) << session->lastScreen();
  session->keys({"C-c"});
  ASSERT_TRUE(session->waitForText("tov-ended-0")) << session->lastScreen();
  EXPECT_NE(session->lastScreen().find("i18n.dat: not an I18N data file; "), std::string::npos)
      << session->lastScreen();
}

}  // namespace
