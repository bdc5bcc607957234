// The packet file's layout: the 17-byte header, the four index entry types with their
// per-record items, the sizes of the data records, and the forward-only byte reader with
// which the import walks the index work file and the packet's data part side by side.
//
// Every integer of a packet is unsigned little-endian and nothing is aligned, so fields are
// taken one at a time from byte buffers (getLe16, getLe32), never through a struct
// laid over the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "support/FileDescriptor.h"

// The one format number that the import accepts.
constexpr std::uint8_t PACKET_FORMAT = 10;

// The header: format (1), packetNumber (2), dataOffset (4), bps (4), mpc (2), bpd (4).
constexpr std::size_t PACKET_HEADER_SIZE = 17;

// Index entry type bytes.
constexpr std::uint8_t AREA_NAMES_ENTRY = 1;
constexpr std::uint8_t DISK_NAMES_ENTRY = 2;
constexpr std::uint8_t AREA_DIRECTORIES_ENTRY = 3;
constexpr std::uint8_t FILE_LIST_ENTRY = 4;

// Kinds of a file-list line (FileListEntry's entryType).
constexpr std::uint8_t FILE_ENTRY_TEXT = 0;
constexpr std::uint8_t FILE_ENTRY_FILE = 1;
constexpr std::uint8_t FILE_ENTRY_MORE = 2;

// Fixed widths of the format.
constexpr std::size_t PACKET_NAME_SIZE = 8;   // areaName, dirFileName, FILEAREA, DIRFILE
constexpr std::size_t PACKET_COUNT_SIZE = 2;  // count of every entry

// Where a fixed field lies in the bytes of a record read from the data part.
struct FieldSpan {
  int start;
  int length;
};

// AreaNameRecord: DESC (descLength bytes), then this 14-byte tail.
constexpr std::size_t AREA_NAME_TAIL_SIZE = 14;
constexpr FieldSpan AREA_FILEAREA{0, 8};
constexpr FieldSpan AREA_DEFAULTEXT{8, 3};
constexpr FieldSpan AREA_SHOWEXTEND{11, 1};
constexpr FieldSpan AREA_FAXAREA{12, 1};
constexpr FieldSpan AREA_FREEDL{13, 1};

// DiskNameRecord: 15 bytes, nothing in the index.
constexpr std::size_t DISK_NAME_RECORD_SIZE = 15;
constexpr FieldSpan DISK_DISKNAME{0, 12};
constexpr FieldSpan DISK_DRIVELETTE{12, 1};
constexpr FieldSpan DISK_ONLINE{13, 1};
constexpr FieldSpan DISK_CDROM{14, 1};

// DirectoryRecord: DISKNAME, DIRPATH and DESC (their lengths in the index), then DIRFILE.
constexpr std::size_t DIRECTORY_TAIL_SIZE = 8;
constexpr FieldSpan DIRECTORY_DIRFILE{0, 8};

// FileRecord: DESC (descLength bytes), then, for a file line only, this 24-byte block. The
// date is month, separator, day, separator, year, each of two characters; the separators
// are not read.
constexpr std::size_t FILE_BLOCK_SIZE = 24;
constexpr FieldSpan FILE_DOSNAME{0, 12};
constexpr FieldSpan FILE_SIZE{12, 4};
constexpr FieldSpan FILE_MONTH{16, 2};
constexpr FieldSpan FILE_DAY{19, 2};
constexpr FieldSpan FILE_YEAR{22, 2};

// The header's six fields in file order.
struct PacketHeader {
  std::uint8_t format = 0;
  std::uint16_t packetNumber = 0;
  std::uint32_t dataOffset = 0;
  std::uint32_t bps = 0;
  std::uint16_t mpc = 0;
  std::uint32_t bpd = 0;
};

// Takes the header's fields from the first bytes of a packet. Fields that lie beyond
// `length` (a packet shorter than its header) are 0; the answer tells whether all 17
// bytes were there.
bool parsePacketHeader(const unsigned char* bytes, std::size_t length, PacketHeader& header);

// The head of an index entry after its type byte: the eight name bytes (areaName or
// dirFileName; zeros for types 1 and 2) and the count of records.
struct EntryHead {
  std::uint8_t type = 0;
  unsigned char name[PACKET_NAME_SIZE] = {};
  std::uint16_t count = 0;
};

// Size of an entry's head after its type byte: 2 for types 1 and 2, 10 for 3 and 4.
std::size_t entryHeadSize(std::uint8_t type);

// Size of one record's per-record items in the index: 1 (descLength), 0 (disks),
// 3 (diskLength, pathLength, descLength), 2 (entryType, descLength).
std::size_t recordItemSize(std::uint8_t type);

// The text of a fixed packet field: its bytes up to the first zero byte.
std::string fieldText(const unsigned char* bytes, std::size_t length);

// A file read from front to back through one buffer; the position only moves forward,
// apart from one explicit reposition. A read that finds fewer bytes than it asked for sets
// the end flag ("a read has found no more bytes"), which stays set until the next seek.
class ForwardReader {
 public:
  ForwardReader() = default;
  ~ForwardReader();
  ForwardReader(const ForwardReader&) = delete;
  ForwardReader& operator=(const ForwardReader&) = delete;

  // Opens the file by the name given (callers resolve it first). False when it cannot.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file.isOpen(); }

  // Reads up to `length` bytes; answers the number read. Fewer than asked sets atEnd.
  // Bytes already in the buffer are taken here, without a call: the import reads a few
  // bytes at a time, several times per line of a packet.
  std::size_t read(unsigned char* out, std::size_t length) {
    if (length > bufferEnd - bufferPosition) return readAcross(out, length);
    std::memcpy(out, buffer.get() + bufferPosition, length);
    bufferPosition += length;
    filePosition += length;
    return length;
  }
  // Reads exactly `length` bytes into `out`, zero-filling what the file did not hold;
  // answers whether all of them were there.
  bool readFully(unsigned char* out, std::size_t length) {
    const std::size_t got = read(out, length);
    if (got == length) return true;
    std::memset(out + got, 0, length - got);
    return false;
  }
  // The next `length` bytes as readFully reads them, but where they lie in the buffer, with
  // no copy; only bytes that lie across its end are read into `spare` (of `length` bytes),
  // which is answered then. The bytes answered stay until the next read.
  const unsigned char* view(std::size_t length, unsigned char* spare, bool& whole) {
    if (length > bufferEnd - bufferPosition) {
      whole = readFully(spare, length);
      return spare;
    }
    const unsigned char* bytes = buffer.get() + bufferPosition;
    bufferPosition += length;
    filePosition += length;
    whole = true;
    return bytes;
  }
  // Moves to an absolute position (the packet's data part); clears the end flag.
  bool seek(std::uint64_t position);

  std::uint64_t position() const { return filePosition; }
  // The file's size when it was opened, which is where the reads end: what is appended to
  // the file later is not read, as nothing of it was counted in the size.
  std::uint64_t size() const { return fileSize; }
  bool atEnd() const { return endReached; }

 private:
  bool refill();
  std::size_t readAcross(unsigned char* out, std::size_t length);

  // Large enough that a million short records cost a few reads per megabyte.
  static constexpr std::size_t bufferSize = 64 * 1024;

  FileDescriptor file;
  std::unique_ptr<unsigned char[]> buffer;  // left unset until the first open
  std::size_t bufferPosition = 0;
  std::size_t bufferEnd = 0;
  std::uint64_t filePosition = 0;
  std::uint64_t descriptorOffset = 0;  // where the next read of the file starts
  std::uint64_t fileSize = 0;
  bool endReached = false;
};
