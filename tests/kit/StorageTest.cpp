// The kit's storage: windows stored and loaded with their children by class identifier,
// classes and user functions registered by later code, damaged files, the search path, and
// the p_tov.dat that the build makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "KitFixture.h"
#include "base/Crc32.h"
#include "tests/common/EnvironmentVariables.h"
#include "tests/common/ScratchDirectory.h"

namespace fs = std::filesystem;

using tov::test::CurrentDirectory;
using tov::test::KitSearchVariables;
using tov::test::readBytes;
using tov::test::ScratchDirectory;
using tov::test::writeBytes;

namespace {

// Checks that windows survive being stored and built again, and that storage files are found,
// verified or refused. Many tests turn a window into a stored object with storeWindow(), put it in
// a UI_STORAGE and load it through UI_WINDOW_OBJECT::New or a window constructor. The checksum
// tests work on the raw bytes from smallImage() and damage them. Registered classes and user
// functions outlast a single test, so the fixture takes them out again. The search tests change
// the working directory and the environment, and hold guards while they do.
EVENT_TYPE storedRow(UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) { return ccode; }
EVENT_TYPE otherRow(UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) { return ccode; }

// A program class with a member of its own after the kit's data, as later classes will be.
constexpr ZIL_OBJECTID ID_FIELD_STRING = 3504;
// The stored form is the UIW_STRING data followed by fieldNo. Load and Store must both call the
// base first and keep the same order and width, or everything read after this object shifts.
class FieldString : public UIW_STRING {
 public:
  // The identifier is what a stored child is recognised by, so it must replace the one the base
  // constructor leaves.
  FieldString(std::uint16_t field) : UIW_STRING(0, 0, 10, "", -1), fieldNo(field) {
    searchID = ID_FIELD_STRING;
  }
  // Builds an empty string object and then fills it from storage. searchID is set last, so that
  // whatever loading and initialising the base leave there, the object is stored again under its
  // own class.
  FieldString(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
              const UI_ITEM* objectTable, const UI_ITEM* userTable)
      : UIW_STRING(0, 0, 0, nullptr, -1, 0, WOF_BORDER | WOF_AUTO_CLEAR) {
    FieldString::Load(name, file, object, objectTable, userTable);
    UI_WINDOW_OBJECT::Information(INFO_INITIALIZE_CLASS, nullptr);
    UIW_STRING::Information(INFO_INITIALIZE_CLASS, nullptr);
    searchID = ID_FIELD_STRING;
  }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override {
    UIW_STRING::Load(name, file, object, objectTable, userTable);
    object->Load(&fieldNo);
  }
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override {
    UIW_STRING::Store(name, file, object, objectTable, userTable);
    object->Store(fieldNo);
  }
  // The class table holds a plain function pointer, and a constructor has no address to take; this
  // function stands in for it.
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable) {
    return new FieldString(name, file, object, objectTable, userTable);
  }
  UI_NEW_FUNCTION NewFunction() override { return &FieldString::New; }
  std::uint16_t fieldNo = 0;
};

// Mixes simple children with a list and a table that have children of their own, so that loading
// has to recurse. The string IDs are how the tests find the loaded counterparts. The caller owns
// the window.
UIW_WINDOW* sampleWindow() {
  auto* window = new UIW_WINDOW(3, 2, 60, 18);
  window->title = "Stored window";
  auto* field = new UIW_STRING(1, 0, 20, "some text", 12, STF_UPPER_CASE, WOF_BORDER);
  field->stringID = "FNAME_STRING";
  window->Add(field);
  window->Add(new UIW_PROMPT(24, 0, "A prompt"));
  auto* button =
      new UIW_BUTTON(1, 2, 10, "&Remove", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE,
                     WOF_JUSTIFY_CENTER, nullptr, 10100);
  button->stringID = "REMOVE_BUTTON";
  window->Add(button);
  auto* list = new UIW_VT_LIST(1, 4, 20, 6);
  list->stringID = "QUEUE_VT_LIST";
  list->Add(new UIW_BUTTON(0, 0, 8, "NET", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                           nullptr, 10102));
  list->Add(new UIW_BUTTON(0, 0, 8, "BBS", BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE, 0,
                           nullptr, 10102));
  window->Add(list);
  auto* table = new UIW_TABLE(23, 4, 30, 10, 1, 0, -1, nullptr, 250, 0, WOF_BORDER);
  table->stringID = "A_TABLE";
  table->Add(new UIW_SCROLL_BAR(0, 0, 0, 0, SBF_VERTICAL,
                                WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION));
  auto* header = new UIW_TABLE_HEADER(THF_COLUMN_HEADER, 0, -1, nullptr, 4);
  auto* headerRow = new UIW_TABLE_RECORD(28, 1);
  headerRow->Add(new UIW_PROMPT(0, 0, "Header"));
  header->Add(headerRow);
  table->Add(header);
  // A stored row carries its function's name, not its address, so storedRow must be registered
  // under that name before this window is stored.
  auto* row = new UIW_TABLE_RECORD(28, 1, storedRow);
  auto* text = new UIW_STRING(0, 0, 28, "", 80, 0, WOF_VIEW_ONLY);
  text->stringID = "RECORD_OBJECT";
  text->woAdvancedFlags = WOAF_NON_CURRENT;
  row->Add(text);
  table->Add(row);
  window->Add(table);
  return window;
}

UI_STORAGE_OBJECT storeWindow(UIW_WINDOW* window, UI_STORAGE* storage) {
  UI_STORAGE_OBJECT object;
  // The identifier goes in front because the loader reads it first to choose the class to build.
  // The window's own Store does not write it.
  object.Store(window->searchID);
  window->Store("SAMPLE", storage, &object, nullptr, nullptr);
  return object;
}

}  // namespace

// Each test starts with storedRow registered and ends with both tables cleared of what the tests
// put there.
class StorageTest : public KitFixture {
 protected:
  void SetUp() override { UI_WINDOW_OBJECT::RegisterUserFunction("storedRow", storedRow); }
  void TearDown() override {
    // Registering nullptr takes an entry out. This runs after every test of the fixture, including
    // those that never registered FieldString, so removing an absent entry must be harmless.
    UI_WINDOW_OBJECT::RegisterUserFunction("storedRow", nullptr);
    UI_WINDOW_OBJECT::RegisterClass(ID_FIELD_STRING, nullptr);
  }
  // Shows the window alone over the empty screen and returns the text lines. It is taken off the
  // list again, so the caller keeps ownership and the next window is not drawn over this one.
  std::vector<std::string> drawn(UIW_WINDOW* window) {
    windows()->Add(window);
    windows()->Refresh(true);
    std::vector<std::string> lines = display->screenLines();
    windows()->Subtract(window);
    return lines;
  }
};

TEST_F(StorageTest, StoredWindowLoadsAgainAndLooksTheSame) {
  ScratchDirectory directory;
  std::string file = directory / "sample.dat";
  std::unique_ptr<UIW_WINDOW> original(sampleWindow());
  {
    // This storage is gone before the load below, so the window can only come from the file.
    UI_STORAGE storage;
    storage.Put("SAMPLE", storeWindow(original.get(), &storage));
    ASSERT_TRUE(storage.Save(file));
  }
  // The part after the tilde names the window within the file; "sample" finds "SAMPLE" because
  // case does not count.
  std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New((file + "~sample").c_str()));
  ASSERT_NE(loaded, nullptr);
  auto* window = dynamic_cast<UIW_WINDOW*>(loaded.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title, "Stored window");
  EXPECT_EQ(window->relative, original->relative);
  auto* field = findChild<UIW_STRING>(window, "FNAME_STRING");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->DataGet(), "some text");
  EXPECT_EQ(field->MaxLength(), 12);
  EXPECT_EQ(field->stFlags, STF_UPPER_CASE);
  auto* button = findChild<UIW_BUTTON>(window, "REMOVE_BUTTON");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->value, 10100);
  EXPECT_EQ(button->btFlags, BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE);
  // The hot key is the letter after the ampersand in "&Remove", in lower case.
  EXPECT_EQ(button->HotKey(), 'r');
  auto* list = findChild<UIW_VT_LIST>(window, "QUEUE_VT_LIST");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->children.size(), 2u);
  auto* table = findChild<UIW_TABLE>(window, "A_TABLE");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Records(), 250);
  ASSERT_NE(table->Record(), nullptr);
  EXPECT_EQ(table->Record()->userFunction, &storedRow);
  ASSERT_NE(table->ColumnHeader(), nullptr);
  auto* text = findChild<UIW_STRING>(window, "RECORD_OBJECT");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->woAdvancedFlags, WOAF_NON_CURRENT);
  // The raw pointer owns the window from here until the delete at the end.
  loaded.release();
  // Comparing whole screens catches differences in position or text that the field checks above do
  // not look at.
  EXPECT_EQ(drawn(window), drawn(original.get()));
  delete window;
}

TEST_F(StorageTest, WindowConstructorFromStorageAndUserTable) {
  UI_STORAGE storage;
  std::unique_ptr<UIW_WINDOW> original(sampleWindow());
  storage.Put("SAMPLE", storeWindow(original.get(), &storage));
  // With the global entry gone, the function can only come from the table passed to the
  // constructor. It also leaves the second window below with nothing to resolve the name.
  UI_WINDOW_OBJECT::RegisterUserFunction("storedRow", nullptr);
  // The entry with ID_END closes the table; the search for a name relies on it to stop.
  UI_ITEM users[] = {{0, nullptr, otherRow, "storedRow"}, {ID_END, nullptr, nullptr, nullptr}};
  UIW_WINDOW window("SAMPLE", &storage, nullptr, nullptr, users);
  auto* table = findChild<UIW_TABLE>(&window, "A_TABLE");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Record()->userFunction, &otherRow);
  // Without the function the row keeps its name, so storing it again loses nothing.
  UIW_WINDOW unresolved("SAMPLE", &storage);
  auto* record = findChild<UIW_TABLE>(&unresolved, "A_TABLE")->Record();
  EXPECT_EQ(record->userFunction, nullptr);
  EXPECT_EQ(record->UserFunctionName(), "storedRow");
}

TEST_F(StorageTest, RegisteredClassIsBuiltByItsIdentifier) {
  UI_WINDOW_OBJECT::RegisterClass(ID_FIELD_STRING, &FieldString::New);
  UIW_WINDOW window(0, 0, 30, 5);
  auto* field = new FieldString(7);
  field->stringID = "DATA";
  window.Add(field);
  UI_STORAGE storage;
  storage.Put("W", storeWindow(&window, &storage));
  std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New("W", &storage));
  ASSERT_NE(loaded, nullptr);
  auto* copy = findChild<FieldString>(loaded.get(), "DATA");
  ASSERT_NE(copy, nullptr);
  // The 7 was written after the string's own data, so reading it back shows that both parts stayed
  // in step.
  EXPECT_EQ(copy->fieldNo, 7);
  EXPECT_EQ(copy->searchID, ID_FIELD_STRING);
  // FieldString does not override ClassName, so the base's name is the right answer; searchID is
  // what tells the two apart.
  EXPECT_STREQ(copy->ClassName(), "UIW_STRING");
}

TEST_F(StorageTest, UnknownClassStopsTheChildrenThere) {
  UI_WINDOW_OBJECT::RegisterClass(ID_FIELD_STRING, &FieldString::New);
  UIW_WINDOW window(0, 0, 30, 5);
  auto* before = new UIW_STRING(0, 0, 5, "a");
  before->stringID = "BEFORE";
  window.Add(before);
  window.Add(new FieldString(1));
  auto* after = new UIW_STRING(0, 1, 5, "b");
  after->stringID = "AFTER";
  window.Add(after);
  UI_STORAGE storage;
  storage.Put("W", storeWindow(&window, &storage));
  // The class is known while storing and unknown while loading. A child carries no size in the
  // stream, so the loader cannot step over one it does not know and has to stop there, keeping the
  // children already built.
  UI_WINDOW_OBJECT::RegisterClass(ID_FIELD_STRING, nullptr);
  std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New("W", &storage));
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->Information(INFO_FIND_STRING_ID, const_cast<char*>("BEFORE")), nullptr);
  EXPECT_EQ(loaded->Information(INFO_FIND_STRING_ID, const_cast<char*>("AFTER")), nullptr);
}

TEST_F(StorageTest, DamagedFilesGiveNothingAndNeverReadPastTheirEnd) {
  ScratchDirectory directory;
  UI_STORAGE storage;
  std::unique_ptr<UIW_WINDOW> original(sampleWindow());
  storage.Put("SAMPLE", storeWindow(original.get(), &storage));
  std::string good = directory / "good.dat";
  ASSERT_TRUE(storage.Save(good));
  std::ifstream in(good, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Every cut of the file either fails to parse or yields a window built from what is there.
  for (std::size_t length = 0; length < bytes.size(); length += 7) {
    std::string cut = directory / "cut.dat";
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(length));
    UI_STORAGE damaged(cut);
    // A cut file is refused as a whole, so no window comes out of it, not even one whose bytes are
    // all present.
    EXPECT_FALSE(damaged.IsValid()) << length;
    EXPECT_EQ(UI_WINDOW_OBJECT::New((cut + "~SAMPLE").c_str()), nullptr) << length;
  }
  // A stored object whose own data is cut short still loads what it can.
  UI_STORAGE_OBJECT object = storeWindow(original.get(), &storage);
  // This object goes into a storage in memory and never passes the file's checksum, so the loader
  // itself meets the early end. The title lies in the first half and must survive.
  std::vector<std::uint8_t> half(
      object.bytes().begin(),
      object.bytes().begin() + static_cast<long>(object.bytes().size() / 2));
  UI_STORAGE partial;
  partial.Put("HALF", UI_STORAGE_OBJECT(half));
  std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New("HALF", &partial));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(static_cast<UIW_WINDOW*>(loaded.get())->title, "Stored window");
  // Not a storage file at all.
  std::string text = directory / "text.dat";
  // The first six characters are the right magic, so the refusal has to come from the header
  // fields after it.
  std::ofstream(text) << "TOVKIT01\xff\xff\xff\xff garbage";
  EXPECT_FALSE(UI_STORAGE(text).IsValid());
}

TEST_F(StorageTest, ReadsStopAtTheEndOfTheObject) {
  UI_STORAGE_OBJECT object;
  object.Store(std::uint16_t{0x1234});
  object.Store(std::string("abc"));
  std::uint16_t value = 0;
  std::string text;
  // Starts at 99 so that the zero expected below proves the failed read wrote to it.
  std::int32_t beyond = 99;
  object.Load(&value);
  object.Load(&text);
  EXPECT_EQ(value, 0x1234);
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(object.failed());
  object.Load(&beyond);
  EXPECT_EQ(beyond, 0);
  EXPECT_TRUE(object.failed());
  // Little-endian, field by field.
  EXPECT_EQ(object.bytes()[0], 0x34);
  EXPECT_EQ(object.bytes()[1], 0x12);
  // A string is stored with its length in front, low byte first: 3, 0, then the characters.
  EXPECT_EQ(object.bytes()[2], 3);
  EXPECT_EQ(object.bytes()[3], 0);
}

TEST_F(StorageTest, SearchPathIsCurrentDirectoryThenZincPathThenPath) {
  KitSearchVariables restore;
  ScratchDirectory work, zinc, path, other;
  std::ofstream(zinc / "p_tov.dat") << "zinc";
  std::ofstream(path / "P_TOV.DAT") << "path";
  std::ofstream(path / "only_on_path.dat") << "path";
  // Declared after the scratch directories, so it is destroyed first and the process leaves the
  // directory before that is removed.
  const CurrentDirectory inside(work.path());
  // The first of the two directories is empty, which makes the search go on to the second entry of
  // ZINC_PATH.
  setenv("ZINC_PATH", (other.path() + ":" + zinc.path()).c_str(), 1);
  setenv("PATH", path.path().c_str(), 1);
  // Both zinc and path hold a match here; ZINC_PATH comes first.
  EXPECT_EQ(fs::path(UI_STORAGE::FindFile("p_tov.dat")), zinc / "p_tov.dat");
  EXPECT_EQ(fs::path(UI_STORAGE::FindFile("only_on_path.dat")), path / "only_on_path.dat");
  // Names match without regard to case, as on DOS.
  EXPECT_EQ(fs::path(UI_STORAGE::FindFile("ONLY_ON_PATH.DAT")), path / "only_on_path.dat");
  unsetenv("ZINC_PATH");
  // The result carries the name as it is on disk, not as it was asked for, since only that name
  // opens on a file system that minds case.
  EXPECT_EQ(fs::path(UI_STORAGE::FindFile("p_tov.dat")), path / "P_TOV.DAT");
  std::ofstream(work / "p_tov.dat") << "here";
  // A file in the current directory comes back as a bare name, with no directory in front.
  EXPECT_EQ(UI_STORAGE::FindFile("p_tov.dat"), "p_tov.dat");
  EXPECT_EQ(UI_STORAGE::FindFile("missing.dat"), "");
  EXPECT_EQ(UI_STORAGE::FindFile(""), "");
}

// The search takes the program's one rule among names that differ only in case: the exact
// name, else the smallest in byte order, whatever order the directory lists them in.
TEST_F(StorageTest, AmongNamesDifferingInCaseTheExactNameThenTheSmallest) {
  KitSearchVariables restore;
  ScratchDirectory work, path;
  std::ofstream(path / "case_rule.DAT") << "lower";
  std::ofstream(path / "CASE_rule.dat") << "upper";
  const CurrentDirectory inside(work.path());
  unsetenv("ZINC_PATH");
  setenv("PATH", path.path().c_str(), 1);
  EXPECT_EQ(fs::path(UI_STORAGE::FindFile("case_rule.DAT")), path / "case_rule.DAT");
  // Neither file has this exact spelling. An upper-case "C" (0x43) sorts before a lower-case "c"
  // (0x63), so CASE_rule.dat is the smallest.
  EXPECT_EQ(fs::path(UI_STORAGE::FindFile("Case_Rule.Dat")), path / "CASE_rule.dat");
}

TEST_F(StorageTest, ProgramsDirectoryComesAfterTheCurrentDirectory) {
  KitSearchVariables restore;
  ScratchDirectory work;
  // The link gives the running program's real location, whatever directory the test was started
  // from.
  fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
  // The file goes into a directory shared by all runs, so the process number keeps two runs at
  // once from meeting.
  std::string name = "kit_storage_test_" + std::to_string(getpid()) + ".dat";
  std::ofstream(program / name) << "beside the program";
  const CurrentDirectory inside(work.path());
  unsetenv("ZINC_PATH");
  // With no ZINC_PATH and an empty PATH, the current and the program's directory are the places
  // left to find the file.
  setenv("PATH", "", 1);
  std::string found = UI_STORAGE::FindFile(name);
  // Created only after the first lookup, so the same name is found beside the program first and
  // then here.
  std::ofstream(work / name) << "here";
  std::string here = UI_STORAGE::FindFile(name);
  // No scratch guard covers the program's directory, so the file is removed by hand, before the
  // checks.
  fs::remove(program / name);
  EXPECT_EQ(fs::path(found), program / name);
  EXPECT_EQ(here, name);
}

TEST_F(StorageTest, ResourceFileFoundAlongZincPathGivesItsWindow) {
  KitSearchVariables restore;
  ScratchDirectory work;
  const CurrentDirectory inside(work.path());
  // The build supplies this directory, which must hold the finished p_tov.dat; the scratch working
  // directory has none.
  setenv("ZINC_PATH", TOV_RESOURCE_DIR, 1);
  UIW_WINDOW window("p_tov.dat~TEST_WINDOW");
  EXPECT_EQ(window.title, "Kit test window");
  for (const char* name : {"NAME_STRING", "POST_BUTTON", "EXIT_BUTTON", "TEST_VT_LIST",
                           "TEST_TABLE", "RECORD_OBJECT", "STATUS_STRING"})
    EXPECT_NE(window.Information(INFO_FIND_STRING_ID, const_cast<char*>(name)), nullptr) << name;
  auto* post = findChild<UIW_BUTTON>(&window, "POST_BUTTON");
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->btFlags, BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE);
  EXPECT_EQ(findChild<UIW_TABLE>(&window, "TEST_TABLE")->Records(), 10000);
  // A window the file lacks gives the empty window, silently.
  UIW_WINDOW missing("p_tov.dat~NO_SUCH_WINDOW");
  EXPECT_TRUE(missing.children.empty());
}

TEST_F(StorageTest, WindowsNestedBeyondReasonStopLoading) {
  // Window in window, deeper than any resource: the loader stops instead of recursing on.
  UI_STORAGE_OBJECT object;
  const int depth = 5000;
  // Each round writes one window field by field, in the order and widths the loader expects, and
  // ends with a child count of one, so the next round's identifier is read as its first child. A
  // change to the stored form of a window must be made here too. The last level promises a child
  // that never follows.
  for (int i = 0; i < depth; ++i) {
    object.Store(ID_WINDOW);
    for (int field = 0; field < 4; ++field) object.Store(std::int32_t{0});
    object.Store(std::uint16_t{0});
    object.Store(std::uint16_t{0});
    object.Store(std::uint16_t{0});
    object.Store(std::string());
    object.Store(std::int16_t{0});
    object.Store(std::string());
    object.Store(std::string("level"));
    object.Store(std::uint16_t{1});
  }
  std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New(nullptr, nullptr, &object));
  ASSERT_NE(loaded, nullptr);
  int levels = 0;
  // Follows first children downwards and counts the windows, the outermost included.
  for (auto* window = dynamic_cast<UIW_WINDOW*>(loaded.get()); window;
       window = window->children.empty() ? nullptr
                                         : dynamic_cast<UIW_WINDOW*>(window->children.front()))
    ++levels;
  EXPECT_LT(levels, 100);
  // The lower bound shows that the bytes above really nest; a layout the loader misread would stop
  // at once and still pass the upper bound.
  EXPECT_GT(levels, 3);
}

namespace {

// A storage file of one small window, small enough to damage at every byte.
std::vector<std::uint8_t> smallImage(const std::string& title = "Small") {
  // The tests that use this run without the StorageTest fixture, so the window holds only kit
  // classes and no user function. The same title must give the same bytes each time, because the
  // save test compares a file with a second image.
  UIW_WINDOW window(1, 1, 20, 5);
  window.title = title;
  auto* prompt = new UIW_PROMPT(1, 1, "Hello");
  prompt->stringID = "HELLO";
  window.Add(prompt);
  UI_STORAGE storage;
  storage.Put("SMALL", storeWindow(&window, &storage));
  return storage.Image();
}

}  // namespace

TEST(StorageChecksumTest, HeaderCarriesMagicVersionLengthAndChecksum) {
  std::vector<std::uint8_t> image = smallImage();
  ASSERT_GT(image.size(), 16u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 6), "TOVKIT");
  // The header is 16 bytes, each number low byte first: magic at 0, version at 6, body length at
  // 8, checksum at 12.
  EXPECT_EQ(image[6] | image[7] << 8, UI_STORAGE::STORAGE_VERSION);
  std::uint32_t length =
      image[8] | image[9] << 8 | image[10] << 16 | static_cast<std::uint32_t>(image[11]) << 24;
  // The length counts the body alone, without the header.
  EXPECT_EQ(length, image.size() - 16);
  std::uint32_t stored =
      image[12] | image[13] << 8 | image[14] << 16 | static_cast<std::uint32_t>(image[15]) << 24;
  // The checksum covers the body only; damage to the header has to show in the header's own
  // fields.
  EXPECT_EQ(stored, tovCrc32::crc32(std::span(image).subspan(16)));
  UI_STORAGE storage;
  EXPECT_TRUE(storage.Parse(image));
  EXPECT_TRUE(storage.Contains("small"));
}

TEST(StorageChecksumTest, EveryChangedByteAndEveryCutIsRefused) {
  const std::vector<std::uint8_t> image = smallImage();
  for (std::size_t at = 0; at < image.size(); ++at) {
    // The lowest bit, the highest bit and all bits. None of the masks is zero, so the byte changes
    // every time.
    for (std::uint8_t change : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> damaged = image;
      damaged[at] ^= change;
      UI_STORAGE storage;
      std::string why;
      EXPECT_FALSE(storage.Parse(damaged, &why)) << "byte " << at << " ^ " << int(change);
      EXPECT_FALSE(why.empty());
      EXPECT_FALSE(storage.IsValid());
      // A refused image must leave no entries behind, not even those read before the damage.
      EXPECT_TRUE(storage.Names().empty());
    }
  }
  // Lengths below 16 also cut into the header, so Parse must check the size before it reads the
  // fields.
  for (std::size_t length = 0; length < image.size(); ++length) {
    UI_STORAGE storage;
    EXPECT_FALSE(storage.Parse(
        std::vector<std::uint8_t>(image.begin(), image.begin() + static_cast<long>(length))))
        << length;
  }
  std::vector<std::uint8_t> extended = image;
  // The length has to match exactly: a surplus byte is refused although the complete body is
  // there.
  extended.push_back(0);
  EXPECT_FALSE(UI_STORAGE().Parse(extended));
}

TEST(StorageChecksumTest, RefusalsSayWhy) {
  std::vector<std::uint8_t> image = smallImage();
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& bytes) { bytes.clear(); }, "not a storage file"},
      {"old format",
       [](auto& bytes) {
         // The two characters are read as the version, low byte first: 0x30 + 0x31 * 256 = 48 +
         // 12544 = 12592.
         bytes[6] = '0';
         bytes[7] = '1';
       },
       "version 12592, not 2"},
      {"cut", [](auto& bytes) { bytes.pop_back(); }, "length does not match"},
      {"body byte", [](auto& bytes) { bytes[20] ^= 4; }, "checksum does not match"},
  };
  // Dropping the last byte upsets the checksum as well, yet the length is the reason expected, so
  // Parse must compare the length first.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> damaged = image;
    c.damage(damaged);
    std::string why;
    EXPECT_FALSE(UI_STORAGE().Parse(damaged, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // Entries that disagree with their count are refused even under a right checksum.
  UI_STORAGE_OBJECT body;
  // The count says two, but one entry follows: a name and a data length of zero.
  body.Store(std::uint32_t{2});
  body.Store(std::string("ONE"));
  body.Store(std::uint32_t{0});
  UI_STORAGE_OBJECT forged;
  // Stored one character at a time, because storing a string would put its length in front of the
  // magic.
  for (char c : std::string("TOVKIT")) forged.Store(static_cast<std::uint8_t>(c));
  forged.Store(UI_STORAGE::STORAGE_VERSION);
  // Length and checksum are true for this body, so Parse gets past the header and must find the
  // fault while reading the entries.
  forged.Store(static_cast<std::uint32_t>(body.bytes().size()));
  forged.Store(tovCrc32::crc32(body.bytes()));
  for (std::uint8_t byte : body.bytes()) forged.Store(byte);
  std::string why;
  EXPECT_FALSE(UI_STORAGE().Parse(forged.bytes(), &why));
  EXPECT_NE(why.find("entries are malformed"), std::string::npos) << why;
}

TEST(StorageChecksumTest, RefusedFileIsPassedOverForTheNextPlaceOnTheSearchPath) {
  KitSearchVariables restore;
  ScratchDirectory work, zinc;
  const CurrentDirectory inside(work.path());
  setenv("PATH", "", 1);
  setenv("ZINC_PATH", zinc.path().c_str(), 1);
  writeBytes(zinc / "kit.dat", smallImage("Good one"));
  std::vector<std::uint8_t> damaged = smallImage("Bad one");
  // The image is longer than the 40 bytes used below, so its middle lies past the 16-byte header
  // and the change is one for the checksum to catch.
  damaged[damaged.size() / 2] ^= 0x20;
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> here = {
      {"one byte changed", damaged},
      {"cut short", std::vector<std::uint8_t>(damaged.begin(), damaged.begin() + 40)},
      {"not a storage file", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}},
  };
  for (const auto& [what, bytes] : here) {
    // The capitals match the request for kit.dat too, so this file is tried first, and each round
    // replaces it with the next kind of damage.
    writeBytes(work / "KIT.DAT", bytes);
    UI_STORAGE storage("kit.dat");
    EXPECT_TRUE(storage.IsValid()) << what;
    EXPECT_EQ(fs::path(storage.Path()), zinc / "kit.dat") << what;
    // Loading a window by file name must make the same choice as opening the storage directly.
    UIW_WINDOW window("kit.dat~SMALL");
    EXPECT_EQ(window.title, "Good one") << what;
  }
  // With nothing usable anywhere: empty, and the report names each place and the refusal.
  fs::remove(zinc / "kit.dat");
  // KIT.DAT still holds the last case, the five letters of "hello", which is why the report below
  // calls it not a storage file.
  UI_STORAGE none("kit.dat");
  EXPECT_FALSE(none.IsValid());
  EXPECT_TRUE(none.Path().empty());
  std::string report = none.SearchReport();
  // The report spells out the current directory in full and gives the name found on disk, not the
  // one asked for.
  EXPECT_NE(
      report.find(fs::current_path().string() + " (KIT.DAT refused: it is not a storage file"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find(zinc.path()), std::string::npos) << report;
  EXPECT_NE(report.find(fs::read_symlink("/proc/self/exe").parent_path().string()),
            std::string::npos)
      << report;
  EXPECT_EQ(UI_WINDOW_OBJECT::New("kit.dat~SMALL"), nullptr);
}

TEST(StorageChecksumTest, DamagedFileHereLeavesTheGoodOneBesideTheProgram) {
  KitSearchVariables restore;
  ScratchDirectory work;
  fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
  std::string name = "kit_checksum_test_" + std::to_string(getpid()) + ".dat";
  writeBytes(program / name, smallImage("Beside the program"));
  std::vector<std::uint8_t> damaged = smallImage("Here");
  // Three bytes short, so the length in the header no longer fits and the copy in the current
  // directory is refused.
  damaged.resize(damaged.size() - 3);
  writeBytes(work / name, damaged);
  const CurrentDirectory inside(work.path());
  unsetenv("ZINC_PATH");
  setenv("PATH", "", 1);
  UIW_WINDOW window((name + "~SMALL").c_str());
  UI_STORAGE storage(name);
  // Both loads are done by now; the path checked below is the one remembered by the storage, so
  // the file itself is no longer needed.
  fs::remove(program / name);
  EXPECT_EQ(window.title, "Beside the program");
  EXPECT_EQ(fs::path(storage.Path()), program / name);
}

TEST(StorageChecksumTest, SavedFileReadsBackAndAFileNamedWithItsDirectoryIsNotSearchedFurther) {
  KitSearchVariables restore;
  ScratchDirectory work, zinc;
  const CurrentDirectory inside(work.path());
  setenv("ZINC_PATH", zinc.path().c_str(), 1);
  UI_STORAGE storage;
  ASSERT_TRUE(storage.Parse(smallImage("Saved")));
  ASSERT_TRUE(storage.Save(zinc / "kit.dat"));
  // Parsing and saving must reproduce the image byte for byte.
  EXPECT_EQ(readBytes(zinc / "kit.dat"), smallImage("Saved"));
  EXPECT_TRUE(UI_STORAGE("kit.dat").IsValid());
  writeBytes(work / "kit.dat", {'x'});
  // A good kit.dat still lies on ZINC_PATH, but a name given with a directory stands for that file
  // alone, so the bad one is not passed over.
  EXPECT_FALSE(UI_STORAGE(work / "kit.dat").IsValid());
  EXPECT_EQ(UI_STORAGE::SearchDirectories(work / "kit.dat"), std::vector<std::string>{work.path()});
  // PATH repeats the ZINC_PATH directory, names /usr/bin twice and has an empty entry between
  // them. None of these may add a place to the list.
  setenv("PATH", (zinc.path() + ":/usr/bin::/usr/bin").c_str(), 1);
  std::vector<std::string> directories = UI_STORAGE::SearchDirectories("kit.dat");
  // The four are the current directory, the program's own, the ZINC_PATH directory at its earlier
  // place, and /usr/bin once. The assertion also guards the indexing below.
  ASSERT_EQ(directories.size(), 4u);
  EXPECT_EQ(directories[0], ".");
  EXPECT_EQ(directories[2], zinc.path());
  EXPECT_EQ(directories[3], "/usr/bin");
}
