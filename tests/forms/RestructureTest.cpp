// Creating a table from its dictionary and restructuring it: when a rebuild is needed, how
// the records are carried by name and by old name with conversion, and the temporary file
// that holds the old data while the table's own name keeps a whole table.
#include <string>
#include <vector>

#include "FormsFixture.h"

namespace {

// Runs syncTable against real files and judges it by what is left on disk: structure, rows, raw
// bytes and file names. A missing table is created, a matching one is left alone, and a differing
// one is rebuilt by copying its records from a temporary file. The helpers keep their dictionary
// and table objects local, so the files are closed again before a test reads them. All tables
// share the engine's default settings, so an error code left there would carry over into later
// calls.
const std::vector<FieldDef> customerFields = {
    {.name = "NAME", .type = 'C', .length = 10, .oldName = "NAME"},
    {.name = "AMOUNT", .type = 'N', .length = 6, .decimals = 0, .oldName = "AMOUNT"},
    {.name = "PAID", .type = 'L', .length = 1, .oldName = "PAID"},
};

// Takes the list by value, so the shared customerFields stays as it is. The whole entry is
// replaced, which means that an old name not given in `replacement` becomes blank. `index` must
// lie within the list.
std::vector<FieldDef> with(std::vector<FieldDef> fields, std::size_t index,
                           const FieldDef& replacement) {
  fields[index] = replacement;
  return fields;
}

}  // namespace

class RestructureTest : public FormsFixture {
 protected:
  // The dictionary is destroyed on return, so its file is closed by the time the caller looks at
  // the directory. If no dictionary file exists, constructing the object creates an empty one.
  void sync(const std::string& table = "CUSTOMER") {
    FieldDictionary dictionary(table.c_str());
    dictionary.syncTable();
  }
  // Only asks for the decision and rebuilds nothing. The table is written without records, since
  // the answer depends on the structure alone, and it has to be open while it is compared.
  bool needs(const std::vector<FieldDef>& dictionaryFields,
             const std::vector<FieldDef>& tableFields) {
    writeTable("T", tableFields, {});
    writeDictionary("T", dictionaryFields);
    FieldDictionary dictionary("T");
    Database table("T", Database::defaultSettings());
    table.open();
    bool answer = dictionary.needsRestructure(table);
    table.close();
    return answer;
  }
};

TEST_F(RestructureTest, MissingTableIsCreatedFromTheDictionaryAndClosed) {
  writeDictionary("CUSTOMER",
                  {{.name = "name", .type = 'C', .length = 20},
                   {.name = "BORN", .type = 'D', .length = 8},
                   {.name = "HIDDEN", .type = 'N', .length = 8, .decimals = 2, .visible = false},
                   {.name = "NOTE", .type = 'M', .length = 10}});
  sync();
  // The lower-case "name" becomes "NAME" in the table, and the hidden field is created like the
  // others: visibility concerns the form, not the structure.
  EXPECT_EQ(structure("CUSTOMER.DBF"),
            (std::vector<std::string>{"NAME C 20.0", "BORN D 8.0", "HIDDEN N 8.2", "NOTE M 10.0"}));
  EXPECT_TRUE(readTable("CUSTOMER.DBF", {"NAME"}).empty());
  EXPECT_EQ(code4close(Database::defaultSettings()), 0);  // nothing left open, no error
}

TEST_F(RestructureTest, DecidesOnARebuildByNameTypeLengthDecimalsAndCount) {
  struct Case {
    const char* what;
    std::vector<FieldDef> dictionary;
    bool rebuild;
  };
  // Fields are matched by name without regard to order or case, while type, length and decimals
  // must be equal as stored: 'c' is not 'C', and 'F' is not 'N'. With one field fewer, both
  // remaining fields match, and only the count, 2 against 3, calls for the rebuild. Old names play
  // no part: the entry "name" has none and still matches.
  const std::vector<Case> cases = {
      {"same", customerFields, false},
      {"other order", {customerFields[2], customerFields[0], customerFields[1]}, false},
      {"name in other case", with(customerFields, 0, {.name = "name", .type = 'C', .length = 10}),
       false},
      {"renamed", with(customerFields, 0, {.name = "FULLNAME", .type = 'C', .length = 10}), true},
      {"longer", with(customerFields, 0, {.name = "NAME", .type = 'C', .length = 11}), true},
      {"decimals",
       with(customerFields, 1, {.name = "AMOUNT", .type = 'N', .length = 6, .decimals = 2}), true},
      {"type", with(customerFields, 1, {.name = "AMOUNT", .type = 'C', .length = 6}), true},
      {"lower-case type", with(customerFields, 0, {.name = "NAME", .type = 'c', .length = 10}),
       true},
      {"float type", with(customerFields, 1, {.name = "AMOUNT", .type = 'F', .length = 6}), true},
      {"logical of length 2", with(customerFields, 2, {.name = "PAID", .type = 'L', .length = 2}),
       true},
      {"one field more",
       {customerFields[0], customerFields[1], customerFields[2], {.name = "X"}},
       true},
      {"one field fewer", {customerFields[0], customerFields[1]}, true},
      {"empty dictionary", {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(needs(c.dictionary, customerFields), c.rebuild) << c.what;
}

TEST_F(RestructureTest, MatchingTableIsLeftUntouched) {
  writeTable("CUSTOMER", customerFields, {{"Ann", "    12", "Y"}});
  // The same fields in reverse order, which must not count as a difference.
  writeDictionary("CUSTOMER", {customerFields[2], customerFields[1], customerFields[0]});
  const std::string before = readFile("CUSTOMER.DBF");
  sync();
  // Comparing the bytes also rules out a rebuild that would have produced equal records.
  EXPECT_EQ(readFile("CUSTOMER.DBF"), before);
  // The table keeps its own field order and does not take over the dictionary's.
  EXPECT_EQ(structure("CUSTOMER.DBF"),
            (std::vector<std::string>{"NAME C 10.0", "AMOUNT N 6.0", "PAID L 1.0"}));
}

TEST_F(RestructureTest, CarriesEachValueByOldNameWithConversion) {
  // CODE and SINCE are kept as text here so that the rebuild has to convert them. The second
  // record holds the awkward inputs: "x7" is no number, and its date is empty.
  writeTable("CUSTOMER",
             {{.name = "NAME", .length = 10},
              {.name = "CODE", .length = 6},
              {.name = "PAID", .type = 'L', .length = 1},
              {.name = "SINCE", .length = 8},
              {.name = "CITY", .length = 10}},
             {{"Ann Smith", "42", "t", "12/31/95", "Leeds"}, {"Bob", "x7", "N", "", "York"}});
  // Values are fetched by old name alone. CITY exists on both sides, but with a blank old name its
  // "Leeds" and "York" are not carried over.
  writeDictionary(
      "CUSTOMER",
      {
          {.name = "FULLNAME",
           .type = 'C',
           .length = 20,
           .oldName = "NAME"},  // renamed and widened
          {.name = "SHORT",
           .type = 'C',
           .length = 3,
           .oldName = "NAME"},  // the same source again, cut
          {.name = "CODE", .type = 'N', .length = 4, .oldName = "CODE"},     // text to number
          {.name = "PAIDNUM", .type = 'N', .length = 1, .oldName = "PAID"},  // logical to number
          {.name = "PAID", .type = 'L', .length = 1, .oldName = "paid"},     // old name in any case
          {.name = "SINCE", .type = 'D', .length = 8, .oldName = "SINCE"},  // MM/DD/YY text to date
          {.name = "CITY", .type = 'C', .length = 10},                      // no old name: emptied
      });
  sync();
  EXPECT_EQ(
      structure("CUSTOMER.DBF"),
      (std::vector<std::string>{"FULLNAME C 20.0", "SHORT C 3.0", "CODE N 4.0", "PAIDNUM N 1.0",
                                "PAID L 1.0", "SINCE D 8.0", "CITY C 10.0"}));
  auto rows =
      readTable("CUSTOMER.DBF", {"FULLNAME", "SHORT", "CODE", "PAIDNUM", "PAID", "SINCE", "CITY"});
  ASSERT_EQ(rows.size(), 2u);
  // "42" is right-aligned to "  42", the stored "t" gives 1 as a number and "Y" as a logical, and
  // 12/31/95 becomes 19951231.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Ann Smith           ", "Ann", "  42", "1", "Y",
                                               "19951231", std::string(10, ' ')}));
  // Text that is no number becomes 0 and the empty date becomes eight blanks; neither stops the
  // rebuild.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Bob                 ", "Bob", "   0", "0", "N",
                                               "        ", std::string(10, ' ')}));
  EXPECT_FALSE(exists("CUSTOMER.$$$"));
}

TEST_F(RestructureTest, LookupOfAMissingOldNameIsReportedAndTheRestructureGoesOn) {
  // Two records and two fields without a source would make four reports if the lookup were
  // repeated for each record. Two are expected, so the sources are looked up once per field,
  // before or apart from the copying.
  writeTable("CUSTOMER", customerFields, {{"Ann", "    12", "Y"}, {"Bob", "     7", "N"}});
  writeDictionary("CUSTOMER", {customerFields[0],
                               {.name = "EMAIL", .length = 20, .oldName = "NOSUCH"},
                               {.name = "PHONE", .length = 12}});
  sync();
  // Both lookups in the old table fail; the engine reports each and its error is cleared,
  // so the appends and the closes that follow still work.
  EXPECT_EQ(engineReports, (std::vector<int>{e4fieldName, e4fieldName}));
  EXPECT_EQ(Database::defaultSettings()->errorCode, 0);
  auto rows = readTable("CUSTOMER.DBF", {"NAME", "EMAIL"});
  // Both records are carried even though two of the three new fields have no source; those fields
  // are simply left blank.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "Bob       ");
  EXPECT_EQ(rows[1][1], std::string(20, ' '));
}

TEST_F(RestructureTest, StaleTemporaryFileIsReplacedAndTheTableNameNeverGoesMissing) {
  writeTable("CUSTOMER", customerFields, {{"Ann", "    12", "Y"}});
  // What an interrupted run may leave: the temporary name and a half-built new table.
  for (const char* name : {"CUSTOMER.$$$", "CUSTOMER$$$.DBF"}) {
    // The stream is closed at the end of each pass, so both leftovers are complete files before
    // the sync starts.
    std::ofstream stale(name);
    stale << "left from an earlier run";
  }
  writeDictionary(
      "CUSTOMER",
      {customerFields[0], customerFields[1], customerFields[2], {.name = "NEW", .length = 5}});
  // The lookup of the new field's blank old name is reported while the rebuild runs: the old
  // data is under the temporary name then, and the table's own name still holds a table.
  bool looked = false;
  // Taken before the sync, as the yardstick for both names while the rebuild is running.
  const std::string original = readFile("CUSTOMER.DBF");
  // The engine's report serves as a hook into the middle of the rebuild, a moment that cannot be
  // observed from outside once sync() has returned.
  onEngineReport = [&](int) {
    looked = true;
    EXPECT_EQ(readFile("CUSTOMER.$$$"), original);
    EXPECT_EQ(readFile("CUSTOMER.DBF"), original);
  };
  sync();
  // Without this check the test would pass even if the hook never ran and its two comparisons were
  // never made.
  EXPECT_TRUE(looked);
  // Neither of the stale files remains, nor does a temporary file of this run.
  EXPECT_EQ(files(), (std::vector<std::string>{"CUSTOMER.DBF", "CUSTOMER.EA"}));
  EXPECT_EQ(readTable("CUSTOMER.DBF", {"NAME", "NEW"}),
            (std::vector<std::vector<std::string>>{{"Ann       ", "     "}}));
}

TEST_F(RestructureTest, DictionaryWithoutRecordsLeavesTheTableAsItWas) {
  // An empty dictionary counts as different from the table, as the decision test shows, so the
  // refusal has to come before the rebuild replaces anything.
  writeTable("CUSTOMER", customerFields, {{"Ann", "    12", "Y"}});
  const std::string original = readFile("CUSTOMER.DBF");
  try {
    sync();  // the dictionary file is created empty here
    FAIL() << "no error";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "No database structure has been created.");
  }
  EXPECT_EQ(readFile("CUSTOMER.DBF"), original);
  // The empty dictionary file stays behind, but no temporary file does.
  EXPECT_EQ(files(), (std::vector<std::string>{"CUSTOMER.DBF", "CUSTOMER.EA"}));
}

TEST_F(RestructureTest, KeepsDeletionMarksFractionsAndMemoTexts) {
  writeTable(
      "CUSTOMER",
      {{.name = "NAME"},
       {.name = "PRICE", .type = 'N', .length = 8, .decimals = 2},
       {.name = "NOTE", .type = 'M', .length = 10},
       {.name = "REMARK", .length = 20}},
      {{"Ann", "   12.75", "first line\r\nsecond", "call back"}, {"Bob", "    3.50", "", ""}});
  {
    // The inner scope opens the finished table only to set the mark, and closes it so that the
    // sync finds the mark in the file.
    Database table("CUSTOMER", Database::defaultSettings());
    table.open();
    d4go(table.data, 2);
    // Deleting only marks the record. It remains in the table, and the rebuild must carry both the
    // record and its mark.
    d4delete(table.data);
    table.close();
  }
  writeDictionary(
      "CUSTOMER",
      {
          {.name = "NAME", .length = 12, .oldName = "NAME"},
          {.name = "PRICE", .type = 'N', .length = 9, .decimals = 2, .oldName = "PRICE"},
          {.name = "NOTE", .type = 'M', .length = 10, .oldName = "NOTE"},
          {.name = "REMARK",
           .type = 'M',
           .length = 10,
           .oldName = "REMARK"},  // text becomes a memo
      });
  sync();
  auto rows = readTable("CUSTOMER.DBF", {"PRICE", "NOTE", "REMARK"});
  ASSERT_EQ(rows.size(), 2u);
  // The price moves from a width of 8 to 9 and gains one leading blank, its two decimals
  // unchanged. The line break inside the memo has to survive as well.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"    12.75", "first line\r\nsecond", "call back"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"     3.50", "", ""}));
  Database table("CUSTOMER", Database::defaultSettings());
  table.open();
  EXPECT_EQ(d4deleted(table.data), 0);
  d4go(table.data, 2);
  EXPECT_NE(d4deleted(table.data), 0);
  table.close();
  // The table now has two memo fields but a single memo file, under the table's own name and with
  // no temporary one beside it.
  EXPECT_EQ(files(), (std::vector<std::string>{"CUSTOMER.DBF", "CUSTOMER.EA", "CUSTOMER.FPT"}));
}

TEST_F(RestructureTest, TableFoundInAnyCaseKeepsItsNameOnDisk) {
  writeTable("customer.dbf", customerFields, {{"Ann", "    12", "Y"}});
  writeDictionary("CUSTOMER", {customerFields[0], {.name = "CITY", .length = 8}});
  sync();
  // The rebuilt table takes the spelling found on disk, not the "CUSTOMER" passed to the sync. The
  // sort goes by character code, so upper case comes first.
  EXPECT_EQ(files(), (std::vector<std::string>{"CUSTOMER.EA", "customer.dbf"}));
  EXPECT_EQ(structure("customer.dbf"), (std::vector<std::string>{"NAME C 10.0", "CITY C 8.0"}));
}

TEST_F(RestructureTest, StructureTheEngineRefusesNamesTheTableAndKeepsIt) {
  writeTable("CUSTOMER", customerFields, {{"Ann", "    12", "Y"}});
  // The engine accepts no field of type 'X', so the failure comes while the new table is being
  // created, after the decision to rebuild.
  writeDictionary("CUSTOMER", {customerFields[0], {.name = "ODD", .type = 'X', .length = 4}});
  const std::string original = readFile("CUSTOMER.DBF");
  try {
    sync();
    FAIL() << "no error";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text, "CUSTOMER.DBF cannot be created.");
  }
  EXPECT_EQ(engineReports, (std::vector<int>{e4create}));
  // The refusal ends in an exception, so the shared error code is cleared here before anything
  // else uses the engine.
  Database::defaultSettings()->errorCode = 0;
  EXPECT_EQ(readFile("CUSTOMER.DBF"), original);
  // The failed attempt leaves neither the temporary copy nor a partly built table behind.
  EXPECT_EQ(files(), (std::vector<std::string>{"CUSTOMER.DBF", "CUSTOMER.EA"}));
}

TEST_F(RestructureTest, TableInADirectoryWhoseNameHasADot) {
  std::filesystem::create_directory("DATA.V2");
  writeTable("DATA.V2/CUSTOMER.DBF", customerFields, {{"Ann", "    12", "Y"}});
  writeDictionary("DATA.V2/CUSTOMER.DBF", {customerFields[0], {.name = "CITY", .length = 8}});
  sync("DATA.V2/CUSTOMER.DBF");
  // The dictionary and the temporary file are named from the text before the first dot.
  EXPECT_EQ(files(), (std::vector<std::string>{"DATA.EA", "DATA.V2"}));
  EXPECT_EQ(structure("DATA.V2/CUSTOMER.DBF"),
            (std::vector<std::string>{"NAME C 10.0", "CITY C 8.0"}));
  // The record came through the rebuild although its temporary file was kept outside the table's
  // directory.
  EXPECT_EQ(readTable("DATA.V2/CUSTOMER.DBF", {"NAME"}),
            (std::vector<std::vector<std::string>>{{"Ann       "}}));
}
