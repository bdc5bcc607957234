// For tests of the kit's file search: scratch directories, and a guard that gives back the
// current directory and the variables the kit reads (ZINC_PATH, PATH, ZINC_LANG).
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Keeps file-search tests from leaving traces: one guard owns a fresh directory under /tmp and
// deletes it with its contents, the other puts back the working directory and the search variables
// when it goes out of scope.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
    // literal.
    char pattern[] = "/tmp/kit-scratch-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~ScratchDirectory() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::filesystem::path path;
};

class KitEnvironment {
 public:
  KitEnvironment() : cwd_(std::filesystem::current_path()) {
    for (const char* name : kNames) saved_.push_back(read(name));
  }
  ~KitEnvironment() {
    std::filesystem::current_path(cwd_);
    // Values pair with names by index, in the order the constructor read them.
    for (std::size_t i = 0; i < saved_.size(); ++i) set(kNames[i], saved_[i]);
  }
  KitEnvironment(const KitEnvironment&) = delete;
  KitEnvironment& operator=(const KitEnvironment&) = delete;

  // No value means unset, which is kept distinct from set but empty.
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  static constexpr const char* kNames[] = {"ZINC_PATH", "PATH", "ZINC_LANG"};
  static std::optional<std::string> read(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::filesystem::path cwd_;
  std::vector<std::optional<std::string>> saved_;
};

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
