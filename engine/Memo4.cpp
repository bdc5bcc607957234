// The FoxPro memo file beside a table: reading and writing memo texts by block, and the
// memo fields' block references in the record (10 digits right-aligned, or 4 bytes binary).
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/Engine4.h"

namespace engine4 {

namespace {
constexpr uint32_t memoHeaderSize = 512;
constexpr uint32_t textBlockType = 1;
// A memo this long is not a text of this program's; refusing it keeps a damaged length
// from becoming a huge allocation.
constexpr uint32_t longestMemo = 64u << 20;

uint32_t blocksFor(uint32_t blockSize, uint64_t length) {
  return static_cast<uint32_t>((8 + length + blockSize - 1) / blockSize);
}
}  // namespace

bool Memo4::create(const std::string& name, bool replace) {
  path = name;
  if (!file.createNew(name, replace)) return false;
  blockSize = 64;
  nextFree = memoHeaderSize / blockSize;
  unsigned char header[memoHeaderSize] = {};
  putBe32(header, nextFree);
  putBe16(header + 6, static_cast<uint16_t>(blockSize));
  return file.write(0, header, sizeof header) && file.flush();
}

bool Memo4::open(const std::string& name) {
  path = name;
  damaged = false;
  if (!file.openExisting(name)) return false;
  unsigned char header[8];
  const uint64_t size = file.size();
  if (size < memoHeaderSize || !file.read(0, header, sizeof header)) {
    damaged = true;
    return true;
  }
  nextFree = getBe32(header);
  blockSize = getBe16(header + 6);
  if (blockSize == 0 || nextFree < firstBlock()) {
    damaged = true;
    return true;
  }
  // A file cut short keeps the memos before the cut. One longer than its header says keeps
  // its blocks too: new memos go after whatever the file holds, never over it.
  const uint64_t blocksInFile = (size + blockSize - 1) / blockSize;
  if (blocksInFile > nextFree && blocksInFile <= 0xFFFFFFFFu)
    nextFree = static_cast<uint32_t>(blocksInFile);
  return true;
}

bool Memo4::read(uint32_t block, std::string& text) {
  text.clear();
  if (!validBlock(block)) return false;
  uint64_t offset = static_cast<uint64_t>(block) * blockSize;
  unsigned char head[8];
  if (!file.read(offset, head, sizeof head)) return false;
  // A memo starts with its type, picture (0) or text (1); anything else is no memo's start.
  uint32_t type = getBe32(head);
  uint32_t length = getBe32(head + 4);
  if (type > textBlockType || length > longestMemo || offset + 8 + length > file.size())
    return false;
  text.resize(length);
  return length == 0 || file.read(offset + 8, text.data(), length);
}

uint32_t Memo4::blocksOf(uint32_t block) {
  if (!validBlock(block)) return 0;
  unsigned char head[8];
  if (!file.read(static_cast<uint64_t>(block) * blockSize, head, sizeof head)) return 0;
  // Only a text memo's own blocks count: a reference into the middle of another memo must
  // not let this one overwrite it.
  uint32_t type = getBe32(head);
  uint32_t length = getBe32(head + 4);
  if (type != textBlockType || length > longestMemo) return 0;
  return blocksFor(blockSize, length);
}

bool Memo4::write(uint32_t oldBlock, const std::string& text, uint32_t& block) {
  block = 0;
  if (text.empty()) return true;
  if (damaged || text.size() > longestMemo) return false;
  const uint32_t needed = blocksFor(blockSize, text.size());
  const uint32_t oldBlocks = blocksOf(oldBlock);
  // A memo keeps its blocks when the text fits them; the last memo of the file also grows
  // and shrinks where it stands. Anything else goes to the end.
  const bool last = oldBlocks > 0 && oldBlock + oldBlocks == nextFree;
  block = oldBlocks > 0 && (needed <= oldBlocks || last) ? oldBlock : nextFree;
  const uint32_t newNextFree = block == nextFree || last ? block + needed : nextFree;
  std::vector<unsigned char> bytes(static_cast<size_t>(needed) * blockSize, 0);
  putBe32(bytes.data(), textBlockType);
  putBe32(bytes.data() + 4, static_cast<uint32_t>(text.size()));
  std::memcpy(bytes.data() + 8, text.data(), text.size());
  // Written through at once, the header's next free block with it: a record never names a
  // block that a failed write left off the disk, and a full disk is seen by the write that
  // met it.
  if (!file.write(static_cast<uint64_t>(block) * blockSize, bytes.data(), bytes.size()) ||
      !file.flush())
    return false;
  if (newNextFree == nextFree) return true;
  unsigned char header[4];
  putBe32(header, newNextFree);
  if (!file.write(0, header, sizeof header) || !file.flush()) return false;
  // The blocks a shrinking last memo left go back; a failed cut only leaves them unused.
  if (newNextFree < nextFree) file.truncate(static_cast<uint64_t>(newNextFree) * blockSize);
  nextFree = newNextFree;
  return true;
}

bool Memo4::flush() {
  if (!file.isOpen()) return true;
  if (headerDirty) {
    unsigned char header[8] = {};
    putBe32(header, nextFree);
    putBe16(header + 6, static_cast<uint16_t>(blockSize));
    if (!file.write(0, header, sizeof header)) return false;
    headerDirty = false;
  }
  return file.flush();
}

bool Memo4::close() {
  bool ok = flush();
  return file.close() && ok;
}

bool parseBlockNumber(const char* bytes, unsigned length, uint32_t& block) {
  block = 0;
  if (length == 4) {
    block = getLe32(reinterpret_cast<const unsigned char*>(bytes));
    return true;
  }
  uint64_t value = 0;
  bool digits = false;
  for (unsigned i = 0; i < length; ++i) {
    char c = bytes[i];
    if (c == ' ' || c == '\0') {
      if (digits) {
        for (unsigned j = i; j < length; ++j)
          if (bytes[j] != ' ' && bytes[j] != '\0') return false;
        break;
      }
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = true;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return false;
  }
  block = static_cast<uint32_t>(value);
  return true;
}

uint32_t memoBlockOf(const FIELD4* field, const char* recordImage) {
  uint32_t block = 0;
  parseBlockNumber(recordImage + field->offset, field->len, block);
  return block;
}

namespace {
void putBlockNumber(FIELD4* field, char* recordImage, uint32_t block) {
  char* at = recordImage + field->offset;
  if (field->len == 4) {
    putLe32(reinterpret_cast<unsigned char*>(at), block);
    return;
  }
  std::memset(at, ' ', field->len);
  if (block == 0) return;
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%u", block);
  std::memcpy(at + field->len - static_cast<unsigned>(n), digits, static_cast<size_t>(n));
}
}  // namespace

namespace {
// A reference the memo file cannot answer: the field reads as empty and the report says
// where, so the rest of the table stays usable.
void reportBadReference(FIELD4* field, const char* why) {
  DATA4* data = field->data;
  std::string bytes(data->record.data() + field->offset, field->len);
  if (field->len == 4)
    bytes = std::to_string(getLe32(reinterpret_cast<const unsigned char*>(bytes.data())));
  notice(e4info, data->fileName, "Record " + std::to_string(data->recNo) + ", Field " + field->name,
         std::string(why) + ": " + bytes);
}
}  // namespace

int loadMemo(FIELD4* field) {
  if (field->memoLoaded) return 0;
  DATA4* data = field->data;
  field->memoLoaded = true;
  field->memoText.clear();
  uint32_t block = 0;
  if (!parseBlockNumber(data->record.data() + field->offset, field->len, block)) {
    reportBadReference(field, "Memo Reference Not a Block Number");
    return 0;
  }
  if (block == 0 || !data->memo) return 0;
  try {
    if (!data->memo->read(block, field->memoText)) {
      field->memoText.clear();
      reportBadReference(field, "Memo Block Not in Memo File");
    }
  } catch (const std::bad_alloc&) {
    field->memoText.clear();
    return report(data->code, e4memory, data->memo->path);
  }
  return 0;
}

int writeMemos(DATA4* data) {
  for (int index : data->memoFields) {
    FIELD4& field = data->fields[static_cast<size_t>(index)];
    if (!field.memoChanged) continue;
    field.memoChanged = false;
    uint32_t block = 0;
    if (!data->memo ||
        !data->memo->write(memoBlockOf(&field, data->record.data()), field.memoText, block))
      return report(data->code, e4write, data->memo ? data->memo->path : data->fileName);
    putBlockNumber(&field, data->record.data(), block);
  }
  return 0;
}

}  // namespace engine4

std::string d4memoFileName(const std::string& tableFile) {
  return engine4::siblingName(tableFile, "FPT");
}
