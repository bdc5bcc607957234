// The support library's face of the path lookup: the one case-insensitive lookup of the
// program (base/PathLookup.h) and the DOS-style wildcards of its directory searches.
#pragma once

#include <string>

#include "base/PathLookup.h"

// DOS-style wildcards within one name, without regard to ASCII case: '*' matches any
// run of characters (also none), '?' exactly one character. The whole name must match.
bool wildcardMatch(const std::string& pattern, const std::string& name);
