// The field dictionary: its file name beside the table, its twenty fields, reading and
// writing descriptors, the controls and prompts it builds, the form size, load and save.
#include <memory>
#include <string>
#include <vector>

#include "FormsFixture.h"
#include "forms/DataButton.h"
#include "forms/DataDate.h"
#include "forms/DataInteger.h"
#include "forms/DataShortMemo.h"
#include "forms/DataString.h"
#include "forms/DataText.h"
#include "kit/UIW_PROMPT.h"

// Exercises the dictionary both through its own methods and through the raw records it stores. The
// tests prepare records with writeDictionary or writeDescriptor, sometimes overwrite single fields
// with poke, and then ask for descriptors, controls, prompts or form sizes. The open table behind
// `dictionary.dictionary->data` is shared by test and object, so its current record is common
// state: readDescriptor reads whichever record was last gone to. Where a test reads the file back
// by name, the dictionary is confined to an inner scope so that its destructor has closed the file
// first.
class FieldDictionaryTest : public FormsFixture {
 protected:
  // Stores raw text into one field of the dictionary's record `number`.
  static void poke(FieldDictionary& dictionary, long number, const char* field,
                   const std::string& text) {
    // storeText changes the record that is current, so the move has to come first, and record
    // `number` must already have been written.
    d4go(dictionary.dictionary->data, number);
    dictionary.dictionary->field(field).storeText(text);
    d4flush(dictionary.dictionary->data);
  }
};

TEST_F(FieldDictionaryTest, DictionaryNameCutsAtTheFirstDot) {
  // The cut is made at the first dot of the whole path, not of the last part.
  // "DATA.V2/CUSTOMER.DBF" therefore keeps only "DATA", and its dictionary lands beside the
  // directory instead of inside it. The letter case of the kept part is not changed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CUSTOMER.DBF", "CUSTOMER.EA"},
      {"CUSTOMER", "CUSTOMER.EA"},
      {"DATA.V2/CUSTOMER.DBF", "DATA.EA"},
      {"sub/orders.dbf", "sub/orders.EA"},
  };
  for (const auto& [table, dictionary] : cases)
    EXPECT_EQ(FieldDictionary::dictionaryFileName(table), dictionary) << table;
  EXPECT_EQ(FieldDictionary::temporaryFileName("CUSTOMER.DBF"), "CUSTOMER.$$$");
  EXPECT_EQ(FieldDictionary::temporaryFileName("A.B/X.DBF"), "A.$$$");
}

TEST_F(FieldDictionaryTest, NewDictionaryHasTheTwentyFieldsAndNoRecords) {
  {
    FieldDictionary dictionary("CUSTOMER.DBF");
    // With no records the largest right edge is 0, and the width adds one to it, giving 1. The
    // height adds nothing, so it stays 0.
    EXPECT_EQ(dictionary.formWidth(), 1);
    EXPECT_EQ(dictionary.formHeight(), 0);
    EXPECT_TRUE(dictionary.loadDescriptors().empty());
    std::unique_ptr<UI_WINDOW_OBJECT> control(dictionary.createControl(1));
    std::unique_ptr<UIW_PROMPT> prompt(dictionary.createColumnPrompt(1));
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(prompt, nullptr);
  }
  ASSERT_TRUE(exists("CUSTOMER.EA"));
  EXPECT_EQ(
      structure("CUSTOMER.EA"),
      (std::vector<std::string>{
          "FIELD_NAME C 10.0", "OLD_F_NAME C 10.0", "FIELD_TYPE C 1.0",  "FIELD_LEN N 3.0",
          "FIELD_DEC N 1.0",   "VISIBLE L 1.0",     "CLASS_NAME C 20.0", "COL_HEADER C 45.0",
          "LEFT N 3.0",        "TOP N 3.0",         "WIDTH N 3.0",       "HEIGHT N 3.0",
          "RANGE C 45.0",      "NMF_FLAGS N 5.0",   "DTF_FLAGS N 5.0",   "BTF_FLAGS N 5.0",
          "STF_FLAGS N 5.0",   "WOF_FLAGS N 5.0",   "WOAF_FLAGS N 5.0",  "EDIT_MASK C 45.0"}));
  Database table("CUSTOMER.EA", Database::defaultSettings());
  table.open();
  // The field lengths add up to 223; the table format puts one byte for the deletion mark in front
  // of them, which makes 224.
  EXPECT_EQ(d4recWidth(table.data), 224u);
  EXPECT_EQ(d4recCount(table.data), 0);
  table.close();
  EXPECT_FALSE(exists("CUSTOMER.DBF"));  // the described table is not touched
}

TEST_F(FieldDictionaryTest, ExistingDictionaryIsOpenedNotReplaced) {
  writeDictionary("CUSTOMER", {{.name = "NAME"}, {.name = "CITY"}});
  FieldDictionary dictionary("customer.dbf");  // the file is found without regard to case
  // Both records are still there; a dictionary created afresh would have none, as the test above
  // shows.
  EXPECT_EQ(dictionary.loadDescriptors().size(), 2u);
}

TEST_F(FieldDictionaryTest, DefaultDescriptorIsStoredFieldByField) {
  {
    FieldDictionary dictionary("T");
    dictionary.writeDescriptor(FieldDescriptor{});
  }
  const std::vector<std::string> names = {
      "FIELD_NAME", "OLD_F_NAME", "FIELD_TYPE", "FIELD_LEN", "FIELD_DEC",  "VISIBLE",
      "CLASS_NAME", "LEFT",       "TOP",        "WIDTH",     "HEIGHT",     "NMF_FLAGS",
      "DTF_FLAGS",  "BTF_FLAGS",  "STF_FLAGS",  "WOF_FLAGS", "WOAF_FLAGS", "EDIT_MASK"};
  auto rows = readTable("T.EA", names);
  ASSERT_EQ(rows.size(), 1u);
  // Numbers are stored right-aligned in the width of their field, so a length of 1 becomes "  1"
  // and the button flags 0xA0 become "  160". COL_HEADER and RANGE are not among the names
  // compared.
  EXPECT_EQ(rows[0], (std::vector<std::string>{std::string(10, ' '), std::string(10, ' '), "C",
                                               "  1", "0", "Y", std::string(20, ' '), "  0", "  0",
                                               "  0", "  0", "    0", "    0", "  160", "    0",
                                               " 2052", "    0", std::string(45, ' ')}));
}

TEST_F(FieldDictionaryTest, ReadingTakesEachFieldByItsOwnRules) {
  FieldDictionary dictionary("T");
  FieldDescriptor written;
  written.fieldName = "NAME";
  dictionary.writeDescriptor(written);
  poke(dictionary, 1, "FIELD_NAME", "  NAME");
  // A blank number and one that is no number at all both have to read as 0 instead of raising an
  // error.
  poke(dictionary, 1, "FIELD_LEN", "   ");
  poke(dictionary, 1, "FIELD_DEC", "*");
  // The field has room for five digits, which can exceed what 16 bits hold: 70000 - 65536 = 4464.
  poke(dictionary, 1, "WOF_FLAGS", "70000");
  // Blanks are dropped at both ends, while the one between the two words has to survive.
  poke(dictionary, 1, "COL_HEADER", "  Customer name  ");
  d4go(dictionary.dictionary->data, 1);
  std::unique_ptr<FieldDescriptor> read = dictionary.readDescriptor();
  EXPECT_EQ(read->fieldName, "NAME");
  EXPECT_EQ(read->fieldLen, 0);
  EXPECT_EQ(read->fieldDec, 0);
  EXPECT_EQ(read->wofFlags, 4464);  // the low 16 bits
  EXPECT_EQ(read->colHeader, "Customer name");
  // This field was not poked, so it shows that a default (160 in the file) comes back unchanged
  // through a write and a read.
  EXPECT_EQ(read->btfFlags, 0xA0);
}

TEST_F(FieldDictionaryTest, VisibleIsTrueForYOrTInEitherCase) {
  // Anything other than the four accepted letters means hidden, including a blank and an unknown
  // mark; neither is treated as an error.
  const std::vector<std::pair<std::string, int>> cases = {{"Y", 1}, {"y", 1}, {"T", 1}, {"t", 1},
                                                          {"N", 0}, {"F", 0}, {" ", 0}, {"?", 0}};
  FieldDictionary dictionary("T");
  dictionary.writeDescriptor(FieldDescriptor{});
  for (const auto& [stored, visible] : cases) {
    poke(dictionary, 1, "VISIBLE", stored);
    d4go(dictionary.dictionary->data, 1);
    EXPECT_EQ(dictionary.readDescriptor()->visible, visible) << stored;
  }
}

TEST_F(FieldDictionaryTest, ControlClassFollowsTheExactClassName) {
  struct Case {
    std::string className;
    std::string expected;  // "" for none
  };
  // Blanks around the stored name are ignored: "  TEXT" matches despite its leading blanks, and
  // the shorter names match although the 20-character field pads them. Letter case and inner
  // blanks do count, so "text" and "SHORT MEMO" give no control.
  const std::vector<Case> cases = {{"BUTTON", "DataButton"},
                                   {"DATE", "DataDate"},
                                   {"INTEGER", "DataInteger"},
                                   {"STRING", "DataString"},
                                   {"SHORTMEMO", "DataShortMemo"},
                                   {"  TEXT", "DataText"},
                                   {"text", ""},
                                   {"Text", ""},
                                   {"SHORT MEMO", ""},
                                   {"PROMPT", ""},
                                   {"", ""}};
  std::vector<FieldDef> fields;
  for (std::size_t i = 0; i < cases.size(); ++i)
    fields.push_back({.name = "F" + std::to_string(i), .className = cases[i].className});
  writeDictionary("T", fields);
  FieldDictionary dictionary("T");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Records are numbered from 1, so case i is found in record i + 1.
    std::unique_ptr<UI_WINDOW_OBJECT> control(
        dictionary.createControl(static_cast<std::uint16_t>(i + 1)));
    // Stays empty when createControl returns null, which is how a case expecting "" is met.
    std::string actual;
    // A dynamic_cast also succeeds for a derived object, so a class that derives from another one
    // in this chain must be tried before its base.
    if (dynamic_cast<DataButton*>(control.get()))
      actual = "DataButton";
    else if (dynamic_cast<DataDate*>(control.get()))
      actual = "DataDate";
    else if (dynamic_cast<DataInteger*>(control.get()))
      actual = "DataInteger";
    else if (dynamic_cast<DataShortMemo*>(control.get()))
      actual = "DataShortMemo";
    else if (dynamic_cast<DataString*>(control.get()))
      actual = "DataString";
    else if (dynamic_cast<DataText*>(control.get()))
      actual = "DataText";
    else if (control)
      actual = "other";
    EXPECT_EQ(actual, cases[i].expected) << "\"" << cases[i].className << "\"";
  }
}

TEST_F(FieldDictionaryTest, ControlIsBuiltFromItsRecord) {
  FieldDef def{.name = "NOTE",
               .type = 'M',
               .className = "TEXT",
               .left = 4,
               .top = 2,
               .width = 30,
               .height = 5};
  // The first record is only a filler, so that number 2 shows the control coming from the
  // requested record and not simply from the first.
  writeDictionary("T", {{.name = "A"}, def});
  FieldDictionary dictionary("T");
  std::unique_ptr<UI_WINDOW_OBJECT> control(dictionary.createControl(2));
  auto* text = dynamic_cast<DataText*>(control.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->fieldNo, 2);
  EXPECT_EQ(text->relative.left, 4);
  EXPECT_EQ(text->relative.top, 2);
  EXPECT_EQ(text->relative.Width(), 30);
  EXPECT_EQ(text->relative.Height(), 5);
  // FieldDef carries no flags, so these come from the defaults of FieldDescriptor by way of the
  // stored record.
  EXPECT_EQ(text->woFlags, WOF_BORDER | WOF_AUTO_CLEAR);
  EXPECT_EQ(text->searchID, 3506);
  EXPECT_STREQ(text->ClassName(), "UIW_TEXT");
  // Building a control moves the shared table to its record and leaves it there; code that relies
  // on the current record must expect this.
  EXPECT_EQ(d4recNo(dictionary.dictionary->data), 2);
}

TEST_F(FieldDictionaryTest, NoControlOrPromptOutsideTheRecordsOrForHiddenFields) {
  writeDictionary(
      "T", {{.name = "A", .header = "Alpha"}, {.name = "B", .header = "Beta", .visible = false}});
  FieldDictionary dictionary("T");
  // 0 lies before the first record, 2 exists but is hidden, 3 is one past the end, and 65535 is
  // the largest number the parameter can hold.
  for (std::uint16_t number : {0, 2, 3, 65535}) {
    std::unique_ptr<UI_WINDOW_OBJECT> control(dictionary.createControl(number));
    std::unique_ptr<UIW_PROMPT> prompt(dictionary.createColumnPrompt(number));
    EXPECT_EQ(control, nullptr) << number;
    EXPECT_EQ(prompt, nullptr) << number;
  }
  // Asked for after the refused numbers, to show that they do not spoil a later valid request.
  std::unique_ptr<UIW_PROMPT> prompt(dictionary.createColumnPrompt(1));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->DataGet(), "Alpha");
}

TEST_F(FieldDictionaryTest, ColumnPromptStandsAtTheFieldsColumnOnLineZeroWhateverItsClass) {
  // No control class has this name, yet the prompt is still built: it does not depend on the
  // class.
  writeDictionary(
      "T", {{.name = "A", .className = "NOTHING", .left = 12, .top = 3, .header = "Amount"}});
  FieldDictionary dictionary("T");
  std::unique_ptr<UIW_PROMPT> prompt(dictionary.createColumnPrompt(1));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->relative.left, 12);
  EXPECT_EQ(prompt->relative.top, 0);
  EXPECT_EQ(prompt->woFlags, 0);
  EXPECT_EQ(prompt->DataGet(), "Amount");
}

TEST_F(FieldDictionaryTest, FormSizeCountsEveryRecordVisibleOrNot) {
  struct Case {
    std::vector<FieldDef> fields;
    int width;
    int height;
  };
  // Width is the largest left + max(width, header length) + 1, and height the largest top +
  // height. A 20-character header over a width of 10 gives 5 + 20 + 1 = 26, while "abc" leaves 5 +
  // 10 + 1 = 16. In the last case the hidden field decides both: 40 + 8 + 1 = 49 and 4 + 2 = 6.
  const std::vector<Case> cases = {
      {{{.name = "A", .left = 5, .width = 10, .header = std::string(20, 'h')}}, 26, 1},
      {{{.name = "A", .left = 5, .width = 10, .header = "abc"}}, 16, 1},
      {{{.name = "A", .top = 2, .height = 3}}, 11, 5},
      {{{.name = "A", .left = 0, .width = 5},
        {.name = "B", .left = 40, .top = 4, .width = 8, .height = 2, .visible = false}},
       49,
       6},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The same file serves all cases, because writeDictionary removes the earlier records before
    // it writes its own.
    writeDictionary("T", cases[i].fields);
    FieldDictionary dictionary("T");
    EXPECT_EQ(dictionary.formWidth(), cases[i].width) << i;
    EXPECT_EQ(dictionary.formHeight(), cases[i].height) << i;
  }
}

TEST_F(FieldDictionaryTest, SavingTheLoadedListNormalisesTheRecords) {
  {
    FieldDictionary dictionary("T");
    FieldDescriptor a;
    a.fieldName = "A";
    FieldDescriptor b;
    b.fieldName = "B";
    b.colHeader = std::string(50, 'x');
    dictionary.writeDescriptor(a);
    dictionary.writeDescriptor(b);
    // These four values are readable but not in the form writeDescriptor produces. Loading turns
    // them into "A", 1, 0 and 0, and saving then stores them as a padded name, "Y", "  0" and "N".
    poke(dictionary, 1, "FIELD_NAME", "   A");
    poke(dictionary, 1, "VISIBLE", "t");
    poke(dictionary, 2, "LEFT", "***");
    poke(dictionary, 2, "VISIBLE", "x");
    DescriptorList list = dictionary.loadDescriptors();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back()->colHeader, std::string(45, 'x'));  // cut to the field's width
    dictionary.saveDescriptors(list);
  }
  auto rows = readTable("T.EA", {"FIELD_NAME", "VISIBLE", "LEFT"});
  // Saving replaces the records; appending to them would have left four.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"A         ", "Y", "  0"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"B         ", "N", "  0"}));
}

TEST_F(FieldDictionaryTest, SavingAnEmptyListOrOneEndedByNullLeavesOnlyWhatCameBefore) {
  writeDictionary("T", {{.name = "A"}, {.name = "B"}});
  FieldDictionary dictionary("T");
  DescriptorList list;
  // An empty list is not ignored: it clears the dictionary.
  dictionary.saveDescriptors(list);
  EXPECT_EQ(d4recCount(dictionary.dictionary->data), 0);
  list.push_back(std::make_unique<FieldDescriptor>());
  // The null ends the list, so the descriptor after it is not written, and one record results from
  // three entries.
  list.push_back(nullptr);
  list.push_back(std::make_unique<FieldDescriptor>());
  dictionary.saveDescriptors(list);
  EXPECT_EQ(d4recCount(dictionary.dictionary->data), 1);
}

TEST_F(FieldDictionaryTest, DictionaryLackingAFieldNamesItInTheError) {
  {
    Database broken("T.EA", Database::defaultSettings());
    // The file opens without complaint although fields are lacking. The error appears only when
    // the form is measured, and the one blank record gives formWidth something to measure.
    createDictionaryEndingAtClassName(broken);
    broken.close();
  }
  FieldDictionary dictionary("T");
  try {
    dictionary.formWidth();
    FAIL() << "no error";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "COL_HEADER: Invalid Field.");
  }
  EXPECT_EQ(engineReports, (std::vector<int>{e4fieldName}));
  // The failed lookup leaves its code in the shared settings. It must be cleared before
  // `dictionary` is destroyed at the end of the test, or the close would fail as in the next test.
  Database::defaultSettings()->errorCode = 0;
}

TEST_F(FieldDictionaryTest, DestructorPassesOnAFailedClose) {
  // The dictionary is destroyed as the lambda ends, so the exception from its destructor leaves
  // scope() and reaches the handler below. That works only while the destructor is not noexcept;
  // otherwise the program would terminate.
  auto scope = [] {
    FieldDictionary dictionary("T");
    // The engine reports the missing name and keeps its error code, so the close fails.
    EXPECT_THROW(dictionary.dictionary->field("NOSUCH"), DatabaseError);
  };
  try {
    scope();
    FAIL() << "no error";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "T.EA cannot be closed.");
  }
  // The settings outlive the dictionary, so the code is cleared for whatever uses the engine next.
  Database::defaultSettings()->errorCode = 0;
}
