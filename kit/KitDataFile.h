// The frame around the kit's own data files (iso.dat, i18n.dat): a kind, a format version
// and a checksum, so that a damaged or foreign file is refused and the kit's built-in
// defaults are used instead.
//
// File format (numbers little-endian):
//   bytes 0-7  magic: "TOV" and the kind, padded with NULs ("TOVISO", "TOVI18N")
//   u16        format version of the payload
//   u32        payload length
//   payload    as the file's kind defines it
//   u32        CRC-32 of every byte before it
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kitDataFile {

enum class Status { read, missing, damaged };

struct Contents {
  Status status = Status::missing;
  std::string path;                   // where the file was found; empty when missing
  std::string problem;                // why a damaged file was refused
  std::vector<std::uint8_t> payload;  // the payload of a file that was read
};

// The whole file image of a payload.
std::vector<std::uint8_t> Wrap(std::string_view kind, std::uint16_t version,
                               const std::vector<std::uint8_t>& payload);

// Checks a file image and takes out its payload; false with the problem named otherwise.
bool Unwrap(const std::vector<std::uint8_t>& image, std::string_view kind, std::uint16_t version,
            std::vector<std::uint8_t>* payload, std::string* problem);

// Looks the file up along the kit's search path (UI_STORAGE::FindFile) and unwraps it.
Contents Read(const std::string& fileName, std::string_view kind, std::uint16_t version);

// Writes the image beside the path and renames it over, so no half-written file is left.
bool Write(const std::string& path, const std::vector<std::uint8_t>& image);

// The one line on standard error for a file that could not be used: "iso.dat: not found
// along the kit's search path; the built-in code page is used." or the path found and its
// problem. Nothing for a file that was read.
void ReportUnusable(const Contents& contents, const std::string& fileName,
                    const std::string& fallback);

}  // namespace kitDataFile
