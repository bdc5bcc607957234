// Deletion by pattern through a directory search with the default attribute mask, so
// that directories, hidden files and system entries are never removed.
#include "support/DeleteFiles.h"

#include <string>

#include "support/FileBuffer.h"
#include "support/OsCalls.h"

void deleteFiles(const char* directory, const char* pattern) {
  if (pattern == nullptr) return;
  std::string prefix = directory == nullptr ? "" : directory;
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  FileBuffer buffer;
  for (bool none = buffer.findFirst(prefix + pattern); !none; none = buffer.findNext()) {
    // A file that cannot be removed (a read-only one) stays; the loop goes on.
    osDelete((prefix + buffer.name()).c_str());
  }
}
