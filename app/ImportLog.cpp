// The import log's checks and its opening for appending.
#include "app/ImportLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/PacketImporter.h"
#include "support/PathLookup.h"
#include "support/TextError.h"

namespace {

std::string refusalText() {
  return std::string(IMPORT_LOG_NAME) + " is a link or not a plain file;\r\nthe packet was not imported.";
}

bool isPlainFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

}  // namespace

std::string importLogRefusal() {
  struct stat status;
  if (::lstat(resolvePath(IMPORT_LOG_NAME).c_str(), &status) != 0) return std::string();
  return isPlainFile(status) ? std::string() : refusalText();
}

int openImportLog() {
  const std::string path = resolvePath(IMPORT_LOG_NAME);
  if (!importLogRefusal().empty()) throw TextError(refusalText());
  const bool existed = pathExists(path);
  // O_NOFOLLOW and the check of the open file close the gap after the test above.
  const int log = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (log < 0) {
    if (errno == ELOOP) throw TextError(refusalText());
    return -1;
  }
  struct stat status;
  if (::fstat(log, &status) != 0 || !isPlainFile(status)) {
    ::close(log);
    throw TextError(refusalText());
  }
  // The mode is 0644 whatever the umask says, as the log's readers expect.
  if (!existed) ::fchmod(log, 0644);
  return log;
}
