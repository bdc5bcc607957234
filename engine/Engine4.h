// The engine's inner structures: the open table, its fields, the buffered file, the memo
// file and the compound index, shared by the engine's sources and by nobody else.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "engine/d4all.h"

namespace engine4 {

// A read-only shared memory map of a file. While it is mapped, the engine's bus-error handler
// knows it: another program may cut the file short under it, and a read of the vanished
// pages then finds zero pages there and sets faulted, where it would have ended the program.
struct FileMap {
  const char* begin = nullptr;
  size_t length = 0;
  volatile sig_atomic_t faulted = 0;
};

// The bytes a file has still to write: a buffer that grows by doubling and is filled by
// copies alone (a vector's insert cost more than the copy of a record).
class PendingBytes {
 public:
  bool empty() const { return used == 0; }
  size_t size() const { return used; }
  size_t capacity() const { return storage.size(); }
  char* data() { return storage.data(); }
  const char* data() const { return storage.data(); }
  void clear() { used = 0; }
  void append(const char* bytes, size_t length) {
    if (used + length > storage.size()) storage.resize(std::max(used + length, 2 * storage.size()));
    std::memcpy(storage.data() + used, bytes, length);
    used += length;
  }
  void swap(PendingBytes& other) {
    storage.swap(other.storage);
    std::swap(used, other.used);
  }
  void release() {
    std::vector<char>().swap(storage);
    used = 0;
  }

 private:
  std::vector<char> storage;
  size_t used = 0;
};

// One file with a coalescing write buffer: writes that follow each other on the file are
// gathered and go out as large writes; a read that touches the pending bytes sends them first.
class File4 {
 public:
  File4() = default;
  ~File4();
  File4(const File4&) = delete;
  File4& operator=(const File4&) = delete;

  bool openExisting(const std::string& path);  // read-write
  bool createNew(const std::string& path, bool replace);
  // Creates the file without a name in the directory of `path`; publish then gives it that
  // name, once its first bytes are written, so that no reader and no run cut off between
  // the two ever finds it empty or half made. Where the file system cannot make such a
  // file, the file is created under its name at once (isPublished answers true then).
  bool createUnnamed(const std::string& path, bool replace);
  bool publish();  // nothing yet for a file that publishWhenClosed holds
  bool isPublished() const { return unnamedPath.empty(); }
  // For a file made by createUnnamed: it is given its name by close instead, once every byte
  // of it is written, and flush keeps the bytes until then, so that a small file goes out
  // in one write. A file with a failed write is not named at all. False (nothing changes)
  // for a file that already has its name.
  bool publishWhenClosed();
  bool isOpen() const { return fd >= 0; }
  // Opened for reading only (a read-only file or medium): every write fails at once.
  bool isReadOnly() const { return fd >= 0 && !writable; }
  bool read(uint64_t offset, void* buffer, size_t length);  // exactly length bytes
  // Reads what is there up to length; answers the count read (less at end of file), -1 on error.
  long readSome(uint64_t offset, void* buffer, size_t length);
  // Appends to the pending bytes are most writes of all (a record each): they are taken
  // here, without a call, while the buffer has room.
  bool write(uint64_t offset, const void* buffer, size_t length) {
    if (!pending.empty() && offset == pendingOffset + pending.size() &&
        pending.size() + length <= pendingLimit && pending.size() + length <= pending.capacity()) {
      pending.append(static_cast<const char*>(buffer), length);
      return true;
    }
    return writeAny(offset, buffer, length);
  }
  bool flush();
  bool sync();  // flushed and on the disk
  // The same file again, for reading only: every later write fails at once.
  bool reopenReadOnly(const std::string& path);
  // The bytes at offset in place in a read-only memory map of the file, which the kernel
  // keeps coherent with every write to it (pending writes there go out first). Null where
  // they are not mapped (past what the file held when it was mapped, or the map is refused):
  // read them instead. The bytes stay there until the next call or the close, also when a
  // truncate cuts the file short under them.
  const char* mapped(uint64_t offset, size_t length) {
    // Kept to a few instructions: the reads of the records after a jump wait behind it.
    if (offset + length <= mapUsable && map.faulted == 0 && pending.empty())
      return map.begin + offset;
    return mapThenFind(offset, length);
  }
  // The file was cut short under the map by someone else: what was read from the map since
  // it was made may be zeros. The next call of mapped unmaps it and refuses to map again.
  bool mapFaulted() const { return map.faulted != 0; }
  const volatile sig_atomic_t* mapFaultFlag() const { return &map.faulted; }
  bool truncate(uint64_t length);
  uint64_t size();  // on disk, pending writes included; identifies the file too
  bool close();     // flushes; false when the flush or the close failed
  int lastError() const { return error; }
  // Both open on one file, whatever names they were opened by.
  bool sameFile(const File4& other) const;

 private:
  // Appends of a million records go out in writes of this size: a few calls per megabyte.
  static constexpr size_t pendingLimit = 1 << 20;
  bool writeAny(uint64_t offset, const void* buffer, size_t length);
  bool sendPending();
  bool writeOut();  // what flush does for a file that is not held for its close
  bool pendingOverlaps(uint64_t offset, size_t length) const;
  bool mapThrough(uint64_t end);
  const char* mapThenFind(uint64_t offset, size_t length);
  void unmap();
  void shrinkMap(uint64_t length);
  int fd = -1;
  int error = 0;
  bool writable = false;
  int readOnlyReason = 0;  // why the file could not be opened for writing
  PendingBytes pending;
  uint64_t pendingOffset = 0;
  FileMap map;
  size_t mapUsable = 0;     // the bytes of the map that the file still holds
  bool mapRefused = false;  // the file cannot be mapped, or was cut short under the map
  std::string unnamedPath;  // the name that publish gives a file made by createUnnamed
  bool replaceOnPublish = false;
  bool publishAtClose = false;
  bool writeFailed = false;
  // What the descriptor is open on, which does not change while it is open: taken once, as
  // every open of a table compares the new file with each one already open.
  bool identify() const;
  mutable bool identified = false;
  mutable dev_t device = 0;
  mutable ino_t inode = 0;
};

// The name with its extension replaced, in the letter case of the old extension.
std::string siblingName(const std::string& name, const char* upperExtension);
// An existing file of that name, matched without regard to case in its directory; the name
// itself when none exists.
std::string findExisting(const std::string& name);
std::string upperCase(std::string text);

// The FoxPro memo file: a 512-byte header (next free block, big-endian, at 0; block size,
// big-endian, at 6), then blocks of 64 bytes; a memo starts a block with its type (1, text)
// and length, both big-endian, and runs on over as many blocks as it needs.
class Memo4 {
 public:
  bool create(const std::string& path, bool replace);
  bool open(const std::string& path);
  bool read(uint32_t block, std::string& text);  // false: the block is not a memo of this file
  // Writes the text into the old block when it fits there, else at the end; answers the block.
  bool write(uint32_t oldBlock, const std::string& text, uint32_t& block);
  // The blocks of the text memo at the block; 0 when no text memo starts there.
  uint32_t blocksOf(uint32_t block);
  bool flush();
  bool close();
  bool validBlock(uint32_t block) const {
    return !damaged && block >= firstBlock() && block < nextFree;
  }
  uint32_t firstBlock() const { return 512 / blockSize; }
  std::string path;
  File4 file;
  uint32_t nextFree = 0;
  uint32_t blockSize = 64;
  bool headerDirty = false;
  // The header cannot be trusted (cut short, no block size): no memo of it is read, and
  // nothing is written into it.
  bool damaged = false;
};

struct IndexEntry {
  std::string key;
  long record;
};

struct EntryOrder {
  bool descending = false;
  bool operator()(const IndexEntry& a, const IndexEntry& b) const;
};

// The current record. A jump leaves it in place in the table's memory map and it is read
// there; it is copied into the table's own buffer only when something is to change it or
// takes its address. The image of the record as the file holds it is kept apart only while
// the buffer may differ from it.
class RecordBuffer {
 public:
  void reset(size_t width);  // blanks, in the own buffer
  size_t size() const { return own.size(); }
  const char* view() const { return bytes; }  // for reading
  bool inMap() const { return bytes != own.data(); }
  // The record in place in the map, unchanged; fault is the map's fault flag.
  void showMapped(const char* image, const volatile sig_atomic_t* fault) {
    bytes = image;
    mapFault = fault;
    imageKept = false;
    lost = false;
  }
  // The own buffer, about to be filled with a whole record as the file holds it.
  char* refill() {
    bytes = own.data();
    imageKept = false;
    lost = false;
    return own.data();
  }
  // For writing: a record shown from the map is copied first, the file's image kept.
  char* data() {
    if (!imageKept) keepImage();
    return own.data();
  }
  char* begin() { return data(); }
  char* end() { return data() + own.size(); }
  char& operator[](size_t at) { return data()[at]; }
  // The record as the file holds it (as it was read or last written).
  const char* fileImage() const { return imageKept ? image.data() : bytes; }
  void written() { imageKept = false; }  // the file now holds what the buffer holds
  void restore();                        // the buffer back to what the file holds
  // The copy out of the map met a file cut short under it: the record is not what the file
  // held and must not be written back.
  bool copyLost() const { return lost; }
  // The file was found cut short under the record shown from the map: blanks from now on.
  void abandonMap();

 private:
  void keepImage();
  std::vector<char> own;
  std::vector<char> image;
  const char* bytes = nullptr;
  const volatile sig_atomic_t* mapFault = nullptr;
  bool imageKept = false;
  bool lost = false;
};

}  // namespace engine4

struct TAG4 {
  DATA4* data = nullptr;
  std::string name;
  std::string expression;
  std::string filter;
  bool unique = false;
  bool descending = false;
  std::vector<int> keyFields;  // field indexes whose bytes make the key
  int filterField = -1;        // a logical field that admits the record; -1 none
  bool filterNot = false;      // the filter is negated
  bool filterDeleted = false;  // the filter tests the deletion mark
  unsigned keyLength = 0;
  std::set<engine4::IndexEntry, engine4::EntryOrder> entries;
};

struct FIELD4 {
  DATA4* data = nullptr;
  std::string name;  // upper case, at most 10 characters
  char type = 'C';   // as stored: C, N, F, D, L, M
  unsigned len = 0;
  unsigned dec = 0;
  unsigned offset = 0;  // in the record buffer, past the deletion flag
  // Memo fields: the text of the current record's memo, read when first asked for.
  std::string memoText;
  bool memoLoaded = false;
  bool memoChanged = false;
};

struct DATA4 {
  CODE4* code = nullptr;
  std::string fileName;
  engine4::File4 file;
  unsigned char version = 0x03;
  unsigned char tableFlags = 0;
  unsigned char headerRest[32] = {};  // the header bytes as read, kept as they were
  long recCount = 0;
  unsigned headerLength = 0;
  unsigned recordWidth = 0;
  std::vector<FIELD4> fields;
  std::vector<int> memoFields;
  engine4::RecordBuffer record;  // the current record, deletion flag first
  // The record buffer's address was given out (d4record, f4ptr): the record is kept in it,
  // never shown from the map, so that the address always shows the current record.
  bool recordExposed = false;
  long recNo = 0;
  bool atEof = true;
  bool atBof = true;
  bool changed = false;
  bool headerDirty = false;
  bool appending = false;
  bool appendMemos = false;
  // Records read ahead: records cacheFirst .. cacheFirst + cacheCount - 1.
  std::vector<char> cache;
  long cacheFirst = 0;
  long cacheCount = 0;
  // The cache holds the records that the open's first read brought with the header: a scan
  // from record 1 takes them from it, but a jump elsewhere still reads the file (see
  // scanning), so that it shows what another program wrote since the open.
  bool cacheFromOpen = false;
  long lastLoaded = -1;
  std::unique_ptr<engine4::Memo4> memo;
  // The compound index.
  std::string indexName;
  std::vector<std::unique_ptr<TAG4>> tags;
  TAG4* selected = nullptr;
  bool indexDirty = false;
  // The entry of the selected tag that the current record was reached by: walks go on
  // from it, not from the record's bytes, so they always move through the tag.
  engine4::IndexEntry tagPosition;
  TAG4* positionTag = nullptr;
};

struct CODE4::Impl {
  std::vector<DATA4*> open;
};

namespace engine4 {

// Reports through the report function and sets the error code; answers the code.
int report(CODE4* code, int number, const std::string& context1 = "",
           const std::string& context2 = "");
// The report of a failed file operation: the system's reason for the errno (when not 0) is
// its second context line and is kept as the settings' systemError.
int reportFile(CODE4* code, int number, const std::string& name, int systemError);
// Reports the same way, but leaves the error code alone: for damage that the table can go on
// with (a bad memo reference reads as an empty memo), which must not stop the engine.
void notice(int number, const std::string& context1, const std::string& context2 = "",
            const std::string& context3 = "");
inline bool blocked(CODE4* code) { return code == nullptr || code->errorCode < 0; }
void registerTable(CODE4* code, DATA4* data);
void unregisterTable(CODE4* code, DATA4* data);

// Record buffer and positioning.
int loadRecord(DATA4* data, long recordNumber);
// The open's first read held the header and the first `records` records (at the start of
// data->cache): they become the read-ahead cache, and the table stands on record 1.
int loadOpeningBlock(DATA4* data, long records);
int writeRecord(DATA4* data);  // writes the buffer when changed
int writeRecordImage(DATA4* data, long recordNumber, const char* image);
void positionEof(DATA4* data);
// Checked after reading the current record: false when it was shown from the map and the
// file was cut short under it since (what was read is zeros). Reported; the record then
// reads as blanks.
bool recordFoundCut(DATA4* data);
inline bool recordReadable(DATA4* data) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return !data->file.mapFaulted() || !recordFoundCut(data);
}
void invalidateCache(DATA4* data);
int flushTable(DATA4* data);  // records, end-of-file byte, header, memo, index
int writeHeader(DATA4* data);
// After a failed write: the count falls back to the whole records on disk.
void rollBackCount(DATA4* data);
// Reads every record from the file in order, in chunks, not through the record buffer, and
// hands visit its number and image; stops at the first answer of visit that is not 0 and
// answers it. A chunk that cannot be read is reported (e4read).
int scanRecordImages(DATA4* data, const std::function<int(long, const char*)>& visit);

// Memo fields.
void resetMemos(DATA4* data);
int loadMemo(FIELD4* field);
int writeMemos(DATA4* data);
uint32_t memoBlockOf(const FIELD4* field, const char* recordImage);
bool parseBlockNumber(const char* bytes, unsigned length, uint32_t& block);

// Tags.
std::string tagKey(const TAG4* tag, const char* recordImage);
bool tagAdmits(const TAG4* tag, const char* recordImage);
int buildTag(TAG4* tag);
int rebuildIndex(DATA4* data);
void indexRecordChanged(DATA4* data, long recordNumber, const char* oldImage, const char* newImage);
void indexRecordAdded(DATA4* data, long recordNumber, const char* image);
int openIndex(DATA4* data);
// Checks and takes the tags of a create, before any file is made.
int defineTags(DATA4* data, const TAG4INFO* tags);
// A new file replaces whatever index file is there; else the file is rewritten in place.
int writeIndex(DATA4* data, bool newFile = false);

// The index file (IndexFile4.cpp): the image of the tags, as written and read back.
enum class IndexFileKind { missing, ours, foxPro, unknown, damaged };
IndexFileKind readIndexFile(const std::string& path, std::vector<unsigned char>& image);
bool writeIndexFile(const std::string& path, const std::vector<unsigned char>& image, bool newFile);

// A memo or index file that a table needs and that cannot be opened: the table's open fails
// as for a table file that cannot be opened. Answers a negative number.
int missingCompanion(DATA4* data, const std::string& name);
int tagSkip(DATA4* data, long count);
int tagTop(DATA4* data);
int tagBottom(DATA4* data);

}  // namespace engine4
