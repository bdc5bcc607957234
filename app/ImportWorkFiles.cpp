// Removal of the import's work files, left over or just used.
#include "app/ImportWorkFiles.h"

#include <strings.h>

#include <string>

#include "app/ControlFiles.h"
#include "app/PacketImporter.h"
#include "base/DirectoryCache.h"
#include "support/FileSafety.h"
#include "support/PathLookup.h"

namespace {

// The hidden name that the copy writes before renaming it onto the work copy.
const char* const COPY_TEMPORARY_PREFIX = "._TMPSYS.DBF.copy-";

bool isIndexWorkFile(const std::string& name) {
  return ::strcasecmp(name.c_str(), INDEX_WORK_FILE_NAME) == 0;
}

bool isWorkCopyEntry(const std::string& name) {
  static const std::string prefix = COPY_TEMPORARY_PREFIX;
  return ::strcasecmp(name.c_str(), "_TMPSYS.DBF") == 0 ||
         ::strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Through the directory cache: both directories are kept by the import's own lookups, so the
// search mostly costs no read of them.
void removeInDirectory(const std::string& directory, bool (*isWorkFile)(const std::string&)) {
  for (const std::string& name : DirectoryCache::instance().namesMatching(directory, isWorkFile))
    removeEntry(directory + "/" + name);
}

}  // namespace

void removeImportWorkFiles() {
  removeInDirectory(".", isIndexWorkFile);
  const std::string control = resolvePath(CONTROL_DIRECTORY);
  removeInDirectory(control, isWorkCopyEntry);
}
