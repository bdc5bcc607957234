// The import as a process of its own, for the fault tests: in the directory given, the
// control window's start (the control files prepared, stale work files removed) and, with
// "import", the import of NET.TOV through the import run, as Import does it. Exit status 0
// when it ran to its end, 1 when it ended on a failure that the program would report.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportRun.h"
#include "engine/d4all.h"
#include "support/Database.h"
#include "support/TextError.h"

int main(int argc, char** argv) {
  if (argc != 3 || ::chdir(argv[2]) != 0) return 2;
  const bool import = std::strcmp(argv[1], "import") == 0;
  // The engine's report would wait for a key.
  error4setReportFunction([](int, const std::string&) {});
  Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
  Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
  try {
    ControlFiles(&systemTable, &settingsTable, nullptr).prepare();
    if (!import) return 0;
    importSystemName = "NET";
    if (!makeSystemsWorkCopy(&systemTable).empty()) return 1;
    if (!runPacketImport(&systemTable, nullptr)) return 1;
    systemTable.close();
  } catch (const TextError& error) {
    std::fprintf(stderr, "%s\n", error.text);
    return 1;
  }
  return 0;
}
