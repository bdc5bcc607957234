// CRC-32 (the polynomial of zip, PNG and Ethernet), the kit's one check that a data file it
// reads is the file that was written: the kit's own data files and its storage use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kitCrc32 {

// The checksum of the bytes. Pass the result of an earlier call as previous to checksum a
// file in pieces: crc32(b, crc32(a)) equals the checksum of a followed by b.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);

}  // namespace kitCrc32
