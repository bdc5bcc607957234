// The program as a caller meets it, on the headless display, one table of cases: the queue
// window's figures for three systems' queues from every browse level, a packet with no
// tables imported and opened, a refused import and then the refused system opened, a packet
// named in lower case and then in upper case, a packet whose name is no system name,
// removals from a long queue, a failed import whose engine report stays inside the display,
// and the sample packet that ships with TOV.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ControlWindow.h"
#include "app/ImportWindow.h"
#include "app/QueueWindow.h"
#include "app/SystemTables.h"
#include "kit/UI_CONSOLE_REPORT.h"
#include "tests/app/PacketBuilder.h"
#include "tests/app/ProgramFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drives whole sessions of the program from packets and queues written to the scratch directory. A
// scenario lines up its steps with then and starts the main loop last, so code outside a step runs
// before the program does, and code inside one sees the windows as the earlier steps left them. A
// step that posts an event or presses a key therefore leaves the checking of its effect to the
// next step. Most of the checks read what a caller could see: window fields, messages, the screen
// and the files on disk. The scenarios are methods of one fixture, run one per test through the
// table at the end.
PacketBuilder::FileLine fileLine(const std::string& dosName, const std::string& size,
                                 const std::string& desc) {
  PacketBuilder::FileLine line;
  line.entryType = 1;
  line.dosName = dosName;
  line.size = size;
  line.desc = desc;
  return line;
}

// A packet of one area, one directory and its files, at the rate and limits given.
PacketBuilder systemPacket(std::uint16_t number, std::uint32_t bps, std::uint16_t mpc,
                           std::uint32_t bpd, const std::string& areaDesc = "Utilities") {
  // The builder is returned unwritten, so a caller can still add to it before write makes the
  // packet file.
  PacketBuilder builder;
  builder.packetNumber(number).rates(bps, mpc, bpd);
  builder.areaNames({{areaDesc, "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}});
  // The last name ties the directory to its file list: the fileList call below must use the same
  // UTILDOS3.
  builder.areaDirectories("UTIL", {{"DISK1", "\\UTIL", "DOS tools", "UTILDOS3"}});
  builder.fileList("UTILDOS3", {fileLine("PKZ204G.EXE", " 202", "PKZip 2.04g")});
  return builder;
}

// A queue as marking makes it: one record per file.
void writeQueue(const std::string& fileName, int files, const std::string& size) {
  Database queue(fileName, Database::defaultSettings());
  createTable(queue, REQUEST_QUEUE_FIELDS);
  for (int i = 1; i <= files; ++i) {
    // The record is blanked before the fields are filled, so a field not set here holds blanks
    // rather than leftovers of the previous record.
    d4appendStart(queue.data, 0);
    d4blank(queue.data);
    // Record n holds Fn.ZIP; the removal scenario works out the expected file from this.
    queue.field("DOSNAME").assign("F" + std::to_string(i) + ".ZIP");
    queue.field("SIZE").assign(size);
    queue.field("DISKNAME").assign("DISK1");
    queue.field("AREA").assign("UTIL");
    queue.field("DFILE").assign("UTILDOS3");
    d4append(queue.data);
  }
  // Closed before the program starts, which opens the queue for itself.
  queue.close();
}

// The chosen file as the File field holds it: the DOSNAME's 12 characters.
std::string fileField(int number) {
  std::string name = "F" + std::to_string(number) + ".ZIP";
  // F1.ZIP gets six blanks, F101.ZIP four.
  name.resize(12, ' ');
  return name;
}

// Declared ahead because the two types need each other: Scenario points at a method of the class,
// and the class takes Scenario as its test parameter.
class CallerEndToEndTest;

struct Scenario {
  const char* name;
  void (CallerEndToEndTest::*run)();
};

// gtest finds this by its name and argument type; without it a failure would print the struct as
// raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class CallerEndToEndTest : public ProgramFixture, public ::testing::WithParamInterface<Scenario> {
 public:
  // The scenarios are public so that the table outside the class can take their addresses.
  void queueFiguresAreThoseOfEachQueuesOwnSystemFromEveryLevel();
  void aPacketWithNoTablesIsImportedAndOpensAsEmpty();
  void aRefusedImportLeavesItsSystemOpenable();
  void lowerAndUpperCasePacketsAreOneSystem();
  void aLongPacketNameIsRefusedByNameAndRule();
  void removalsFromALongQueueKeepThePlace();
  void aFailedImportsEngineReportStaysInsideTheDisplay();
  void theSamplePacketImportsAndBrowses();

 protected:
  // Asked for anew in each step, since windows open and close between steps and a kept pointer
  // could be stale.
  UI_WINDOW_OBJECT* front() { return app->windowManager->First(); }
  ControlWindow* control() { return dynamic_cast<ControlWindow*>(app->windowManager->mainWindow); }
  template <typename T>
  static T* child(UI_WINDOW_OBJECT* window, const char* name) {
    // Null when the window has no such object or when it is of another class; queueField uses the
    // result unchecked, so it needs the queue window in front.
    return dynamic_cast<T*>(window->Get(name));
  }

  // The steps of one import through the import window: open it, type the packet's name as
  // the user may, press Import.
  void importPacket(const std::string& typed) {
    // Two steps, because the posted event opens the window only after the first has returned. The
    // name is captured by value, as the second step runs long after this call has ended. A
    // successful import leaves the browse list in front; a refused one leaves the import window
    // open, and the scenario has to close it.
    then([this] { post(CONTROL_IMPORT); });
    then([this, typed] {
      auto* window = dynamic_cast<ImportWindow*>(front());
      // A failed ASSERT leaves this step only: nothing is typed or posted, but the steps after it
      // are still queued.
      ASSERT_NE(window, nullptr);
      child<UIW_STRING>(window, "PACKET_STRING")->DataSet(typed);
      post(IMPORT_RUN);
    });
  }
  // Presses the button of that label in the front window's list.
  void pressButton(const char* listName, const std::string& label) {
    auto* list = child<UIW_VT_LIST>(front(), listName);
    ASSERT_NE(list, nullptr) << listName;
    for (UI_WINDOW_OBJECT* object : list->children) {
      auto* button = dynamic_cast<UIW_BUTTON*>(object);
      if (button && button->Label() == label) {
        // Pressed directly, without moving the focus to it. Returning at once means the list's
        // children are not walked any further after the button has acted.
        button->Press(UI_EVENT(E_KEY));
        return;
      }
    }
    ADD_FAILURE() << "no button " << label << " in " << listName;
  }
  std::string queueField(const char* name) { return child<UIW_STRING>(front(), name)->DataGet(); }
  // Transfer rate, transfer time, kilobytes left, minutes left of the queue shown.
  std::vector<std::string> estimates() {
    return {queueField("TRANSFER_RATE_STRING"), queueField("TRANSFER_TIME_STRING"),
            queueField("KBYTES_LEFT_STRING"), queueField("TIME_LEFT_STRING")};
  }
  std::vector<std::string> systemNames() {
    std::vector<std::string> names;
    // The names keep the field's trailing blanks, so comparisons need all eight characters, as in
    // "NET     ".
    for (const auto& row : readTable(SYSTEM_TABLE_NAME, {"SYSTEM"})) names.push_back(row[0]);
    return names;
  }
  void exitProgram() {
    // Escape closes whatever window is in front, so a scenario must be back at the browse list
    // before it calls this; only there does the key ask about leaving.
    then([this] { pressKey(KEY_ESCAPE); });
    then([this] {
      EXPECT_TRUE(screenShows("Exit TOV"));
      pressKey(KEY_ENTER);
    });
  }
  void runToTheEnd() {
    // Has to be the last call of a scenario: the steps queued so far run inside Main.
    EXPECT_EQ(app->Main(), 0);
    EXPECT_EQ(idlesWithNothingToDo, 0) << "the program ended before its last step";
  }
};

void CallerEndToEndTest::queueFiguresAreThoseOfEachQueuesOwnSystemFromEveryLevel() {
  // The three systems differ in rate and limits, so figures taken from the wrong system would
  // show. The zeros given to BBS stand for no limit and must read as Unlimited.
  systemPacket(1, 2400, 60, 1000000).write("NET.TOV");
  systemPacket(1, 9600, 0, 0).write("BBS.TOV");
  systemPacket(1, 14400, 30, 2048).write("MEGABBS.TOV");
  for (const char* system : {"NET", "BBS", "MEGABBS"}) importPacket(system);
  // 100 k each: 2400 bps 8 minutes, 9600 bps 2, 14400 bps 2; and one of no imported system.
  for (const char* queue : {"NET.REQ", "BBS.REQ", "MEGABBS.REQ", "GONE.REQ"})
    writeQueue(queue, 1, " 100");
  struct Expected {
    const char* queue;
    std::vector<std::string> figures;
  };
  // NET may take 1000000 bytes, about 976.6 k; less the queued 100 k that shows as 877, and 60
  // minutes less 8 leave 52. MEGABBS may take 2048 bytes, 2 k, so its queue is over the limit and
  // the figure goes negative: 2 - 100 = -98. GONE has a queue but no system to take a rate or
  // limit from.
  const std::vector<Expected> expected = {
      {"NET", {"2400 bps", "8 mins", "877", "52"}},
      {"BBS", {"9600 bps", "2 mins", "Unlimited", "Unlimited"}},
      {"MEGABBS", {"14400 bps", "2 mins", "-98", "28"}},
      {"GONE", {"Unknown", "Unknown", "Unknown", "Unknown"}},
  };
  then([this] {
    // The systems stand in the order of their import, which makes BBS the second row and one press
    // of the arrow enough.
    ASSERT_EQ(systemNames(), (std::vector<std::string>{"NET     ", "BBS     ", "MEGABBS "}));
    pressKey(KEY_DOWN_ARROW);  // BBS, the system browsed into below
  });
  // The loop only queues steps, before the program starts, so level and e are captured by value.
  // Four levels with four queues each give sixteen comparisons.
  for (std::uint8_t level = LEVEL_SYSTEMS; level <= LEVEL_FILES; ++level) {
    then([this, level] {
      ASSERT_EQ(control()->level, level);
      post(CONTROL_QUEUES);
    });
    for (const Expected& e : expected) {
      then([this, e] { pressButton("QUEUE_VT_LIST", e.queue); });
      then([this, e, level] {
        EXPECT_EQ(queueField("QUEUE_STRING"), e.queue);
        // The level is turned into an int for the message because a uint8_t would be printed as a
        // character.
        EXPECT_EQ(estimates(), e.figures) << e.queue << " from level " << int(level);
      });
    }
    then([this] { pressKey(KEY_ESCAPE); });  // the queue window
    // No step down from the file level; the loop ends there, where the marking below needs the
    // window to be.
    if (level < LEVEL_FILES) then([this] { post(CONTROL_NEXT); });
  }
  then([this] {
    // The queue window left the browsed system alone: marking still goes to BBS's queue.
    post(CONTROL_MARK);
  });
  then([this] {
    EXPECT_TRUE(screenShows("PKZ204G.EXE added to request queue."));
    // One record came from writeQueue and one from the mark.
    EXPECT_EQ(recordCount("BBS.REQ"), 2);
  });
  exitProgram();
  runToTheEnd();
}

void CallerEndToEndTest::aPacketWithNoTablesIsImportedAndOpensAsEmpty() {
  // Only a packet number: no areas, directories or file lists.
  PacketBuilder().packetNumber(1).write("EMPTY.TOV");
  importPacket("EMPTY");
  then([this] {
    EXPECT_EQ(systemNames(), (std::vector<std::string>{"EMPTY   "}));
    EXPECT_FALSE(exists("EMPTY.TOV")) << "a clean import removes its packet";
    EXPECT_FALSE(exists("ERROR.LOG"));
    pressKey(KEY_ENTER);
  });
  then([this] {
    // Stops the step here if no message came, since back() of an empty vector is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "The selected database is empty; report to sysop.");
    EXPECT_EQ(control()->level, LEVEL_SYSTEMS);
    EXPECT_TRUE(screenShows("EMPTY"));
    pressKey(KEY_ENTER);  // and again: the program goes on
  });
  then([this] {
    EXPECT_EQ(messages.back().text, "The selected database is empty; report to sysop.");
  });
  exitProgram();
  runToTheEnd();
}

void CallerEndToEndTest::aRefusedImportLeavesItsSystemOpenable() {
  systemPacket(1, 2400, 60, 0).write("NET.TOV");
  importPacket("NET");
  then([this] {
    // Written in a step, after the first import has removed its packet; written earlier it would
    // have replaced packet 1. Number 2 is the next in sequence, so the refusal is due to NET being
    // open and not to the number.
    systemPacket(2, 2400, 60, 0, "Utilities, new").write("NET.TOV");
    pressKey(KEY_ENTER);  // into NET's areas
  });
  importPacket("NET");
  then([this] {
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().title, "Import Conflict");
    // The name of the system being imported must not be left set after the refusal; the steps
    // below then check that NET can really be opened.
    EXPECT_EQ(importSystemName, "");
    pressKey(KEY_ESCAPE);  // the import window
  });
  then([this] { post(CONTROL_PREVIOUS); });
  then([this] {
    EXPECT_EQ(control()->level, LEVEL_SYSTEMS);
    pressKey(KEY_ENTER);
  });
  then([this] {
    EXPECT_EQ(control()->level, LEVEL_AREAS) << "NET opens; nothing locks it";
    // The last message may still be the conflict, so this rules out the one text that would mean a
    // locked system rather than expecting a certain message.
    EXPECT_NE(messages.back().text, "This system cannot be selected\r\nuntil Import is complete.");
    EXPECT_TRUE(screenShows("Utilities"));
    post(CONTROL_PREVIOUS);
  });
  // The refused packet is still on disk, so the same file is tried again.
  importPacket("NET");  // at the top level it goes in
  then([this] {
    EXPECT_FALSE(exists("NET.TOV"));
    pressKey(KEY_ENTER);
  });
  // The new description proves that packet 2 replaced the old tables; the packet's removal alone
  // would not show it.
  then([this] { EXPECT_TRUE(screenShows("Utilities, new")); });
  exitProgram();
  runToTheEnd();
}

void CallerEndToEndTest::lowerAndUpperCasePacketsAreOneSystem() {
  systemPacket(1, 2400, 60, 0, "First list").write("net.tov");
  then([this] { post(CONTROL_IMPORT); });
  then([this] {
    // This first import picks the packet from the list; the second one below types its name, so
    // both ways of naming it are covered.
    pressKey(KEY_ENTER);  // the packet's button, NET
    pressKey('i', MOD_ALT);
  });
  then([this] {
    EXPECT_FALSE(exists("net.tov"));
    // The same system again, with only the case of the file name and the contents changed, and the
    // next packet number.
    systemPacket(2, 2400, 60, 0, "Second list").write("NET.TOV");
  });
  importPacket("net");  // typed in lower case
  then([this] {
    EXPECT_FALSE(exists("NET.TOV"));
    EXPECT_FALSE(exists("ERROR.LOG")) << "the second packet followed the first in sequence";
    EXPECT_EQ(systemNames(), (std::vector<std::string>{"NET     "}));
    // A single row holding the second packet's number, right-aligned in its five characters: the
    // system's record was updated, not added a second time.
    EXPECT_EQ(readTable(SYSTEM_TABLE_NAME, {"PKNUM"}), (Rows{{"    2"}}));
    std::vector<std::string> directories;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      if (entry.is_directory()) directories.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order. A separate directory for the lower-case name
    // would turn up here as an extra entry.
    std::sort(directories.begin(), directories.end());
    EXPECT_EQ(directories, (std::vector<std::string>{"NET", "TOV.CTL"}));
    pressKey(KEY_ENTER);
  });
  then([this] {
    EXPECT_TRUE(screenShows("Second list"));
    EXPECT_FALSE(screenShows("First list"));
  });
  exitProgram();
  runToTheEnd();
}

void CallerEndToEndTest::aLongPacketNameIsRefusedByNameAndRule() {
  // Twelve characters stand before .TOV, four more than a system name may have.
  systemPacket(1, 2400, 60, 0).write("VERYLONGNAME.TOV");
  then([this] { post(CONTROL_IMPORT); });
  then([this] {
    pressKey(KEY_ENTER);  // its button
  });
  then([this] {
    // An ASSERT because the next check reads messages[1], which must exist.
    ASSERT_EQ(messages.size(), 2u);  // the first start's, then the refusal
    EXPECT_EQ(messages[1].text,
              "VERYLONGNAME.TOV cannot be imported.\r\nA packet is named after its system: 1 to 8 "
              "characters\r\n"
              "before .TOV, with no blank or dot.");
    pressKey('i', MOD_ALT);  // Import with nothing chosen
  });
  then([this] {
    EXPECT_TRUE(exists("VERYLONGNAME.TOV"));
    EXPECT_TRUE(systemNames().empty());
    // VERYLONG is the name cut to eight characters; the packet must be refused, not imported under
    // a shortened name.
    EXPECT_FALSE(exists("VERYLONG"));
    pressKey(KEY_ESCAPE);
  });
  exitProgram();
  runToTheEnd();
}

void CallerEndToEndTest::removalsFromALongQueueKeepThePlace() {
  // No import is needed: the system's record and the queue file are enough for the queue window.
  makeSystems({"NET"});
  writeQueue("NET.REQ", 300, "   1");
  then([this] { post(CONTROL_QUEUES); });
  then([this] { pressButton("QUEUE_VT_LIST", "NET"); });
  then([this] {
    EXPECT_EQ(queueField("TOTAL_FILES_STRING"), "300");
    auto* window = dynamic_cast<UIW_WINDOW*>(front());
    // The paging keys go to the current object, so the file list has to become current first.
    window->SetCurrent(child<UIW_VT_LIST>(window, "FNAME_VT_LIST"));
    for (int i = 0; i < 10; ++i) pressKey(KEY_PAGE_DOWN);
    pressKey(KEY_ENTER);
  });
  // The position is known only once the step below has run, but the later steps are made now; they
  // share these values through copies of the pointers.
  auto chosenIndex = std::make_shared<int>(-1);
  auto firstShown = std::make_shared<int>(-1);
  then([this, chosenIndex, firstShown] {
    auto* files = child<UIW_VT_LIST>(front(), "FNAME_VT_LIST");
    *chosenIndex = files->CurrentIndex();
    *firstShown = files->firstShown;
    // Far enough from the top that a list jumping back to its first row could not pass unnoticed.
    ASSERT_GT(*chosenIndex, 100);
    // The index counts from 0 and the files from 1: index 150 would be F151.ZIP.
    EXPECT_EQ(queueField("FNAME_STRING"), fileField(*chosenIndex + 1));
    pressKey('r', MOD_ALT);  // Remove file
  });
  // Each round checks the removal asked for by the step before it and, except in the last, asks
  // for the next. With the one above that makes three.
  for (int removal = 1; removal <= 3; ++removal) {
    then([this, chosenIndex, firstShown, removal] {
      auto* files = child<UIW_VT_LIST>(front(), "FNAME_VT_LIST");
      EXPECT_EQ(queueField("TOTAL_FILES_STRING"), std::to_string(300 - removal));
      EXPECT_EQ(files->CurrentIndex(), *chosenIndex)
          << "the next file takes the removed one's place";
      EXPECT_EQ(files->firstShown, *firstShown) << "the list did not go back to its top";
      // The index stays while the files move up under it. At index 150 the file chosen first is
      // F151.ZIP; after one removal it is F152.ZIP (150 + 1 + 1) and after three F154.ZIP.
      EXPECT_EQ(queueField("FNAME_STRING"), fileField(*chosenIndex + 1 + removal));
      EXPECT_TRUE(screenShows("F" + std::to_string(*chosenIndex + 1 + removal) + ".ZIP"));
      if (removal < 3) pressKey('r', MOD_ALT);
    });
  }
  then([this, chosenIndex, firstShown] {
    EXPECT_EQ(recordCount("NET.REQ"), 297);
    pressKey(KEY_ESCAPE);
  });
  exitProgram();
  runToTheEnd();
}

void CallerEndToEndTest::aFailedImportsEngineReportStaysInsideTheDisplay() {
  // The file list names the bucket "X", which no import makes: its table cannot be created.
  systemPacket(1, 2400, 60, 0)
      .fileList("UTILDOSX", {fileLine("A.ZIP", "   1", "a file")})
      .write("BAD8.TOV");
  importPacket("BAD8");
  // Main is called directly because runToTheEnd expects 0. No exit steps are queued, as the
  // failure itself ends the program.
  EXPECT_EQ(app->Main(), 1) << "the failure ended the program";
  // The engine's report came in a message window, before the failure's own message.
  auto isReport = [](const ShownMessage& message) {
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the words.
    return message.text.rfind("Error Number", 0) == 0 &&
           message.text.find("Press a key ...") != std::string::npos;
  };
  auto isFailure = [](const ShownMessage& message) {
    return message.text.find("UTILDOSX.DBF cannot be created.") != std::string::npos;
  };
  const auto report = std::find_if(messages.begin(), messages.end(), isReport);
  EXPECT_NE(report, messages.end());
  // The messages are kept in the order they were shown, so the smaller iterator is the earlier
  // message.
  EXPECT_LT(report, std::find_if(messages.begin(), messages.end(), isFailure));
  EXPECT_EQ(importSystemName, "");
  EXPECT_TRUE(display->consoleReports.empty()) << "nothing went to the terminal";
  EXPECT_EQ(display->suspends, 0) << "the screen was never given back";
}

void CallerEndToEndTest::theSamplePacketImportsAndBrowses() {
  // Outside any step, so a missing sample ends the scenario before the program is started.
  ASSERT_TRUE(std::filesystem::exists(TOV_SAMPLE_PACKET)) << TOV_SAMPLE_PACKET;
  // A copy is imported, because a clean import deletes its packet and the sample itself has to
  // stay.
  std::filesystem::copy_file(TOV_SAMPLE_PACKET, "SAMPLE.TOV");
  importPacket("SAMPLE");
  then([this] {
    EXPECT_FALSE(exists("SAMPLE.TOV"));
    EXPECT_FALSE(exists("ERROR.LOG"));
    pressKey(KEY_ENTER);
  });
  then([this] {
    EXPECT_TRUE(screenShows("Utilities for DOS"));
    EXPECT_TRUE(screenShows("Games and puzzles"));
    pressKey(KEY_ENTER);
  });
  // The third Enter on the way down: systems to areas, areas to directories, and here directories
  // to files.
  then([this] { pressKey(KEY_ENTER); });
  then([this] {
    EXPECT_TRUE(
        screenShows("PKZ204G.EXE    202k  02/01/93  PKZip 2.04g, the standard zip archiver"));
    pressKey(KEY_DOWN_ARROW);
    // At the file level Enter marks the current row instead of going deeper.
    pressKey(KEY_ENTER);
  });
  then([this] {
    EXPECT_TRUE(screenShows("PKZ204G.EXE added to request queue."));
    post(CONTROL_QUEUES);
  });
  then([this] { pressButton("QUEUE_VT_LIST", "SAMPLE"); });
  then([this] {
    // The 202 k file takes 3 minutes at this rate, and 3 and the 57 left make up an hour.
    EXPECT_EQ(estimates(), (std::vector<std::string>{"14400 bps", "3 mins", "1752", "57"}));
    pressKey(KEY_ESCAPE);
  });
  exitProgram();
  runToTheEnd();
}

// A scenario runs only if it is listed here. The name becomes part of the test's name, so it must
// be unique and made of letters and digits.
const Scenario SCENARIOS[] = {
    {"QueueFiguresAreThoseOfEachQueuesOwnSystemFromEveryLevel",
     &CallerEndToEndTest::queueFiguresAreThoseOfEachQueuesOwnSystemFromEveryLevel},
    {"APacketWithNoTablesIsImportedAndOpensAsEmpty",
     &CallerEndToEndTest::aPacketWithNoTablesIsImportedAndOpensAsEmpty},
    {"ARefusedImportLeavesItsSystemOpenable",
     &CallerEndToEndTest::aRefusedImportLeavesItsSystemOpenable},
    {"LowerAndUpperCasePacketsAreOneSystem",
     &CallerEndToEndTest::lowerAndUpperCasePacketsAreOneSystem},
    {"ALongPacketNameIsRefusedByNameAndRule",
     &CallerEndToEndTest::aLongPacketNameIsRefusedByNameAndRule},
    {"RemovalsFromALongQueueKeepThePlace", &CallerEndToEndTest::removalsFromALongQueueKeepThePlace},
    {"AFailedImportsEngineReportStaysInsideTheDisplay",
     &CallerEndToEndTest::aFailedImportsEngineReportStaysInsideTheDisplay},
    {"TheSamplePacketImportsAndBrowses", &CallerEndToEndTest::theSamplePacketImportsAndBrowses},
};

// gtest builds a new fixture object for each parameter, so no scenario sees members changed by
// another.
TEST_P(CallerEndToEndTest, Runs) { (this->*GetParam().run)(); }

INSTANTIATE_TEST_SUITE_P(Cases, CallerEndToEndTest, ::testing::ValuesIn(SCENARIOS),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           // Names the tests after their scenarios; by default gtest would number
                           // them, and the numbers would shift whenever the table changed.
                           return std::string(info.param.name);
                         });

}  // namespace
