// Case-insensitive path lookup and DOS-style wildcard matching.
#include "support/PathLookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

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

// The name on disk for one component in the directory: the exact name when it exists,
// else among the names equal to it without regard to case the smallest in byte order
// (so the choice does not depend on the order the file system lists them in); empty
// when there is none.
std::string findComponent(const std::string& directory, const std::string& component) {
    if (entryExists(join(directory, component))) return component;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "." : directory.c_str()),
                                            ::closedir);
    if (!dir) return {};
    std::string found;
    while (dirent* entry = ::readdir(dir.get())) {
        if (::strcasecmp(entry->d_name, component.c_str()) != 0) continue;
        if (found.empty() || found > entry->d_name) found = entry->d_name;
    }
    return found;
}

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
        } else if (p < pattern.size() && (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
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

std::string resolvePath(const std::string& path) {
    if (path.empty()) return path;
    std::string normal = path;
    for (char& c : normal)
        if (c == '\\') c = '/';

    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= normal.size()) {
        std::size_t end = normal.find('/', start);
        if (end == std::string::npos) end = normal.size();
        if (end > start) components.push_back(normal.substr(start, end - start));
        start = end + 1;
    }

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
    if (normal.back() == '/' && result.back() != '/') result += '/';
    return result;
}

bool pathExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat status;
    return ::stat(resolvePath(path).c_str(), &status) == 0;
}

bool wildcardMatch(const std::string& pattern, const std::string& name) {
    if (matchFrom(pattern, name)) return true;
    // DOS saw a name without a dot as one with an empty extension: "*.*" and "READ*.*"
    // match "README" too.
    if (name.find('.') == std::string::npos && pattern.size() >= 2 &&
        pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return matchFrom(pattern.substr(0, pattern.size() - 2), name);
    return false;
}
