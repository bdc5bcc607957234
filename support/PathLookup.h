// Case-insensitive path lookup: DOS matched file names without regard to case, Linux
// does not, so every open, existence test and directory search of the program goes
// through these functions.
#pragma once

#include <string>

// Walks the path component by component; for each component that exists in the
// directory reached so far (an exact match preferred, else the first entry whose name
// equals it without regard to ASCII case, the smallest of them in byte order when
// there are several) the name on disk is taken; from the first
// component that does not exist on, the rest is kept exactly as given, so new files are
// created exactly as named. A '\' is taken as '/' (the program's DOS names used '\');
// repeated separators collapse to one; "." and ".." are kept as they are. An empty path
// stays empty.
std::string resolvePath(const std::string& path);

// True when a file or directory of that name exists, matched without regard to case.
bool pathExists(const std::string& path);

// DOS-style wildcards within one name, without regard to ASCII case: '*' matches any
// run of characters (also none), '?' exactly one character. The whole name must match.
bool wildcardMatch(const std::string& pattern, const std::string& name);
