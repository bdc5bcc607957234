// Removal of the import's work files, left over or just used.
#include "app/ImportWorkFiles.h"

#include <dirent.h>
#include <strings.h>

#include <string>

#include "app/ControlFiles.h"
#include "app/PacketImporter.h"
#include "support/FileSafety.h"
#include "support/PathLookup.h"

namespace {

// The hidden name that the copy writes before renaming it onto the work copy.
const char* const COPY_TEMPORARY_PREFIX = "._TMPSYS.DBF.copy-";

bool isWorkCopyEntry(const char* name) {
  static const std::string prefix = COPY_TEMPORARY_PREFIX;
  return ::strcasecmp(name, "_TMPSYS.DBF") == 0 ||
         ::strncasecmp(name, prefix.c_str(), prefix.size()) == 0;
}

void removeInDirectory(const std::string& directory, bool (*isWorkFile)(const char*)) {
  DIR* entries = ::opendir(directory.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = ::readdir(entries)) {
    if (isWorkFile(entry->d_name)) removeEntry(directory + "/" + entry->d_name);
  }
  ::closedir(entries);
}

}  // namespace

void removeImportWorkFiles() {
  removeInDirectory(".",
                    [](const char* name) { return ::strcasecmp(name, INDEX_WORK_FILE_NAME) == 0; });
  const std::string control = resolvePath(CONTROL_DIRECTORY);
  removeInDirectory(control, isWorkCopyEntry);
}
