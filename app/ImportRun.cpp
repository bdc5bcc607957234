// The import's steps around the packet importer, and their order.
#include "app/ImportRun.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportWindow.h"
#include "app/ImportWorkFiles.h"
#include "app/PacketImporter.h"
#include "support/Database.h"
#include "support/FileSafety.h"
#include "support/OsCalls.h"
#include "support/PathLookup.h"

namespace {

// Any entry of the name, also a link: the import refuses a log that is one, and what the run
// leaves is then not its own.
bool logExists() { return lookUpPath(IMPORT_LOG_NAME).exists; }

// A log that the failed import created and wrote nothing to says nothing; left behind it
// would make the next start warn about a log with nothing to read.
void removeEmptyNewLog(bool existedBefore) {
  if (existedBefore) return;
  const PathEntry log = lookUpPath(IMPORT_LOG_NAME);
  if (log.exists && S_ISREG(log.status.st_mode) && log.status.st_size == 0) removeEntry(log.path);
}

// Called only once the systems table has been replaced: a run cut off after the packet was
// removed but before the table was replaced would lose the packet while the old packet
// number stayed.
void removeImportedPacket(const std::string& system) {
  osDelete((system + ".TOV").c_str());
  osDelete(IMPORT_LOG_NAME);
}

}  // namespace

std::string makeSystemsWorkCopy(Database* systemTable) {
  // A work copy or temporary left by an interrupted run must never be taken for this
  // import's copy, nor be written through when it is a link.
  removeImportWorkFiles();
  systemTable->close();
  errno = 0;
  const OsResult copied = osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1);
  // The copy's own failing call set it; nothing after it may.
  const int reason = errno;
  systemTable->open();
  if (copied == osOk) return std::string();
  return std::string(SYSTEM_TABLE_NAME) + " cannot be copied to\r\n" + TMP_SYSTEM_TABLE_NAME +
         systemReason(reason) + ";\r\nthe packet was not imported.";
}

bool runPacketImport(Database* systemTable, UIW_STRING* progressField) {
  // finishImport empties the import name.
  const std::string system = importSystemName;
  const bool logExisted = logExists();
  bool packetDone = false;
  bool indexFileLeft = false;
  try {
    PacketImporter importer(progressField);
    importer.run();
    packetDone = importer.close();
    indexFileLeft = importer.leftIndexFile();
  } catch (...) {
    removeImportWorkFiles();
    removeEmptyNewLog(logExisted);
    throw;
  }
  const bool replaced = finishImport(systemTable);
  // A replaced table took the work copy's name away, and the importer removed its index
  // file as it ended, unless that removal was refused.
  if (!replaced || indexFileLeft) removeImportWorkFiles();
  if (replaced && packetDone) removeImportedPacket(system);
  return replaced;
}
