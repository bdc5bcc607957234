// DOS-style wildcard matching of the directory searches.
#include "support/PathLookup.h"

namespace {

unsigned char foldCase(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool matchFrom(const std::string& pattern, const std::string& name) {
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string::npos, resumeName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string::npos) {
      p = starAt + 1;
      n = ++resumeName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool wildcardMatch(const std::string& pattern, const std::string& name) {
  if (matchFrom(pattern, name)) return true;
  // DOS saw a name without a dot as one with an empty extension: "*.*" and "READ*.*"
  // match "README" too.
  if (name.find('.') == std::string::npos && pattern.size() >= 2 &&
      pattern.compare(pattern.size() - 2, 2, ".*") == 0)
    return matchFrom(pattern.substr(0, pattern.size() - 2), name);
  return false;
}
