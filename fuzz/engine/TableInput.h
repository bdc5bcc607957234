// What the engine's fuzz targets share: an input that holds a table and the one file beside
// it (its memo file or its index), the quiet settings they open it with, and their start.
//
// Input layout: the first four bytes (little-endian) give the length of the table part,
// taken modulo the bytes present, so every input splits somewhere; the table's bytes follow,
// and whatever is left is the file beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "engine/d4all.h"
#include "fuzz/ScratchDirectory.h"

namespace fuzz {

struct TableInput {
  const std::uint8_t* table = nullptr;
  std::size_t tableLength = 0;
  const std::uint8_t* companion = nullptr;
  std::size_t companionLength = 0;
};

// False for an input too short to hold the length.
inline bool splitTableInput(const std::uint8_t* bytes, std::size_t size, TableInput& input) {
  if (size < 4) return false;
  const std::uint32_t declared = getLe32(bytes);
  const std::size_t rest = size - 4;
  input.table = bytes + 4;
  input.tableLength = rest == 0 ? 0 : declared % (rest + 1);
  input.companion = input.table + input.tableLength;
  input.companionLength = rest - input.tableLength;
  return true;
}

// The seed that splitTableInput takes apart into these two files' bytes.
inline std::vector<std::uint8_t> joinTableInput(const std::vector<std::uint8_t>& table,
                                                const std::vector<std::uint8_t>& companion) {
  std::vector<std::uint8_t> input;
  appendLe(input, table.size(), 4);
  input.insert(input.end(), table.begin(), table.end());
  input.insert(input.end(), companion.begin(), companion.end());
  return input;
}

// A damaged input is the expected case: a failed open is not reported, and a seed's table
// replaces the one before it.
inline void quietSettings(CODE4& code) {
  code.errOpen = false;
  code.safety = false;
}

// The engine's default report waits for a key on the terminal, which a fuzz run has none
// of; it goes before anything runs. Answers the run's scratch directory, empty when it could
// not be made.
inline std::filesystem::path startEngineTarget(const char* prefix) {
  error4setReportFunction([](int, const std::string&) {});
  return makeScratchDirectory(prefix);
}

}  // namespace fuzz
