// CRC-32 (the polynomial of zip, PNG and Ethernet), the one check that a file read back is
// the file that was written: the kit's data files and storage and the engine's index files
// use it, so a checksum stored by one layer means the same function in every other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tovCrc32 {

// The checksum of the bytes. Pass the result of an earlier call as previous to checksum a
// file in pieces: crc32(b, crc32(a)) equals the checksum of a followed by b.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);

}  // namespace tovCrc32
