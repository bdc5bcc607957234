// The index file beside a table: this engine's own format, not FoxPro's B-tree, told apart
// from FoxPro's by its signature, and rewritten in place so that a directory that takes no
// new file (a read-only one) never keeps a writable table from closing.
//
// Little-endian throughout:
//   0    16 bytes  signature "TOV index v2\r\n\x1A\0"; read as FoxPro's header it has no
//                  root node at 0 and neither compact nor compound set in byte 14
//   16   slot 0 (32 bytes), 48 slot 1 (32 bytes): u32 sequence, u32 CRC-32 of the image,
//        u64 image offset, u64 image length, u32 unused, u32 CRC-32 of the slot's first 28
//   80   images, each where a slot names it (the image's layout is the tags', Index4.cpp)
// A new image is put where it overlaps neither the header nor the image that the newest
// slot names, reaches the disk, and only then does the other slot name it with the next
// sequence. A write cut off anywhere leaves a slot whose checksums hold over the old image.
// The first format ("TOVCDX1\n", then the image) is still read; it is rewritten in this one.
#include <algorithm>
#include <cstring>

#include "base/Crc32.h"
#include "engine/Engine4.h"

namespace engine4 {

namespace {

constexpr unsigned char signature[16] = {'T', 'O', 'V', ' ', 'i',  'n',  'd',  'e',
                                         'x', ' ', 'v', '2', '\r', '\n', 0x1A, 0};
constexpr unsigned char firstSignature[8] = {'T', 'O', 'V', 'C', 'D', 'X', '1', '\n'};
constexpr uint64_t slotAt[2] = {16, 48};
constexpr uint64_t headerSize = 80;
constexpr uint64_t longestImage = 1ull << 31;
// The first read of an index takes this much: the whole file of a small table's index, whose
// image then needs no read of its own.
constexpr uint64_t firstRead = 16u << 10;

struct Slot {
  bool valid = false;
  uint32_t sequence = 0;
  uint32_t imageCrc = 0;
  uint64_t offset = 0;
  uint64_t length = 0;
};

Slot parseSlot(const unsigned char* p, uint64_t fileSize) {
  Slot slot;
  if (tovCrc32::crc32({p, 28}) != getLe32(p + 28)) return slot;
  slot.sequence = getLe32(p);
  slot.imageCrc = getLe32(p + 4);
  slot.offset = getLe64(p + 8);
  slot.length = getLe64(p + 16);
  slot.valid = slot.sequence != 0 && slot.offset >= headerSize && slot.length <= longestImage &&
               slot.offset + slot.length <= fileSize;
  return slot;
}

void putSlot(unsigned char* p, const Slot& slot) {
  std::memset(p, 0, 32);
  putLe32(p, slot.sequence);
  putLe32(p + 4, slot.imageCrc);
  putLe64(p + 8, slot.offset);
  putLe64(p + 16, slot.length);
  putLe32(p + 28, tovCrc32::crc32({p, 28}));
}

// The slot of the newest image and its number; number -1 when none holds.
int newestSlot(const unsigned char* header, uint64_t fileSize, Slot& newest) {
  int number = -1;
  for (int s = 0; s < 2; ++s) {
    Slot slot = parseSlot(header + slotAt[s], fileSize);
    if (slot.valid && (number < 0 || slot.sequence > newest.sequence)) {
      newest = slot;
      number = s;
    }
  }
  return number;
}

// FoxPro's compound index: 512-byte pages, a header whose first word points at the root
// page and whose options byte marks the index compact (0x20) and compound (0x40).
bool looksLikeFoxPro(const unsigned char* header, uint64_t size) {
  if (size < 1024 || size % 512 != 0) return false;
  uint32_t root = getLe32(header);
  unsigned keyLength = getLe16(header + 12);
  return root >= 512 && root % 512 == 0 && root < size && keyLength > 0 && keyLength <= 240 &&
         (header[14] & 0x60) == 0x60;
}

// The image from the bytes already read (the file's first `held`), or else from the file.
bool readImage(File4& file, const Slot& slot, const std::vector<unsigned char>& start,
               uint64_t held, std::vector<unsigned char>& image) {
  if (slot.offset + slot.length <= held) {
    image.assign(start.begin() + static_cast<ptrdiff_t>(slot.offset),
                 start.begin() + static_cast<ptrdiff_t>(slot.offset + slot.length));
  } else {
    image.resize(static_cast<size_t>(slot.length));
    if (!file.read(slot.offset, image.data(), image.size())) return false;
  }
  return tovCrc32::crc32(image) == slot.imageCrc;
}

}  // namespace

IndexFileKind readIndexFile(const std::string& path, std::vector<unsigned char>& image) {
  image.clear();
  File4 file;
  if (!file.openExisting(path)) return IndexFileKind::missing;
  const uint64_t size = file.size();
  // At least the 512 bytes that tell the kinds apart, zeros past the end of a shorter file.
  const uint64_t held = std::min(size, firstRead);
  std::vector<unsigned char> start(static_cast<size_t>(std::max<uint64_t>(held, 512)), 0);
  if (!file.read(0, start.data(), static_cast<size_t>(held))) return IndexFileKind::damaged;
  const unsigned char* header = start.data();
  if (size >= 8 && std::memcmp(header, firstSignature, 8) == 0) {
    if (size <= held) {
      image.assign(start.begin() + 8, start.begin() + static_cast<ptrdiff_t>(size));
      return IndexFileKind::ours;
    }
    image.resize(static_cast<size_t>(size - 8));
    return file.read(8, image.data(), image.size()) ? IndexFileKind::ours : IndexFileKind::damaged;
  }
  if (size >= headerSize && std::memcmp(header, signature, sizeof signature) == 0) {
    Slot slots[2] = {parseSlot(header + slotAt[0], size), parseSlot(header + slotAt[1], size)};
    // The newest image first; the older one when the newest does not check out.
    if (slots[1].valid && (!slots[0].valid || slots[1].sequence > slots[0].sequence))
      std::swap(slots[0], slots[1]);
    for (const Slot& slot : slots)
      if (slot.valid && readImage(file, slot, start, held, image)) return IndexFileKind::ours;
    image.clear();
    return IndexFileKind::damaged;
  }
  return looksLikeFoxPro(header, size) ? IndexFileKind::foxPro : IndexFileKind::unknown;
}

bool writeIndexFile(const std::string& path, const std::vector<unsigned char>& image,
                    bool newFile) {
  File4 file;
  bool fresh = newFile;
  if (newFile) {
    if (!file.createNew(path, true)) return false;
  } else if (!file.openExisting(path)) {
    // Gone since the table opened: made anew.
    if (!file.createNew(path, false)) return false;
    fresh = true;
  }
  const uint64_t size = file.size();
  unsigned char header[headerSize] = {};
  Slot live;
  int liveNumber = -1;
  bool ourHeader = !fresh && size >= headerSize && file.read(0, header, sizeof header) &&
                   std::memcmp(header, signature, sizeof signature) == 0;
  if (ourHeader) liveNumber = newestSlot(header, size, live);

  // Before the live image when it fits there, else after it; a file of another format is
  // left whole until the new image is on the disk.
  uint64_t at = headerSize;
  if (liveNumber >= 0 && image.size() > live.offset - headerSize) at = live.offset + live.length;
  if (!ourHeader && !fresh) at = std::max(headerSize, size);

  Slot slot;
  slot.sequence = liveNumber >= 0 ? live.sequence + 1 : 1;
  slot.imageCrc = tovCrc32::crc32(image);
  slot.offset = at;
  slot.length = image.size();
  if (!file.write(at, image.data(), image.size()) || !file.sync()) return false;

  const int target = liveNumber == 0 ? 1 : 0;
  if (ourHeader) {
    unsigned char bytes[32];
    putSlot(bytes, slot);
    if (!file.write(slotAt[target], bytes, sizeof bytes)) return false;
  } else {
    std::memset(header, 0, sizeof header);
    std::memcpy(header, signature, sizeof signature);
    putSlot(header + slotAt[target], slot);
    if (!file.write(0, header, sizeof header)) return false;
  }
  if (!file.sync()) return false;
  // Whatever lies past the new image is dead now; a failed cut only leaves it there.
  file.truncate(at + image.size());
  return file.close();
}

}  // namespace engine4
