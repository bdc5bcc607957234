// Tests of the import window on the headless display: the packet buttons, choosing a
// packet, the refusals of Import (a conflict with the system shown below the top level, a
// packet that is not there, a name that is no system name, a work copy that cannot be
// made), a whole import through the
// window with the systems table replaced and both windows closed in order, and the last
// step of an import on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ControlWindow.h"
#include "app/ImportGlobals.h"
#include "app/ImportWindow.h"
#include "support/FileBuffer.h"
#include "support/OsCalls.h"
#include "support/TextError.h"
#include "tests/app/AppWindowFixture.h"
#include "tests/app/PacketBuilder.h"

namespace {

// The tests drive an import window that works on a real control window and its systems table,
// under the fixture's headless display. In each test that has packet files they are written before
// openWindow(), because the window's list is checked straight after it opens. IMPORT_RUN goes
// directly to the window, so queuedTypes() afterwards shows just what the import itself posted,
// and those events take effect only when a test fetches them or calls drain(). Results are read
// from the files on disk, the captured dialog text in boxScreen and the global importSystemName,
// which SetUp and TearDown clear so that no test sees another's name.
class ImportWindowTest : public AppWindowFixture {
 protected:
  // The fixture's display and managers have to stand before a control window is built. prepare()
  // must run before addSystem(), which works on systemTable.data at once.
  void SetUp() override {
    AppWindowFixture::SetUp();
    importSystemName.clear();
    control = std::make_unique<ControlWindow>();
    ControlFiles files(&control->systemTable, &control->settingsTable, nullptr);
    files.prepare();
  }

  // The control window goes first, so its tables are destroyed while what the fixture set up still
  // stands.
  void TearDown() override {
    control.reset();
    importSystemName.clear();
    AppWindowFixture::TearDown();
  }

  // Appends a systems record, leaving the table open on its first record.
  void addSystem(const std::string& name, long packetNumber) {
    // d4blank empties the record buffer after the append is started, so a field not assigned here
    // is blank instead of keeping bytes of the record read before. d4top then makes the first
    // record current, whatever number of systems was added.
    Database& table = control->systemTable;
    d4appendStart(table.data, 0);
    d4blank(table.data);
    table.field("SYSTEM").assign(name);
    table.field("DESC").assign(name);
    table.field("PKNUM").assignLong(packetNumber);
    d4append(table.data);
    d4top(table.data);
  }

  // The window manager owns the window once it is added, so a test closes it with EVENT_CLOSE and
  // never deletes it; the returned pointer is good only until then. Adding also puts it in front,
  // which the checks on windows()->First() rely on.
  ImportWindow* openWindow() {
    auto* window = new ImportWindow(control.get(), &control->systemTable);
    windows()->Add(window);
    return window;
  }

  static UIW_VT_LIST* packetList(ImportWindow* window) {
    return child<UIW_VT_LIST>(window, "PACKET_VT_LIST");
  }
  static UIW_STRING* packetString(ImportWindow* window) {
    return child<UIW_STRING>(window, "PACKET_STRING");
  }

  // Children of other types are passed over and the list's own order is kept, so the result can be
  // compared with the directory order.
  static std::vector<UIW_BUTTON*> buttons(UIW_VT_LIST* list) {
    std::vector<UIW_BUTTON*> found;
    for (UI_WINDOW_OBJECT* object : list->children) {
      if (auto* button = dynamic_cast<UIW_BUTTON*>(object)) found.push_back(button);
    }
    return found;
  }

  // The return value is checked to be IMPORT_RUN for refused imports as well as for complete ones,
  // so it says nothing about success. Callers have to look at files, names and queued events.
  void run(ImportWindow* window, const std::string& packet) {
    packetString(window)->DataSet(packet);
    EXPECT_EQ(window->Event(UI_EVENT(IMPORT_RUN, 0)), IMPORT_RUN);
  }

  // Returned by value, so a test can go on chaining before write(), for example format(9) for a
  // wrong header or fileList() for one more section.
  static PacketBuilder samplePacket() {
    PacketBuilder builder;
    builder.packetNumber(1).rates(2400, 60, 1000000);
    builder.areaNames({{"Files of NET", "AREA1", "ZIP", 'Y', 'N', 'N'}});
    return builder;
  }

  // Reads the table file by name and not through the control window's open table, so it shows what
  // really reached the disk. Names come back padded to the field's width of 8, as in "NET"
  // followed by five blanks.
  static std::vector<std::string> systemNames() {
    std::vector<std::string> names;
    for (const auto& row : readTable(SYSTEM_TABLE_NAME, {"SYSTEM"})) names.push_back(row[0]);
    return names;
  }

  std::unique_ptr<ControlWindow> control;
};

TEST_F(ImportWindowTest, ListsOnePacketButtonPerPacketFileInDirectoryOrder) {
  const std::vector<std::pair<std::string, std::string>> files = {{"net.tov", "NET"},
                                                                  {"A.B.TOV", "A"},
                                                                  {"Mixed&1.Tov", "MIXED&1"},
                                                                  {"LONGNAME9.TOV", "LONGNAME9"}};
  for (const auto& [name, label] : files) std::ofstream(name) << "x";
  std::ofstream("NOTES.TXT") << "x";
  std::filesystem::create_directory("DIR.TOV");

  // The order is the directory's, whatever it is; the window must neither sort nor skip.
  std::vector<std::string> expected;
  FileBuffer search;
  for (search.findFirst("*.TOV"); search.isValid(); search.findNext()) {
    // Names are matched exactly as the search returns them, so the expected labels follow the
    // search order. An entry that is not in the table, such as DIR.TOV, would add nothing here.
    for (const auto& [name, label] : files) {
      if (name == search.name()) expected.push_back(label);
    }
  }
  // Guards the comparison below: if the search missed one of the four files, the window could miss
  // it too and the lists would still agree.
  ASSERT_EQ(expected.size(), files.size());

  ImportWindow* window = openWindow();
  std::vector<std::string> labels;
  for (UIW_BUTTON* button : buttons(packetList(window))) {
    labels.push_back(button->Label());
    EXPECT_EQ(button->btFlags, BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE);
    EXPECT_EQ(button->value, IMPORT_PACKET_CHOSEN);
    EXPECT_EQ(button->Font(), FNT_FIXED_FONT);
  }
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(packetList(window)->Font(), FNT_FIXED_FONT);
  EXPECT_EQ(packetString(window)->Font(), FNT_FIXED_FONT);
}

TEST_F(ImportWindowTest, NoPacketFileGivesAnEmptyListAndImportLooksForDotTov) {
  ImportWindow* window = openWindow();
  EXPECT_TRUE(buttons(packetList(window)).empty());
  // A name set beforehand shows that the run really clears it; an empty one would pass even if
  // nothing touched it.
  importSystemName = "OLD";
  run(window, "");
  EXPECT_EQ(importSystemName, "");
  EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
  EXPECT_EQ(windows()->First(), window);
  EXPECT_TRUE(queuedTypes().empty());
}

TEST_F(ImportWindowTest, ChoosingAPacketPutsItsLabelInThePacketField) {
  for (const char* name : {"net.tov", "Mixed&1.TOV", "LONGNAME.TOV"}) std::ofstream(name) << "x";
  ImportWindow* window = openWindow();
  std::vector<std::string> chosen;
  for (UIW_BUTTON* button : buttons(packetList(window))) {
    // Pressed as the user presses it: the button posts its value with itself as the data.
    button->Press(UI_EVENT(E_KEY));
    drain();
    chosen.push_back(packetString(window)->DataGet());
  }
  // The buttons stand in directory order, which is not fixed, so the labels are sorted before they
  // are compared. The '&' has to come through as an ordinary character, and LONGNAME has exactly
  // the eight characters allowed.
  std::sort(chosen.begin(), chosen.end());
  EXPECT_EQ(chosen, (std::vector<std::string>{"LONGNAME", "MIXED&1", "NET"}));
}

// The cases break the rule by length (12 and 9 characters), by an inner dot or by a blank. A
// chosen file is named in the dialog as it is spelled on disk, "LONGNAME9.tov", while a typed name
// gets ".TOV" added, so "TW O" is shown as "TW O.TOV".
TEST_F(ImportWindowTest, APacketWhoseNameIsNoSystemNameIsRefusedByNameAndRule) {
  struct Case {
    const char* file;   // a packet file, chosen by its button
    const char* typed;  // or a name typed into the field
  } cases[] = {
      {"VERYLONGNAME.TOV", nullptr}, {"A.B.TOV", nullptr}, {"TWO WORD.TOV", nullptr},
      {"LONGNAME9.tov", nullptr},    {nullptr, "A.B"},     {nullptr, "TW O"},
  };
  for (const Case& c : cases) {
    const std::string shown = c.file ? c.file : std::string(c.typed) + ".TOV";
    SCOPED_TRACE(shown);
    if (c.file) samplePacket().write(c.file);
    ImportWindow* window = openWindow();
    boxScreen.clear();
    answerNextBox();
    if (c.file) {
      // Just one button can be there because each pass removes its packet file at the end.
      ASSERT_EQ(buttons(packetList(window)).size(), 1u);
      // Old text in the field shows that choosing a refused packet empties it, not merely that
      // nothing was put in.
      packetString(window)->DataSet("OLD");
      window->Event(UI_EVENT(IMPORT_PACKET_CHOSEN, 0, buttons(packetList(window))[0]));
      EXPECT_EQ(packetString(window)->DataGet(), "");
    } else {
      run(window, c.typed);
    }
    // The idle hook is dropped after each case, so an answer meant for this dialog cannot act
    // later.
    display->onIdle = nullptr;
    EXPECT_NE(boxScreen.find(shown + " cannot be imported."), std::string::npos) << boxScreen;
    EXPECT_NE(boxScreen.find("A packet is named after its system: 1 to 8 characters"),
              std::string::npos)
        << boxScreen;
    EXPECT_NE(boxScreen.find("before .TOV, with no blank or dot."), std::string::npos) << boxScreen;
    // A chosen packet leaves the field empty, and Import then does nothing more.
    if (c.file) window->Event(UI_EVENT(IMPORT_RUN, 0));
    EXPECT_EQ(importSystemName, "");
    EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
    EXPECT_TRUE(systemNames().empty());
    EXPECT_TRUE(queuedTypes().empty());
    // Closes this case's window so the next pass opens its own on a clean desktop.
    windows()->Event(UI_EVENT(EVENT_CLOSE));
    if (c.file) std::filesystem::remove(c.file);
  }
}

TEST_F(ImportWindowTest, ChoosingByKeyboardFromTheList) {
  std::ofstream("NET.TOV") << "x";
  ImportWindow* window = openWindow();
  // The list has to be current for Enter to reach its button; without this the key would go to
  // whichever field has the focus.
  window->SetCurrent(packetList(window));
  display->pushKey(KEY_ENTER);
  display->onIdle = [](HeadlessDisplay&) {};
  app->Control();
  EXPECT_EQ(packetString(window)->DataGet(), "NET");
}

// The keys go through the event loop, unlike run(), which sets the field directly. The import then
// finds "net.tov" under the name "NET", so the lookup must not depend on case.
TEST_F(ImportWindowTest, ATypedPacketNameIsUpperCasedAsTheLabelsAre) {
  samplePacket().write("net.tov");
  ImportWindow* window = openWindow();
  window->SetCurrent(packetString(window));
  display->pushText("net");
  display->onIdle = [](HeadlessDisplay&) {};
  app->Control();
  EXPECT_EQ(packetString(window)->DataGet(), "NET");
  window->Event(UI_EVENT(IMPORT_RUN, 0));
  EXPECT_EQ(systemNames(), (std::vector<std::string>{"NET     "}));
}

// NET.TOV is there so that the directory is not empty and only the name asked for is missing. The
// refusal is silent: no beep, no queued event, and the other packet stays.
TEST_F(ImportWindowTest, AMissingPacketDoesNothingAndLeavesNoName) {
  std::ofstream("NET.TOV") << "x";
  ImportWindow* window = openWindow();
  importSystemName = "OLD";
  run(window, "GONE");
  EXPECT_EQ(importSystemName, "");
  EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
  EXPECT_EQ(windows()->First(), window);
  EXPECT_TRUE(queuedTypes().empty());
  EXPECT_EQ(display->beeps, 0);
  EXPECT_TRUE(exists("NET.TOV"));
}

// A refusal needs both conditions: a level below the top and a packet named after the current
// system. NET at LEVEL_AREAS meets both; NET at LEVEL_SYSTEMS fails the first, and BBS at
// LEVEL_DIRECTORIES the second.
TEST_F(ImportWindowTest, RefusesThePacketOfTheSystemShownBelowTheTopLevel) {
  struct Case {
    std::uint8_t level;
    const char* packet;
    bool refused;
  } cases[] = {
      {LEVEL_AREAS, "NET", true},
      {LEVEL_FILES, "NET", true},
      {LEVEL_SYSTEMS, "NET", false},
      {LEVEL_DIRECTORIES, "BBS", false},
  };
  addSystem("NET", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.packet);
    samplePacket().write(std::string(c.packet) + ".TOV");
    control->level = c.level;
    ImportWindow* window = openWindow();
    boxScreen.clear();
    answerNextBox();
    // The display counts beeps over the whole test, so each case measures its own from here.
    const int beepsBefore = display->beeps;
    run(window, c.packet);
    display->onIdle = nullptr;
    // A refused import leaves no name behind that would lock its system.
    EXPECT_EQ(importSystemName, "");
    if (c.refused) {
      EXPECT_NE(boxScreen.find("Import Conflict"), std::string::npos) << boxScreen;
      EXPECT_NE(boxScreen.find("To import this packet you must first"), std::string::npos)
          << boxScreen;
      EXPECT_NE(boxScreen.find("return to the top (system) level."), std::string::npos)
          << boxScreen;
      EXPECT_EQ(display->beeps, beepsBefore + 1);
      EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
      EXPECT_TRUE(exists(std::string(c.packet) + ".TOV"));
      EXPECT_TRUE(queuedTypes().empty());
      EXPECT_EQ(windows()->First(), window);
      windows()->Event(UI_EVENT(EVENT_CLOSE));
    } else {
      EXPECT_TRUE(boxScreen.empty()) << boxScreen;
      EXPECT_FALSE(exists(std::string(c.packet) + ".TOV"));
      // Handles the two closes an accepted import has queued, so its windows are gone before the
      // next case opens one.
      drain();
    }
  }
  // NET's packet went in once, at the top level, into NET's own record; BBS's was new.
  EXPECT_EQ(systemNames(), (std::vector<std::string>{"NET     ", "BBS     "}));
}

TEST_F(ImportWindowTest, AnImportReplacesTheSystemsTableAndClosesBothWindowsInOrder) {
  samplePacket().write("NET.TOV");
  addSystem("OTHER", 3);
  d4go(control->systemTable.data, 1);
  ImportWindow* window = openWindow();
  UIW_BUTTON* button = buttons(packetList(window)).at(0);
  window->Event(UI_EVENT(IMPORT_PACKET_CHOSEN, 0, button));
  EXPECT_EQ(window->Event(UI_EVENT(IMPORT_RUN, 0)), IMPORT_RUN);

  // The progress window stands in front, drawn, with the packet's name and the end state.
  UI_WINDOW_OBJECT* progress = windows()->First();
  // The closes are only queued so far, so the progress window is still in front and its last state
  // can be read.
  ASSERT_NE(progress, window);
  EXPECT_EQ(child<UIW_STRING>(progress, "PACKET_STRING")->DataGet(), "NET");
  EXPECT_EQ(child<UIW_STRING>(progress, "PACKET_STRING")->Font(), FNT_FIXED_FONT);
  EXPECT_EQ(child<UIW_STRING>(progress, "PROGRESS_STRING")->DataGet(), "100");
  EXPECT_NE(display->findLine("Importing Packet"), -1) << display->screenText();

  EXPECT_EQ(importSystemName, "");
  EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
  EXPECT_FALSE(exists("NET.TOV"));
  EXPECT_EQ(systemNames(), (std::vector<std::string>{"OTHER   ", "NET     "}));
  // The table the control window holds was reopened on the new file, on its first record.
  ASSERT_NE(control->systemTable.data, nullptr);
  EXPECT_EQ(d4recNo(control->systemTable.data), 1);
  EXPECT_EQ(d4recCount(control->systemTable.data), 2);

  // EVENT_CLOSE acts on the front window, so two of them close first the progress window and then
  // the import window. CONTROL_IMPORT_DONE must come last, when the main window is in front to
  // receive it.
  EXPECT_EQ(queuedTypes(),
            (std::vector<EVENT_TYPE>{EVENT_CLOSE, EVENT_CLOSE, CONTROL_IMPORT_DONE}));
  UI_EVENT event;
  // Takes one event at a time, where drain() would handle them all and hide which window closed
  // first.
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  windows()->Event(event);
  EXPECT_EQ(windows()->First(), window) << "the progress window closes first";
  ASSERT_EQ(events()->Get(event, Q_NO_POLL), 0);
  windows()->Event(event);
  EXPECT_EQ(windows()->First(), mainWindow);
  drain();
  EXPECT_EQ(mainWindow->programEvents, (std::vector<EVENT_TYPE>{CONTROL_IMPORT_DONE}));
}

TEST_F(ImportWindowTest, AnImportThatFailsLeavesNoName) {
  // The bucket directory that the file list's eighth character names cannot exist.
  samplePacket().fileList("UTILDOSX", {}).write("NET.TOV");
  ImportWindow* window = openWindow();
  // The import may throw or return here; either is accepted, since the test is about the name
  // being cleared on the way out.
  try {
    run(window, "NET");
  } catch (const TextError&) {
  }
  EXPECT_EQ(importSystemName, "");
}

// The builder writes format 10 unless told otherwise, so 9 is the wrong header. Unlike the
// refusals, this failure comes after the import has begun: both closes and the done event are
// still queued, but no system is added and the reason goes to ERROR.LOG.
TEST_F(ImportWindowTest, APacketWithAWrongHeaderStillEndsTheImport) {
  samplePacket().format(9).write("NET.TOV");
  ImportWindow* window = openWindow();
  run(window, "NET");
  EXPECT_EQ(importSystemName, "");
  EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
  EXPECT_TRUE(exists("NET.TOV")) << "a packet with a problem is kept";
  EXPECT_NE(readFile("ERROR.LOG").find("This packet is in the wrong format - report to the sysop."),
            std::string::npos);
  EXPECT_TRUE(systemNames().empty());
  EXPECT_EQ(queuedTypes(),
            (std::vector<EVENT_TYPE>{EVENT_CLOSE, EVENT_CLOSE, CONTROL_IMPORT_DONE}));
  drain();
  EXPECT_EQ(windows()->First(), mainWindow);
  EXPECT_EQ(mainWindow->programEvents, (std::vector<EVENT_TYPE>{CONTROL_IMPORT_DONE}));
}

TEST_F(ImportWindowTest, AWorkCopyThatCannotBeMadeStopsTheImportBeforeTheImporter) {
  samplePacket().write("NET.TOV");
  // Something that no copy can replace stands where the work copy goes.
  std::filesystem::create_directories(std::string(TMP_SYSTEM_TABLE_NAME) + "/x");
  ImportWindow* window = openWindow();
  answerNextBox();
  run(window, "NET");
  display->onIdle = nullptr;
  EXPECT_NE(boxScreen.find("cannot be copied"), std::string::npos) << boxScreen;
  EXPECT_TRUE(exists("NET.TOV"));
  EXPECT_FALSE(exists("NET")) << "the importer did not run";
  EXPECT_TRUE(queuedTypes().empty());
  EXPECT_EQ(windows()->First(), window);
  // A null pointer here would leave the control window without its table after a failed copy.
  ASSERT_NE(control->systemTable.data, nullptr) << "the systems table is open again";
}

// Writing a log through the link would change the file it points to, so the text "kept" has to be
// unchanged at the end.
TEST_F(ImportWindowTest, ALogThatIsALinkIsRefusedNamingItBeforeTheImport) {
  samplePacket().write("NET.TOV");
  std::ofstream("elsewhere.txt") << "kept";
  std::filesystem::create_symlink("elsewhere.txt", "ERROR.LOG");
  ImportWindow* window = openWindow();
  answerNextBox();
  run(window, "NET");
  display->onIdle = nullptr;
  EXPECT_NE(boxScreen.find("ERROR.LOG is a link"), std::string::npos) << boxScreen;
  EXPECT_TRUE(exists("NET.TOV"));
  EXPECT_FALSE(exists("NET")) << "the importer did not run";
  EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
  EXPECT_EQ(readFile("elsewhere.txt"), "kept");
  EXPECT_TRUE(importSystemName.empty());
  EXPECT_EQ(windows()->First(), window);
}

TEST_F(ImportWindowTest, FinishImportRenamesTheWorkCopyOverTheSystemsTable) {
  addSystem("OTHER", 3);
  addSystem("NET", 1);
  // Closed before copying, so both added records are in the file that osCopy reads.
  control->systemTable.close();
  ASSERT_EQ(osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1), osOk);
  {
    // NEW is added to the work copy alone, so finding it in the systems table later proves that
    // the copy took the table's place. The block ends the Database object before the file is
    // renamed.
    Database copy(TMP_SYSTEM_TABLE_NAME, Database::defaultSettings());
    copy.open();
    d4appendStart(copy.data, 0);
    d4blank(copy.data);
    copy.field("SYSTEM").assign("NEW");
    d4append(copy.data);
    copy.close();
  }
  control->systemTable.open();
  // Standing on record 2 makes the later check for record 1 meaningful: the table must have been
  // reopened, not left where it was.
  d4go(control->systemTable.data, 2);
  importSystemName = "NEW";

  finishImport(&control->systemTable);
  EXPECT_EQ(importSystemName, "");
  EXPECT_EQ(display->beeps, 1);
  EXPECT_FALSE(exists(TMP_SYSTEM_TABLE_NAME));
  EXPECT_EQ(systemNames(), (std::vector<std::string>{"OTHER   ", "NET     ", "NEW     "}));
  EXPECT_EQ(d4recNo(control->systemTable.data), 1);
  EXPECT_EQ(d4recCount(control->systemTable.data), 3);
}

// With no work copy to rename, the step must still clear the name and leave the table open with
// its one record.
TEST_F(ImportWindowTest, FinishImportWithoutAWorkCopyKeepsTheSystemsTable) {
  addSystem("NET", 1);
  importSystemName = "NET";
  finishImport(&control->systemTable);
  EXPECT_EQ(importSystemName, "");
  EXPECT_EQ(systemNames(), (std::vector<std::string>{"NET     "}));
  ASSERT_NE(control->systemTable.data, nullptr);
  EXPECT_EQ(d4recCount(control->systemTable.data), 1);
}

}  // namespace
