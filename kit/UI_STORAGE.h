// The kit's storage file of named objects: the resource file p_tov.dat and the files that
// persistent window objects are loaded from and stored to.
//
// File format (every number little-endian, written field by field):
//   bytes 0-5   magic "TOVKIT"
//   u16         format version (STORAGE_VERSION)
//   u32         length of the body, the bytes after this 16-byte header
//   u32         CRC-32 of the body
//   body:       u32 number of entries; per entry: u16 name length, the name's bytes,
//               u32 data length, the data's bytes; nothing after the last entry
// Entry names are unique and matched without regard to case. A file whose header, length,
// checksum or entries are not exactly so is refused as a whole: a window built from altered
// bytes could lack what the program needs of it, or hold values nobody chose. A window's data
// starts with its class identifier (u16) followed by what its Store writes. Each class writes its
// base's data first, then its own (strings are u16 length + bytes):
//   UI_WINDOW_OBJECT  i32 left, top, width, height; u16 woFlags, woAdvancedFlags, numberID;
//                     string stringID; i16 font; string user function name ("" for none)
//   UIW_WINDOW        string title; u16 child count; per child u16 class identifier + data
//   UIW_STRING        string text; i32 maximum length; u16 stFlags
//   UIW_PROMPT        string text
//   UIW_BUTTON        string label; u16 btFlags; i16 value; string bitmap name
//   UIW_VT_LIST       (window) u16 wnFlags
//   UIW_TABLE         (window) i16 columns; i32 record size, maximum records, records; u16 tblFlags
//   UIW_TABLE_RECORD  (window)
//   UIW_TABLE_HEADER  (window) u16 thFlags
//   UIW_SCROLL_BAR    u16 sbFlags
//   UIW_INTEGER       (string) i32 value; string range; u16 nmFlags
//   UIW_DATE          (string) i16 year; u8 month, day; string range; u16 dtFlags
//   UIW_TEXT          (window) u32 text length + bytes; i32 maximum length; u16 txFlags
// A later class appends its own members after its kit base's data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One stored object's bytes with a read/write position. Reads past the end give zeros and
// set failed(), so a damaged file yields defaults instead of reads outside the buffer.
class UI_STORAGE_OBJECT {
 public:
  UI_STORAGE_OBJECT() = default;
  explicit UI_STORAGE_OBJECT(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  void Load(std::uint8_t* value);
  void Load(std::uint16_t* value);
  void Load(std::int16_t* value);
  void Load(std::uint32_t* value);
  void Load(std::int32_t* value);
  void Load(std::string* text);  // u16 length, then the bytes
  void Store(std::uint8_t value);
  void Store(std::uint16_t value);
  void Store(std::int16_t value);
  void Store(std::uint32_t value);
  void Store(std::int32_t value);
  void Store(const std::string& text);  // cut at 65535 bytes

  bool failed() const { return failed_; }
  bool atEnd() const { return position_ >= bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  void rewind() {
    position_ = 0;
    failed_ = false;
  }

 private:
  bool take(std::size_t count, std::uint64_t* value);
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

class UI_STORAGE {
 public:
  static constexpr std::uint16_t STORAGE_VERSION = 2;

  UI_STORAGE() = default;
  // Reads a storage file, looked up along the kit's search path: a file that is refused
  // (damaged, cut short, of another version) is passed over and the search goes on. When no
  // place holds a usable file the storage is empty with IsValid() false; SearchReport() then
  // says where it looked and what it refused.
  explicit UI_STORAGE(const std::string& fileName);

  bool IsValid() const { return valid_; }
  // The file the storage was read from; empty when none was usable.
  const std::string& Path() const { return path_; }
  // The places searched for the file, in order, each refused file with its reason:
  // "/home/u (p_tov.dat refused: its checksum does not match), /opt/tov".
  std::string SearchReport() const;

  // The named object's bytes, or false when the storage has no such object.
  bool Find(const std::string& name, UI_STORAGE_OBJECT* object) const;
  bool Contains(const std::string& name) const;
  // Adds or replaces the named object.
  void Put(const std::string& name, const UI_STORAGE_OBJECT& object);
  void Remove(const std::string& name);
  std::vector<std::string> Names() const;

  // Writes the storage to a file; false when it cannot be written. The file is written beside
  // the target and renamed over it, so a failed write never leaves half a resource file.
  bool Save(const std::string& path) const;
  // Parses a storage image; false (and an empty storage) for anything malformed, with the
  // reason in why when given.
  bool Parse(const std::vector<std::uint8_t>& image, std::string* why = nullptr);
  // The file image that Save writes.
  std::vector<std::uint8_t> Image() const;

  // The kit's search for its files: the name as given (absolute, or in the current
  // directory), then the program's directory, then each directory of ZINC_PATH and of PATH.
  // Within a directory the name matches without regard to case, as DOS did. Answers the path
  // found, or an empty string.
  static std::string FindFile(const std::string& fileName);
  // Every file that the search finds for the name, in its order, each file once: the places a
  // reader that passes over a refused file tries in turn.
  static std::vector<std::string> FindFiles(const std::string& fileName);
  // The directories that the search looks in, in order: for a name with a directory part
  // only that directory.
  static std::vector<std::string> SearchDirectories(const std::string& fileName);

 private:
  static std::string key(const std::string& name);
  bool ReadFile(const std::string& path, std::string* why);
  std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>> objects_;
  std::string path_;
  bool valid_ = false;
  std::vector<std::string> searched_;  // SearchReport's parts
};
