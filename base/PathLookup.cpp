// Case-insensitive path lookup: the exact name by one lstat, any other case through the
// directory cache.
#include "base/PathLookup.h"

#include <sys/stat.h>

#include <vector>

#include "base/DirectoryCache.h"

namespace {

bool entryExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::vector<std::string> splitComponents(const std::string& normal) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= normal.size()) {
    std::size_t end = normal.find('/', start);
    if (end == std::string::npos) end = normal.size();
    if (end > start) components.push_back(normal.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

}  // namespace

std::string findComponent(const std::string& directory, const std::string& component) {
  if (entryExists(join(directory, component))) return component;
  return DirectoryCache::instance().findFolded(directory, component);
}

namespace {

std::string normalized(const std::string& path) {
  std::string normal = path;
  for (char& c : normal)
    if (c == '\\') c = '/';
  return normal;
}

// A path with no '\', no separator repeated and none at its end is already in the form the
// walk would give it: it needs no taking apart to be tried, which most lookups of the program
// then skip.
bool isPlainForm(const std::string& path) {
  return !path.empty() && path.back() != '/' && path.find('\\') == std::string::npos &&
         path.find("//") == std::string::npos;
}

std::string joinAll(const std::string& normal, const std::vector<std::string>& components,
                    std::size_t count) {
  std::string result = normal.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i < count; ++i) result = join(result, components[i]);
  return result;
}

std::string withTrailingSlash(const std::string& normal, std::string result) {
  if (normal.back() == '/' && result.back() != '/') result += '/';
  return result;
}

// Component by component, each looked up on its own.
std::string walkComponents(const std::string& normal, const std::vector<std::string>& components) {
  std::string result = normal.front() == '/' ? "/" : "";
  bool existing = true;
  for (const std::string& component : components) {
    std::string name = component;
    if (existing && component != "." && component != "..") {
      std::string onDisk = findComponent(result, component);
      if (onDisk.empty())
        existing = false;
      else
        name = onDisk;
    }
    result = join(result, name);
  }
  return result;
}

// resolvePath's answer, and whether the path exists exactly as given (its status then in
// `status`), or else whether the answer is the path as given. The path as given is
// tried whole first: when the kernel finds it, it found every component under its own name,
// which the walk would keep. When only the last component is missing, its directory is asked
// once, through its kept listing where there is one, not each component again.
std::string resolve(const std::string& path, bool& existsAsGiven, bool& keptAsGiven,
                    struct stat& status) {
  existsAsGiven = false;
  keptAsGiven = false;
  const bool plain = isPlainForm(path);
  if (plain && ::lstat(path.c_str(), &status) == 0) {
    existsAsGiven = true;
    return path;
  }
  const std::string normal = normalized(path);
  const std::vector<std::string> components = splitComponents(normal);
  const std::string given = joinAll(normal, components, components.size());
  // A plain path was tried as given just now.
  if (!plain && ::lstat(given.empty() ? "." : given.c_str(), &status) == 0) {
    existsAsGiven = true;
    return withTrailingSlash(normal, given);
  }
  if (!components.empty() && components.back() != "." && components.back() != "..") {
    const std::string directory = joinAll(normal, components, components.size() - 1);
    struct stat directoryStatus;
    if (::lstat(directory.empty() ? "." : directory.c_str(), &directoryStatus) == 0 &&
        S_ISDIR(directoryStatus.st_mode)) {
      const std::string onDisk =
          DirectoryCache::instance().findMissing(directory, directoryStatus, components.back());
      keptAsGiven = onDisk.empty();
      return withTrailingSlash(normal,
                               join(directory, onDisk.empty() ? components.back() : onDisk));
    }
  }
  const std::string walked = walkComponents(normal, components);
  keptAsGiven = walked == given;
  return withTrailingSlash(normal, walked);
}

}  // namespace

std::string resolvePath(const std::string& path) {
  if (path.empty()) return path;
  bool existsAsGiven = false;
  bool keptAsGiven = false;
  struct stat status;
  return resolve(path, existsAsGiven, keptAsGiven, status);
}

PathEntry lookUpPath(const std::string& path) {
  PathEntry entry;
  if (path.empty()) return entry;
  bool existsAsGiven = false;
  bool keptAsGiven = false;
  entry.path = resolve(path, existsAsGiven, keptAsGiven, entry.status);
  // Missing as given and matched in no other case: the kernel has just said no.
  if (existsAsGiven)
    entry.exists = true;
  else if (!keptAsGiven)
    entry.exists = ::lstat(entry.path.c_str(), &entry.status) == 0;
  return entry;
}

std::string resolveNewPath(const std::string& path) {
  if (path.empty()) return path;
  const std::string normal = normalized(path);
  std::string directory;
  std::string name;
  if (isPlainForm(normal)) {
    const std::size_t slash = normal.rfind('/');
    name = slash == std::string::npos ? normal : normal.substr(slash + 1);
    if (slash != std::string::npos) directory = slash == 0 ? "/" : normal.substr(0, slash);
  } else {
    const std::vector<std::string> components = splitComponents(normal);
    if (components.empty()) return resolvePath(path);
    name = components.back();
    directory = joinAll(normal, components, components.size() - 1);
  }
  if (name == "." || name == "..") return resolvePath(path);
  // When the directory part exists as given, each of its components does (the kernel found
  // them so), and resolvePath would keep every one of them as given.
  struct stat status;
  if (::lstat(directory.empty() ? "." : directory.c_str(), &status) != 0 ||
      !S_ISDIR(status.st_mode))
    return resolvePath(path);
  const std::string onDisk = DirectoryCache::instance().findInDirectory(directory, status, name);
  return withTrailingSlash(normal, join(directory, onDisk.empty() ? name : onDisk));
}

bool pathExists(const std::string& path) { return pathExists(lookUpPath(path)); }

bool pathExists(const PathEntry& entry) {
  if (!entry.exists) return false;
  // Anything else has just been seen.
  if (!S_ISLNK(entry.status.st_mode) && entry.path.back() != '/') return true;
  struct stat status;
  return ::stat(entry.path.c_str(), &status) == 0;
}
