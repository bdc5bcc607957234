// File operations that keep what is stored safe from an interrupted run and from links
// planted in the working directory: work files created fresh, never through an existing
// entry; a file replaced by a rename that is made durable before anything depends on it;
// and the system's text for a failure's errno.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/FileDescriptor.h"

// Creates the file anew for writing with O_CREAT | O_EXCL | O_NOFOLLOW, removing first
// whatever entry has that name (a file or a link, never what a link points to). Not open,
// with errno set, when it fails. The name is used as given: callers resolve it first.
FileDescriptor createFreshFileForWriting(const std::string& path, mode_t mode);

// unlink(2): removes the entry (a file or a link itself), never a directory. False with
// errno set when it fails, a missing entry included.
bool removeEntry(const std::string& path);

// Makes the file's bytes durable (fsync), renames it over the target and makes the rename
// durable (fsync of the target's directory). False, with errno set, when any step failed;
// the rename may then have happened, or not.
bool replaceFileDurably(const std::string& source, const std::string& target);

// fsync of the directory that holds the path (the current directory for a bare name).
bool syncDirectoryOf(const std::string& path);

// ": " and the system's text for the errno ("No space left on device"), or nothing for 0.
std::string systemReason(int error);
