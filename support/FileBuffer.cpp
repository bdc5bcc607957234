// One directory search over a Linux directory, yielding entries the way the DOS search
// did: wildcards without regard to case, and the attribute mask deciding which
// directories, hidden and system entries qualify.
#include "support/FileBuffer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "base/DirectoryCache.h"
#include "support/DosDateTime.h"
#include "support/OsCalls.h"
#include "support/PathLookup.h"
#include "support/TextError.h"

namespace {

// Only these three attributes can keep an entry out of a search; read-only and archive are left
// out, so a file carrying them qualifies whatever the mask says.
constexpr std::uint32_t specialBits =
    FileBuffer::hiddenBit | FileBuffer::systemBit | FileBuffer::directoryBit;

// Exactly one of the directory, archive and system bits comes from the file type; hidden and
// read-only are added on top. A regular file ".profile" with mode 0444 gives 0x20 | 0x02 | 0x01 =
// 0x23.
std::uint32_t attributesOf(const std::string& name, const struct stat& status) {
  std::uint32_t attributes = 0;
  if (S_ISDIR(status.st_mode))
    attributes |= FileBuffer::directoryBit;
  else if (S_ISREG(status.st_mode))
    attributes |= FileBuffer::archiveBit;
  else
    attributes |= FileBuffer::systemBit;
  if (!name.empty() && name.front() == '.') attributes |= FileBuffer::hiddenBit;
  if ((status.st_mode & S_IWUSR) == 0) attributes |= FileBuffer::readOnlyBit;
  return attributes;
}

}  // namespace

FileBuffer::FileBuffer() : handle(0), searchCount(1), mask(0x21), valid(0) {}

FileBuffer::~FileBuffer() {
  if (handle != 0) osFindClose(handle);
}

bool FileBuffer::findFirst(const char* pattern) {
  findRecord = FindRecord{};
  // The search keeps its own copy of the mask, so includeDirectories or includeReadOnly called
  // during a walk takes effect only at the next findFirst.
  findRecord.mask = mask;
  // Cleared before the early returns, so a search that fails at once cannot leave the previous
  // search's entry readable.
  valid = 0;
  if (pattern == nullptr) return true;

  std::string normal = pattern;
  std::replace(normal.begin(), normal.end(), '\\', '/');
  std::size_t slash = normal.rfind('/');
  // The slash stays with the directory part, because takeNextEntry appends the entry name to the
  // resolved directory without adding one: "DATA\*.DBF" splits into "DATA/" and "*.DBF".
  std::string directoryPart = slash == std::string::npos ? "" : normal.substr(0, slash + 1);
  std::string namePattern = slash == std::string::npos ? normal : normal.substr(slash + 1);
  if (namePattern.empty()) return true;

  findRecord.directory = resolvePath(directoryPart);
  const std::string& directory = findRecord.directory;
  const auto matches = [&namePattern](const std::string& name) {
    return wildcardMatch(namePattern, name);
  };
  // A name without wildcards matches only the names that differ from it in case: the
  // directory's kept listing answers, without reading the directory, and they come in byte
  // order, the order in which the path lookup prefers them.
  if (namePattern.find_first_of("*?") == std::string::npos) {
    findRecord.names = DirectoryCache::instance().namesMatching(directory, matches);
    return takeNextEntry();
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "." : directory.c_str()),
                                          ::closedir);
  if (!dir) return true;
  // All matching names are gathered before the first is yielded, so no directory stream stays open
  // between steps and a caller may delete or create files while walking. Attributes are not tested
  // here but in takeNextEntry.
  while (dirent* entry = ::readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (matches(entry->d_name)) findRecord.names.emplace_back(entry->d_name);
  }
  return takeNextEntry();
}

bool FileBuffer::findNext() { return takeNextEntry(); }

bool FileBuffer::takeNextEntry() {
  while (findRecord.next < findRecord.names.size()) {
    // The index moves on before any test, so an entry that is skipped is not tried again.
    const std::string& entryName = findRecord.names[findRecord.next++];
    struct stat status;
    std::string path = findRecord.directory + entryName;
    // stat follows a symbolic link, so a link shows its target's type, size and time. When the
    // target is missing, lstat describes the link itself, which is neither file nor directory and
    // so counts as a system entry.
    if (::stat(path.c_str(), &status) != 0 && ::lstat(path.c_str(), &status) != 0) continue;
    std::uint32_t entryAttributes = attributesOf(entryName, status);
    // Each special bit the entry has must be in the mask. With mask 0x21 a directory leaves 0x10
    // and is skipped; with 0x31 nothing is left and it is yielded. A hidden directory needs both
    // 0x02 and 0x10.
    if ((entryAttributes & specialBits & ~findRecord.mask) != 0) continue;

    DosDateTime words = toDosDateTime(status.st_mtime);
    image.attributes = entryAttributes;
    image.writeTime = words.time;
    image.writeDate = words.date;
    image.size = status.st_size > static_cast<off_t>(std::numeric_limits<std::uint32_t>::max())
                     ? std::numeric_limits<std::uint32_t>::max()
                     : static_cast<std::uint32_t>(status.st_size);
    // At most 255 bytes are copied, which leaves room for the NUL that ends the name and hides
    // what remains of a longer earlier one.
    std::size_t length = std::min(entryName.size(), sizeof image.name - 1);
    std::memcpy(image.name, entryName.data(), length);
    image.name[length] = '\0';
    valid = 1;
    return false;
  }
  // The index stays at the end of the list, so further findNext calls go on answering true, as
  // they do before any findFirst.
  valid = 0;
  return true;
}

const char* FileBuffer::name() const {
  if (!valid) throw FileBufferError("Attempt to read name from invalid file buffer.");
  // The pointer leads into the buffer's own image: the next entry found overwrites the text, so a
  // caller who needs it longer must copy it.
  return image.name;
}

std::uint32_t FileBuffer::size() const {
  if (!valid) throw FileBufferError("Attempt to read size from invalid file buffer.");
  return image.size;
}

std::uint32_t FileBuffer::attributes() const {
  if (!valid) throw FileBufferError("Attempt to read attribute from invalid file buffer.");
  return image.attributes;
}

bool FileBuffer::isDirectory() const {
  if (!valid) throw FileBufferError("Attempt to read attribute from invalid file buffer.");
  return (image.attributes & directoryBit) != 0;
}

Date FileBuffer::date() const {
  if (!valid) throw FileBufferError("Attempt to read date from invalid file buffer.");
  return Date(dosDay(image.writeDate), dosMonth(image.writeDate), dosYear(image.writeDate));
}

Time FileBuffer::time() const {
  if (!valid) throw FileBufferError("Attempt to read time from invalid file buffer.");
  return Time(date(), dosHour(image.writeTime), dosMinute(image.writeTime),
              dosSecond(image.writeTime));
}

void FileBuffer::includeReadOnly(bool include) {
  mask = include ? (mask | readOnlyBit) : (mask & ~readOnlyBit);
}

void FileBuffer::includeDirectories(bool include) {
  mask = include ? (mask | directoryBit) : (mask & ~directoryBit);
}
