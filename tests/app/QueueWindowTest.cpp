// Tests of the queue window on the headless display: the queue buttons, a queue shown with
// its file buttons, totals and estimates at its own system's rate and limits, an empty
// queue, choosing and removing a file, deleting the queue, and a queue file that went away
// after its button was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/QueueWindow.h"
#include "app/SystemTables.h"
#include "support/Database.h"
#include "support/FileBuffer.h"
#include "support/OsCalls.h"
#include "support/TextError.h"
#include "tests/app/AppWindowFixture.h"

namespace {

// One record for writeQueue to store. The columns that no test here looks at are filled in there
// with fixed values, so a test states just the name and the size.
struct QueuedFile {
  std::string dosName;
  std::string size;  // as stored: 4 characters, right-aligned
};

class QueueWindowTest : public AppWindowFixture {
 protected:
  // The tables are created here and not in the member initializers because the base fixture has to
  // be set up first. The ControlFiles object is local: it prepares the two tables through plain
  // pointers, and they outlive it.
  void SetUp() override {
    AppWindowFixture::SetUp();
    systemTable = std::make_unique<Database>(SYSTEM_TABLE_NAME, Database::defaultSettings());
    settingsTable = std::make_unique<Database>(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(systemTable.get(), settingsTable.get(), nullptr);
    // Leaves the systems table ready for addSystem, which appends through its data pointer without
    // opening anything itself.
    files.prepare();
  }

  void TearDown() override {
    // The unique_ptr would release the table only after TearDown has returned, so it is closed by
    // hand before the base fixture takes its surroundings down.
    systemTable->close();
    AppWindowFixture::TearDown();
  }

  // A systems record with the rate and limits; the table stays on it.
  void addSystem(const std::string& name, const char* bps, const char* bpd, const char* mpc) {
    Database& table = *systemTable;
    // The order matters: the append is started, the new record is blanked so that unassigned
    // fields hold no leftovers, the fields are filled, and d4append at the end writes the record
    // and makes it the current one.
    d4appendStart(table.data, 0);
    d4blank(table.data);
    table.field("SYSTEM").assign(name);
    table.field("BPS").assign(bps);
    table.field("BPD").assign(bpd);
    table.field("MPC").assign(mpc);
    d4append(table.data);
  }

  // A queue table as marking files makes it.
  static void writeQueue(const std::string& fileName, const std::vector<QueuedFile>& files) {
    // The table has a Database of its own, closed at the end, so the window later opens the file
    // from disk. With no files given the result is still a valid table, just without records.
    Database queue(fileName, Database::defaultSettings());
    createTable(queue, REQUEST_QUEUE_FIELDS);
    for (const QueuedFile& file : files) {
      d4appendStart(queue.data, 0);
      d4blank(queue.data);
      queue.field("DOSNAME").assign(file.dosName);
      queue.field("SIZE").assign(file.size);
      queue.field("DISKNAME").assign("DISK1");
      queue.field("AREA").assign("AREA1");
      queue.field("DFILE").assign("LIST0001");
      d4append(queue.data);
    }
    queue.close();
  }

  // The window works on the test's own systems table, so moving or closing that table affects it.
  // Queue files have to be written before this call, because their buttons are already expected in
  // the list right after it.
  QueueWindow* openWindow() {
    auto* window = new QueueWindow(systemTable.get());
    windows()->Add(window);
    return window;
  }

  static std::vector<UIW_BUTTON*> buttons(UIW_VT_LIST* list) {
    std::vector<UIW_BUTTON*> found;
    for (UI_WINDOW_OBJECT* object : list->children) {
      // Children that are not buttons are passed over, so an index into the result counts buttons
      // only, from 0.
      if (auto* button = dynamic_cast<UIW_BUTTON*>(object)) found.push_back(button);
    }
    return found;
  }
  static std::vector<std::string> labels(UIW_VT_LIST* list) {
    std::vector<std::string> found;
    for (UIW_BUTTON* button : buttons(list)) found.push_back(button->Label());
    return found;
  }
  static UIW_VT_LIST* queueList(QueueWindow* window) {
    return child<UIW_VT_LIST>(window, "QUEUE_VT_LIST");
  }
  static UIW_VT_LIST* fileList(QueueWindow* window) {
    return child<UIW_VT_LIST>(window, "FNAME_VT_LIST");
  }
  static std::string text(QueueWindow* window, const char* name) {
    return child<UIW_STRING>(window, name)->DataGet();
  }

  // The eight text fields, in the order the window empties them.
  static std::vector<std::string> fields(QueueWindow* window) {
    std::vector<std::string> texts;
    // Tests compare the result by position, so a change of order here breaks every expected row.
    // In {"NET", "", "2", "100", "877", "2400 bps", "8 mins", "52"} the second entry is the chosen
    // file and the fifth the kilobytes left.
    for (const char* name : {"QUEUE_STRING", "FNAME_STRING", "TOTAL_FILES_STRING",
                             "TOTAL_KBYTES_STRING", "KBYTES_LEFT_STRING", "TRANSFER_RATE_STRING",
                             "TRANSFER_TIME_STRING", "TIME_LEFT_STRING"}) {
      texts.push_back(text(window, name));
    }
    return texts;
  }

  // Presses the queue button of that label, as the user does.
  void show(QueueWindow* window, const std::string& label) {
    for (UIW_BUTTON* button : buttons(queueList(window))) {
      if (button->Label() == label) {
        // The press only puts the button's event in the queue; the window is filled when drain
        // handles it. Without the drain a test would read the fields as they were before.
        button->Press(UI_EVENT(E_KEY));
        drain();
        return;
      }
    }
    ADD_FAILURE() << "no queue button " << label;
  }
  void chooseFile(QueueWindow* window, std::size_t index) {
    // The index is 0-based, and at() throws when the list has fewer buttons, so a wrong index
    // cannot press something else.
    buttons(fileList(window)).at(index)->Press(UI_EVENT(E_KEY));
    drain();
  }

  std::unique_ptr<Database> systemTable;
  std::unique_ptr<Database> settingsTable;
};

TEST_F(QueueWindowTest, ListsOneQueueButtonPerQueueFileInDirectoryOrder) {
  addSystem("NET", "2400", "0", "0");
  writeQueue("NET.REQ", {});
  writeQueue("bbs.req", {});
  writeQueue("A.B.REQ", {});
  writeQueue("NET.DBF", {});
  std::vector<std::string> expected;
  FileBuffer search;
  // The expected order is taken from a directory search at run time, because the order in which a
  // file system returns names is not fixed.
  for (search.findFirst("*.REQ"); search.isValid(); search.findNext()) {
    const std::string name = search.name();
    expected.push_back(name == "bbs.req" ? "BBS" : name == "A.B.REQ" ? "A" : "NET");
  }
  // Guards the comparison below: if the search itself missed a file, the window could miss the
  // same one and the two lists would still agree.
  ASSERT_EQ(expected.size(), 3u);
  QueueWindow* window = openWindow();
  EXPECT_EQ(labels(queueList(window)), expected);
  for (UIW_BUTTON* button : buttons(queueList(window))) {
    EXPECT_EQ(button->btFlags, BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE);
    EXPECT_EQ(button->value, QUEUE_SHOW);
  }
  for (const char* name : {"QUEUE_VT_LIST", "FNAME_VT_LIST", "QUEUE_STRING", "FNAME_STRING"}) {
    EXPECT_EQ(window->Get(name)->Font(), FNT_FIXED_FONT) << name;
  }
  EXPECT_TRUE(buttons(fileList(window)).empty());
}

TEST_F(QueueWindowTest, TabStopsOnlyOnTheListsTheFileFieldAndTheButtons) {
  QueueWindow* window = openWindow();
  std::vector<std::string> stops;
  // Seven rounds for six stops: the first records where the focus starts, without a Tab, and the
  // last shows that Tab wraps round to the queue list.
  for (int i = 0; i < 7; ++i) {
    if (i > 0) {
      UI_EVENT tab(E_KEY);
      tab.input.type = InputEvent::KEY;
      tab.input.key = KEY_TAB;
      windows()->Event(tab);
    }
    ASSERT_NE(window->current, nullptr);
    stops.push_back(window->current->stringID);
  }
  EXPECT_EQ(stops, (std::vector<std::string>{"QUEUE_VT_LIST", "FNAME_VT_LIST", "FNAME_STRING",
                                             "REMOVE_BUTTON", "DELETE_BUTTON", "CLOSE_BUTTON",
                                             "QUEUE_VT_LIST"}));
}

TEST_F(QueueWindowTest, ShowsTheFilesTotalsAndEstimatesAtItsSystemsRate) {
  // The numbers are padded on the left here and unpadded in other tests; both forms have to read
  // as the same values.
  addSystem("NET", "  2400", "   1000000", "   60");
  writeQueue("NET.REQ", {{"FILE1.ZIP", "  60"}, {"A&B.ZIP", "  40"}});
  QueueWindow* window = openWindow();
  show(window, "NET");
  // A label is the name padded to 12 characters, a space, the 4 stored characters of the size and
  // a "k", 18 in all. The ampersand in A&B.ZIP has to survive as an ordinary character.
  EXPECT_EQ(labels(fileList(window)),
            (std::vector<std::string>{"FILE1.ZIP      60k", "A&B.ZIP        40k"}));
  for (UIW_BUTTON* button : buttons(fileList(window))) EXPECT_EQ(button->value, QUEUE_FILE_CHOSEN);
  // 100 k at 2400 bps: 426 seconds, 8 minutes; 977 k of the allowance, 60 minutes a call.
  EXPECT_EQ(fields(window),
            (std::vector<std::string>{"NET", "", "2", "100", "877", "2400 bps", "8 mins", "52"}));
  windows()->Refresh();
  EXPECT_NE(display->findLine("FILE1.ZIP      60k"), -1) << display->screenText();
  EXPECT_NE(display->findLine("8 mins"), -1) << display->screenText();
}

TEST_F(QueueWindowTest, TheRateAndLimitsAreThoseOfTheQueuesOwnSystem) {
  addSystem("NET", "2400", "1000000", "60");
  addSystem("BBS", "9600", "0", "0");
  addSystem("old", "14400", "2048", "30");  // a name from before names were upper-cased
  writeQueue("NET.REQ", {{"FILE1.ZIP", " 100"}});
  writeQueue("BBS.REQ", {{"FILE1.ZIP", " 100"}});
  writeQueue("old.REQ", {{"FILE1.ZIP", " 100"}});
  writeQueue("GONE.REQ", {{"FILE1.ZIP", " 100"}});
  struct Case {
    const char* queue;
    std::vector<std::string> fields;
  } cases[] = {
      // 100 k at 2400 bps: 426 seconds, 8 minutes; 977 k of the allowance, 60 minutes a call.
      {"NET", {"NET", "", "1", "100", "877", "2400 bps", "8 mins", "52"}},
      // 100 k at 9600 bps: 106 seconds, 2 minutes; BBS has no limits.
      {"BBS", {"BBS", "", "1", "100", "Unlimited", "9600 bps", "2 mins", "Unlimited"}},
      // The queue's button is upper-cased; its system is found whatever its case.
      {"OLD", {"OLD", "", "1", "100", "-98", "14400 bps", "2 mins", "28"}},
      // No such system: nothing to estimate with.
      {"GONE", {"GONE", "", "1", "100", "Unknown", "Unknown", "Unknown", "Unknown"}},
  };
  QueueWindow* window = openWindow();
  // Each queue is shown with the table standing on each of the three systems in turn. A window
  // that used the current record instead of looking up the queue's system would pass for one
  // position at most.
  for (long standing : {1L, 2L, 3L}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(standing) + " " + c.queue);
      d4go(systemTable->data, standing);
      show(window, c.queue);
      EXPECT_EQ(fields(window), c.fields);
      // The table is shared, so the lookup has to put the record position back after reading the
      // rate and limits.
      EXPECT_EQ(d4recNo(systemTable->data), standing) << "the control window's record stays";
    }
  }
}

TEST_F(QueueWindowTest, AClosedSystemsTableRaisesItsError) {
  addSystem("NET", "2400", "0", "0");
  writeQueue("NET.REQ", {{"FILE1.ZIP", " 100"}});
  QueueWindow* window = openWindow();
  // Closed only after the window is open, so the error has to come from showing the queue. It is
  // thrown while drain handles the event and passes through show to this test.
  systemTable->close();
  try {
    show(window, "NET");
    ADD_FAILURE() << "no exception";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "Attempt to access invalid database.");
  }
  systemTable->open();
}

TEST_F(QueueWindowTest, AnEmptyQueue) {
  struct Case {
    const char* system;
    const char* bpd;
    const char* mpc;
    const char* kbytesLeft;
    // With nothing queued the limits come out whole, 977 k and 60 minutes, while a limit of 0
    // means none and gives Unlimited in both fields.
    const char* timeLeft;
  } cases[] = {{"NET", "1000000", "60", "977", "60"}, {"BBS", "0", "0", "Unlimited", "Unlimited"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpd);
    writeQueue(std::string(c.system) + ".REQ", {});
    addSystem(c.system, "2400", c.bpd, c.mpc);
    QueueWindow* window = openWindow();
    show(window, c.system);
    EXPECT_TRUE(buttons(fileList(window)).empty());
    EXPECT_EQ(fields(window), (std::vector<std::string>{c.system, "", "0", "0", c.kbytesLeft,
                                                        "2400 bps", "0 mins", c.timeLeft}));
    // Each round opens its own window, so this one is closed first. NET.REQ stays on disk, and the
    // second window therefore lists both queues.
    windows()->Event(UI_EVENT(EVENT_CLOSE));
  }
}

// A rate of 0 cannot be divided by, so there is no transfer time, and without one the 45 minutes
// have nothing to be reduced by: the time left is Unknown too. The kilobytes do not depend on the
// rate and stay Unlimited.
TEST_F(QueueWindowTest, ARateOfZeroGivesNoEstimate) {
  addSystem("NET", "     0", "0", "45");
  writeQueue("NET.REQ", {{"FILE1.ZIP", " 100"}});
  QueueWindow* window = openWindow();
  show(window, "NET");
  EXPECT_EQ(fields(window), (std::vector<std::string>{"NET", "", "1", "100", "Unlimited", "0 bps",
                                                      "Unknown", "Unknown"}));
}

TEST_F(QueueWindowTest, ChoosingAFileAndRemovingItShowsTheQueueAgain) {
  addSystem("NET", "2400", "0", "0");
  writeQueue("NET.REQ", {{"FILE1.ZIP", "  60"}, {"FILE2.ZIP", "  40"}, {"FILE3.ZIP", "   5"}});
  QueueWindow* window = openWindow();
  show(window, "NET");
  chooseFile(window, 1);
  EXPECT_EQ(text(window, "FNAME_STRING"), "FILE2.ZIP   ") << "the DOSNAME's 12 characters";

  EXPECT_EQ(window->Event(UI_EVENT(QUEUE_REMOVE_FILE, 0)), QUEUE_REMOVE_FILE);
  EXPECT_EQ(readTable("NET.REQ", {"DOSNAME"}),
            (std::vector<std::vector<std::string>>{{"FILE1.ZIP   "}, {"FILE3.ZIP   "}}));
  // Removing changes the table at once but the list only later, through a queued QUEUE_SHOW. Until
  // drain has run, the window still shows the old list.
  EXPECT_EQ(queuedTypes(), (std::vector<EVENT_TYPE>{QUEUE_SHOW}));
  drain();
  EXPECT_EQ(labels(fileList(window)),
            (std::vector<std::string>{"FILE1.ZIP      60k", "FILE3.ZIP       5k"}));
  // The next file takes the removed one's place, current and chosen.
  EXPECT_EQ(fields(window), (std::vector<std::string>{"NET", "FILE3.ZIP   ", "2", "65", "Unlimited",
                                                      "2400 bps", "5 mins", "Unlimited"}));
  EXPECT_EQ(fileList(window)->CurrentIndex(), 1);
}

TEST_F(QueueWindowTest, RemovingFilesKeepsTheListsPlace) {
  addSystem("NET", "2400", "0", "0");
  std::vector<QueuedFile> files;
  for (int i = 1; i <= 40; ++i) files.push_back({"F" + std::to_string(i) + ".ZIP", "   1"});
  writeQueue("NET.REQ", files);
  QueueWindow* window = openWindow();
  show(window, "NET");
  windows()->Refresh();
  struct Case {
    const char* chosen;  // by the File field
    int firstShownBefore;
    const char* nextChosen;  // what the field holds afterwards
    int currentAfter;
    bool placeKept;  // the same first file shown (not at the list's end)
  } cases[] = {
      {"F20.ZIP", 15, "F21.ZIP     ", 19, true},   // from the middle: the next one
      {"F21.ZIP", 15, "F22.ZIP     ", 19, true},   // and again, without scrolling
      {"F40.ZIP", 30, "F39.ZIP     ", 36, false},  // the last: the one before it
      {"F1.ZIP", 0, "F2.ZIP      ", 0, true},      // the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Stands in for the user's scrolling. 15 keeps index 19 close below the first line shown, so
    // the list has no need to move.
    fileList(window)->firstShown = c.firstShownBefore;
    // The name is set in the field without pressing a file button: the field decides what is
    // removed, not the list's current entry.
    child<UIW_STRING>(window, "FNAME_STRING")->DataSet(c.chosen);
    window->Event(UI_EVENT(QUEUE_REMOVE_FILE, 0));
    drain();
    windows()->Refresh();
    EXPECT_EQ(text(window, "FNAME_STRING"), c.nextChosen);
    EXPECT_EQ(fileList(window)->CurrentIndex(), c.currentAfter);
    if (c.placeKept) {
      EXPECT_EQ(fileList(window)->firstShown, c.firstShownBefore);
    }
    // The right index alone would not prove that the entry is in view, so the name is looked for
    // on the drawn screen. Seven characters hold each of these names.
    EXPECT_NE(display->findLine(std::string(c.nextChosen).substr(0, 7)), -1)
        << display->screenText();
  }
  // A queue button starts the list at its top again, with no file chosen.
  show(window, "NET");
  EXPECT_EQ(text(window, "FNAME_STRING"), "");
  EXPECT_EQ(fileList(window)->firstShown, 0);
}

TEST_F(QueueWindowTest, AFileNameThatMatchesNoRecordRemovesNothing) {
  addSystem("NET", "2400", "0", "0");
  writeQueue("NET.REQ", {{"FILE1.ZIP", "  60"}});
  QueueWindow* window = openWindow();
  show(window, "NET");
  // The match is exact: other case, a mere beginning of the name and an empty field all miss. Only
  // the padding may be left out, as the names typed in the test above show.
  for (const char* typed : {"file1.zip", "FILE1", ""}) {
    child<UIW_STRING>(window, "FNAME_STRING")->DataSet(typed);
    window->Event(UI_EVENT(QUEUE_REMOVE_FILE, 0));
    EXPECT_EQ(recordCount("NET.REQ"), 1) << typed;
    // No QUEUE_SHOW is queued either, so the list is not rebuilt when nothing was removed.
    EXPECT_TRUE(queuedTypes().empty()) << typed;
  }
}

TEST_F(QueueWindowTest, RemoveAndDeleteDoNothingWithoutAShownQueue) {
  addSystem("NET", "2400", "0", "0");
  writeQueue("NET.REQ", {{"FILE1.ZIP", "  60"}});
  // The queue has its button, but the button is never pressed, so no queue counts as shown and
  // both events have nothing to act on.
  QueueWindow* window = openWindow();
  window->Event(UI_EVENT(QUEUE_REMOVE_FILE, 0));
  window->Event(UI_EVENT(QUEUE_DELETE, 0));
  EXPECT_TRUE(exists("NET.REQ"));
  EXPECT_EQ(recordCount("NET.REQ"), 1);
  EXPECT_EQ(labels(queueList(window)), (std::vector<std::string>{"NET"}));
  EXPECT_TRUE(queuedTypes().empty());
}

TEST_F(QueueWindowTest, DeletingTheShownQueueEmptiesTheWindowAndListsTheRest) {
  addSystem("NET", "2400", "1000000", "60");
  writeQueue("NET.REQ", {{"FILE1.ZIP", "  60"}});
  writeQueue("BBS.REQ", {});
  QueueWindow* window = openWindow();
  show(window, "NET");
  chooseFile(window, 0);
  EXPECT_EQ(window->Event(UI_EVENT(QUEUE_DELETE, 0)), QUEUE_DELETE);
  EXPECT_FALSE(exists("NET.REQ"));
  EXPECT_TRUE(exists("BBS.REQ"));
  // Read without a drain: unlike removing a file, deleting the queue updates the window within the
  // Event call itself. The 8 is the number of names that fields goes through.
  EXPECT_EQ(fields(window), std::vector<std::string>(8, ""));
  EXPECT_TRUE(buttons(fileList(window)).empty());
  EXPECT_EQ(labels(queueList(window)), (std::vector<std::string>{"BBS"}));
}

TEST_F(QueueWindowTest, AQueueFileDeletedAfterItsButtonWasMadeIsReported) {
  addSystem("NET", "2400", "0", "0");
  writeQueue("NET.REQ", {{"FILE1.ZIP", "  60"}});
  QueueWindow* window = openWindow();
  ASSERT_EQ(osDelete("NET.REQ"), osOk);
  // Has to come before show, because the message box opens while show is still draining events and
  // needs its answer there.
  answerNextBox();
  show(window, "NET");
  // The hook has done its work once the box is answered; clearing it keeps it from acting on later
  // idle moments.
  display->onIdle = nullptr;
  EXPECT_NE(boxScreen.find("NET.REQ cannot be opened."), std::string::npos) << boxScreen;
  // The name of the queue is already in its field although its file could not be opened; only the
  // file list stays empty.
  EXPECT_EQ(text(window, "QUEUE_STRING"), "NET");
  EXPECT_TRUE(buttons(fileList(window)).empty());
  EXPECT_EQ(windows()->First(), window) << "the program goes on";
}

// Writes a p_tov.dat into the current directory, where the kit looks first: the built one
// with TOV_QUEUE changed.
void writeChangedQueueWindow(const std::function<void(UIW_WINDOW&)>& change) {
  // Each call starts from the built file and saves under a different path, so changes from one
  // case do not carry over to the next and the built file stays as it is.
  UI_STORAGE storage(std::string(TOV_RESOURCE_DIR) + "/p_tov.dat");
  ASSERT_TRUE(storage.IsValid());
  UIW_WINDOW window("TOV_QUEUE", &storage);
  change(window);
  UI_STORAGE_OBJECT object;
  object.Store(window.searchID);
  window.Store("TOV_QUEUE", &storage, &object, nullptr, nullptr);
  storage.Put("TOV_QUEUE", object);
  ASSERT_TRUE(storage.Save("p_tov.dat"));
}

TEST_F(QueueWindowTest, ADamagedWindowInTheResourceFileIsReportedByName) {
  struct Case {
    const char* name;
    std::function<void(UIW_WINDOW&)> change;
    const char* message;
  } cases[] = {
      {"no time left field",
       [](UIW_WINDOW& window) {
         UI_WINDOW_OBJECT* field = window.Get("TIME_LEFT_STRING");
         // Taken out of the window before it is deleted; otherwise the window would keep a pointer
         // to a freed field and still use it when it is stored.
         window.Subtract(field);
         delete field;
       },
       "p_tov.dat~TOV_QUEUE has no TIME_LEFT_STRING."},
      {"a queue field too short for a system name",
       [](UIW_WINDOW& window) { child<UIW_STRING>(&window, "QUEUE_STRING")->DataSet("", 7); },
       "p_tov.dat~TOV_QUEUE: QUEUE_STRING keeps fewer than 8 characters."},
      {"a file field that keeps a whole file button label",
       [](UIW_WINDOW& window) { child<UIW_STRING>(&window, "FNAME_STRING")->DataSet("", 18); },
       "p_tov.dat~TOV_QUEUE: FNAME_STRING keeps more than 12 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeChangedQueueWindow(c.change);
    try {
      // The window is a local and is never added to the window manager: the check belongs to the
      // constructor, which throws before there is a window to show.
      QueueWindow window(systemTable.get());
      ADD_FAILURE() << "no error";
    } catch (const TextError& error) {
      EXPECT_STREQ(error.text, c.message);
    }
  }
  // The window as built is whole.
  std::filesystem::remove("p_tov.dat");
  EXPECT_NO_THROW(QueueWindow window(systemTable.get()));
}

}  // namespace
