// The data-aware controls: what each shows of its field when the table's row asks, the
// errors of a wrong field, the kit base's class names, and their stored form (the kit base's
// data, then the field number) under the class identifiers 3501 to 3506.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FormsFixture.h"
#include "forms/DataButton.h"
#include "forms/DataDate.h"
#include "forms/DataInteger.h"
#include "forms/DataShortMemo.h"
#include "forms/DataString.h"
#include "forms/DataTable.h"
#include "forms/DataTableRecord.h"
#include "forms/DataText.h"
#include "forms/FormClasses.h"

// Checks data-aware controls in two ways. The first tests write a one-field table and its
// dictionary, open them through a DataTable and look at the control after EVENT_ROW_DATA has gone
// to the row record; show() does this and hands back the control. The later ones mostly build
// controls directly from a descriptor and a field number, store them and load them back through
// the class's New function or its identifier. A control from show() lives inside the window held
// by the fixture, so the next show() call ends its life.
class DataControlsTest : public FormsFixture {
 protected:
  // A table of one field shown by one control, holding one record per stored value.
  UI_WINDOW_OBJECT* show(const FieldDef& field, const std::vector<std::string>& values, int row = 0,
                         bool request = true) {
    std::vector<std::vector<std::string>> records;
    // Each value becomes a record of its own: "one", "two" gives two records of one field, not one
    // record of two.
    for (const std::string& value : values) records.push_back({value});
    writeTable("T", {field}, records);
    writeDictionary("T", {field});
    table = std::make_unique<DataTable>("T", 0, 0, 60, 10, WOF_BORDER);
    UIW_TABLE_RECORD* record = table->Record();
    EXPECT_NE(record, nullptr);
    EXPECT_EQ(record->children.size(), 1u);
    if (!record || record->children.empty()) return nullptr;
    // With request false the row is left unasked, so a test can send the event itself and catch
    // what it throws.
    if (request) record->Event(UI_EVENT(EVENT_ROW_DATA, row));
    return record->children.front();
  }
  // Owns the window and with it the control show() returned; assigning a new table here leaves
  // earlier control pointers dangling.
  std::unique_ptr<DataTable> table;
};

TEST_F(DataControlsTest, ButtonIsPressedForYOrTInEitherCase) {
  const std::vector<std::pair<std::string, UIF_FLAGS>> cases = {
      {"Y", 1}, {"y", 1}, {"T", 1}, {"t", 1}, {"N", 0}, {"F", 0}, {" ", 0}, {"?", 0}};
  for (const auto& [stored, status] : cases) {
    auto* button = dynamic_cast<DataButton*>(
        show({.name = "PAID", .type = 'L', .length = 1, .className = "BUTTON"}, {stored}));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->woStatus, status) << stored;
    // For a stored "Y", a handler that merely set the lowest bit would leave 0x00F3 here instead
    // of 1.
    button->woStatus = 0x00F2;  // the whole word is replaced, other bits cleared
    table->Record()->Event(UI_EVENT(EVENT_ROW_DATA, 0));
    EXPECT_EQ(button->woStatus, status) << stored;
  }
}

TEST_F(DataControlsTest, IntegerShowsTheLeadingWholeNumberOrALogicalAsOneOrZero) {
  struct Case {
    FieldDef field;
    std::string stored;
    int shown;
  };
  // Number text is read up to the first character that does not fit: "   12.50" stops at the point
  // and gives 12, "42abc" gives 42, and empty text gives 0. A value too large for an int, such as
  // 99999999999, is held at the largest one, 2147483647.
  const std::vector<Case> cases = {
      {{.name = "F", .type = 'L', .length = 1, .className = "INTEGER"}, "T", 1},
      {{.name = "F", .type = 'L', .length = 1, .className = "INTEGER"}, "y", 1},
      {{.name = "F", .type = 'L', .length = 1, .className = "INTEGER"}, "N", 0},
      {{.name = "F", .type = 'N', .length = 8, .decimals = 2, .className = "INTEGER"},
       "   12.50",
       12},
      {{.name = "F", .type = 'N', .length = 8, .className = "INTEGER"}, "", 0},
      {{.name = "F", .type = 'N', .length = 8, .className = "INTEGER"}, "     -17", -17},
      {{.name = "F", .type = 'C', .length = 8, .className = "INTEGER"}, "42abc", 42},
      {{.name = "F", .type = 'C', .length = 12, .className = "INTEGER"}, "99999999999", 2147483647},
  };
  for (const Case& c : cases) {
    auto* integer = dynamic_cast<DataInteger*>(show(c.field, {c.stored}));
    ASSERT_NE(integer, nullptr);
    EXPECT_EQ(integer->Value(), c.shown) << c.stored;
    // The number and the text on show must agree, so 12.50 may not appear as anything but "12".
    EXPECT_EQ(integer->DataGet(), std::to_string(c.shown)) << c.stored;
  }
}

TEST_F(DataControlsTest, StringShowsTheStoredTextWithItsBlanks) {
  auto* text = dynamic_cast<DataString*>(show({.name = "NAME", .length = 6, .width = 6}, {"AB"}));
  ASSERT_NE(text, nullptr);
  // The file pads "AB" to the field's length of 6, and the control keeps the four blanks.
  EXPECT_EQ(text->DataGet(), "AB    ");
  auto* date = dynamic_cast<DataString*>(
      show({.name = "BORN", .type = 'D', .length = 8, .width = 8}, {"19951231"}));
  ASSERT_NE(date, nullptr);
  // A date field under a plain string control stays as its eight stored digits; turning it into
  // 12/31/1995 is the date control's work.
  EXPECT_EQ(date->DataGet(), "19951231");
}

TEST_F(DataControlsTest, ShortMemoShowsTheFirstLineWithoutCarriageReturns) {
  // The text is cut at the first line feed and loses its carriage returns: "a\rb\nc" becomes
  // "a\rb", then "ab". A carriage return alone therefore does not end the line, and a memo that
  // begins with a line feed shows nothing.
  const std::vector<std::pair<std::string, std::string>> cases = {{"first\r\nsecond", "first"},
                                                                  {"a\rb\nc", "ab"},
                                                                  {"whole text", "whole text"},
                                                                  {"", ""},
                                                                  {"x\r\r", "x"},
                                                                  {"\nonly later", ""}};
  for (const auto& [memo, shown] : cases) {
    auto* field = dynamic_cast<DataShortMemo*>(show(
        {.name = "NOTE", .type = 'M', .length = 10, .className = "SHORTMEMO", .width = 4}, {memo}));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->DataGet(), shown) << memo;
    // The limit follows the text on show: "first" gives 5, although the field's length is 10 and
    // its width 4.
    EXPECT_EQ(field->MaxLength(), static_cast<int>(shown.size())) << memo;
    EXPECT_STREQ(field->ClassName(), "UIW_STRING");
  }
}

TEST_F(DataControlsTest, TextShowsTheWholeMemoWithItsLineBreaks) {
  auto* text = dynamic_cast<DataText*>(show(
      {.name = "NOTE", .type = 'M', .length = 10, .className = "TEXT", .width = 20, .height = 4},
      {"one\r\ntwo\r\nthree"}));
  ASSERT_NE(text, nullptr);
  // The same kind of memo under the short control would show just "one".
  EXPECT_EQ(text->DataGet(), "one\r\ntwo\r\nthree");
}

TEST_F(DataControlsTest, DateShowsTheStoredDayAndNothingForABlankOne) {
  FieldDef born{.name = "BORN", .type = 'D', .length = 8, .className = "DATE", .width = 10};
  auto* date = dynamic_cast<DataDate*>(show(born, {"19951231", "        "}));
  ASSERT_NE(date, nullptr);
  // The expected date is built in a lambda called on the spot, because Import fills an existing
  // object instead of returning one.
  EXPECT_EQ(date->Date(), ([] {
              ZIL_DATE_TIME d;
              d.Import(1995, 12, 31);
              return d;
            })());
  EXPECT_EQ(date->DataGet(), "12/31/1995");
  // The same control now meets the blank date in row 1, so the day it showed for row 0 has to be
  // cleared, not left standing.
  table->Record()->Event(UI_EVENT(EVENT_ROW_DATA, 1));
  EXPECT_FALSE(date->Date().IsValid());
  EXPECT_EQ(date->DataGet(), "");
}

TEST_F(DataControlsTest, RowsFollowThePhysicalRecordOrder) {
  auto* text = dynamic_cast<DataString*>(
      show({.name = "NAME", .length = 4, .width = 4}, {"one", "two", "six"}, 2));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->DataGet(), "six ");
  // Rows count from 0 and records from 1, so row 2 leaves the table on record 3.
  EXPECT_EQ(d4recNo(table->database->data), 3);
  table->Record()->Event(UI_EVENT(EVENT_ROW_DATA, 0));
  EXPECT_EQ(text->DataGet(), "one ");
}

TEST_F(DataControlsTest, WrongFieldRaisesAndLeavesTheControlAsItWas) {
  // A character field under a date control. The request is held back because its error would
  // otherwise leave show() before the test could catch it.
  auto* date = dynamic_cast<DataDate*>(
      show({.name = "NAME", .length = 8, .className = "DATE"}, {"12/31/95"}, 0, false));
  ASSERT_NE(date, nullptr);
  try {
    table->Record()->Event(UI_EVENT(EVENT_ROW_DATA, 0));
    FAIL() << "no error";
  } catch (const TextError& error) {
    EXPECT_STREQ(error.text, "Cannot convert field type to RWDate");
  }
  // "12/31/95" looks like a date, yet nothing of it may reach the control: the field's type
  // decides, not its text.
  EXPECT_FALSE(date->Date().IsValid());

  auto descriptor = std::make_unique<FieldDescriptor>();
  descriptor->width = 10;
  // The table has one field, so number 9 is out of range.
  auto* stray = new DataString(std::move(descriptor), 9);
  // Text set beforehand shows whether the failed request touched the control.
  stray->DataSet("kept", -1);
  // The date control has to go first, since it would raise its own error on the same event. It is
  // taken out of the row before the delete, so that the row does not keep a pointer to a dead
  // child.
  table->Record()->Subtract(date);
  delete date;
  table->Record()->Add(stray);
  try {
    table->Record()->Event(UI_EVENT(EVENT_ROW_DATA, 0));
    FAIL() << "no error";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "Invalid Field number.");
  }
  EXPECT_EQ(stray->DataGet(), "kept");
}

TEST_F(DataControlsTest, ControlOutsideADataTableRaisesInsteadOfCrashing) {
  // This control has no parent, so there is no table window above it from which it could get a
  // database.
  DataInteger loose(std::make_unique<FieldDescriptor>(), 1);
  try {
    loose.Event(UI_EVENT(EVENT_ROW_DATA, 0));
    FAIL() << "no error";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "Attempt to access invalid database.");
  }
}

TEST_F(DataControlsTest, OtherEventsAreTheKitBasesAndNameTheKitClass) {
  DataString field(std::make_unique<FieldDescriptor>(), 1);
  // A plain kit string serves as the measure: the answers are compared with each other, so the
  // test does not depend on what the kit returns for these events.
  UIW_STRING plain(0, 0, 0, nullptr, 0, 0, WOF_BORDER | WOF_AUTO_CLEAR);
  EXPECT_EQ(field.Event(UI_EVENT(EVENT_REDISPLAY)), plain.Event(UI_EVENT(EVENT_REDISPLAY)));
  EXPECT_EQ(field.Event(UI_EVENT(E_KEY)), plain.Event(UI_EVENT(E_KEY)));
  // Filled with emplace_back inside a lambda, because a braced list would have to copy its
  // elements and a unique_ptr cannot be copied.
  const std::vector<std::pair<std::unique_ptr<UI_WINDOW_OBJECT>, std::string>> names = [] {
    std::vector<std::pair<std::unique_ptr<UI_WINDOW_OBJECT>, std::string>> list;
    list.emplace_back(std::make_unique<DataButton>(std::make_unique<FieldDescriptor>(), 1),
                      "UIW_BUTTON");
    list.emplace_back(std::make_unique<DataDate>(std::make_unique<FieldDescriptor>(), 1),
                      "UIW_DATE");
    list.emplace_back(std::make_unique<DataInteger>(std::make_unique<FieldDescriptor>(), 1),
                      "UIW_INTEGER");
    list.emplace_back(std::make_unique<DataString>(std::make_unique<FieldDescriptor>(), 1),
                      "UIW_STRING");
    list.emplace_back(std::make_unique<DataShortMemo>(std::make_unique<FieldDescriptor>(), 1),
                      "UIW_STRING");
    list.emplace_back(std::make_unique<DataText>(std::make_unique<FieldDescriptor>(), 1),
                      "UIW_TEXT");
    return list;
  }();
  // The expected name is a std::string, so characters are compared and not pointers.
  for (const auto& [control, name] : names) EXPECT_EQ(control->ClassName(), name);
}

// Stored form.

namespace {

// One control class for the storage tests: how to make a control, the identifier it must carry and
// the function that loads it. The caller owns what make returns: one test wraps it in a
// unique_ptr, the others hand it to a row.
struct StoredCase {
  std::function<UI_WINDOW_OBJECT*()> make;
  ZIL_OBJECTID id;
  UI_NEW_FUNCTION newFunction;
};

// Gives a fresh descriptor per call, since a control takes it over. Left 3, width 12, flags 0x814
// and the range are looked for again after loading, so a change here needs the same change in
// those checks.
std::unique_ptr<FieldDescriptor> descriptor() {
  auto d = std::make_unique<FieldDescriptor>();
  d->left = 3;
  d->top = 1;
  d->width = 12;
  d->height = 4;
  d->range = "1..99";
  d->wofFlags = 0x814;
  return d;
}

// The control classes are tried one by one to reach the fieldNo member. An object of another
// class, or a null pointer, gives 0, which differs from the 7 and 11 the tests expect.
std::uint16_t fieldNoOf(UI_WINDOW_OBJECT* object) {
  if (auto* c = dynamic_cast<DataButton*>(object)) return c->fieldNo;
  if (auto* c = dynamic_cast<DataDate*>(object)) return c->fieldNo;
  if (auto* c = dynamic_cast<DataInteger*>(object)) return c->fieldNo;
  if (auto* c = dynamic_cast<DataShortMemo*>(object)) return c->fieldNo;
  if (auto* c = dynamic_cast<DataString*>(object)) return c->fieldNo;
  if (auto* c = dynamic_cast<DataText*>(object)) return c->fieldNo;
  return 0;
}

// Built on the first call and then shared by the storage tests. The list holds functions and not
// controls, so each use makes new objects.
const std::vector<StoredCase>& storedCases() {
  static const std::vector<StoredCase> cases = {
      {[] { return new DataButton(descriptor(), 7); }, ID_DATA_BUTTON, &DataButton::New},
      {[] { return new DataDate(descriptor(), 7); }, ID_DATA_DATE, &DataDate::New},
      {[] { return new DataInteger(descriptor(), 7); }, ID_DATA_INTEGER, &DataInteger::New},
      {[] { return new DataString(descriptor(), 7); }, ID_DATA_STRING, &DataString::New},
      {[] { return new DataShortMemo(descriptor(), 7); }, ID_DATA_SHORTMEMO, &DataShortMemo::New},
      {[] { return new DataText(descriptor(), 7); }, ID_DATA_TEXT, &DataText::New},
  };
  return cases;
}

}  // namespace

TEST_F(DataControlsTest, FieldNumberIsStoredAfterTheKitBasesData) {
  for (const StoredCase& c : storedCases()) {
    std::unique_ptr<UI_WINDOW_OBJECT> control(c.make());
    EXPECT_EQ(control->searchID, c.id);
    EXPECT_EQ(control->NewFunction(), c.newFunction);
    UI_STORAGE_OBJECT full;
    control->Store(nullptr, nullptr, &full, nullptr, nullptr);
    // What the kit base alone writes: the same object, with the field number 0 stored by a
    // class that knows nothing of it, is that much shorter.
    std::vector<std::uint8_t> bytes = full.bytes();
    // Stops here if the form is too short, before the two last bytes are indexed.
    ASSERT_GE(bytes.size(), 2u);
    // The field number takes two bytes, low byte first, so 7 ends the form as 07 00.
    EXPECT_EQ(bytes[bytes.size() - 2], 7);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    UI_STORAGE_OBJECT again(bytes);
    std::unique_ptr<UI_WINDOW_OBJECT> loaded(
        c.newFunction(nullptr, nullptr, &again, nullptr, nullptr));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->searchID, c.id);
    EXPECT_EQ(fieldNoOf(loaded.get()), 7);
    // Loading must use up exactly what Store wrote: inside a window, a byte left over would shift
    // the data of the next control, and a byte too many would be taken from it.
    EXPECT_TRUE(again.atEnd());
    EXPECT_FALSE(again.failed());
    EXPECT_EQ(loaded->relative.left, 3);
    EXPECT_EQ(loaded->relative.Width(), 12);
    EXPECT_EQ(loaded->woFlags, 0x814);
    // The range is compared for the integer and the date; the other classes fail both casts and
    // skip these checks.
    if (auto* integer = dynamic_cast<DataInteger*>(loaded.get())) {
      EXPECT_EQ(integer->Range(), "1..99");
    }
    if (auto* date = dynamic_cast<DataDate*>(loaded.get())) {
      EXPECT_EQ(date->Range(), "1..99");
    }
  }
}

TEST_F(DataControlsTest, StoredWindowLoadsItsControlsByClassIdentifier) {
  UI_STORAGE storage;
  {
    // The window dies at the end of this block, so what is loaded afterwards cannot lean on the
    // original objects.
    UIW_WINDOW window(0, 0, 40, 10);
    auto* row = new DataTableRecord(nullptr, 30, 2, nullptr, 0);
    for (const StoredCase& c : storedCases()) row->Add(c.make());
    // An extra string with another number and a text of its own shows that values are kept per
    // control and not per class.
    auto* kept = new DataString(descriptor(), 11);
    kept->DataSet("stored text", -1);
    row->Add(kept);
    window.Add(row);
    UI_STORAGE_OBJECT object;
    // The identifier goes in ahead of the window's own data, so that loading can tell which class
    // to build before it reads the rest.
    object.Store(window.searchID);
    window.Store("FORM", &storage, &object, nullptr, nullptr);
    storage.Put("FORM", object);
  }
  std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New("FORM", &storage));
  auto* window = dynamic_cast<UIW_WINDOW*>(loaded.get());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->children.size(), 1u);
  auto* row = dynamic_cast<DataTableRecord*>(window->children.front());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->searchID, ID_DATA_TABLE_RECORD);
  // A stored row carries no open table; it comes back without a database.
  EXPECT_EQ(row->database, nullptr);
  EXPECT_STREQ(row->ClassName(), "UIW_TABLE_RECORD");
  ASSERT_EQ(row->children.size(), storedCases().size() + 1);
  // Controls come back in the order they were added, so after the loop the iterator stands on the
  // extra string.
  auto child = row->children.begin();
  for (const StoredCase& c : storedCases()) {
    EXPECT_EQ((*child)->searchID, c.id);
    EXPECT_EQ(fieldNoOf(*child), 7);
    ++child;
  }
  auto* kept = dynamic_cast<DataString*>(*child);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->fieldNo, 11);
  EXPECT_EQ(kept->DataGet(), "stored text");
}

// A stored form goes to a file through the kit's storage, with its version and checksum: it
// loads back with its controls, and a file altered by one byte gives no form at all.
TEST_F(DataControlsTest, StoredFormFileLoadsBackAndRefusesAChangedByte) {
  UI_STORAGE storage;
  {
    UIW_WINDOW window(0, 0, 40, 10);
    auto* row = new DataTableRecord(nullptr, 30, 2, nullptr, 0);
    for (const StoredCase& c : storedCases()) row->Add(c.make());
    window.Add(row);
    UI_STORAGE_OBJECT object;
    object.Store(window.searchID);
    window.Store("FORM", &storage, &object, nullptr, nullptr);
    storage.Put("FORM", object);
  }
  ASSERT_TRUE(storage.Save("forms.dat"));
  std::ifstream in("forms.dat", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Keeps the reads of the leading bytes, and the index counted from the end further down, inside
  // the file.
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 6), "TOVKIT");
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), UI_STORAGE::STORAGE_VERSION);

  // No storage is passed this time: the name carries the file before the tilde and the object
  // after it.
  std::unique_ptr<UI_WINDOW_OBJECT> loaded(UI_WINDOW_OBJECT::New("forms.dat~FORM"));
  auto* window = dynamic_cast<UIW_WINDOW*>(loaded.get());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->children.size(), 1u);
  auto* row = dynamic_cast<DataTableRecord*>(window->children.front());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->children.size(), storedCases().size());

  // Flips one bit of the fifth byte from the end. With more than 16 bytes that is index 12 or
  // later, so the length, the leading mark and the version byte at index 6 stay right and cannot
  // be the cause of the refusal.
  bytes[bytes.size() - 5] ^= 0x40;
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before it is loaded again.
  std::ofstream("forms.dat", std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(UI_WINDOW_OBJECT::New("forms.dat~FORM"), nullptr);
}

namespace {

// Kept outside the test because the user function is a plain function that can carry no context; a
// test has to clear it before use.
std::vector<EVENT_TYPE> userCalls;

EVENT_TYPE recordUser(UI_WINDOW_OBJECT*, UI_EVENT&, EVENT_TYPE ccode) {
  userCalls.push_back(ccode);
  return ccode;
}

}  // namespace

TEST_F(DataControlsTest, RowRequestsReachTheUserFunctionExceptTheRowData) {
  userCalls.clear();
  DataTableRecord row(nullptr, 10, 1, recordUser, 0);
  // The row has neither children nor a database, and still answers the event's own code; the list
  // compared below shows that the user function was passed over.
  EXPECT_EQ(row.Event(UI_EVENT(EVENT_ROW_DATA, 4)), EVENT_ROW_DATA);
  EXPECT_EQ(row.Event(UI_EVENT(EVENT_CURRENT, 4)), EVENT_CURRENT);
  EXPECT_EQ(row.Event(UI_EVENT(EVENT_SELECT, 4)), EVENT_SELECT);
  EXPECT_EQ(userCalls, (std::vector<EVENT_TYPE>{EVENT_CURRENT, EVENT_SELECT}));
}

TEST_F(DataControlsTest, EveryClassIsKnownToTheKitsStorage) {
  registerFormClasses();
  // The identifiers are written as numbers on purpose: stored forms carry them, so renumbering a
  // constant has to fail here.
  const std::vector<std::pair<ZIL_OBJECTID, UI_NEW_FUNCTION>> classes = {
      {3500, &DataTableRecord::New}, {3501, &DataButton::New}, {3502, &DataDate::New},
      {3503, &DataInteger::New},     {3504, &DataString::New}, {3505, &DataShortMemo::New},
      {3506, &DataText::New}};
  for (const auto& [id, newFunction] : classes)
    EXPECT_EQ(UI_WINDOW_OBJECT::FindClass(id), newFunction) << id;
}
