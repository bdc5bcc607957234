// Tests of the control directory and its tables: the first start, later starts that leave
// the tables alone, the default colour record, the removal of an interrupted import's work
// files, and the colour-name lookup.
#include "app/ControlFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/Database.h"
#include "support/TextError.h"
#include "tests/app/AppTestDirectory.h"

namespace {

// Fixture that runs the control-file set-up on two tables of its own and then looks at what is
// left on disk and in memory. Each call to prepare() stands for one program start, and the two
// Database members carry their state from one call to the next. A start leaves the systems table
// open and the settings table closed, so tests close or open them to suit before they read files,
// rename them or use fields.
class ControlFilesTest : public AppTestDirectory {
 protected:
  Database systemTable{SYSTEM_TABLE_NAME, Database::defaultSettings()};
  Database settingsTable{SETTINGS_TABLE_NAME, Database::defaultSettings()};

  void prepare() {
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
  }

  // Both tables are closed before the base class tears down. A test may have closed them already,
  // so this relies on a second close doing no harm.
  void TearDown() override {
    systemTable.close();
    settingsTable.close();
    AppTestDirectory::TearDown();
  }
};

// The order matters: it is the expected field order of the table, and the expected colours are
// matched to it by index, foreground names at even positions and background names at odd ones.
const std::vector<std::string> colourFields = {
    "DEFAULTFG", "DEFAULTBG", "FNUMFG",    "FNUMBG",    "FNAMEFG",   "FNAMEBG",
    "FSIZEFG",   "FSIZEBG",   "FDATEFG",   "FDATEBG",   "FDESCFG",   "FDESCBG",
    "AREANUMFG", "AREANUMBG", "NUMFG",     "NUMBG",     "FARDESCFG", "FARDESCBG",
    "PROMPTFG",  "PROMPTBG",  "HPROMPTFG", "HPROMPTBG", "SEARCHFG",  "SEARCHBG"};

// The text must not be longer than the width, because the unsigned subtraction would wrap round.
// "BLACK" in width 11 gets six blanks, "BRT MAGENTA" none.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST_F(ControlFilesTest, FirstStartMakesTheDirectoryAndBothTables) {
  prepare();

  EXPECT_TRUE(std::filesystem::is_directory("TOV.CTL"));
  EXPECT_EQ(settingsTable.data, nullptr) << "the settings table is closed again";
  ASSERT_NE(systemTable.data, nullptr) << "the systems table stays open";
  EXPECT_EQ(d4recCount(systemTable.data), 0);
  systemTable.close();

  EXPECT_EQ(structure(SYSTEM_TABLE_NAME),
            (std::vector<std::string>{"SYSTEM C 8", "DESC C 45", "PKNUM N 5", "MPC N 5", "BPS N 6",
                                      "BPD N 10"}));

  std::vector<std::string> expectedStructure;
  for (const std::string& name : colourFields) expectedStructure.push_back(name + " C 11");
  EXPECT_EQ(structure(SETTINGS_TABLE_NAME), expectedStructure);

  const auto rows = readTable(SETTINGS_TABLE_NAME, colourFields);
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<std::string> colours = {
      "BRT WHITE",   "BLACK", "BRT WHITE", "BLACK", "YELLOW", "BLACK", "MAGENTA",  "BLACK",
      "BLUE",        "BLACK", "CYAN",      "BLACK", "GREEN",  "BLACK", "YELLOW",   "BLACK",
      "BRT MAGENTA", "BLACK", "WHITE",     "BLACK", "YELLOW", "BLACK", "BRT CYAN", "BLACK"};
  for (std::size_t i = 0; i < colours.size(); ++i)
    EXPECT_EQ(rows[0][i], padded(colours[i], 11)) << colourFields[i];
}

TEST_F(ControlFilesTest, LaterStartKeepsBothTablesAsTheyAre) {
  prepare();
  // A systems table with two records, and a settings table with a second record.
  for (const char* name : {"NET", "BBS"}) {
    // Blanking the new record before the name is assigned leaves the other fields blank instead of
    // holding old buffer contents.
    d4appendStart(systemTable.data, 0);
    d4blank(systemTable.data);
    systemTable.field("SYSTEM").assign(name);
    d4append(systemTable.data);
  }
  systemTable.close();
  settingsTable.open();
  // Only the number of settings records is checked later, so the other fields of this one do not
  // matter.
  d4appendStart(settingsTable.data, 0);
  settingsTable.field("DEFAULTFG").assign("RED");
  d4append(settingsTable.data);
  settingsTable.close();

  prepare();

  ASSERT_NE(systemTable.data, nullptr);
  EXPECT_EQ(d4recNo(systemTable.data), 1) << "open on the first record";
  std::string name;
  systemTable.field("SYSTEM").getText(name, DataField::STRIP_BOTH);
  EXPECT_EQ(name, "NET");
  systemTable.close();
  EXPECT_EQ(readTable(SYSTEM_TABLE_NAME, {"SYSTEM"}),
            (std::vector<std::vector<std::string>>{{"NET     "}, {"BBS     "}}));
  EXPECT_EQ(settingsTable.data, nullptr);
  EXPECT_EQ(recordCount(SETTINGS_TABLE_NAME), 2);
}

TEST_F(ControlFilesTest, AnEmptyOrForeignSettingsTableIsUsedUnchanged) {
  std::filesystem::create_directory("TOV.CTL");
  // One unrelated field and no records: the start must add neither the colour fields nor the
  // default record.
  settingsTable.addField("OTHER", 'C', 4, 0);
  settingsTable.create();
  settingsTable.close();

  prepare();

  EXPECT_EQ(structure(SETTINGS_TABLE_NAME), (std::vector<std::string>{"OTHER C 4"}));
  EXPECT_EQ(recordCount(SETTINGS_TABLE_NAME), 0);
}

TEST_F(ControlFilesTest, TablesAreFoundWithoutRegardToCase) {
  prepare();
  systemTable.close();
  // The directory is renamed first, so the table's rename has to use the new directory name.
  std::filesystem::rename("TOV.CTL", "tov.ctl");
  std::filesystem::rename("tov.ctl/_SYSTEM.DBF", "tov.ctl/_system.dbf");

  prepare();

  EXPECT_FALSE(exists("TOV.CTL/_SYSTEM.DBF"));
  EXPECT_FALSE(exists("TOV.CTL")) << "no second control directory";
  ASSERT_NE(systemTable.data, nullptr);
}

TEST_F(ControlFilesTest, WorkFilesOfAnInterruptedImportAreRemovedAndNothingElse) {
  prepare();
  systemTable.close();
  const std::vector<std::string> stale = {"TOV.$$$", "TOV.CTL/_TMPSYS.DBF",
                                          "TOV.CTL/._TMPSYS.DBF.copy-x1Y2z3",
                                          "TOV.CTL/._tmpsys.dbf.copy-AAAAAA"};
  // Near misses of the stale names: a longer name, another extension, and a dot file without the
  // copy pattern.
  const std::vector<std::string> kept = {"tov.$$$.txt", "TOV.CTL/_TMPSYS.BAK", "TOV.CTL/.other",
                                         "NET.TOV"};
  for (const std::string& name : stale) std::ofstream(name) << "left by a cut-off run";
  for (const std::string& name : kept) std::ofstream(name) << "the user's";
  // After this rename the loop's check of the upper-case name would hold anyway, so the lower-case
  // name gets a check of its own.
  std::filesystem::rename("TOV.$$$", "tov.$$$");

  prepare();

  for (const std::string& name : stale) EXPECT_FALSE(exists(name)) << name;
  EXPECT_FALSE(exists("tov.$$$")) << "found without regard to case";
  for (const std::string& name : kept) EXPECT_EQ(readFile(name), "the user's") << name;
}

TEST_F(ControlFilesTest, AFileInPlaceOfTheDirectoryFailsTheFirstCreate) {
  std::ofstream("TOV.CTL") << "not a directory";
  try {
    prepare();
    FAIL() << "no exception";
  } catch (const DatabaseError& error) {
    // The message names the settings table, which shows that it is created before the systems
    // table.
    EXPECT_STREQ(error.text, "TOV.CTL/_GSET.DBF cannot be created: Not a directory.");
  }
  EXPECT_FALSE(engineReports.empty()) << "the engine reports the failed create first";
}

TEST_F(ControlFilesTest, ColourNumberStripsBlanksAndComparesExactly) {
  prepare();
  // prepare() leaves this table closed, and its fields are needed below.
  settingsTable.open();
  ControlFiles files(&systemTable, &settingsTable, nullptr);
  struct Case {
    const char* stored;
    int number;
  };
  // Outer blanks go, but inner blanks and case count: " RED" gives 12, "BRT  RED" with two blanks
  // gives 0. An unknown name gives 0, the same as BLACK.
  const Case cases[] = {
      {" RED", 12},       {"RED", 12},  {"red", 0},      {"Red", 0},       {"BRT  RED", 0},
      {"BRT RED", 4},     {"BLACK", 0}, {"BRT BLUE", 1}, {"BRT GREEN", 2}, {"BRT CYAN", 3},
      {"BRT MAGENTA", 5}, {"BROWN", 6}, {"WHITE", 7},    {"GREY", 8},      {"BLUE", 9},
      {"GREEN", 10},      {"CYAN", 11}, {"MAGENTA", 13}, {"YELLOW", 14},   {"BRT WHITE", 15},
      {"GRAY", 0},        {"", 0},
  };
  for (const Case& c : cases) {
    settingsTable.field("FNAMEFG").assign(c.stored);
    EXPECT_EQ(files.colourNumber("FNAMEFG"), c.number) << '"' << c.stored << '"';
  }
  // The default record reads back as BRT WHITE, 15, and BRT MAGENTA, 5.
  files.firstSettings();
  EXPECT_EQ(files.colourNumber("DEFAULTFG"), 15);
  EXPECT_EQ(files.colourNumber("FARDESCFG"), 5);
}

}  // namespace
