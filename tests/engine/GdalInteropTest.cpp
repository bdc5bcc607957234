// Tables crossed with GDAL (Debian's gdal-bin): a table that ogr2ogr writes from a CSV with
// empty cells, whose nulls (asterisks in numbers, zeros in dates) read as empty here, and
// tables of this engine read back by ogrinfo. Skipped where gdal-bin is not installed.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/engine/EngineFixture.h"

namespace {

// Passes DBF tables between the engine and GDAL's command-line tools in both directions. The
// fixture skips a test unless both tools are found. runIn starts a tool inside the test's
// directory, so the plain file names in a command match those that path() gives the engine. One
// test reads a table written by ogr2ogr; the others write and close a table, then search the text
// that ogrinfo prints.
bool gdalInstalled() {
  return std::system("command -v ogr2ogr >/dev/null 2>&1 && command -v ogrinfo >/dev/null 2>&1") ==
         0;
}

// Runs a command in the test's directory; answers what it wrote on its standard output.
std::string runIn(const std::string& directory, const std::string& command) {
  std::string output;
  // Standard error is joined to the output, which lets the tests search for "ERROR" and show the
  // tool's messages on failure. The exit status is not handed back.
  FILE* pipe = ::popen(("cd '" + directory + "' && " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

class Gdal : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip in SetUp keeps the test body from running, while TearDown still does.
    if (!gdalInstalled()) GTEST_SKIP() << "gdal-bin is not installed";
  }
  std::string bytes(DATA4* data, const char* field) {
    FIELD4* f = d4field(data, field);
    return std::string(f4ptr(f), f4len(f));
  }
};

TEST_F(Gdal, NullsWrittenByOgr2ogrReadAsEmpty) {
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before ogr2ogr starts.
  std::ofstream(path("in.csv")) << "NAME,COUNT,PRICE,WHEN\nann,3,1.5,2024-01-02\nbob,,,\n";
  // The .csvt file gives the column types; without it GDAL's CSV reader would take the columns as
  // text.
  std::ofstream(path("in.csvt")) << "\"String(8)\",\"Integer(5)\",\"Real(8.2)\",\"Date\"\n";
  runIn(directory, "ogr2ogr -f 'ESRI Shapefile' out.dbf in.csv");
  DATA4* data = d4open(&code, path("out.dbf").c_str());
  ASSERT_NE(data, nullptr) << runIn(directory, "ls -l");
  EXPECT_EQ(text(data, "NAME"), "ann");
  EXPECT_EQ(f4long(d4field(data, "COUNT")), 3);
  EXPECT_DOUBLE_EQ(f4double(d4field(data, "PRICE")), 1.5);
  EXPECT_EQ(text(data, "WHEN"), "20240102");
  EXPECT_EQ(f4null(d4field(data, "COUNT")), 0);

  ASSERT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(text(data, "NAME"), "bob");
  // Confirms first that the raw bytes really hold asterisks; otherwise the checks below could pass
  // without meeting that form of null.
  ASSERT_NE(bytes(data, "COUNT").find('*'), std::string::npos)
      << "GDAL's null is no longer asterisks";
  EXPECT_EQ(bytes(data, "WHEN"), "00000000");
  for (const char* name : {"COUNT", "PRICE", "WHEN"}) {
    FIELD4* field = d4field(data, name);
    EXPECT_EQ(f4null(field), 1) << name;
    EXPECT_EQ(f4double(field), 0.0) << name;
    // The text of a null is blanks over the field's full width, although the record holds
    // asterisks or zeros.
    EXPECT_EQ(std::string(f4str(field)), std::string(f4len(field), ' ')) << name;
  }
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(d4close(data), 0);
}

TEST_F(Gdal, OgrinfoReadsTheTablesOfThisEngine) {
  DATA4* data = create("OURS.DBF", {{"NAME", 'C', 8, 0},
                                    {"COUNT", 'N', 5, 0},
                                    {"PRICE", 'N', 8, 2},
                                    {"WHEN", 'D', 8, 0},
                                    {"OK", 'L', 1, 0}});
  ASSERT_NE(data, nullptr);
  append(data, {"ann", "3", "1.50", "20240102", "Y"});
  append(data, {"bob"});  // the rest blank: nulls for GDAL
  // Closed before ogrinfo runs, so that the other process reads a finished file.
  ASSERT_EQ(d4close(data), 0);
  const std::string shown = runIn(directory, "ogrinfo -al -q OURS.DBF");
  for (const char* line : {"NAME (String) = ann", "COUNT (Integer) = 3", "PRICE (Real) = 1.50",
                           "WHEN (Date) = 2024/01/02", "NAME (String) = bob",
                           "COUNT (Integer) = (null)", "PRICE (Real) = (null)"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in:\n" << shown;
  EXPECT_EQ(shown.find("ERROR"), std::string::npos) << shown;
}

TEST_F(Gdal, OgrinfoReadsATableWithAMemoField) {
  DATA4* data = create("MEMO.DBF", {{"NAME", 'C', 8, 0}, {"NOTES", 'M', 10, 0}});
  ASSERT_NE(data, nullptr);
  // The memo text goes in through f4memoAssign, which the append helper does not use, so the steps
  // are written out here.
  ASSERT_EQ(d4appendStart(data, 0), 0);
  f4assign(d4field(data, "NAME"), "ann");
  f4memoAssign(d4field(data, "NOTES"), "a memo");
  ASSERT_EQ(d4append(data), 0);
  ASSERT_EQ(d4close(data), 0);
  const std::string shown = runIn(directory, "ogrinfo -al -q MEMO.DBF");
  EXPECT_NE(shown.find("NAME (String) = ann"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("ERROR"), std::string::npos) << shown;
}

}  // namespace
