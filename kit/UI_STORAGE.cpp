// The storage file of named objects: reading and writing its entries field by field, and
// the kit's search path for its files.
#include "kit/UI_STORAGE.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/PathLookup.h"

namespace {

constexpr char MAGIC[8] = {'T', 'O', 'V', 'K', 'I', 'T', '0', '1'};

void putLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The regular file of a directory whose name matches without regard to case, by the
// program's one lookup and its rule among names that differ only in case.
std::string findInDirectory(const std::filesystem::path& directory, const std::string& name) {
  const std::string onDisk = findComponent(directory.string(), name);
  if (onDisk.empty()) return {};
  std::error_code error;
  std::filesystem::path found = directory / onDisk;
  return std::filesystem::is_regular_file(found, error) ? found.string() : std::string();
}

}  // namespace

bool UI_STORAGE_OBJECT::take(std::size_t count, std::uint64_t* value) {
  *value = 0;
  if (failed_ || bytes_.size() - std::min(position_, bytes_.size()) < count) {
    failed_ = true;
    position_ = bytes_.size();
    return false;
  }
  for (std::size_t i = 0; i < count; ++i)
    *value |= static_cast<std::uint64_t>(bytes_[position_ + i]) << (8 * i);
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
void UI_STORAGE_OBJECT::Load(std::string* text) {
  std::uint16_t length = 0;
  Load(&length);
  text->clear();
  if (failed_) return;
  if (bytes_.size() - position_ < length) {
    failed_ = true;
    position_ = bytes_.size();
    return;
  }
  text->assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
  position_ += length;
}

void UI_STORAGE_OBJECT::Store(std::uint8_t value) { putLittle(bytes_, value, 1); }
void UI_STORAGE_OBJECT::Store(std::uint16_t value) { putLittle(bytes_, value, 2); }
void UI_STORAGE_OBJECT::Store(std::int16_t value) {
  putLittle(bytes_, static_cast<std::uint16_t>(value), 2);
}
void UI_STORAGE_OBJECT::Store(std::uint32_t value) { putLittle(bytes_, value, 4); }
void UI_STORAGE_OBJECT::Store(std::int32_t value) {
  putLittle(bytes_, static_cast<std::uint32_t>(value), 4);
}
void UI_STORAGE_OBJECT::Store(const std::string& text) {
  std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
  Store(static_cast<std::uint16_t>(length));
  bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

UI_STORAGE::UI_STORAGE(const std::string& fileName) {
  std::string found = FindFile(fileName);
  if (found.empty()) return;
  std::ifstream in(found, std::ios::binary);
  if (!in) return;
  std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (Parse(image)) path_ = found;
}

std::string UI_STORAGE::key(const std::string& name) { return lower(name); }

bool UI_STORAGE::Find(const std::string& name, UI_STORAGE_OBJECT* object) const {
  auto it = objects_.find(key(name));
  if (it == objects_.end()) return false;
  if (object) *object = UI_STORAGE_OBJECT(it->second.second);
  return true;
}

bool UI_STORAGE::Contains(const std::string& name) const { return Find(name, nullptr); }

void UI_STORAGE::Put(const std::string& name, const UI_STORAGE_OBJECT& object) {
  objects_[key(name)] = {name, object.bytes()};
  valid_ = true;
}

void UI_STORAGE::Remove(const std::string& name) { objects_.erase(key(name)); }

std::vector<std::string> UI_STORAGE::Names() const {
  std::vector<std::string> names;
  for (const auto& [k, entry] : objects_) names.push_back(entry.first);
  return names;
}

bool UI_STORAGE::Parse(const std::vector<std::uint8_t>& image) {
  objects_.clear();
  valid_ = false;
  if (image.size() < sizeof MAGIC || !std::equal(MAGIC, MAGIC + sizeof MAGIC, image.begin()))
    return false;
  UI_STORAGE_OBJECT reader(std::vector<std::uint8_t>(image.begin() + sizeof MAGIC, image.end()));
  std::uint32_t count = 0;
  reader.Load(&count);
  std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>> parsed;
  for (std::uint32_t i = 0; i < count && !reader.failed(); ++i) {
    std::string name;
    reader.Load(&name);
    std::uint32_t length = 0;
    reader.Load(&length);
    std::vector<std::uint8_t> data;
    // Read byte by byte through the checked reader so that a length beyond the file fails.
    if (!reader.failed() && length <= image.size()) {
      data.reserve(length);
      for (std::uint32_t b = 0; b < length && !reader.failed(); ++b) {
        std::uint8_t byte = 0;
        reader.Load(&byte);
        data.push_back(byte);
      }
    } else {
      return false;
    }
    if (reader.failed()) return false;
    parsed[key(name)] = {name, std::move(data)};
  }
  if (reader.failed()) return false;
  objects_ = std::move(parsed);
  valid_ = true;
  return true;
}

bool UI_STORAGE::Save(const std::string& path) const {
  std::vector<std::uint8_t> out(MAGIC, MAGIC + sizeof MAGIC);
  putLittle(out, objects_.size(), 4);
  for (const auto& [k, entry] : objects_) {
    std::size_t nameLength = std::min<std::size_t>(entry.first.size(), 0xFFFF);
    putLittle(out, nameLength, 2);
    out.insert(out.end(), entry.first.begin(),
               entry.first.begin() + static_cast<std::ptrdiff_t>(nameLength));
    putLittle(out, entry.second.size(), 4);
    out.insert(out.end(), entry.second.begin(), entry.second.end());
  }
  std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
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

std::string UI_STORAGE::FindFile(const std::string& fileName) {
  if (fileName.empty()) return {};
  std::filesystem::path given(fileName);
  std::error_code error;
  if (std::filesystem::is_regular_file(given, error)) return given.string();
  std::filesystem::path parentPath = given.parent_path();
  std::string leaf = given.filename().string();
  if (given.is_absolute() || !parentPath.empty()) {
    return findInDirectory(parentPath.empty() ? "." : parentPath, leaf);
  }
  std::vector<std::filesystem::path> directories{"."};
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    directories.push_back(std::filesystem::path(exe).parent_path());
  }
  for (const char* variable : {"ZINC_PATH", "PATH"}) {
    const char* value = std::getenv(variable);
    if (!value) continue;
    std::string list = value;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      // DOS lists used ';'; accept both separators.
      std::string part = list.substr(start, end - start);
      std::size_t semi;
      while ((semi = part.find(';')) != std::string::npos) {
        if (semi > 0) directories.emplace_back(part.substr(0, semi));
        part.erase(0, semi + 1);
      }
      if (!part.empty()) directories.emplace_back(part);
      start = end + 1;
    }
  }
  for (const auto& directory : directories) {
    std::string found = findInDirectory(directory, leaf);
    if (!found.empty()) return found;
  }
  return {};
}
