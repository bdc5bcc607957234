// Opening the import log "ERROR.LOG" for appending, only when it is the user's own plain
// file: a link planted under its name would send the log's lines into whatever file it
// names, so a log that is a link, has other names, or is no regular file is refused.
#pragma once

#include <string>

#include "support/FileDescriptor.h"

// The refusal's text naming the log when "ERROR.LOG" (found without regard to case) is a
// symbolic link, a file with more than one name, or anything but a regular file; empty
// when the import may append to it, or create it.
std::string importLogRefusal();

// Opens the log for appending, creating it with the mode 0644 when it is missing. Answers
// a descriptor that is not open when the log cannot be opened (its lines are then lost).
// Raises TextError with the refusal when the log is not one that may be written.
FileDescriptor openImportLog();
