// Test support for the program's windows on the headless display: a fresh directory, the
// kit's application object (tests/common's HeadlessKitFixture) with p_tov.dat found through
// ZINC_PATH, every message window and
// error report recorded and answered when it comes to the front, scripted steps run each
// time the program waits for input, and writers of the per-system tables that an import
// leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ControlWindow.h"
#include "app/ImportGlobals.h"
#include "app/SystemTables.h"
#include "kit/Kit.h"
#include "kit/display/HeadlessDisplay.h"
#include "support/Database.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/common/HeadlessKitFixture.h"
#include "tests/common/TableReader.h"

struct ShownMessage {
  std::string title;
  std::string text;  // the lines joined with "\r\n"
};

struct FileRow {
  int entryType = 1;
  std::string dosName;
  std::string size;
  std::string date;  // MM/DD/YY or empty
  std::string desc;
};

class ProgramFixture : public tov::test::HeadlessKitFixture<AppTestDirectory> {
 protected:
  void SetUp() override {
    AppTestDirectory::SetUp();
    searchResourcesIn(TOV_RESOURCE_DIR);
    display->onIdle = [this](HeadlessDisplay& shown) { idle(shown); };
  }

  void TearDown() override {
    EXPECT_TRUE(steps.empty()) << steps.size() << " scripted steps never ran";
    endKit();
    importSystemName.clear();
    AppTestDirectory::TearDown();
  }

  // What the idle hook does: a message window in front is recorded and answered (with the
  // next of `answers`, Enter when none is left); otherwise the next step runs. With nothing
  // left to do the display interrupts, which ends the loop.
  void idle(HeadlessDisplay& shown) {
    UI_WINDOW_OBJECT* front = app->windowManager ? app->windowManager->First() : nullptr;
    if (auto* box = dynamic_cast<ZAF_MESSAGE_WINDOW*>(front)) {
      messages.push_back(ShownMessage{box->Title(), joined(box->Lines())});
      if (!answers.empty()) {
        shown.push(answers.front());
        answers.pop_front();
      } else {
        shown.pushKey(KEY_ENTER);
      }
      return;
    }
    if (!steps.empty()) {
      std::function<void()> next = steps.front();
      steps.pop_front();
      next();
      // A step that only posted events gives the loop no input; a no-op input keeps the
      // display from taking the empty script for the end and interrupting.
      if (shown.scriptEmpty()) shown.push(InputEvent{});
    } else {
      ++idlesWithNothingToDo;
    }
  }

  static std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
  }

  static InputEvent keyInput(int key, unsigned modifiers = MOD_NONE) {
    InputEvent input;
    input.type = InputEvent::KEY;
    input.key = key;
    input.modifiers = modifiers;
    return input;
  }

  void then(std::function<void()> step) { steps.push_back(std::move(step)); }
  void pressKey(int key, unsigned modifiers = MOD_NONE) { display->pushKey(key, modifiers); }
  // Puts a program event at the end of the queue, as a button of the window would.
  void post(EVENT_TYPE code) { app->eventManager->Put(UI_EVENT(code, 0), Q_END); }

  bool screenShows(const std::string& text) const { return display->findLine(text) != -1; }
  std::vector<std::string> titles() const {
    std::vector<std::string> all;
    for (const ShownMessage& message : messages) all.push_back(message.title);
    return all;
  }

  // The control tables as the first start leaves them, with these systems.
  static void makeSystems(const std::vector<std::string>& names) {
    tov::test::QuietSettings settings;  // the control window may hold the tables open
    Database systemTable(SYSTEM_TABLE_NAME, &settings);
    Database settingsTable(SETTINGS_TABLE_NAME, &settings);
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
    for (const std::string& name : names) {
      d4appendStart(systemTable.data, 0);
      d4blank(systemTable.data);
      systemTable.field("SYSTEM").assign(name);
      systemTable.field("DESC").assign(name + " system");
      systemTable.field("BPS").assign("2400");
      d4append(systemTable.data);
    }
    systemTable.close();
  }

  // A new table at the path, and the directories it lies in.
  static void createAt(Database& table, std::span<const TableField> fields) {
    std::filesystem::create_directories(std::filesystem::path(table.fileName).parent_path());
    createTable(table, fields);
  }

  // The system's areas table: FILEAREA and DESC per area.
  static void makeAreas(const std::string& system,
                        const std::vector<std::pair<std::string, std::string>>& areas) {
    Database table(areaNamesPath(system), Database::defaultSettings());
    createAt(table, AREA_NAMES_FIELDS);
    for (const auto& [fileArea, desc] : areas) {
      d4appendStart(table.data, 0);
      d4blank(table.data);
      table.field("FILEAREA").assign(fileArea);
      table.field("DESC").assign(desc);
      d4append(table.data);
    }
    table.close();
  }

  struct DirectoryRow {
    std::string diskName, desc, dirFile;
  };
  // The directories of one area.
  static void makeDirectories(const std::string& system, const std::string& area,
                              const std::vector<DirectoryRow>& rows) {
    Database table(areaDirectoriesPath(system, area), Database::defaultSettings());
    createAt(table, AREA_DIRECTORIES_FIELDS);
    for (const DirectoryRow& row : rows) {
      d4appendStart(table.data, 0);
      d4blank(table.data);
      table.field("DISKNAME").assign(row.diskName);
      table.field("DESC").assign(row.desc);
      table.field("DIRFILE").assign(row.dirFile);
      d4append(table.data);
    }
    table.close();
  }

  // One directory's file list, in the bucket of its eight-character name.
  static void makeFiles(const std::string& system, const std::string& list,
                        const std::vector<FileRow>& rows) {
    Database table(fileListPath(system, list, fileListBucket(list)), Database::defaultSettings());
    createAt(table, FILE_LIST_FIELDS);
    for (const FileRow& row : rows) {
      d4appendStart(table.data, 0);
      d4blank(table.data);
      table.field("ENTRYTYPE").assignLong(row.entryType);
      table.field("DOSNAME").assign(row.dosName);
      table.field("SIZE").storeText(row.size);
      if (!row.date.empty()) table.field("DATE").assign(row.date);
      table.field("DESC").assign(row.desc);
      d4append(table.data);
    }
    table.close();
  }

  // A system NET with one area UTIL, one directory UTILDOS3 and its file list.
  static void makeNetSystem(const std::vector<FileRow>& files) {
    makeSystems({"NET"});
    makeAreas("NET", {{"UTIL", "Utilities"}});
    makeDirectories("NET", "UTIL", {{"DISK1", "DOS tools", "UTILDOS3"}});
    makeFiles("NET", "UTILDOS3", files);
  }

  std::deque<std::function<void()>> steps;
  std::deque<InputEvent> answers;
  std::vector<ShownMessage> messages;
  // Idle moments after the last step: 0 when the program ended on its own, without the
  // display's final interrupt.
  int idlesWithNothingToDo = 0;
};

// A control window of its own, the main window, with the error system, outside Main.
class ControlWindowFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    UI_WINDOW_OBJECT::errorSystem = &errorSystem;
    window = new ControlWindow;
    app->windowManager->Add(window);
    app->windowManager->mainWindow = window;
  }
  void TearDown() override {
    endKit();
    UI_WINDOW_OBJECT::errorSystem = nullptr;
    ProgramFixture::TearDown();
  }
  // Handles the event in the window, as the loop would, and draws the screen.
  void send(EVENT_TYPE code) {
    window->Event(UI_EVENT(code, 0));
    app->windowManager->Refresh();
  }
  // Runs the loop until the scripted input is used up.
  void run() {
    app->Control();
    app->windowManager->Refresh();
  }
  void descendTo(std::uint8_t level) {
    send(CONTROL_START);
    while (window->level < level) {
      const std::uint8_t before = window->level;
      send(CONTROL_NEXT);
      ASSERT_EQ(window->level, before + 1);
    }
  }
  UI_ERROR_SYSTEM errorSystem;
  ControlWindow* window = nullptr;
};
