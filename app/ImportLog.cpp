// The import log's checks and its opening for appending.
#include "app/ImportLog.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/PacketImporter.h"
#include "support/PathLookup.h"
#include "support/TextError.h"

namespace {

std::string refusalText() {
  return std::string(IMPORT_LOG_NAME) +
         " is a link or not a plain file;\r\nthe packet was not imported.";
}

bool isPlainFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

}  // namespace

std::string importLogRefusal() {
  const PathEntry log = lookUpPath(IMPORT_LOG_NAME);
  return !log.exists || isPlainFile(log.status) ? std::string() : refusalText();
}

FileDescriptor openImportLog() {
  const PathEntry entry = lookUpPath(IMPORT_LOG_NAME);
  if (entry.exists && !isPlainFile(entry.status)) throw TextError(refusalText());
  const bool existed = entry.exists;
  // O_NOFOLLOW and the check of the open file close the gap after the test above.
  FileDescriptor log = FileDescriptor::openForAppending(entry.path, 0644);
  if (!log.isOpen()) {
    if (errno == ELOOP) throw TextError(refusalText());
    return log;
  }
  struct stat status;
  if (!log.status(status) || !isPlainFile(status)) throw TextError(refusalText());
  // The mode is 0644 whatever the umask says, as the log's readers expect.
  if (!existed) log.changeMode(0644);
  return log;
}
