// One directory search: a path pattern with wildcards and an attribute mask, walked
// entry by entry, holding an image of the entry found in the DOS directory-entry shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Date.h"
#include "support/Time.h"

// Search steps answer false when an entry was found and true when none was; finding
// nothing is a result, never an exception. The getters throw FileBufferError while the
// buffer holds no entry.
//
// Which entries qualify, as under DOS: ordinary files always; directories only with
// 0x10 in the mask; hidden files (on Linux, names starting with '.') only with 0x02;
// entries that are neither file nor directory (devices, pipes, sockets) count as system
// files and come only with 0x04. The default mask 0x21 therefore yields ordinary files
// only. The entries "." and ".." are never yielded. A file without write permission for its owner
// carries the read-only bit 0x01, every ordinary file the archive bit 0x20.
//
// The pattern's directory part is resolved without regard to case (resolvePath) and
// its last component matched with wildcardMatch. In place of the DOS find record the
// buffer reads the names of the matching entries once, at findFirst, in the order the
// directory yields them, and steps through that list; the entry's size, attributes and
// time are read when findFirst or findNext reaches it (an entry gone meanwhile is
// skipped). A size beyond 32 bits shows as 4294967295.
class FileBuffer {
 public:
  FileBuffer();
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  bool findFirst(const char* pattern);
  bool findFirst(const std::string& pattern) { return findFirst(pattern.c_str()); }
  bool findNext();

  bool isValid() const { return valid != 0; }
  const char* name() const;
  std::uint32_t size() const;
  std::uint32_t attributes() const;
  bool isDirectory() const;
  Date date() const;
  Time time() const;

  void includeReadOnly(bool include);
  void includeDirectories(bool include);

  // The DOS attribute bits.
  static constexpr std::uint32_t readOnlyBit = 0x01;
  static constexpr std::uint32_t hiddenBit = 0x02;
  static constexpr std::uint32_t systemBit = 0x04;
  static constexpr std::uint32_t directoryBit = 0x10;
  static constexpr std::uint32_t archiveBit = 0x20;

 private:
  // The directory-entry image; the fields marked "never written" keep their zero.
  struct EntryImage {
    std::uint32_t nextEntryOffset = 0;  // never written
    std::uint16_t creationDate = 0;     // never written
    std::uint16_t creationTime = 0;     // never written
    std::uint16_t accessDate = 0;       // never written
    std::uint16_t accessTime = 0;       // never written
    std::uint16_t writeDate = 0;        // DOS date word
    std::uint16_t writeTime = 0;        // DOS time word
    std::uint32_t size = 0;
    std::uint32_t allocatedSize = 0;  // never written
    std::uint32_t attributes = 0;
    std::uint8_t nameLength = 0;  // never written
    char name[256] = {};
  };

  // What takes the place of the DOS find record.
  struct FindRecord {
    std::string directory;           // resolved directory part, "" for the current one
    std::vector<std::string> names;  // matching names, in directory order
    std::size_t next = 0;            // index of the next name to take
    std::uint32_t mask = 0;          // the mask the search was started with
  };

  bool takeNextEntry();

  std::uint32_t handle;
  EntryImage image;
  std::uint32_t searchCount;
  std::uint32_t mask;
  std::uint8_t valid;
  FindRecord findRecord;
};
