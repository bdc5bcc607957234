// The dictionary table window: the table synced and opened, one row per record in physical
// order, the header's column prompts and the row's controls laid out by the dictionary, and
// what the screen shows.
#include <memory>
#include <string>
#include <vector>

#include "FormsFixture.h"
#include "forms/DataInteger.h"
#include "forms/DataString.h"
#include "forms/DataTable.h"
#include "forms/DataTableRecord.h"
#include "kit/UIW_PROMPT.h"
#include "kit/UIW_SCROLL_BAR.h"
#include "kit/UIW_TABLE_HEADER.h"

namespace {

// Writes table and dictionary files, builds a DataTable over them, and checks both the objects it
// made and the text that reaches the screen. The files have to be in place before the table is
// constructed, because its constructor brings the table in line with the dictionary and opens it.
// Many tests share the four fields below: two ordinary ones, CITY, which is hidden, and CODE,
// whose class name matches no control. Tests about failure or destruction construct the DataTable
// directly, so that they can catch its error or choose when it dies.
const std::vector<FieldDef> customer = {
    {.name = "NAME", .length = 10, .className = "STRING", .left = 0, .width = 12, .header = "Name"},
    {.name = "CITY",
     .length = 8,
     .className = "STRING",
     .left = 12,
     .width = 8,
     .header = "City",
     .visible = false},
    {.name = "AGE",
     .type = 'N',
     .length = 3,
     .className = "INTEGER",
     .left = 22,
     .width = 5,
     .header = "Age"},
    {.name = "CODE", .length = 4, .className = "NOTHING", .left = 30, .width = 4, .header = "Code"},
};

// Reads the prompts from the first child of the header, which is its row, in child order. A
// missing or empty header gives an empty list, and children that are not prompts are passed over.
std::vector<std::string> promptTexts(UIW_TABLE* table) {
  std::vector<std::string> texts;
  UIW_TABLE_HEADER* header = table->ColumnHeader();
  if (!header || header->children.empty()) return texts;
  auto* row = dynamic_cast<UIW_WINDOW*>(header->children.front());
  for (UI_WINDOW_OBJECT* child : row->children)
    if (auto* prompt = dynamic_cast<UIW_PROMPT*>(child)) texts.push_back(prompt->DataGet());
  return texts;
}

}  // namespace

class DataTableTest : public FormsFixture {
 protected:
  // Puts the table in a window, hands the window to the window manager and refreshes, so that
  // display holds the drawn text when this returns. An error from the DataTable constructor would
  // pass through to the caller.
  DataTable* build(const char* name = "CUSTOMER") {
    window = new UIW_WINDOW(0, 0, 70, 15);
    auto* table = new DataTable(name, 0, 0, 60, 12, WOF_BORDER);
    window->Add(table);
    windows()->Add(window);
    refresh();
    return table;
  }
  UIW_WINDOW* window = nullptr;
};

TEST_F(DataTableTest, ShowsEveryRecordUnderItsColumnPrompts) {
  writeTable(
      "CUSTOMER.DBF", customer,
      {{"Ann", "Leeds", " 31", "A1"}, {"Bob", "York", "  7", "B2"}, {"Cy", "Hull", " 55", "C3"}});
  writeDictionary("CUSTOMER", customer);
  {
    // A separate Database marks Bob's record as deleted and is closed before the window opens the
    // same file.
    Database table("CUSTOMER", Database::defaultSettings());
    table.open();
    d4go(table.data, 2);
    d4delete(table.data);
    table.close();
  }
  DataTable* table = build();
  EXPECT_EQ(table->Records(), 3);  // the deleted record too, in its place
  EXPECT_EQ(table->database->fileName, "CUSTOMER.DBF");
  // CITY is hidden and loses its prompt; CODE keeps one even though no control is made for it.
  EXPECT_EQ(promptTexts(table), (std::vector<std::string>{"Name", "Age", "Code"}));
  int header = display->findLine("Name");
  ASSERT_NE(header, -1);
  // AGE starts at column 22 and NAME at 0, so the prompts keep that distance although City leaves
  // a gap between them.
  EXPECT_EQ(line(header).find("Age") - line(header).find("Name"), 22u);
  EXPECT_EQ(line(header).find("City"), std::string::npos);
  for (const char* shown : {"Ann", "Bob", "Cy"}) EXPECT_NE(display->findLine(shown), -1) << shown;
  int ann = display->findLine("Ann");
  // The form is one line high, so the next record stands on the next line.
  EXPECT_EQ(display->findLine("Bob"), ann + 1);
  EXPECT_NE(line(ann).find("31"), std::string::npos);
  EXPECT_EQ(line(ann).find("Leeds"), std::string::npos);  // hidden
  EXPECT_EQ(line(ann).find("A1"), std::string::npos);     // no control of that class
}

TEST_F(DataTableTest, RowHoldsOneControlPerVisibleFieldAtItsOwnPlace) {
  writeTable("CUSTOMER.DBF", customer, {{"Ann", "Leeds", " 31", "A1"}});
  writeDictionary("CUSTOMER", customer);
  DataTable* table = build();
  auto* row = dynamic_cast<DataTableRecord*>(table->Record());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->searchID, 3500);
  // Two of the four fields give a control: CITY is hidden and CODE has no known class.
  ASSERT_EQ(row->children.size(), 2u);
  auto* name = dynamic_cast<DataString*>(row->children.front());
  auto* age = dynamic_cast<DataInteger*>(row->children.back());
  ASSERT_NE(name, nullptr);
  ASSERT_NE(age, nullptr);
  EXPECT_EQ(name->fieldNo, 1);
  // Field numbers count from 1 and include the hidden field, so AGE is 3 although it is the second
  // control.
  EXPECT_EQ(age->fieldNo, 3);
  EXPECT_EQ(age->relative.left, 22);  // the hidden field's gap stays
  // The row is as wide as the form (the widest of left + width and left + header, plus 1)
  // and as high; the header row is one line.
  EXPECT_EQ(row->relative.Width(), 35);
  EXPECT_EQ(row->relative.Height(), 1);
  UIW_TABLE_HEADER* header = table->ColumnHeader();
  ASSERT_NE(header, nullptr);
  EXPECT_NE(header->woFlags & WOF_SUPPORT_OBJECT, 0);
  auto* headerRow = dynamic_cast<UIW_TABLE_RECORD*>(header->children.front());
  ASSERT_NE(headerRow, nullptr);
  // CODE sets this width even without a control: 30 + 4, plus 1, gives 35, the same as the row
  // below, so that the columns line up.
  EXPECT_EQ(headerRow->relative.Width(), 35);
  EXPECT_EQ(headerRow->relative.Height(), 1);
  int bars = 0;
  for (UI_WINDOW_OBJECT* child : table->children)
    if (dynamic_cast<UIW_SCROLL_BAR*>(child)) {
      ++bars;
      EXPECT_EQ(child->woFlags, WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION);
    }
  EXPECT_EQ(bars, 3);
  EXPECT_NE(table->woFlags & WOF_NO_ALLOCATE_DATA, 0);
  EXPECT_STREQ(table->ClassName(), "UIW_TABLE");
}

TEST_F(DataTableTest, TallFormGivesTallRows) {
  std::vector<FieldDef> fields = {
      {.name = "NAME", .length = 10, .left = 0, .top = 0, .width = 11, .header = "Name"},
      {.name = "NOTE",
       .type = 'M',
       .length = 10,
       .className = "TEXT",
       .left = 12,
       .top = 0,
       .width = 20,
       .height = 3,
       .header = "Note"}};
  writeTable("CUSTOMER.DBF", fields, {{"Ann", "one\r\ntwo"}, {"Bob", "three"}});
  writeDictionary("CUSTOMER", fields);
  DataTable* table = build();
  // NOTE is the tallest field with 3 lines, and the whole row takes its height.
  EXPECT_EQ(table->Record()->relative.Height(), 3);
  int ann = display->findLine("Ann");
  ASSERT_NE(ann, -1);
  // Ann's row fills three lines, so Bob starts three further down.
  EXPECT_EQ(display->findLine("Bob"), ann + 3);
}

TEST_F(DataTableTest, NewTableIsCreatedFromTheDictionaryWithNoRows) {
  // No table file is written here, just the dictionary.
  writeDictionary("CUSTOMER", customer);
  DataTable* table = build("CUSTOMER");
  EXPECT_EQ(table->Records(), 0);
  // With no rows there is no current one, which is told by -1, since 0 would name the first row.
  EXPECT_EQ(table->CurrentRow(), -1);
  // The full list of files also shows that creating the table leaves nothing else behind.
  EXPECT_EQ(files(), (std::vector<std::string>{"CUSTOMER.DBF", "CUSTOMER.EA"}));
  EXPECT_NE(display->findLine("Name"), -1);
}

TEST_F(DataTableTest, TableIsRestructuredBeforeItIsShown) {
  // The file holds a NAME of 5 and no AGE, while the dictionary asks for a NAME of 10 and an AGE.
  // The old name ties the longer NAME to the existing data; AGE has none and is a new field.
  writeTable("CUSTOMER.DBF", {{.name = "NAME", .length = 5}}, {{"Ann"}, {"Bob"}});
  writeDictionary("CUSTOMER",
                  {{.name = "NAME", .length = 10, .oldName = "NAME", .width = 11, .header = "Name"},
                   {.name = "AGE",
                    .type = 'N',
                    .length = 3,
                    .className = "INTEGER",
                    .left = 12,
                    .width = 4,
                    .header = "Age"}});
  DataTable* table = build();
  EXPECT_EQ(table->Records(), 2);
  EXPECT_EQ(structure("CUSTOMER.DBF"), (std::vector<std::string>{"NAME C 10.0", "AGE N 3.0"}));
  int bob = display->findLine("Bob");
  ASSERT_NE(bob, -1);
  EXPECT_NE(line(bob).find("0"), std::string::npos);  // the new number field starts blank
}

TEST_F(DataTableTest, FailedSyncBuildsNoWindowAndKeepsTheData) {
  // No dictionary is written, so there is no structure to bring the table to.
  writeTable("CUSTOMER.DBF", customer, {{"Ann", "Leeds", " 31", "A1"}});
  const std::string original = readFile("CUSTOMER.DBF");
  try {
    DataTable table("CUSTOMER", 0, 0, 60, 12, WOF_BORDER);
    FAIL() << "built";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "No database structure has been created.");
  }
  // Compared byte for byte: a failed sync may not even touch the header.
  EXPECT_EQ(readFile("CUSTOMER.DBF"), original);
}

TEST_F(DataTableTest, DestroyingTheWindowClosesTheTable) {
  writeTable("CUSTOMER.DBF", customer, {{"Ann", "Leeds", " 31", "A1"}});
  writeDictionary("CUSTOMER", customer);
  // Owned by the test and not by a window, so that reset() below picks the moment of destruction.
  auto table = std::make_unique<DataTable>("CUSTOMER", 0, 0, 60, 12, WOF_BORDER);
  // Points into the table window and is dead after the reset.
  Database* database = table->database.get();
  ASSERT_NE(database->data, nullptr);
  table.reset();
  // Reopening and rewriting the file works from a clean engine state.
  EXPECT_EQ(Database::defaultSettings()->errorCode, 0);
  Database again("CUSTOMER", Database::defaultSettings());
  again.open();
  EXPECT_EQ(d4recCount(again.data), 1);
  again.close();
}

TEST_F(DataTableTest, BrokenDictionaryRaisesItsMissingFieldWhileTheDictionaryCloses) {
  {
    // Its close fails too, while the first error is on its way out.
    Database broken("CUSTOMER.EA", Database::defaultSettings());
    // This dictionary stops before the column header field, which is the one the error below
    // names.
    createDictionaryEndingAtClassName(broken);
    broken.field("FIELD_NAME").storeText("NAME");
    broken.field("FIELD_TYPE").storeText("C");
    broken.field("FIELD_LEN").storeText(" 10");
    broken.close();
  }
  try {
    DataTable table("CUSTOMER", 0, 0, 60, 12, WOF_BORDER);
    FAIL() << "built";
  } catch (const DatabaseError& error) {
    // The first error has to arrive unchanged: a second exception escaping a destructor during
    // unwinding would end the program.
    EXPECT_STREQ(error.text, "COL_HEADER: Invalid Field.");
  }
  // The settings object is shared, so the code left by the failed close is cleared before another
  // test uses it.
  Database::defaultSettings()->errorCode = 0;
}

TEST_F(DataTableTest, FormWiderThanTheTableScrollsSidewaysWithItsHeader) {
  // FAR begins at column 70, well outside a table 40 columns wide, so it can be seen only after
  // scrolling.
  std::vector<FieldDef> fields = {
      {.name = "NAME", .length = 6, .left = 0, .width = 6, .header = "Name"},
      {.name = "FAR", .length = 6, .left = 70, .width = 6, .header = "Far"}};
  writeTable("CUSTOMER.DBF", fields, {{"Ann", "Zed"}, {"Bob", "Yew"}});
  writeDictionary("CUSTOMER", fields);
  window = new UIW_WINDOW(0, 0, 50, 12);
  auto* table = new DataTable("CUSTOMER", 0, 0, 40, 8, WOF_BORDER);
  window->Add(table);
  windows()->Add(window);
  refresh();
  int ann = display->findLine("Ann");
  ASSERT_NE(ann, -1);
  EXPECT_EQ(display->findLine("Zed"), -1);
  EXPECT_EQ(display->findLine("Far"), -1);
  struct Case {
    const char* what;
    int key;
    int presses;
    // The cases run in order on the same table, the second starting where the first ended. The
    // form is 70 + 6, plus 1, so 77 columns wide; 80 presses of one column each reach the end, and
    // the surplus must not move the view past it.
    bool farShown;
  } cases[] = {
      {"Right to the end", KEY_RIGHT_ARROW, 80, true},
      {"Left to the start", KEY_LEFT_ARROW, 80, false},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.presses; ++i) {
      UI_EVENT press(E_KEY);
      press.input.type = InputEvent::KEY;
      press.input.key = c.key;
      // Sent to the window manager and not to the table, so the key has to find its way to the
      // table as it would from a keyboard.
      windows()->Event(press);
    }
    refresh();
    // findLine gives -1 for text that is not shown, which can't equal ann, so one comparison
    // covers both cases.
    EXPECT_EQ(display->findLine("Zed") == ann, c.farShown) << c.what;
    EXPECT_EQ(display->findLine("Ann") == ann, !c.farShown) << c.what;
    if (c.farShown) {
      // The view ends with the form; the header's prompt stands over its field.
      EXPECT_EQ(table->FirstColumn(), table->RowWidth() - table->rowRegion.Width()) << c.what;
      // The field's column on screen is its place in the form less the columns scrolled away,
      // counted from the left edge of the row area.
      EXPECT_EQ(line(ann).find("Zed"),
                static_cast<std::size_t>(table->rowRegion.left + 70 - table->FirstColumn()))
          << c.what;
      // The header is the line above the first row, and it must have scrolled by the same amount.
      EXPECT_EQ(line(ann - 1).find("Far"), line(ann).find("Zed")) << c.what;
    }
  }
}
