// The packet builder of the tests and the benchmark (see PacketBuilder.h).
#include "tests/app/PacketBuilder.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Packets are put together in memory by chained calls. Each section method appends an entry to the
// index and the matching records to the data part, so the order of calls is the order in the
// packet, and both parts must be read in step. The header setters only store values; bytes() lays
// out header, index and data, and write() saves that, whole or cut short. Numbers are stored low
// byte first.
PacketBuilder& PacketBuilder::format(std::uint8_t value) {
  formatByte = value;
  return *this;
}

PacketBuilder& PacketBuilder::packetNumber(std::uint16_t value) {
  number = value;
  return *this;
}

PacketBuilder& PacketBuilder::rates(std::uint32_t bps, std::uint16_t mpc, std::uint32_t bpd) {
  bpsValue = bps;
  mpcValue = mpc;
  bpdValue = bpd;
  return *this;
}

// A separate flag marks the offset as given, so that even 0 can be written as a deliberate wrong
// value.
PacketBuilder& PacketBuilder::dataOffset(std::uint32_t value) {
  offsetGiven = true;
  offsetValue = value;
  return *this;
}

// Low byte first: 2400 is 0x0960 and is stored as 60 09.
void PacketBuilder::putUint16(std::vector<unsigned char>& out, std::uint16_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xff));
  out.push_back(static_cast<unsigned char>(value >> 8));
}

// 1000000 is 0x000F4240 and is stored as 40 42 0F 00.
void PacketBuilder::putUint32(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<unsigned char>((value >> shift) & 0xff));
}

// "AREA1" at width 8 gives five letters and three zero bytes. Text of the full width or more has
// no closing zero.
void PacketBuilder::putFixed(std::vector<unsigned char>& out, const std::string& text,
                             std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    out.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}

// The length has one byte, so longer text throws instead of wrapping, as 256 would to 0. The
// caller has already appended part of its entry by then, so a builder that threw should be
// dropped.
std::uint8_t PacketBuilder::putLength(std::vector<unsigned char>& out, const std::string& text) {
  if (text.size() > 255) throw std::length_error("packet text longer than 255 bytes");
  out.push_back(static_cast<unsigned char>(text.size()));
  return static_cast<std::uint8_t>(text.size());
}

void PacketBuilder::putText(std::vector<unsigned char>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Only the description varies in length, so only its length goes into the index. "Files of NET"
// takes 4 index bytes (type, count, length 12) and 26 data bytes (12 of text, 14 fixed).
PacketBuilder& PacketBuilder::areaNames(const std::vector<AreaName>& areas) {
  index.push_back(1);
  putUint16(index, static_cast<std::uint16_t>(areas.size()));
  for (const AreaName& area : areas) {
    putLength(index, area.desc);
    putText(data, area.desc);
    putFixed(data, area.fileArea, 8);
    putFixed(data, area.defaultExt, 3);
    data.push_back(static_cast<unsigned char>(area.showExtend));
    data.push_back(static_cast<unsigned char>(area.faxArea));
    data.push_back(static_cast<unsigned char>(area.freeDl));
  }
  return *this;
}

// Each record has a fixed 15 bytes, so the index needs just the type and the count.
PacketBuilder& PacketBuilder::diskNames(const std::vector<DiskName>& disks) {
  index.push_back(2);
  putUint16(index, static_cast<std::uint16_t>(disks.size()));
  for (const DiskName& disk : disks) {
    putFixed(data, disk.diskName, 12);
    data.push_back(static_cast<unsigned char>(disk.driveLetter));
    data.push_back(static_cast<unsigned char>(disk.online));
    data.push_back(static_cast<unsigned char>(disk.cdrom));
  }
  return *this;
}

PacketBuilder& PacketBuilder::areaDirectories(const std::string& areaName,
                                              const std::vector<Directory>& directories) {
  index.push_back(3);
  putFixed(index, areaName, 8);
  putUint16(index, static_cast<std::uint16_t>(directories.size()));
  for (const Directory& directory : directories) {
    // The three lengths stand in the same order as the three texts below; a reader can split the
    // joined texts only by that order.
    putLength(index, directory.diskName);
    putLength(index, directory.dirPath);
    putLength(index, directory.desc);
    putText(data, directory.diskName);
    putText(data, directory.dirPath);
    putText(data, directory.desc);
    putFixed(data, directory.dirFile, 8);
  }
  return *this;
}

PacketBuilder& PacketBuilder::fileList(const std::string& dirFileName,
                                       const std::vector<FileLine>& lines) {
  index.push_back(4);
  putFixed(index, dirFileName, 8);
  putUint16(index, static_cast<std::uint16_t>(lines.size()));
  for (const FileLine& line : lines) {
    index.push_back(line.entryType);
    putLength(index, line.desc);
    putText(data, line.desc);
    // Only type 1 lines carry the 24 bytes of name, size and date, the date as "01-01-95"; other
    // types have their description alone.
    if (line.entryType == 1) {
      putFixed(data, line.dosName, 12);
      putFixed(data, line.size, 4);
      putFixed(data, line.month, 2);
      data.push_back('-');
      putFixed(data, line.day, 2);
      data.push_back('-');
      putFixed(data, line.year, 2);
    }
  }
  return *this;
}

// The bytes count towards the index size, so the computed data offset moves with them; no section
// count is changed.
PacketBuilder& PacketBuilder::rawIndex(const std::vector<unsigned char>& bytes) {
  index.insert(index.end(), bytes.begin(), bytes.end());
  return *this;
}

PacketBuilder& PacketBuilder::rawData(const std::vector<unsigned char>& bytes) {
  data.insert(data.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<unsigned char> PacketBuilder::bytes() const {
  std::vector<unsigned char> out;
  out.reserve(17 + index.size() + data.size());
  out.push_back(formatByte);
  putUint16(out, number);
  // The header takes 1+2+4+4+2+4 = 17 bytes, so the data part starts at 17 plus the index size.
  // With a 4-byte index that is 21.
  putUint32(out, offsetGiven ? offsetValue : static_cast<std::uint32_t>(17 + index.size()));
  putUint32(out, bpsValue);
  putUint16(out, mpcValue);
  putUint32(out, bpdValue);
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

void PacketBuilder::write(const std::string& path) const {
  // The largest size_t value is beyond any packet, so nothing is cut.
  write(path, static_cast<std::size_t>(-1));
}

void PacketBuilder::write(const std::string& path, std::size_t cut) const {
  const std::vector<unsigned char> all = bytes();
  // A cut past the end writes the whole packet; a cut of 0 leaves an empty file.
  const std::size_t length = std::min(cut, all.size());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  const std::size_t written = length ? std::fwrite(all.data(), 1, length, file) : 0;
  std::fclose(file);
  // Checked after fclose, so the file is closed even when this throws.
  if (written != length) throw std::runtime_error("cannot write " + path);
}
