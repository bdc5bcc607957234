// The kit's storage file of named objects: the resource file p_tov.dat and the files that
// persistent window objects are loaded from and stored to.
//
// File format (every number little-endian, written field by field):
//   bytes 0-7   magic "TOVKIT01"
//   u32         number of entries
//   per entry:  u16 name length, the name's bytes, u32 data length, the data's bytes
// Entry names are unique and matched without regard to case. A window's data starts with its
// class identifier (u16) followed by what its Store writes. Each class writes its base's data
// first, then its own (strings are u16 length + bytes):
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
  void rewind() { position_ = 0; failed_ = false; }

 private:
  bool take(std::size_t count, std::uint64_t* value);
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

class UI_STORAGE {
 public:
  UI_STORAGE() = default;
  // Reads a storage file, looked up along the kit's search path (FindFile). A missing or
  // damaged file leaves the storage empty with IsValid() false; nothing is reported.
  explicit UI_STORAGE(const std::string& fileName);

  bool IsValid() const { return valid_; }
  const std::string& Path() const { return path_; }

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
  // Parses a storage image; false (and an empty storage) for anything malformed.
  bool Parse(const std::vector<std::uint8_t>& image);

  // The kit's search for its files: the name as given (absolute, or in the current
  // directory), then the program's directory, then each directory of ZINC_PATH and of PATH.
  // Within a directory the name matches without regard to case, as DOS did. Answers the path
  // found, or an empty string.
  static std::string FindFile(const std::string& fileName);

 private:
  static std::string key(const std::string& name);
  std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>> objects_;
  std::string path_;
  bool valid_ = false;
};
