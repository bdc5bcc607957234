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

std::string resolvePath(const std::string& path) {
  if (path.empty()) return path;
  std::string normal = path;
  for (char& c : normal)
    if (c == '\\') c = '/';

  std::string result = normal.front() == '/' ? "/" : "";
  bool existing = true;
  for (const std::string& component : splitComponents(normal)) {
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
  if (normal.back() == '/' && result.back() != '/') result += '/';
  return result;
}

std::string resolveNewPath(const std::string& path) {
  if (path.empty()) return path;
  std::string normal = path;
  for (char& c : normal)
    if (c == '\\') c = '/';
  const std::vector<std::string> components = splitComponents(normal);
  if (components.empty() || components.back() == "." || components.back() == "..")
    return resolvePath(path);
  // When the directory part exists as given, each of its components does (the kernel found
  // them so), and resolvePath would keep every one of them as given.
  std::string directory = normal.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i + 1 < components.size(); ++i)
    directory = join(directory, components[i]);
  struct stat status;
  if (::lstat(directory.empty() ? "." : directory.c_str(), &status) != 0 ||
      !S_ISDIR(status.st_mode))
    return resolvePath(path);
  const std::string onDisk =
      DirectoryCache::instance().findInDirectory(directory, status, components.back());
  std::string result = join(directory, onDisk.empty() ? components.back() : onDisk);
  if (normal.back() == '/' && result.back() != '/') result += '/';
  return result;
}

bool pathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat status;
  return ::stat(resolvePath(path).c_str(), &status) == 0;
}
