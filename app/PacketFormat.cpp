// Parsing of the packet header and entry heads, and the forward-only reader over the index
// work file and the packet.
#include "app/PacketFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Turns raw packet bytes into header fields, entry sizes and text, and supplies those bytes
// through a buffered reader. The reader's inline read and view serve what the buffer holds; a
// longer request goes to readAcross, which calls refill for each further block. Between calls
// descriptorOffset is ahead of filePosition by exactly the unread bytes in the buffer, so open,
// refill and seek must change these together. A file must be opened before it can be read or
// repositioned.
bool parsePacketHeader(const unsigned char* bytes, std::size_t length, PacketHeader& header) {
  unsigned char full[PACKET_HEADER_SIZE] = {};
  // A field cut by the end keeps its low bytes: with length 5, dataOffset holds only its lower 16
  // bits.
  std::memcpy(full, bytes, std::min(length, PACKET_HEADER_SIZE));
  header.format = full[0];
  header.packetNumber = getLe16(full + 1);
  header.dataOffset = getLe32(full + 3);
  header.bps = getLe32(full + 7);
  header.mpc = getLe16(full + 11);
  header.bpd = getLe32(full + 13);
  return length >= PACKET_HEADER_SIZE;
}

std::size_t entryHeadSize(std::uint8_t type) {
  switch (type) {
    case AREA_NAMES_ENTRY:
    case DISK_NAMES_ENTRY: return PACKET_COUNT_SIZE;
    case AREA_DIRECTORIES_ENTRY:
    case FILE_LIST_ENTRY: return PACKET_NAME_SIZE + PACKET_COUNT_SIZE;
    default: return 0;
  }
}

std::size_t recordItemSize(std::uint8_t type) {
  switch (type) {
    case AREA_NAMES_ENTRY: return 1;
    case DISK_NAMES_ENTRY: return 0;
    case AREA_DIRECTORIES_ENTRY: return 3;
    case FILE_LIST_ENTRY: return 2;
    default: return 0;
  }
}

std::string fieldText(const unsigned char* bytes, std::size_t length) {
  // A name that fills its field has no zero byte, so the search is bounded and all 8 of 8 bytes
  // are then taken.
  const unsigned char* end = static_cast<const unsigned char*>(std::memchr(bytes, 0, length));
  return std::string(reinterpret_cast<const char*>(bytes),
                     end ? static_cast<std::size_t>(end - bytes) : length);
}

ForwardReader::~ForwardReader() { close(); }

bool ForwardReader::open(const std::string& path) {
  close();
  file = FileDescriptor::openForReading(path);
  if (!file.isOpen()) return false;
  struct stat status {};
  if (!file.status(status) || !S_ISREG(status.st_mode)) {
    close();
    return false;
  }
  fileSize = static_cast<std::uint64_t>(status.st_size);
  // Every byte of it is written by a read before it is read.
  if (!buffer) buffer = std::make_unique_for_overwrite<unsigned char[]>(bufferSize);
  bufferPosition = bufferEnd = 0;
  filePosition = descriptorOffset = 0;
  endReached = false;
  return true;
}

void ForwardReader::close() {
  file.close();
  bufferPosition = bufferEnd = 0;
}

bool ForwardReader::refill() {
  bufferPosition = bufferEnd = 0;
  if (!file.isOpen()) return false;
  // Asking for no more than the size holds saves the read that would only find the end.
  const std::uint64_t left = fileSize > descriptorOffset ? fileSize - descriptorOffset : 0;
  // A seek beyond the size also ends here, since the subtraction above cannot wrap below zero.
  if (left == 0) return false;
  const long got = file.readFully(
      buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(left, bufferSize)));
  // A failed read counts as the end of the file; callers see only a short count.
  if (got <= 0) return false;
  descriptorOffset += static_cast<std::uint64_t>(got);
  bufferEnd = static_cast<std::size_t>(got);
  return true;
}

std::size_t ForwardReader::readAcross(unsigned char* out, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    if (bufferPosition == bufferEnd && !refill()) {
      endReached = true;
      break;
    }
    // With 10 bytes buffered and 24 wanted, 10 are copied, then 14 after a refill.
    const std::size_t take = std::min(length - done, bufferEnd - bufferPosition);
    std::memcpy(out + done, buffer.get() + bufferPosition, take);
    bufferPosition += take;
    done += take;
  }
  filePosition += done;
  return done;
}

bool ForwardReader::seek(std::uint64_t position) {
  if (!file.isOpen() || !file.seek(position)) return false;
  // The buffered bytes belong to the old position; a failed seek leaves them and the position
  // usable.
  bufferPosition = bufferEnd = 0;
  filePosition = descriptorOffset = position;
  endReached = false;
  return true;
}
