// Interop test of the import's tables: a packet of every entry type is imported, and the
// per-system tables and the systems record are read back by Python's dbfread, an
// independent dBASE reader, value by value.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/PacketImporter.h"
#include "support/OsCalls.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/app/PacketBuilder.h"

namespace {

// Debian's Python modules are seen by this interpreter; another python3 on PATH may not.
const char* const python = "/usr/bin/python3";

// Prints one line per table with each field as name:type and length, then one indented line per
// record. The values go through repr, so the number 202, the text '202' and a blank field's None
// stay distinct in the comparison.
const char* const reader = R"(import sys
from dbfread import DBF
for path in sys.argv[1:]:
    table = DBF(path, encoding='cp437', char_decode_errors='strict')
    print(path, [field.name + ':' + field.type + str(field.length) for field in table.fields])
    for record in table:
        print('  ' + ' | '.join(repr(value) for value in record.values()))
)";

// Collects the command's standard output line by line. Text after the last newline is dropped, and
// a pipe that cannot be opened gives an empty list, which the caller's comparison then rejects.
std::vector<std::string> run(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string current;
  // An int holds EOF apart from the byte 0xFF, which a char could confuse with it.
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(c);
    }
  }
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return lines;
}

class ImportInteropTest : public AppTestDirectory {};

TEST_F(ImportInteropTest, DbfreadReadsEveryTableOfAnImport) {
  {
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
    // Closed before the copy below, which takes the table from disk by its name.
    systemTable.close();
  }
  PacketBuilder::FileLine file;
  file.entryType = 1;
  file.desc = "PKZip 2.04g";
  file.dosName = "PKZ204G.EXE";
  file.size = " 202";
  file.month = "12";
  file.day = "31";
  file.year = "94";
  // Name, size and date stay unset here, to be read back as '', None and None.
  PacketBuilder::FileLine more;
  more.entryType = 2;
  more.desc = "caf\x82 au lait";  // code page 437 e-acute
  PacketBuilder builder;
  builder.packetNumber(1).rates(28800, 45, 2000000);
  // The last flag is 0, neither 'Y' nor 'N', and must come back as None in FREEDL.
  builder.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 0}});
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}});
  builder.areaDirectories("UTIL", {{"DISK1", "\\UTIL\\DOS", "DOS tools", "UTILDOS3"}});
  builder.fileList("UTILDOS3", {file, more});
  builder.write("NET.TOV");

  // The importer runs here without runPacketImport, so the test makes the work copy itself and
  // later looks for the new record in that copy, not in the systems table.
  osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1);
  importSystemName = "NET";
  {
    PacketImporter importer(nullptr);
    importer.run();
    ASSERT_TRUE(importer.close()) << "a clean import, its log empty";
  }
  importSystemName.clear();

  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Python opens it.
  std::ofstream("read.py") << reader;
  const std::vector<std::string> lines =
      run(std::string(python) +
          " read.py TOV.CTL/_TMPSYS.DBF NET/_ANAMES.DBF NET/_DNAMES.DBF "
          "NET/AREAS/UTIL.DBF NET/DIRFILES/3/UTILDOS3.DBF");
  // Backslashes are doubled twice, by repr and by the C++ literal: four here stand for one in the
  // stored path.
  const std::vector<std::string> expected = {
      "TOV.CTL/_TMPSYS.DBF ['SYSTEM:C8', 'DESC:C45', 'PKNUM:N5', 'MPC:N5', 'BPS:N6', 'BPD:N10']",
      "  'NET' | 'NET' | 1 | 45 | 28800 | 2000000",
      "NET/_ANAMES.DBF ['FILEAREA:C8', 'DESC:C45', 'DEFAULTEXT:C3', 'SHOWEXTEND:L1', 'FAXAREA:L1', "
      "'FREEDL:L1']",
      "  'UTIL' | 'Utilities' | 'ZIP' | True | False | None",
      "NET/_DNAMES.DBF ['DISKNAME:C12', 'DRIVELETTE:C1', 'ONLINE:L1', 'CDROM:L1']",
      "  'DISK1' | 'D' | True | False",
      "NET/AREAS/UTIL.DBF ['DISKNAME:C12', 'DIRPATH:C45', 'DESC:C45', 'DIRFILE:C12']",
      "  'DISK1' | '\\\\UTIL\\\\DOS' | 'DOS tools' | 'UTILDOS3'",
      "NET/DIRFILES/3/UTILDOS3.DBF ['ENTRYTYPE:N2', 'DOSNAME:C12', 'SIZE:N4', 'DATE:D8', "
      "'DESC:C76']",
      "  1 | 'PKZ204G.EXE' | 202 | datetime.date(1994, 12, 31) | 'PKZip 2.04g'",
      "  2 | '' | None | None | 'café au lait'",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
