// What every fuzz target does around its inputs: a scratch directory of the run's own,
// removed when the run ends, the seeding of an empty corpus, and writing and reading a file's
// bytes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz {

inline void writeFile(const std::filesystem::path& path, const std::uint8_t* bytes,
                      std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

// Makes "<memory file system or temporary directory>/<prefix>-XXXXXX", to be removed at
// exit, so that runs side by side never share files and a run leaves nothing behind; an
// empty path when it cannot be made. /dev/shm comes first where there is one: the inputs'
// files then never wait for a disk, which keeps the targets at thousands of inputs a
// second. Called once per run: the exit handler knows one directory only.
inline std::filesystem::path makeScratchDirectory(const char* prefix) {
  static std::filesystem::path made;
  std::error_code error;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
          ? std::filesystem::path("/dev/shm")
          : std::filesystem::temp_directory_path();
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  made = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return made;
}

// libFuzzer takes the first argument that is no option as the corpus it writes to; when
// that directory is empty, the run starts from the target's seeds rather than from nothing.
template <typename WriteSeeds>
void seedEmptyCorpus(int argc, char** argv, WriteSeeds writeSeeds) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-') continue;
    std::error_code error;
    if (std::filesystem::is_directory(arg, error) && std::filesystem::is_empty(arg, error))
      writeSeeds(arg);
    break;
  }
}

}  // namespace fuzz
