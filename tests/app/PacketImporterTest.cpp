// Tests of the packet import: the sequence check, the system's record, the per-system
// tables and their value rules, the work file's pieces, the log and its time stamp, the
// removal of packet and log, broken packets and names that would leave the system's
// directory. Each test imports packets built by code in a fresh directory.
#include "app/PacketImporter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportRun.h"
#include "support/OsCalls.h"
#include "support/TextError.h"
#include "support/Time.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/app/PacketBuilder.h"
#include "tests/common/CaseNames.h"

using tov::test::joinedName;
using tov::test::numberName;
using tov::test::phraseName;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Builder = PacketBuilder;

// Runs packet imports on disk and compares the tables, the system's record, the log and the
// remaining files with expectations written out in full. A test builds a packet, writes it under
// the system's name and calls import, which hands that name over through the global
// importSystemName; helpers such as readTable, pknum and logMessages then read the result back.
// The control tables must exist before an import, and the global must be cleared after it. Table
// fields come back at their full width, so expected texts are cut or filled with blanks to match.
std::string pad(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  return out + std::string(width - out.size(), ' ');
}

// Gives a number the form of a numeric field: 5 at width 5 becomes four blanks and the digit. The
// text must not be longer than the width, since the difference is unsigned and would wrap.
std::string rightAligned(long number, std::size_t width) {
  const std::string text = std::to_string(number);
  return std::string(width - text.size(), ' ') + text;
}

class PacketImporterTest : public AppTestDirectory {
 protected:
  // The base class goes first because the table names are relative to the directory it provides.
  // prepare then makes the control tables that addSystem and import open, and the systems table is
  // closed again so that they can open it through objects of their own.
  void SetUp() override {
    AppTestDirectory::SetUp();
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
    systemTable.close();
  }

  void TearDown() override {
    // Some tests set the global name themselves and leave it set, so it is cleared here too;
    // otherwise the name would reach the next test.
    importSystemName.clear();
    AppTestDirectory::TearDown();
  }

  // The import window's part around the importer: the work copy, the importer, the work
  // copy put in place and the packet removed, as the import run does them.
  void import(const std::string& name, UIW_STRING* progress = nullptr) {
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    systemTable.open();
    importSystemName = name;
    try {
      ASSERT_EQ(makeSystemsWorkCopy(&systemTable), "");
      runPacketImport(&systemTable, progress);
    } catch (...) {
      // An exception passes through to the test that expects it, but only after the name is
      // cleared and the table closed, the same cleanup as on the normal path.
      importSystemName.clear();
      systemTable.close();
      throw;
    }
    importSystemName.clear();
    systemTable.close();
  }

  // The importer alone, on a work copy, with nothing done around it: what it leaves on
  // disk when it fails can be seen.
  void runImporterOnly(const std::string& name) {
    osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1);
    importSystemName = name;
    PacketImporter importer(nullptr);
    // When run throws, close is not reached and TOV.$$$ stays on disk; IndexPiecesTest reads it
    // from there.
    importer.run();
    importer.close();
  }

  // Adds a record for a system as an earlier import would have left it.
  void addSystem(const std::string& name, long packetNumber, const std::string& desc = "") {
    Database table(SYSTEM_TABLE_NAME, Database::defaultSettings());
    table.open();
    // A record is started, blanked, filled and only then appended. Blanking matters: MPC, BPS and
    // BPD are not assigned here, and the tests expect them to read back as spaces.
    d4appendStart(table.data, 0);
    d4blank(table.data);
    table.field("SYSTEM").assign(name);
    table.field("DESC").assign(desc.empty() ? name : desc);
    table.field("PKNUM").assignLong(packetNumber);
    d4append(table.data);
    table.close();
  }

  Rows systems() {
    return readTable(SYSTEM_TABLE_NAME, {"SYSTEM", "DESC", "PKNUM", "MPC", "BPS", "BPD"});
  }

  std::string pknum(const std::string& name) {
    for (const auto& row : systems()) {
      // The stored name is compared exactly, blanks and case included, so "net" is not found as
      // "NET". The result is the raw five-character field, which is why callers compare with
      // rightAligned or a padded literal.
      if (row[0] == pad(name, 8)) return row[2];
    }
    return "(none)";
  }

  // The log's entries as (name line, message line) pairs, the time stamps checked.
  std::vector<std::string> logMessages(const std::string& name = "NET") {
    std::vector<std::string> messages;
    const std::vector<std::string> lines = readLines("ERROR.LOG");
    // An entry is two lines, stamp with name and then the message. An odd count means a torn
    // entry; the loop then skips the last line instead of reading past the end.
    EXPECT_EQ(lines.size() % 2, 0u);
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
      const std::size_t stamp = timeStampLength(lines[i]);
      EXPECT_NE(stamp, 0u) << lines[i];
      EXPECT_EQ(lines[i].substr(stamp), " " + name);
      EXPECT_EQ(lines[i + 1].substr(0, 5), " --> ");
      // The prefix " --> " has five characters. Taking the smaller of 5 and the length keeps
      // substr from throwing on a shorter line, so the check above reports it instead.
      messages.push_back(lines[i + 1].substr(std::min<std::size_t>(5, lines[i + 1].size())));
    }
    return messages;
  }

  // The length of a leading MM/DD/YY HH:MM:SS or MM/DD/YYYY HH:MM:SS; 0 when there is none.
  static std::size_t timeStampLength(const std::string& line) {
    for (const std::string shape : {"99/99/99 99:99:99", "99/99/9999 99:99:99"}) {
      bool fits = line.size() >= shape.size();
      for (std::size_t i = 0; fits && i < shape.size(); ++i) {
        // A 9 in the shape stands for any digit, and other characters stand for themselves.
        // 12/19/2026 fails the first shape at its ninth character, a 2 where a blank is due, and
        // fits the second.
        fits = shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                               : line[i] == shape[i];
      }
      if (fits && (line.size() == shape.size() || line[shape.size()] == ' ')) return shape.size();
    }
    return 0;
  }

  // Makes a line of type 1, the one with name, size and date. The date is left to the builder,
  // whose default shows up in the tables as 19950101.
  static Builder::FileLine file(const std::string& dosName, const std::string& desc,
                                const std::string& size = "  12") {
    Builder::FileLine line;
    line.entryType = 1;
    line.dosName = dosName;
    line.desc = desc;
    line.size = size;
    return line;
  }

  // Makes a line that carries a type and a description only; the tables are expected to hold blank
  // DOSNAME, SIZE and DATE fields for it.
  static Builder::FileLine text(std::uint8_t entryType, const std::string& desc) {
    Builder::FileLine line;
    line.entryType = entryType;
    line.desc = desc;
    return line;
  }

  // A small packet of every entry type.
  static Builder samplePacket() {
    Builder builder;
    // Number 1 is accepted for a system without a record; tests that need another number override
    // it in the same chain before write. The list UTILDOS3 ends in 3 and therefore goes to
    // DIRFILES/3.
    builder.packetNumber(1).rates(28800, 45, 2000000);
    builder.areaNames(
        {{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}, {"Games", "GAMES", "ARJ", 'N', 'Y', 'N'}});
    builder.diskNames({{"DISK1", 'D', 'Y', 'N'}});
    builder.areaDirectories("UTIL", {{"DISK1", "\\UTIL\\DOS", "DOS tools", "UTILDOS3"}});
    builder.fileList("UTILDOS3", {file("PKZ204G.EXE", "PKZip 2.04g", " 202"), text(2, "the zipper"),
                                  text(0, "---- end ----")});
    return builder;
  }
};

const std::vector<std::string> fileFields = {"ENTRYTYPE", "DOSNAME", "SIZE", "DATE", "DESC"};

// ---- the sequence check ----

struct SequenceCase {
  long stored;  // -1: no record for the system
  std::uint16_t number;
  bool accepted;
};

// GoogleTest finds this overload by argument type and uses it in failure messages instead of
// dumping the bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* out) {
  *out << "stored " << c.stored << ", number " << c.number;
}

class SequenceTest : public PacketImporterTest,
                     public ::testing::WithParamInterface<SequenceCase> {};

// The next number is the stored one plus 1, with no record counting as 0: a first packet may be 1
// or 0, while 2 is refused. Number 0 is accepted after the stored values tried with it here and is
// then stored itself.
TEST_P(SequenceTest, AcceptsTheNextNumberOrZero) {
  const SequenceCase c = GetParam();
  if (c.stored >= 0) addSystem("NET", c.stored);
  samplePacket().packetNumber(c.number).write("NET.TOV");

  import("NET");

  if (c.accepted) {
    EXPECT_EQ(pknum("NET"), rightAligned(c.number, 5));
    EXPECT_FALSE(exists("NET.TOV")) << "a clean import removes the packet";
    EXPECT_FALSE(exists("ERROR.LOG")) << "and the empty log";
    EXPECT_TRUE(exists("NET/_ANAMES.DBF"));
  } else {
    EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_OUT_OF_SEQUENCE});
    EXPECT_TRUE(exists("NET.TOV"));
    EXPECT_FALSE(exists("NET")) << "nothing new on disk";
    if (c.stored >= 0) {
      EXPECT_EQ(pknum("NET"), rightAligned(c.stored, 5));
    } else {
      EXPECT_EQ(pknum("NET"), "(none)");
    }
  }
}

// The comparison works in 16 bits, the width of the packet's number. Stored 65536 plus 1 is 65537,
// which is 1 in 16 bits, so packet 1 fits; stored 65535 plus 1 comes to 0, so packet 1 is refused
// and only 0 is left.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SequenceTest,
    ::testing::Values(SequenceCase{-1, 1, true}, SequenceCase{-1, 0, true},
                      SequenceCase{-1, 2, false}, SequenceCase{5, 6, true},
                      SequenceCase{5, 0, true}, SequenceCase{5, 5, false},
                      SequenceCase{5, 7, false}, SequenceCase{5, 65535, false},
                      SequenceCase{65534, 65535, true}, SequenceCase{65535, 0, true},
                      SequenceCase{65535, 1, false}, SequenceCase{65535, 65535, false},
                      SequenceCase{65536, 1, true}),
    [](const auto& info) {
      const SequenceCase& c = info.param;
      return joinedName({c.stored < 0 ? "NoneStored" : "Stored" + numberName(c.stored),
                         "Packet" + numberName(c.number), c.accepted ? "Accepted" : "Refused"});
    });

TEST_F(PacketImporterTest, WrongFormatIsReportedBeforeTheSequence) {
  addSystem("NET", 5);
  // Both values are wrong, as 6 would be the next number. The single log entry shows that the
  // format is checked first and that the import stops there.
  samplePacket().format(9).packetNumber(9).write("NET.TOV");
  import("NET");
  EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_WRONG_FORMAT});
  EXPECT_TRUE(exists("NET.TOV"));
  EXPECT_EQ(pknum("NET"), "    5");
}

TEST_F(PacketImporterTest, ImportingTheSamePacketTwiceIsOutOfSequence) {
  samplePacket().packetNumber(1).write("NET.TOV");
  import("NET");
  ASSERT_FALSE(exists("NET.TOV"));
  samplePacket().packetNumber(1).write("NET.TOV");
  import("NET");
  EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_OUT_OF_SEQUENCE});
  EXPECT_TRUE(exists("NET.TOV"));
  EXPECT_TRUE(exists("ERROR.LOG"));
  EXPECT_EQ(systems().size(), 1u);
}

TEST_F(PacketImporterTest, MissingPacketIsLogged) {
  import("NET");
  EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_UNABLE_TO_OPEN});
  EXPECT_FALSE(exists("NET"));
  EXPECT_TRUE(systems().empty());
}

// ---- the system's record ----

TEST_F(PacketImporterTest, FirstImportAppendsTheSystemsRecord) {
  addSystem("BBS", 3);
  // The rates try the field widths: BPS holds six characters, so the seven digits of 1234567 come
  // out as asterisks, while 4000000000 just fills the ten of BPD and would not fit a signed 32-bit
  // number.
  samplePacket().packetNumber(1).rates(1234567, 90, 4000000000u).write("NET.TOV");
  import("NET");
  EXPECT_EQ(systems(),
            (Rows{{"BBS     ", pad("BBS", 45), "    3", "     ", "      ", "          "},
                  {"NET     ", pad("NET", 45), "    1", "   90", "******", "4000000000"}}));
}

TEST_F(PacketImporterTest, LaterImportChangesTheRecordInPlace) {
  addSystem("NET", 5, "The Net BBS");
  addSystem("BBS", 3);
  // Zero rates are stored as the digit 0, unlike the blanks of a record that was never given any.
  // The description entered earlier and the order of the records must survive the update.
  samplePacket().packetNumber(6).rates(9600, 0, 0).write("NET.TOV");
  import("NET");
  EXPECT_EQ(systems(),
            (Rows{{"NET     ", pad("The Net BBS", 45), "    6", "    0", "  9600", "         0"},
                  {"BBS     ", pad("BBS", 45), "    3", "     ", "      ", "          "}}));
}

TEST_F(PacketImporterTest, PacketAndRecordAreFoundWithoutRegardToCase) {
  addSystem("NET", 1);
  // The packet exists only in lower case while the name asked for is NET, so on a case-sensitive
  // file system both the open and the removal must find net.tov.
  samplePacket().packetNumber(2).write("net.tov");
  import("NET");
  EXPECT_FALSE(exists("net.tov"));
  EXPECT_FALSE(exists("ERROR.LOG"));
  EXPECT_EQ(pknum("NET"), "    2");
}

struct StoredCaseCase {
  const char* name;
  std::vector<std::string> stored;
  Rows after;  // SYSTEM and PKNUM of each record
};

class StoredCaseTest : public PacketImporterTest,
                       public ::testing::WithParamInterface<StoredCaseCase> {};

TEST_P(StoredCaseTest, ARecordStoredInAnotherCaseIsTheSystemsRecord) {
  for (const std::string& name : GetParam().stored) addSystem(name, 5);
  samplePacket().packetNumber(6).write("NET.TOV");
  import("NET");
  Rows shown;
  // The part after the last blank is the number without its padding. With no blank at all
  // find_last_of gives npos, and adding 1 wraps to 0, so the whole field is taken.
  for (const auto& row : systems())
    shown.push_back({row[0], row[2].substr(row[2].find_last_of(' ') + 1)});
  EXPECT_EQ(shown, GetParam().after);
  EXPECT_FALSE(exists("NET.TOV"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredCaseTest,
    ::testing::Values(
        // An older import's lower-case record takes the new packet; no twin is added.
        StoredCaseCase{"OlderLowerCaseRecord", {"net"}, {{"net     ", "6"}}},
        // Twins already stored stay as they are; the exact one takes the packet.
        StoredCaseCase{"TwinsStayAndTheExactOneIsUsed",
                       {"net", "NET"},
                       {{"net     ", "5"}, {"NET     ", "6"}}}),
    [](const ::testing::TestParamInfo<StoredCaseCase>& info) {
      return std::string(info.param.name);
    });

// ---- the per-system tables ----

TEST_F(PacketImporterTest, EveryEntryTypeFillsItsTable) {
  samplePacket().write("NET.TOV");
  import("NET");

  EXPECT_EQ(structure("NET/_ANAMES.DBF"),
            (std::vector<std::string>{"FILEAREA C 8", "DESC C 45", "DEFAULTEXT C 3",
                                      "SHOWEXTEND L 1", "FAXAREA L 1", "FREEDL L 1"}));
  EXPECT_EQ(readTable("NET/_ANAMES.DBF",
                      {"FILEAREA", "DESC", "DEFAULTEXT", "SHOWEXTEND", "FAXAREA", "FREEDL"}),
            (Rows{{"UTIL    ", pad("Utilities", 45), "ZIP", "Y", "N", "Y"},
                  {"GAMES   ", pad("Games", 45), "ARJ", "N", "Y", "N"}}));

  EXPECT_EQ(
      structure("NET/_DNAMES.DBF"),
      (std::vector<std::string>{"DISKNAME C 12", "DRIVELETTE C 1", "ONLINE L 1", "CDROM L 1"}));
  EXPECT_EQ(readTable("NET/_DNAMES.DBF", {"DISKNAME", "DRIVELETTE", "ONLINE", "CDROM"}),
            (Rows{{pad("DISK1", 12), "D", "Y", "N"}}));

  EXPECT_EQ(
      structure("NET/AREAS/UTIL.DBF"),
      (std::vector<std::string>{"DISKNAME C 12", "DIRPATH C 45", "DESC C 45", "DIRFILE C 12"}));
  EXPECT_EQ(readTable("NET/AREAS/UTIL.DBF", {"DISKNAME", "DIRPATH", "DESC", "DIRFILE"}),
            (Rows{{pad("DISK1", 12), pad("\\UTIL\\DOS", 45), pad("DOS tools", 45),
                   pad("UTILDOS3", 12)}}));

  const std::string list = "NET/DIRFILES/3/UTILDOS3.DBF";
  EXPECT_EQ(structure(list), (std::vector<std::string>{"ENTRYTYPE N 2", "DOSNAME C 12", "SIZE N 4",
                                                       "DATE D 8", "DESC C 76"}));
  EXPECT_EQ(readTable(list, fileFields),
            (Rows{{"1 ", "PKZ204G.EXE ", " 202", "19950101", pad("PKZip 2.04g", 76)},
                  {"2 ", pad("", 12), "    ", "        ", pad("the zipper", 76)},
                  {"0 ", pad("", 12), "    ", "        ", pad("---- end ----", 76)}}));

  // Only bucket 3 received a table, yet 0 and 9 must exist too: the buckets are made as a set, not
  // on demand.
  for (const char* directory : {"NET/AREAS", "NET/DIRFILES/0", "NET/DIRFILES/9"}) {
    EXPECT_TRUE(std::filesystem::is_directory(directory)) << directory;
  }
  EXPECT_FALSE(exists("TOV.$$$"));
}

// The system's directories that an earlier run (or the sysop) left in another case are the
// system's directories: the tables go into them, and no twin is made beside any of them.
struct ExistingDirectoriesCase {
  const char* name;
  std::vector<std::string> before;  // made before the import, parents first
  const char* areas;                // where the area directories' table then is
  const char* fileList;             // and the file list's
  std::vector<std::string> made;    // the directories the import adds
};

class ExistingDirectoriesTest : public PacketImporterTest,
                                public ::testing::WithParamInterface<ExistingDirectoriesCase> {};

TEST_P(ExistingDirectoriesTest, AreUsedAndTheMissingOnesMadeInsideThem) {
  const ExistingDirectoriesCase& c = GetParam();
  for (const std::string& directory : c.before) std::filesystem::create_directory(directory);
  samplePacket().write("NET.TOV");
  import("NET");

  EXPECT_EQ(readTable(c.areas, {"DIRFILE"}), (Rows{{pad("UTILDOS3", 12)}}));
  EXPECT_EQ(readTable(c.fileList, {"DOSNAME"}).size(), 3u);
  std::vector<std::string> all;
  // The path starts with "./": rfind with position 0 tests for a prefix, which leaves out the
  // control directory, and substr(2) drops the two characters before the comparison.
  for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
    if (entry.is_directory() && entry.path().string().rfind("./TOV.CTL", 0) != 0)
      all.push_back(entry.path().string().substr(2));
  // Directory iteration has no fixed order, so both lists are sorted. Comparing whole lists
  // catches an extra twin as well as a missing directory.
  std::sort(all.begin(), all.end());
  std::vector<std::string> expected = c.before;
  expected.insert(expected.end(), c.made.begin(), c.made.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

std::vector<std::string> buckets(const std::string& directory) {
  std::vector<std::string> names;
  for (char digit = '0'; digit <= '9'; ++digit) names.push_back(directory + "/" + digit);
  return names;
}

std::vector<std::string> plus(std::vector<std::string> names, std::vector<std::string> more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingDirectoriesTest,
    ::testing::Values(
        ExistingDirectoriesCase{"SystemInLowerCase",
                                {"net"},
                                "net/AREAS/UTIL.DBF",
                                "net/DIRFILES/3/UTILDOS3.DBF",
                                plus({"net/AREAS", "net/DIRFILES"}, buckets("net/DIRFILES"))},
        ExistingDirectoriesCase{"InnerOnesInLowerCase",
                                {"NET", "NET/areas", "NET/dirfiles", "NET/dirfiles/3"},
                                "NET/areas/UTIL.DBF",
                                "NET/dirfiles/3/UTILDOS3.DBF",
                                {"NET/dirfiles/0", "NET/dirfiles/1", "NET/dirfiles/2",
                                 "NET/dirfiles/4", "NET/dirfiles/5", "NET/dirfiles/6",
                                 "NET/dirfiles/7", "NET/dirfiles/8", "NET/dirfiles/9"}},
        ExistingDirectoriesCase{"AllInMixedCase",
                                plus({"Net", "Net/Areas", "Net/DirFiles"}, buckets("Net/DirFiles")),
                                "Net/Areas/UTIL.DBF",
                                "Net/DirFiles/3/UTILDOS3.DBF",
                                {}},
        ExistingDirectoriesCase{
            "NoneYet",
            {},
            "NET/AREAS/UTIL.DBF",
            "NET/DIRFILES/3/UTILDOS3.DBF",
            plus({"NET", "NET/AREAS", "NET/DIRFILES"}, buckets("NET/DIRFILES"))}),
    [](const ::testing::TestParamInfo<ExistingDirectoriesCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(PacketImporterTest, FileLineValueRules) {
  Builder builder;
  Builder::FileLine dated = file("A.ZIP", "dated", "1234");
  // Month 12, day 31 and year 94 must come out as 19941231: the date field holds year, month, day,
  // and the two-digit year falls in the 1900s.
  dated.month = "12";
  dated.day = "31";
  dated.year = "94";
  // Zero bytes inside the fields end their text, so AB and 1 remain and the rest is dropped. The
  // size literal is split because "\023" would be read as one octal escape; the explicit lengths 9
  // and 4 keep the bytes after the zero.
  Builder::FileLine zeroInName = file(std::string("AB\0CD.ZIP", 9), "x",
                                      std::string("1\0"
                                                  "23",
                                                  4));
  // The type field is two wide and filled from the left: 123 is cut to 12, and a single digit is
  // followed by a blank.
  builder.fileList("LIST0007",
                   {dated, text(123, "one-two-three"), text(0, ""), zeroInName, text(2, "last")});
  builder.write("NET.TOV");
  import("NET");

  EXPECT_EQ(readTable("NET/DIRFILES/7/LIST0007.DBF", fileFields),
            (Rows{{"1 ", "A.ZIP       ", "1234", "19941231", pad("dated", 76)},
                  {"12", pad("", 12), "    ", "        ", pad("one-two-three", 76)},
                  {"0 ", pad("", 12), "    ", "        ", pad("", 76)},
                  {"1 ", "AB          ", "1   ", "19950101", pad("x", 76)},
                  {"2 ", pad("", 12), "    ", "        ", pad("last", 76)}}));
}

TEST_F(PacketImporterTest, LongTextsAreReadInFullAndCutToTheirFields) {
  // 255 is the most a one-byte length can state. The short second record in each table shows that
  // the full text was consumed, not just the 45 or 76 characters kept; otherwise the next record
  // would start inside the first one's text.
  const std::string longDesc(255, 'd');
  Builder builder;
  builder.areaNames(
      {{longDesc, "UTIL", "ZIP", 'Y', 'Y', 'Y'}, {"next", "NEXT", "LZH", 0, 'N', 'T'}});
  builder.areaDirectories(
      "UTIL", {{std::string(200, 'k'), std::string(100, 'p'), std::string(255, 'e'), "DIR00001"},
               {"K", "P", "E", "DIR00002"}});
  builder.fileList("DIR00001", {file("F.TXT", std::string(255, 'f')), file("G.TXT", "g")});
  builder.write("NET.TOV");
  import("NET");

  EXPECT_EQ(readTable("NET/_ANAMES.DBF",
                      {"FILEAREA", "DESC", "DEFAULTEXT", "SHOWEXTEND", "FAXAREA", "FREEDL"}),
            (Rows{{"UTIL    ", std::string(45, 'd'), "ZIP", "Y", "Y", "Y"},
                  {"NEXT    ", pad("next", 45), "LZH", " ", "N", "T"}}));
  EXPECT_EQ(
      readTable("NET/AREAS/UTIL.DBF", {"DISKNAME", "DIRPATH", "DESC", "DIRFILE"}),
      (Rows{{std::string(12, 'k'), std::string(45, 'p'), std::string(45, 'e'), pad("DIR00001", 12)},
            {pad("K", 12), pad("P", 45), pad("E", 45), pad("DIR00002", 12)}}));
  EXPECT_EQ(readTable("NET/DIRFILES/1/DIR00001.DBF", {"DOSNAME", "DESC"}),
            (Rows{{"F.TXT       ", std::string(76, 'f')}, {"G.TXT       ", pad("g", 76)}}));
}

TEST_F(PacketImporterTest, AreaNamesEndAtAZeroByteAndLoseTheirBlanks) {
  Builder builder;
  // Trailing blanks, a zero byte in the middle and blanks on both sides are tried in turn; the
  // names must lead to UTIL, GAME and MISC. MISC has no records, so its empty table alone shows
  // that it was made.
  builder.areaDirectories("UTIL    ", {{"D", "P", "first", "DIR00001"}});
  builder.areaDirectories(std::string("GAME\0XYZ", 8), {{"D", "P", "second", "DIR00002"}});
  builder.areaDirectories("  MISC  ", {});
  builder.write("NET.TOV");
  import("NET");
  EXPECT_EQ(readTable("NET/AREAS/UTIL.DBF", {"DESC"}), (Rows{{pad("first", 45)}}));
  EXPECT_EQ(readTable("NET/AREAS/GAME.DBF", {"DESC"}), (Rows{{pad("second", 45)}}));
  EXPECT_EQ(recordCount("NET/AREAS/MISC.DBF"), 0);
  EXPECT_FALSE(exists("ERROR.LOG"));
}

TEST_F(PacketImporterTest, FileListBucketIsItsEighthByte) {
  Builder builder;
  builder.fileList("FILES007", {text(0, "seven")});
  // The eighth byte is zero here, so no bucket can be named and the table goes directly into
  // DIRFILES.
  builder.fileList(std::string("SHORT\0\0\0", 8), {text(0, "no bucket")});
  builder.write("NET.TOV");
  import("NET");
  EXPECT_EQ(readTable("NET/DIRFILES/7/FILES007.DBF", {"DESC"}), (Rows{{pad("seven", 76)}}));
  EXPECT_EQ(readTable("NET/DIRFILES/SHORT.DBF", {"DESC"}), (Rows{{pad("no bucket", 76)}}));
}

// A packet can name one table twice, in two cases: the second replaces the first under the
// first one's name, whether this import made the table's directory or found it there.
TEST_F(PacketImporterTest, ATableNamedAgainInAnotherCaseReplacesTheFirst) {
  for (const bool found : {false, true}) {
    std::filesystem::remove_all("NET");
    if (found) std::filesystem::create_directories("NET/DIRFILES/3");
    Builder builder;
    // Number 0 is accepted whatever is stored, so the second round is not refused after the first
    // has left a record.
    builder.packetNumber(0);
    builder.fileList("LISTAAA3", {text(0, "first")});
    builder.fileList("listaaa3", {text(0, "second")});
    builder.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
    builder.areaDirectories("UTIL", {{"DISK1", "\\UTIL", "Tools", "LISTAAA3"}});
    builder.areaDirectories("util", {{"DISK1", "\\UTIL", "Again", "LISTAAA3"}});
    builder.write("NET.TOV");
    import("NET");
    for (const char* directory : {"NET/DIRFILES/3", "NET/AREAS"}) {
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
      EXPECT_EQ(names.size(), 1u) << directory << (found ? ", found" : ", made");
    }
    EXPECT_EQ(readTable("NET/DIRFILES/3/LISTAAA3.DBF", {"DESC"}), (Rows{{pad("second", 76)}}));
    EXPECT_EQ(readTable("NET/AREAS/UTIL.DBF", {"DESC"}), (Rows{{pad("Again", 45)}}));
  }
}

TEST_F(PacketImporterTest, ASecondAreaNamesEntryReplacesTheFirstsTable) {
  Builder builder;
  builder.areaNames({{"one", "ONE", "", 'Y', 'Y', 'Y'}, {"two", "TWO", "", 'Y', 'Y', 'Y'}});
  builder.areaNames({{"three", "THREE", "", 'Y', 'Y', 'Y'}});
  builder.write("NET.TOV");
  import("NET");
  EXPECT_EQ(readTable("NET/_ANAMES.DBF", {"FILEAREA"}), (Rows{{"THREE   "}}));
}

TEST_F(PacketImporterTest, CountZeroCreatesAnEmptyTableAndEmptyIndexNoTables) {
  Builder builder;
  builder.diskNames({});
  builder.fileList("EMPTY001", {});
  builder.write("NET.TOV");
  import("NET");
  EXPECT_EQ(recordCount("NET/_DNAMES.DBF"), 0);
  EXPECT_EQ(recordCount("NET/DIRFILES/1/EMPTY001.DBF"), 0);
  EXPECT_FALSE(exists("NET/_ANAMES.DBF"));

  // An index without entries is still a complete packet: it makes no table, but its number is
  // stored and the packet is removed.
  Builder empty;
  empty.packetNumber(2).write("NET.TOV");
  import("NET");
  EXPECT_FALSE(exists("NET.TOV"));
  EXPECT_EQ(pknum("NET"), "    2");
}

TEST_F(PacketImporterTest, TablesThatTheNewPacketDoesNotNameStay) {
  samplePacket().write("NET.TOV");
  import("NET");
  Builder next;
  // Only the tables named by a packet are replaced. This one has disk names alone, so DISK2 takes
  // the place of DISK1 and the two area names stay.
  next.packetNumber(2).diskNames({{"DISK2", 'E', 'Y', 'Y'}});
  next.write("NET.TOV");
  import("NET");
  EXPECT_EQ(recordCount("NET/_ANAMES.DBF"), 2);
  EXPECT_EQ(readTable("NET/_DNAMES.DBF", {"DISKNAME"}), (Rows{{pad("DISK2", 12)}}));
}

// ---- invalid index entries ----

class InvalidTypeTest : public PacketImporterTest, public ::testing::WithParamInterface<int> {};

TEST_P(InvalidTypeTest, EndsTheImportAfterTheEntriesBeforeIt) {
  addSystem("NET", 4);
  Builder builder;
  builder.packetNumber(5);
  builder.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}});
  // An entry of unknown type has no known length, so the import cannot step over it; LATER001
  // after it must stay unread.
  builder.rawIndex({static_cast<unsigned char>(GetParam()), 1, 0});
  builder.fileList("LATER001", {text(0, "never")});
  builder.write("NET.TOV");
  import("NET");

  EXPECT_EQ(recordCount("NET/_ANAMES.DBF"), 1);
  EXPECT_EQ(recordCount("NET/_DNAMES.DBF"), 1);
  EXPECT_FALSE(exists("NET/DIRFILES/1/LATER001.DBF"));
  EXPECT_EQ(pknum("NET"), "    4") << "the packet number stays";
  EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_INVALID_INDEX});
  EXPECT_TRUE(exists("NET.TOV"));
  EXPECT_FALSE(exists("TOV.$$$"));
}

INSTANTIATE_TEST_SUITE_P(Types, InvalidTypeTest, ::testing::Values(0, 5, 123, 255),
                         [](const auto& info) { return "Type" + numberName(info.param); });

// ---- the copy of the index part ----

class IndexPiecesTest : public PacketImporterTest,
                        public ::testing::WithParamInterface<std::size_t> {};

// A first entry whose bucket directory does not exist makes the import fail with the work
// file still there, so its bytes can be compared with the packet's index part.
TEST_P(IndexPiecesTest, WorkFileHoldsExactlyTheIndexPart) {
  const std::size_t indexSize = GetParam();
  Builder builder;
  // The eighth character x names a bucket outside 0 to 9. The entry takes 11 bytes, the smallest
  // size in the suite, so the filler's length cannot go below zero.
  builder.fileList("NOBUCKEx", {});
  std::vector<unsigned char> filler(indexSize - builder.indexSize());
  for (std::size_t i = 0; i < filler.size(); ++i)
    filler[i] = static_cast<unsigned char>(i * 13 + 1);
  builder.rawIndex(filler);
  // Data bytes follow the index directly; a copy that ran past the index would bring 0xee bytes
  // into the work file.
  builder.rawData(std::vector<unsigned char>(700, 0xee));
  ASSERT_EQ(builder.indexSize(), indexSize);
  builder.write("NET.TOV");
  const std::vector<unsigned char> packet = builder.bytes();

  try {
    runImporterOnly("NET");
    FAIL() << "the missing bucket directory raises";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.text,
                 "NET/DIRFILES/x/NOBUCKEx.DBF cannot be created: No such file or directory.");
  }
  const std::string work = readFile("TOV.$$$");
  EXPECT_EQ(work,
            std::string(packet.begin() + 17, packet.begin() + 17 + static_cast<long>(indexSize)));
  EXPECT_TRUE(exists("NET.TOV")) << "an exception keeps the packet";
  EXPECT_FALSE(engineReports.empty());
}

// The copy goes in pieces of 1024 bytes: the sizes lie below, at and just above one piece, at two
// whole pieces and at several with a rest.
INSTANTIATE_TEST_SUITE_P(Sizes, IndexPiecesTest,
                         ::testing::Values(11, 1023, 1024, 1025, 1500, 2048, 5000),
                         [](const auto& info) { return numberName(info.param) + "Bytes"; });

TEST_F(PacketImporterTest, IndexOfExactlyOnePieceImportsCleanly) {
  // 11 + 332 x 3 + 4 + 13 bytes: an index of exactly 1024 bytes whose last entries have
  // records, so that the copy's final empty piece must not cut them off.
  Builder builder;
  builder.fileList("FIRST001", {});
  for (int i = 0; i < 332; ++i) builder.diskNames({});
  builder.areaNames({{"area", "AREA", "ZIP", 'Y', 'Y', 'Y'}});
  builder.fileList("LAST0002", {text(0, "after the piece")});
  ASSERT_EQ(builder.indexSize(), 1024u);
  builder.write("NET.TOV");
  import("NET");
  EXPECT_EQ(readTable("NET/_ANAMES.DBF", {"FILEAREA"}), (Rows{{"AREA    "}}));
  EXPECT_EQ(readTable("NET/DIRFILES/2/LAST0002.DBF", {"DESC"}),
            (Rows{{pad("after the piece", 76)}}));
  EXPECT_FALSE(exists("ERROR.LOG"));
}

// ---- the log ----

TEST_F(PacketImporterTest, CleanImportKeepsAnEarlierLogAndThePacket) {
  std::ofstream("ERROR.LOG") << "01/02/95 10:00:00 OLD\n --> Unable to open packet!\n";
  const std::string before = readFile("ERROR.LOG");
  // The import itself succeeds, as the stored number shows. The packet stays because its removal
  // depends on an empty log, and the earlier entry is still in it.
  samplePacket().write("NET.TOV");
  import("NET");
  EXPECT_EQ(readFile("ERROR.LOG"), before) << "nothing logged";
  EXPECT_TRUE(exists("NET.TOV"));
  EXPECT_EQ(pknum("NET"), "    1");
}

TEST_F(PacketImporterTest, AnEarlierLogIsFoundWithoutRegardToCase) {
  std::ofstream("error.log") << "";
  import("NET");
  EXPECT_FALSE(exists("ERROR.LOG"));
  EXPECT_EQ(readLines("error.log").size(), 2u);
}

TEST_F(PacketImporterTest, NewLogIsCreatedWithMode0644) {
  // This mask alone would turn a requested 0644 into 0600, so the test passes only when the mode
  // is set regardless of it. The mask belongs to the whole process and is put back right after the
  // import.
  const mode_t previousMask = ::umask(077);
  import("NET");
  ::umask(previousMask);
  struct stat status {};
  ASSERT_EQ(::stat("ERROR.LOG", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(PacketImporterTest, LogEntriesAppendAndCarryTheLocalTime) {
  const tov::test::TimeZone est("EST5");
  const std::time_t before = std::time(nullptr);
  import("NET");
  samplePacket().format(3).write("NET.TOV");
  import("NET");
  const std::time_t after = std::time(nullptr);

  EXPECT_EQ(logMessages(), (std::vector<std::string>{PACKET_UNABLE_TO_OPEN, PACKET_WRONG_FORMAT}));
  const std::vector<std::string> lines = readLines("ERROR.LOG");
  ASSERT_EQ(lines.size(), 4u);
  bool matched = false;
  // The first import wrote its stamp at some second between before and after, so the seconds of
  // that span are tried in turn.
  for (std::time_t moment = before; moment <= after && !matched; ++moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    char stamp[40];
    const int year = local.tm_year + 1900;
    if (year >= 1901 && year <= 1999) {
      std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S NET", &local);
    } else {
      std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S NET", &local);
    }
    matched = lines[0] == stamp;
  }
  EXPECT_TRUE(matched) << lines[0] << " is not the time in EST5";
}

// Date takes day, month, year, while the text puts the month first: Date(5, 7, 1995) gives
// 07/05/95. The cases sit on both sides of the switch, with 1900 and 2000 in four digits and 1901
// and 1999 in two.
TEST(LogTimeStampTest, TwoDigitYearsOnlyForThe1900s) {
  const tov::test::TimeZone utc("UTC");
  struct Case {
    Date date;
    unsigned hour, minute, second;
    const char* text;
  };
  const Case cases[] = {
      {Date(31, 12, 1999), 23, 59, 58, "12/31/99 23:59:58"},
      {Date(1, 1, 1901), 0, 0, 0, "01/01/01 00:00:00"},
      {Date(5, 7, 1995), 9, 3, 7, "07/05/95 09:03:07"},
      {Date(1, 1, 2000), 0, 0, 0, "01/01/2000 00:00:00"},
      {Date(19, 12, 2026), 1, 2, 3, "12/19/2026 01:02:03"},
      {Date(31, 12, 1900), 12, 0, 0, "12/31/1900 12:00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(logTimeStamp(Time(c.date, c.hour, c.minute, c.second)), c.text);
}

TEST_F(PacketImporterTest, ALogThatCannotBeFoundAtTheEndRaises) {
  samplePacket().write("NET.TOV");
  osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1);
  importSystemName = "NET";
  PacketImporter importer(nullptr);
  // The steps of import are done by hand to get between run and close: run has the log in place,
  // and close needs its size to finish. With the log removed in between, close raises and the
  // packet is kept.
  importer.run();
  std::filesystem::remove("ERROR.LOG");
  try {
    importer.close();
    FAIL() << "no exception";
  } catch (const FileBufferError& error) {
    EXPECT_STREQ(error.text, "Attempt to read size from invalid file buffer.");
  }
  EXPECT_TRUE(exists("NET.TOV"));
}

TEST_F(PacketImporterTest, ALogThatIsNoPlainFileIsRefusedNamingIt) {
  // A directory takes the log's name, so it cannot be written as a file. The refusal must come
  // before the system's directory and record are made, and import passes the exception on to this
  // test.
  std::filesystem::create_directory("ERROR.LOG");
  samplePacket().write("NET.TOV");
  try {
    import("NET");
    FAIL() << "no exception";
  } catch (const TextError& error) {
    EXPECT_STREQ(error.text,
                 "ERROR.LOG is a link or not a plain file;\r\nthe packet was not imported.");
  }
  EXPECT_TRUE(exists("NET.TOV"));
  EXPECT_FALSE(exists("NET"));
  EXPECT_TRUE(systems().empty());
}

// ---- broken packets ----

struct BrokenHeaderCase {
  const char* what;
  std::size_t cut;  // bytes of the packet kept
  long offset;      // dataOffset, -1 for the index's own
};

void PrintTo(const BrokenHeaderCase& c, std::ostream* out) { *out << c.what; }

class BrokenHeaderTest : public PacketImporterTest,
                         public ::testing::WithParamInterface<BrokenHeaderCase> {};

TEST_P(BrokenHeaderTest, IsAPacketInTheWrongFormatAndChangesNothing) {
  const BrokenHeaderCase c = GetParam();
  Builder builder = samplePacket();
  if (c.offset >= 0) builder.dataOffset(static_cast<std::uint32_t>(c.offset));
  builder.write("NET.TOV", c.cut);
  import("NET");
  EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_WRONG_FORMAT}) << c.what;
  EXPECT_FALSE(exists("NET")) << c.what;
  EXPECT_FALSE(exists("TOV.$$$")) << c.what;
  EXPECT_TRUE(systems().empty()) << c.what;
  EXPECT_TRUE(exists("NET.TOV")) << c.what;
}

// 16 bytes is one short of the header, and offset 16 points inside it. size_t(-1) as the cut keeps
// the whole packet, so in those cases only the offset is wrong.
INSTANTIATE_TEST_SUITE_P(
    Headers, BrokenHeaderTest,
    ::testing::Values(BrokenHeaderCase{"empty packet", 0, -1}, BrokenHeaderCase{"16 bytes", 16, -1},
                      BrokenHeaderCase{"format byte only", 1, -1},
                      BrokenHeaderCase{"offset 0", size_t(-1), 0},
                      BrokenHeaderCase{"offset 16", size_t(-1), 16},
                      BrokenHeaderCase{"offset past the end", size_t(-1), 100000},
                      BrokenHeaderCase{"offset 4294967295", size_t(-1), 4294967295L}),
    [](const auto& info) { return phraseName(info.param.what); });

TEST_F(PacketImporterTest, OffsetAtTheEndOfThePacketIsAnEmptyDataPart) {
  Builder builder;
  // The header's 17 bytes and the 3 of the empty disk entry make 20, which is both the offset and
  // the packet's size. Equal is allowed; an offset beyond the end is not.
  builder.diskNames({});
  builder.write("NET.TOV");
  import("NET");
  EXPECT_EQ(recordCount("NET/_DNAMES.DBF"), 0);
  EXPECT_FALSE(exists("NET.TOV"));
}

TEST_F(PacketImporterTest, PacketEndingInsideAFileListKeepsWhatWasReadAndIsReported) {
  Builder builder;
  builder.fileList("FILES001", {file("ONE.ZIP", "first"), file("TWO.ZIP", "second"),
                                file("THREE.ZIP", "third")});
  builder.areaNames({{"after", "AFTER", "ZIP", 'Y', 'Y', 'Y'}});
  builder.fileList("FILES002", {text(0, "later")});
  // Cut inside the second file's 24-byte block, right after its DOSNAME.
  const std::size_t cut = 17 + builder.indexSize() + (5 + 24) + 6 + 12;
  builder.write("NET.TOV", cut);
  import("NET");

  EXPECT_EQ(readTable("NET/DIRFILES/1/FILES001.DBF", fileFields),
            (Rows{{"1 ", "ONE.ZIP     ", "  12", "19950101", pad("first", 76)},
                  {"1 ", "TWO.ZIP     ", "    ", "        ", pad("second", 76)}}));
  EXPECT_EQ(recordCount("NET/_ANAMES.DBF"), 0) << "entries after it still make their tables";
  EXPECT_EQ(recordCount("NET/DIRFILES/2/FILES002.DBF"), 0);
  EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_INVALID_INDEX});
  EXPECT_TRUE(exists("NET.TOV")) << "a packet imported only in part is kept";
  EXPECT_FALSE(exists("TOV.$$$"));
}

TEST_F(PacketImporterTest, ACutPacketKeepsThePacketNumberSoTheCompleteOneImportsAfterIt) {
  struct Case {
    const char* what;
    long stored;  // -1: a first import
    std::uint16_t number;
  };
  const Case cases[] = {{"a first import", -1, 1}, {"a later import", 6, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("NET");
    std::filesystem::remove("ERROR.LOG");
    if (c.stored >= 0) addSystem("NET", c.stored);
    Builder builder;
    builder.packetNumber(c.number).areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
    builder.fileList("FILES001", {file("ONE.ZIP", "first"), file("TWO.ZIP", "second")});
    // Dropping ten bytes cuts into the last file's 24-byte block after its 12-byte name, so both
    // records are made but the second lacks its date.
    builder.write("NET.TOV", 17 + builder.indexSize() + builder.dataSize() - 10);
    import("NET");
    EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_INVALID_INDEX});
    // A first import that breaks off leaves a record with number 0 and a later one keeps 6, so the
    // complete packet, 1 or 7, is the next number in both cases.
    EXPECT_EQ(pknum("NET"), rightAligned(c.stored < 0 ? 0 : c.stored, 5));
    EXPECT_EQ(recordCount("NET/DIRFILES/1/FILES001.DBF"), 2)
        << "what was read stays until the packet comes whole";

    // The old entry has to go first: with anything in the log the packet would be kept and the
    // check below would fail.
    std::filesystem::remove("ERROR.LOG");
    builder.write("NET.TOV");
    import("NET");
    EXPECT_FALSE(exists("ERROR.LOG"));
    EXPECT_FALSE(exists("NET.TOV")) << "the complete packet is imported";
    EXPECT_EQ(pknum("NET"), rightAligned(c.number, 5));
    EXPECT_EQ(readTable("NET/DIRFILES/1/FILES001.DBF", {"DOSNAME", "DATE"}),
              (Rows{{"ONE.ZIP     ", "19950101"}, {"TWO.ZIP     ", "19950101"}}));
    // The next case adds its own record, so the table is made anew; a leftover NET record would be
    // a second one with the same name.
    std::filesystem::remove(SYSTEM_TABLE_NAME);
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    ControlFiles(&systemTable, nullptr, nullptr).createSystemTable();
    systemTable.close();
  }
}

TEST_F(PacketImporterTest, PacketEndingInsideADescriptionKeepsItsFirstBytes) {
  Builder builder;
  builder.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  // Four bytes of the data part remain, the Util of Utilities. The record is still added, with the
  // fields behind the description blank.
  builder.write("NET.TOV", 17 + builder.indexSize() + 4);
  import("NET");
  EXPECT_EQ(readTable("NET/_ANAMES.DBF", {"FILEAREA", "DESC", "SHOWEXTEND"}),
            (Rows{{pad("", 8), pad("Util", 45), " "}}));
  EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_INVALID_INDEX});
}

TEST_F(PacketImporterTest, IndexEndingInsideItsEntriesIsReported) {
  struct Case {
    const char* what;
    std::vector<unsigned char> index;
    long records;  // records of the file list, -1 when no table is made
  };
  // A file list needs a type byte, 8 of name and 2 of count before its table can be made. The
  // third index says 3 records but holds the two item bytes of the first only: the second is added
  // before the end is noticed, the third is not.
  const std::vector<Case> cases = {
      {"head cut in its name", {4, 'F', 'I', 'L'}, -1},
      {"head cut in its count", {4, 'F', 'I', 'L', 'E', 'S', '0', '0', '1', 2}, -1},
      {"items of the second record missing",
       {4, 'F', 'I', 'L', 'E', 'S', '0', '0', '1', 3, 0, 0, 1},
       2},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("NET");
    std::filesystem::remove("ERROR.LOG");
    Builder builder;
    builder.packetNumber(0).rawIndex(c.index).rawData({'x'});
    builder.write("NET.TOV");
    import("NET");
    EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_INVALID_INDEX}) << c.what;
    if (c.records < 0) {
      EXPECT_FALSE(exists("NET/DIRFILES/1/FILES001.DBF")) << c.what;
    } else {
      EXPECT_EQ(recordCount("NET/DIRFILES/1/FILES001.DBF"), c.records) << c.what;
    }
  }
}

// ---- names that would leave the system's directory ----

TEST_F(PacketImporterTest, PacketNamesThatLeaveTheSystemDirectoryAreNotUsed) {
  struct Case {
    const char* what;
    bool areaEntry;
    std::string name;
  };
  // The name is used as part of a path, and for a list the eighth byte is a directory of its own.
  // "../../x7" and "ab\cd007" end in a proper digit, so that the rest of the name is what gets
  // them refused.
  const std::vector<Case> cases = {
      {"area ..", true, ".."},
      {"area .", true, "."},
      {"area up and out", true, "../../x"},
      {"area with separator", true, "a/b"},
      {"area with backslash", true, "a\\b"},
      {"area of blanks", true, "        "},
      {"list ..", false, std::string("..\0\0\0\0\0\0", 8)},
      {"list up and out", false, "../../x7"},
      {"list with backslash", false, "ab\\cd007"},
      {"list with blank first", false, " ABCDEF7"},
      {"list bucket separator", false, std::string("ab\0\0\0\0\0/", 8)},
      {"list bucket dot", false, std::string("ab\0\0\0\0\0.", 8)},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("NET");
    std::filesystem::remove("ERROR.LOG");
    Builder builder;
    builder.packetNumber(0).diskNames({{"DISK1", 'D', 'Y', 'N'}});
    if (c.areaEntry) {
      builder.areaDirectories(c.name, {{"D", "P", "E", "DIR00001"}});
    } else {
      builder.fileList(c.name, {text(0, "x")});
    }
    // This entry is in order, but the import ends at the name before it; DISK2 in the table would
    // mean that it had gone on.
    builder.diskNames({{"DISK2", 'D', 'Y', 'N'}});
    builder.write("NET.TOV");
    import("NET");
    EXPECT_EQ(logMessages(), std::vector<std::string>{PACKET_INVALID_INDEX}) << c.what;
    EXPECT_EQ(readTable("NET/_DNAMES.DBF", {"DISKNAME"}), (Rows{{pad("DISK1", 12)}})) << c.what;
    EXPECT_TRUE(exists("NET.TOV")) << c.what;
    // Nothing but the directory tree and the disk table below the system's directory,
    // and nothing new beside the control files in the current one.
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("NET")) {
      if (entry.is_regular_file()) made.push_back(entry.path().string());
    }
    EXPECT_EQ(made, std::vector<std::string>{"NET/_DNAMES.DBF"}) << c.what;
    std::vector<std::string> top;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      top.push_back(entry.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"ERROR.LOG", "NET", "NET.TOV", "TOV.CTL"})) << c.what;
  }
}

TEST_F(PacketImporterTest, SystemNamesThatLeaveTheCurrentDirectoryAreNotUsed) {
  // The test works one level down so that "../evil" still lies within the fixture's directory and
  // can be looked at afterwards.
  std::filesystem::create_directory("inner");
  const tov::test::CurrentDirectory inside("inner");
  std::filesystem::create_directory("TOV.CTL");
  // Table names are relative, so the inner directory needs a control directory and a systems table
  // of its own before import can open it.
  std::filesystem::copy_file("../TOV.CTL/_SYSTEM.DBF", "TOV.CTL/_SYSTEM.DBF");
  // These three packets exist, so the names that lead to them must be refused for what they are:
  // the expected message is PACKET_INVALID_INDEX and not the one for a packet that cannot be
  // opened.
  samplePacket().write("../evil.TOV");
  samplePacket().write("A B.TOV");
  samplePacket().write(".TOV");
  const std::vector<std::string> names = {"../evil", "A B", "", ".", "..", std::string("X\0Y", 3)};
  for (const std::string& name : names) {
    std::filesystem::remove("ERROR.LOG");
    import(name);
    EXPECT_EQ(logMessages(name), std::vector<std::string>{PACKET_INVALID_INDEX}) << name;
  }
  EXPECT_TRUE(exists("../evil.TOV")) << "never deleted";
  EXPECT_FALSE(exists("../evil"));
  EXPECT_FALSE(exists("A.DBF"));
  EXPECT_FALSE(exists("_ANAMES.DBF"));
  EXPECT_TRUE(systems().empty());
}

}  // namespace
