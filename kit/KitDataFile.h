// The frame around the kit's own data files (iso.dat, i18n.dat): a kind, a format version
// and a checksum, so that a damaged or foreign file is refused and the next one along the
// search path, or else the kit's built-in defaults, are used instead.
//
// File format (numbers little-endian):
//   bytes 0-7  magic: "TOV" and the kind, padded with NULs ("TOVISO", "TOVI18N")
//   u16        format version of the payload
//   u32        payload length
//   payload    as the file's kind defines it
//   u32        CRC-32 of every byte before it
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kitDataFile {

// Checks a payload as its kind defines it, keeping what it holds; false with the problem
// named when it is malformed, so that the file is passed over.
using PayloadCheck =
    std::function<bool(const std::vector<std::uint8_t>& payload, std::string* problem)>;

struct Refused {
  std::string path;
  std::string problem;
};

struct Contents {
  std::string path;                   // the file used; empty when none was usable
  std::vector<std::uint8_t> payload;  // its payload
  std::vector<Refused> refused;       // files found before it (or without it) and refused
  bool used() const { return !path.empty(); }
};

// The whole file image of a payload.
std::vector<std::uint8_t> Wrap(std::string_view kind, std::uint16_t version,
                               const std::vector<std::uint8_t>& payload);

// Checks a file image and takes out its payload; false with the problem named otherwise.
bool Unwrap(const std::vector<std::uint8_t>& image, std::string_view kind, std::uint16_t version,
            std::vector<std::uint8_t>* payload, std::string* problem);

// Tries the files the kit's search path holds for the name (UI_STORAGE::FindFiles) in turn,
// as the kit's storage does: a file whose frame or payload is refused is passed over.
Contents Read(const std::string& fileName, std::string_view kind, std::uint16_t version,
              const PayloadCheck& check);

// Writes the image beside the path and renames it over, so no half-written file is left.
bool Write(const std::string& path, const std::vector<std::uint8_t>& image);

// The one line on standard error for a file that was missing or refused, naming it, and what
// is used instead: a later file of the search, else the fallback ("the built-in code page 437
// is used"). Nothing when the first file found was used.
void Report(const Contents& contents, const std::string& fileName, const std::string& fallback);

}  // namespace kitDataFile
