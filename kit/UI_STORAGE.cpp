// The storage file of named objects: reading and writing its entries field by field, its
// header with version and checksum, and the kit's search path for its files.
#include "kit/UI_STORAGE.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>

#include "base/ByteOrder.h"
#include "base/Crc32.h"
#include "base/PathLookup.h"

namespace {

constexpr char MAGIC[6] = {'T', 'O', 'V', 'K', 'I', 'T'};
// Sixteen bytes: the magic at 0, the version at 6, the body's length at 8 and its checksum at 12.
// parseImage reads at these offsets and Image writes in this order, so the two must change
// together.
constexpr std::size_t HEADER_SIZE = sizeof MAGIC + 2 + 4 + 4;

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 127 are where char is signed.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The regular file of a directory whose name matches without regard to case, by the
// program's one lookup and its rule among names that differ only in case.
std::string findInDirectory(const std::filesystem::path& directory, const std::string& name) {
  const std::string onDisk = findComponent(directory.string(), name);
  if (onDisk.empty()) return {};
  // With an error code the test answers false instead of throwing, so an unreadable place counts
  // as not having the file. A directory of the matching name is passed over too.
  std::error_code error;
  std::filesystem::path found = directory / onDisk;
  return std::filesystem::is_regular_file(found, error) ? found.string() : std::string();
}

// The file of that name in one place of the search; the current directory answers the name
// as given when it is there exactly, as a plain open would find it.
std::string lookUp(const std::string& directory, const std::string& leaf) {
  if (leaf.empty()) return {};
  std::error_code error;
  if (directory == "." && std::filesystem::is_regular_file(leaf, error)) return leaf;
  return findInDirectory(directory, leaf);
}

// The same file reached again through another entry of the path is not read twice.
bool alreadyTried(const std::vector<std::filesystem::path>& tried, const std::string& found) {
  // equivalent compares the files themselves, not their spellings, so a link to a file already
  // tried counts as the same one. A comparison that fails counts as different.
  std::error_code error;
  for (const auto& path : tried)
    if (std::filesystem::equivalent(path, found, error)) return true;
  return false;
}

std::string currentDirectory() {
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

using Entries = std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>>;

// The entries of a whole storage image, or nothing with the reason when any part of it is
// not exactly as written.
std::optional<Entries> parseImage(const std::vector<std::uint8_t>& image, std::string* why) {
  // The size is tested first: the magic and the header fields below are read without further
  // bounds checks.
  if (image.size() < HEADER_SIZE || !std::equal(MAGIC, MAGIC + sizeof MAGIC, image.begin())) {
    *why = "it is not a storage file of the kit";
    return std::nullopt;
  }
  std::uint64_t version = getLe(image.data() + sizeof MAGIC, 2);
  if (version != UI_STORAGE::STORAGE_VERSION) {
    *why = "it is of version " + std::to_string(version) + ", not " +
           std::to_string(UI_STORAGE::STORAGE_VERSION);
    return std::nullopt;
  }
  std::uint64_t length = getLe(image.data() + sizeof MAGIC + 2, 4);
  // The subtraction cannot wrap, since the image holds at least a header. A storage without
  // entries has a body of 4 bytes, the count alone, so its image is 20 bytes and this field is 4.
  if (length != image.size() - HEADER_SIZE) {
    *why = "its length does not match (cut short or extended)";
    return std::nullopt;
  }
  std::uint32_t stored = static_cast<std::uint32_t>(getLe(image.data() + sizeof MAGIC + 6, 4));
  // The checksum covers the body only; the header's fields are checked one by one above.
  if (tovCrc32::crc32(std::span(image).subspan(HEADER_SIZE)) != stored) {
    *why = "its checksum does not match";
    return std::nullopt;
  }
  UI_STORAGE_OBJECT reader(std::vector<std::uint8_t>(image.begin() + HEADER_SIZE, image.end()));
  std::uint32_t count = 0;
  reader.Load(&count);
  Entries entries;
  // The count comes from the file, so the loop also ends as soon as the reader runs out of bytes,
  // however large the count is.
  for (std::uint32_t i = 0; i < count && !reader.failed(); ++i) {
    std::string name;
    reader.Load(&name);
    std::uint32_t size = 0;
    reader.Load(&size);
    std::vector<std::uint8_t> data;
    if (reader.failed() || size > length) break;
    // The size has been held against the body's length by now, so a wrong one cannot ask for more
    // memory than the image itself takes.
    data.reserve(size);
    for (std::uint32_t b = 0; b < size && !reader.failed(); ++b) {
      std::uint8_t byte = 0;
      reader.Load(&byte);
      data.push_back(byte);
    }
    if (reader.failed()) break;
    // The key is the lower-cased name and the pair keeps the name as written. Two names that
    // differ only in case collide here and refuse the whole image.
    if (!entries.emplace(lower(name), std::pair{name, std::move(data)}).second) {
      *why = "its entries are malformed";
      return std::nullopt;
    }
  }
  // Bytes left over after the counted entries refuse the image just as missing ones do.
  if (reader.failed() || !reader.atEnd()) {
    *why = "its entries are malformed";
    return std::nullopt;
  }
  return entries;
}

}  // namespace

// Reads a little-endian number of count bytes. Failure is sticky: with 3 bytes left, a request for
// 4 yields 0, skips those 3 and makes every later read fail too. Callers can therefore load a row
// of fields and test failed() once at the end.
bool UI_STORAGE_OBJECT::take(std::size_t count, std::uint64_t* value) {
  *value = 0;
  if (failed_ || bytes_.size() - std::min(position_, bytes_.size()) < count) {
    failed_ = true;
    position_ = bytes_.size();
    return false;
  }
  *value = getLe(bytes_.data() + position_, count);
  position_ += count;
  return true;
}

void UI_STORAGE_OBJECT::Load(std::uint8_t* value) {
  std::uint64_t v;
  take(1, &v);
  *value = static_cast<std::uint8_t>(v);
}
void UI_STORAGE_OBJECT::Load(std::uint16_t* value) {
  std::uint64_t v;
  take(2, &v);
  *value = static_cast<std::uint16_t>(v);
}
void UI_STORAGE_OBJECT::Load(std::int16_t* value) {
  std::uint64_t v;
  // The bits pass through the unsigned type of the same width, so a stored 0xFFFE comes back as
  // -2.
  take(2, &v);
  *value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}
void UI_STORAGE_OBJECT::Load(std::uint32_t* value) {
  std::uint64_t v;
  take(4, &v);
  *value = static_cast<std::uint32_t>(v);
}
void UI_STORAGE_OBJECT::Load(std::int32_t* value) {
  std::uint64_t v;
  take(4, &v);
  *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
// A 16-bit length, then that many bytes without a terminator. On failure the text is left empty,
// never partly filled.
void UI_STORAGE_OBJECT::Load(std::string* text) {
  std::uint16_t length = 0;
  Load(&length);
  text->clear();
  if (failed_) return;
  // After a successful length read the position is within the bytes, so this difference cannot
  // wrap.
  if (bytes_.size() - position_ < length) {
    failed_ = true;
    position_ = bytes_.size();
    return;
  }
  text->assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
  position_ += length;
}

void UI_STORAGE_OBJECT::Store(std::uint8_t value) { appendLe(bytes_, value, 1); }
void UI_STORAGE_OBJECT::Store(std::uint16_t value) { appendLe(bytes_, value, 2); }
// Negative values are written as their 16-bit pattern: -2 becomes the bytes FE FF, which Load
// turns back into -2.
void UI_STORAGE_OBJECT::Store(std::int16_t value) {
  appendLe(bytes_, static_cast<std::uint16_t>(value), 2);
}
void UI_STORAGE_OBJECT::Store(std::uint32_t value) { appendLe(bytes_, value, 4); }
void UI_STORAGE_OBJECT::Store(std::int32_t value) {
  appendLe(bytes_, static_cast<std::uint32_t>(value), 4);
}
void UI_STORAGE_OBJECT::Store(const std::string& text) {
  // The length field holds 16 bits, so a longer text is cut: of 70000 bytes the first 65535 are
  // stored. The field and the bytes use the same cut length, which keeps the fields after it
  // readable.
  std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
  Store(static_cast<std::uint16_t>(length));
  bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

// Takes the first file on the search path that parses; a refused one does not end the search. Each
// place passed over goes into searched_, with the reason if a file there was refused, for
// SearchReport to join.
UI_STORAGE::UI_STORAGE(const std::string& fileName) {
  std::filesystem::path given(fileName);
  std::string leaf = given.filename().string();
  std::vector<std::filesystem::path> tried;
  for (const std::string& directory : SearchDirectories(fileName)) {
    std::string shown = directory == "." ? currentDirectory() : directory;
    std::string found = lookUp(directory, leaf);
    // A file already refused under another directory is listed as a plain place, without its
    // reason a second time.
    if (found.empty() || alreadyTried(tried, found)) {
      searched_.push_back(shown);
      continue;
    }
    tried.emplace_back(found);
    std::string why;
    if (ReadFile(found, &why)) return;
    searched_.push_back(shown + " (" + std::filesystem::path(found).filename().string() +
                        " refused: " + why + ")");
  }
}

bool UI_STORAGE::ReadFile(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "it cannot be read";
    return false;
  }
  std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // path_ is set only after the contents were accepted, so it never names a refused file.
  if (!Parse(image, why)) return false;
  path_ = path;
  return true;
}

std::string UI_STORAGE::SearchReport() const {
  std::string report;
  for (const std::string& place : searched_) {
    if (!report.empty()) report += ", ";
    report += place;
  }
  return report;
}

std::string UI_STORAGE::key(const std::string& name) { return lower(name); }

// Hands out a new object built from the entry's bytes, so each call reads from the start. A
// missing name leaves the caller's object as it was.
bool UI_STORAGE::Find(const std::string& name, UI_STORAGE_OBJECT* object) const {
  auto it = objects_.find(key(name));
  if (it == objects_.end()) return false;
  if (object) *object = UI_STORAGE_OBJECT(it->second.second);
  return true;
}

bool UI_STORAGE::Contains(const std::string& name) const { return Find(name, nullptr); }

// Names that differ only in case share one entry: putting "Icon" after "ICON" replaces the data
// and keeps the newer spelling. A storage that loaded no file becomes valid by this.
void UI_STORAGE::Put(const std::string& name, const UI_STORAGE_OBJECT& object) {
  objects_[key(name)] = {name, object.bytes()};
  valid_ = true;
}

void UI_STORAGE::Remove(const std::string& name) { objects_.erase(key(name)); }

// The names come in the order of their lower-cased keys, but spelled as they were stored.
std::vector<std::string> UI_STORAGE::Names() const {
  std::vector<std::string> names;
  for (const auto& [k, entry] : objects_) names.push_back(entry.first);
  return names;
}

bool UI_STORAGE::Parse(const std::vector<std::uint8_t>& image, std::string* why) {
  // Emptied before parsing, so a refused image leaves no entries of an earlier one behind.
  objects_.clear();
  valid_ = false;
  // parseImage writes its reason without a null test, while callers here may pass no string; the
  // local one stands between.
  std::string reason;
  auto parsed = parseImage(image, &reason);
  if (!parsed) {
    if (why) *why = reason;
    return false;
  }
  objects_ = std::move(*parsed);
  valid_ = true;
  return true;
}

std::vector<std::uint8_t> UI_STORAGE::Image() const {
  // The body is built first because the header needs its length and checksum. An entry "A" with 2
  // bytes of data takes 2 + 1 + 4 + 2 = 9 bytes, so with the count the body is 13 and the image
  // 29. The map's order makes equal contents give equal images.
  std::vector<std::uint8_t> body;
  appendLe(body, objects_.size(), 4);
  for (const auto& [k, entry] : objects_) {
    std::size_t nameLength = std::min<std::size_t>(entry.first.size(), 0xFFFF);
    appendLe(body, nameLength, 2);
    body.insert(body.end(), entry.first.begin(),
                entry.first.begin() + static_cast<std::ptrdiff_t>(nameLength));
    appendLe(body, entry.second.size(), 4);
    body.insert(body.end(), entry.second.begin(), entry.second.end());
  }
  std::vector<std::uint8_t> out(MAGIC, MAGIC + sizeof MAGIC);
  appendLe(out, STORAGE_VERSION, 2);
  appendLe(out, body.size(), 4);
  appendLe(out, tovCrc32::crc32(body), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool UI_STORAGE::Save(const std::string& path) const {
  std::vector<std::uint8_t> out = Image();
  // The image goes to a neighbour file first and is renamed over the target, so a failed write
  // leaves the old storage as it was. Being in the same directory keeps the rename within one file
  // system.
  std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Flushing here brings a late write error to light before the rename; the block's end then
    // closes the file.
    if (!file.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

std::vector<std::string> UI_STORAGE::SearchDirectories(const std::string& fileName) {
  std::filesystem::path given(fileName);
  std::filesystem::path parentPath = given.parent_path();
  // A name with a directory part is looked for in that directory alone; only a bare name goes
  // through the search path.
  if (given.is_absolute() || !parentPath.empty())
    return {parentPath.empty() ? std::string(".") : parentPath.string()};
  std::vector<std::string> directories{"."};
  char exe[4096];
  // readlink writes no terminator, so one byte is kept free for it. If the link cannot be read,
  // the program's directory is left out.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    directories.push_back(std::filesystem::path(exe).parent_path().string());
  }
  // The order is the precedence: directories of ZINC_PATH are searched before those of PATH.
  for (const char* variable : {"ZINC_PATH", "PATH"}) {
    const char* value = std::getenv(variable);
    if (!value) continue;
    // DOS lists used ';'; both separators are taken.
    std::string list = value;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find_first_of(":;", start);
      if (end == std::string::npos) end = list.size();
      std::string directory = list.substr(start, end - start);
      // A directory listed twice is searched once.
      bool listed =
          std::find(directories.begin(), directories.end(), directory) != directories.end();
      // Empty pieces, as in "/a::/b" or after a closing separator, are dropped rather than taken
      // as the current directory.
      if (end > start && !listed) directories.push_back(directory);
      start = end + 1;
    }
  }
  return directories;
}

std::string UI_STORAGE::FindFile(const std::string& fileName) {
  if (fileName.empty()) return {};
  std::filesystem::path given(fileName);
  std::error_code error;
  // The exact path wins over the search, which ignores case. Only the file's presence counts here;
  // its contents are not read.
  if (std::filesystem::is_regular_file(given, error)) return given.string();
  std::string leaf = given.filename().string();
  for (const std::string& directory : SearchDirectories(fileName)) {
    std::string found = lookUp(directory, leaf);
    if (!found.empty()) return found;
  }
  return {};
}

// Answers every distinct file of that name in search order, not just the first. One reached
// through two directories is reported once, under the earlier.
std::vector<std::string> UI_STORAGE::FindFiles(const std::string& fileName) {
  std::string leaf = std::filesystem::path(fileName).filename().string();
  std::vector<std::filesystem::path> tried;
  std::vector<std::string> found;
  for (const std::string& directory : SearchDirectories(fileName)) {
    std::string path = lookUp(directory, leaf);
    if (path.empty() || alreadyTried(tried, path)) continue;
    tried.emplace_back(path);
    found.push_back(path);
  }
  return found;
}
