// Builds packet files by code for the tests and the benchmark: a header, index entries of
// the four types and their records in the data part, plus raw bytes for broken packets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PacketBuilder {
 public:
  struct AreaName {
    std::string desc;
    std::string fileArea;    // 8 bytes, zero-padded
    std::string defaultExt;  // 3 bytes
    char showExtend = 'Y';
    char faxArea = 'N';
    char freeDl = 'N';
  };
  struct DiskName {
    std::string diskName;  // 12 bytes
    char driveLetter = 'C';
    char online = 'Y';
    char cdrom = 'N';
  };
  struct Directory {
    std::string diskName;
    std::string dirPath;
    std::string desc;
    std::string dirFile;  // 8 bytes
  };
  struct FileLine {
    std::uint8_t entryType = 1;
    std::string desc;
    std::string dosName;  // 12 bytes, only for entry type 1
    std::string size;     // 4 characters
    std::string month = "01";
    std::string day = "01";
    std::string year = "95";
  };

  PacketBuilder& format(std::uint8_t value);
  PacketBuilder& packetNumber(std::uint16_t value);
  PacketBuilder& rates(std::uint32_t bps, std::uint16_t mpc, std::uint32_t bpd);
  // A dataOffset other than the one the index gives (for broken packets).
  PacketBuilder& dataOffset(std::uint32_t value);

  PacketBuilder& areaNames(const std::vector<AreaName>& areas);
  PacketBuilder& diskNames(const std::vector<DiskName>& disks);
  PacketBuilder& areaDirectories(const std::string& areaName,
                                 const std::vector<Directory>& directories);
  PacketBuilder& fileList(const std::string& dirFileName, const std::vector<FileLine>& lines);
  // Bytes put as they stand at the end of the index or of the data part.
  PacketBuilder& rawIndex(const std::vector<unsigned char>& bytes);
  PacketBuilder& rawData(const std::vector<unsigned char>& bytes);

  std::size_t indexSize() const { return index.size(); }
  std::size_t dataSize() const { return data.size(); }

  // Header, index and data part; `cut` keeps only the first bytes (a packet that ends early).
  std::vector<unsigned char> bytes() const;
  void write(const std::string& path) const;
  void write(const std::string& path, std::size_t cut) const;

  // A fixed field: the text's bytes, cut or zero-padded to the width.
  static void putFixed(std::vector<unsigned char>& out, const std::string& text, std::size_t width);

 private:
  static void putUint16(std::vector<unsigned char>& out, std::uint16_t value);
  static void putUint32(std::vector<unsigned char>& out, std::uint32_t value);
  static std::uint8_t putLength(std::vector<unsigned char>& out, const std::string& text);
  static void putText(std::vector<unsigned char>& out, const std::string& text);

  std::uint8_t formatByte = 10;
  std::uint16_t number = 1;
  std::uint32_t bpsValue = 14400;
  std::uint16_t mpcValue = 60;
  std::uint32_t bpdValue = 1000000;
  bool offsetGiven = false;
  std::uint32_t offsetValue = 0;
  std::vector<unsigned char> index;
  std::vector<unsigned char> data;
};
