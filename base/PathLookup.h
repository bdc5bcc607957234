// The one case-insensitive path lookup of the program: DOS matched file names without regard
// to case, Linux does not, so every open, existence test and directory search of the engine,
// the kit and the support library goes through these functions.
#pragma once

#include <sys/stat.h>

#include <string>

// The name on disk of one component in the directory ("" is the current directory): the
// component itself when an entry of exactly that name exists, else among the entries equal
// to it without regard to ASCII case the smallest in byte order (so the choice does not
// depend on the order the file system lists them in); empty when there is none.
std::string findComponent(const std::string& directory, const std::string& component);

// Walks the path component by component; for each component that exists in the
// directory reached so far the name on disk (findComponent) is taken; from the first
// component that does not exist on, the rest is kept exactly as given, so new files are
// created exactly as named. A '\' is taken as '/' (the program's DOS names used '\');
// repeated separators collapse to one; "." and ".." are kept as they are. An empty path
// stays empty.
std::string resolvePath(const std::string& path);

// resolvePath's answer together with what it found: `exists` when an entry of that name is
// there in some case, and then its status as lstat gives it (a link's own). Callers that go
// on to examine the entry take its status from here rather than asking the kernel again.
struct PathEntry {
  std::string path;
  bool exists = false;
  struct stat status {};
};
PathEntry lookUpPath(const std::string& path);

// resolvePath's answer for a name that is about to be created, and so most likely does not
// exist yet: found without looking the name up when its directory exists as given and the
// directory cache keeps it (DirectoryCache::findInDirectory).
std::string resolveNewPath(const std::string& path);

// True when a file or directory of that name exists, matched without regard to case.
bool pathExists(const std::string& path);
// The same for an entry looked up already: a link exists when what it names does, a name
// with a slash after it when it is a directory.
bool pathExists(const PathEntry& entry);
