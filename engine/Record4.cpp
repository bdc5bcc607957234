// The current record: moves in record-number order (or a tag's), reading ahead for scans and
// reading a jump's record in place in the table's memory map, and the changed record written
// before the table moves on.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/Engine4.h"

using namespace engine4;

namespace {

// Sequential scans read this much at once; a jump reads one record.
constexpr size_t readAheadBytes = 256u << 10;

uint64_t recordOffset(const DATA4* data, long recordNumber) {
  return data->headerLength + static_cast<uint64_t>(recordNumber - 1) * data->recordWidth;
}

}  // namespace

namespace engine4 {

void RecordBuffer::reset(size_t width) {
  own.assign(width, ' ');
  image.assign(width, ' ');
  bytes = own.data();
  mapFault = nullptr;
  imageKept = false;
  lost = false;
}

void RecordBuffer::keepImage() {
  if (inMap()) {
    std::memcpy(own.data(), bytes, own.size());
    std::atomic_signal_fence(std::memory_order_seq_cst);
    lost = *mapFault != 0;
    // What the file held is gone: the record reads as blanks, as when a field read finds it.
    if (lost) std::fill(own.begin(), own.end(), ' ');
    bytes = own.data();
  }
  std::memcpy(image.data(), own.data(), own.size());
  imageKept = true;
}

void RecordBuffer::restore() {
  if (imageKept) std::memcpy(own.data(), image.data(), own.size());
  imageKept = false;
}

void RecordBuffer::abandonMap() {
  std::fill(own.begin(), own.end(), ' ');
  bytes = own.data();
  imageKept = false;
  lost = true;
}

bool recordFoundCut(DATA4* data) {
  if (!data->record.inMap()) return false;
  // Reported once: the record reads as blanks from here on, and is not written back.
  data->record.abandonMap();
  report(data->code, e4read, data->fileName);
  return true;
}

void invalidateCache(DATA4* data) {
  data->cacheFirst = 0;
  data->cacheCount = 0;
  data->cacheFromOpen = false;
  data->lastLoaded = -1;
}

void resetMemos(DATA4* data) {
  for (int index : data->memoFields) {
    FIELD4& field = data->fields[static_cast<size_t>(index)];
    field.memoText.clear();
    field.memoLoaded = false;
    field.memoChanged = false;
  }
}

void positionEof(DATA4* data) {
  data->recNo = data->recCount + 1;
  data->atEof = true;
  data->atBof = data->recCount == 0;
  std::fill_n(data->record.refill(), data->record.size(), ' ');
  data->changed = false;
  data->appending = false;
  data->positionTag = nullptr;
  resetMemos(data);
}

// The record beside the last one loaded, or one read ahead with it: a scan's, read in blocks.
// The records the open read with the header are a scan's only for the scan from record 1: a
// jump to another of them reads the file, and sees what another program wrote since the open.
bool scanning(const DATA4* data, long recordNumber) {
  if (recordNumber == data->lastLoaded + 1 || recordNumber == data->lastLoaded - 1) return true;
  if (recordNumber < data->cacheFirst || recordNumber >= data->cacheFirst + data->cacheCount)
    return false;
  return !data->cacheFromOpen || recordNumber == data->lastLoaded;
}

// A jump read the file: the steps from its record read the file as well, as after any jump,
// not the records the open read before it.
void leaveOpeningBlock(DATA4* data) {
  if (!data->cacheFromOpen) return;
  data->cacheFirst = 0;
  data->cacheCount = 0;
  data->cacheFromOpen = false;
}

// A jump shows its record in place in the table's memory map: a system call per jump was
// most of its cost, and the copies of the record most of the rest. False when the record is
// to be read instead, also when the file was found cut short under the map (the read then
// answers that).
bool showInPlace(DATA4* data, long recordNumber) {
  if (data->recordExposed || scanning(data, recordNumber)) return false;
  const size_t width = data->recordWidth;
  const char* image = data->file.mapped(recordOffset(data, recordNumber), width);
  if (image == nullptr) return false;
  // A file is cut short from its end: a record gone under the map, or its last page, faults
  // here, at the jump, and is answered by it. The byte read lies in the record's last page
  // (pages are whole multiples of 4096), its first byte unless the record spans two pages, so
  // that it is most often in the memory line the fields read next.
  const uintptr_t last = reinterpret_cast<uintptr_t>(image) + width - 1;
  const uintptr_t probe = std::max(reinterpret_cast<uintptr_t>(image), last & ~uintptr_t{4095});
  static_cast<void>(*reinterpret_cast<const volatile char*>(probe));
  if (data->file.mapFaulted()) return false;
  data->record.showMapped(image, data->file.mapFaultFlag());
  leaveOpeningBlock(data);
  return true;
}

void takeRecord(DATA4* data, long recordNumber) {
  data->recNo = recordNumber;
  data->atEof = false;
  data->atBof = false;
  data->changed = false;
  data->appending = false;
  data->lastLoaded = recordNumber;
  data->positionTag = nullptr;
  // An address given out may be written through before the engine hears of it: the file's
  // image is kept apart from the start.
  if (data->recordExposed) data->record.data();
  if (!data->memoFields.empty()) resetMemos(data);
}

// A jump copied from the map (for a buffer whose address is out): 1 copied, 0 to be read,
// -1 the file was cut short under the map.
int copyJump(DATA4* data, long recordNumber) {
  if (scanning(data, recordNumber)) return 0;
  const size_t width = data->recordWidth;
  const char* image = data->file.mapped(recordOffset(data, recordNumber), width);
  if (image == nullptr) return 0;
  std::memcpy(data->record.refill(), image, width);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return data->file.mapFaulted() ? -1 : 1;
}

int readRecord(DATA4* data, long recordNumber) {
  const size_t width = data->recordWidth;
  const int copied = copyJump(data, recordNumber);
  if (copied != 0) {
    if (copied < 0) {
      positionEof(data);
      return report(data->code, e4read, data->fileName);
    }
    leaveOpeningBlock(data);
    takeRecord(data, recordNumber);
    return 0;
  }
  // A jump that the map could not serve reads the file all the same.
  if (data->cacheFromOpen && !scanning(data, recordNumber)) leaveOpeningBlock(data);
  if (recordNumber < data->cacheFirst || recordNumber >= data->cacheFirst + data->cacheCount) {
    // A scan (the record beside the last one) reads a block in its direction; a jump reads
    // the one record.
    const long capacity = static_cast<long>(std::max<size_t>(1, readAheadBytes / width));
    long first = recordNumber;
    long wanted = 1;
    if (recordNumber == data->lastLoaded + 1) {
      wanted = std::min(capacity, data->recCount - recordNumber + 1);
    } else if (recordNumber == data->lastLoaded - 1) {
      first = std::max(1L, recordNumber - capacity + 1);
      wanted = recordNumber - first + 1;
    }
    const size_t bytes = static_cast<size_t>(wanted) * width;
    if (data->cache.size() < bytes) data->cache.resize(bytes);
    if (!data->file.read(recordOffset(data, first), data->cache.data(), bytes)) {
      invalidateCache(data);
      positionEof(data);
      return report(data->code, e4read, data->fileName);
    }
    data->cacheFirst = first;
    data->cacheCount = wanted;
    data->cacheFromOpen = false;
  }
  const char* image =
      data->cache.data() + static_cast<size_t>(recordNumber - data->cacheFirst) * width;
  std::memcpy(data->record.refill(), image, width);
  takeRecord(data, recordNumber);
  return 0;
}

int loadRecord(DATA4* data, long recordNumber) {
  if (!showInPlace(data, recordNumber)) return readRecord(data, recordNumber);
  takeRecord(data, recordNumber);
  return 0;
}

int loadOpeningBlock(DATA4* data, long records) {
  if (records <= 0) {
    invalidateCache(data);
    return loadRecord(data, 1);
  }
  data->cacheFirst = 1;
  data->cacheCount = records;
  data->cacheFromOpen = true;
  std::memcpy(data->record.refill(), data->cache.data(), data->recordWidth);
  takeRecord(data, 1);
  return 0;
}

int writeRecordImage(DATA4* data, long recordNumber, const char* image) {
  // The system's reason goes with the report: a full disk must say so, also when the
  // buffer goes out with an append rather than at the close.
  if (!data->file.write(recordOffset(data, recordNumber), image, data->recordWidth))
    return reportFile(data->code, e4write, data->fileName, data->file.lastError());
  if (recordNumber >= data->cacheFirst && recordNumber < data->cacheFirst + data->cacheCount)
    std::memcpy(data->cache.data() +
                    static_cast<size_t>(recordNumber - data->cacheFirst) * data->recordWidth,
                image, data->recordWidth);
  data->headerDirty = true;
  return 0;
}

int writeRecord(DATA4* data) {
  if (!data->changed) return 0;
  data->changed = false;
  if (data->appending) {
    // A move during an append drops the record that was being built.
    data->appending = false;
    return 0;
  }
  if (data->recNo < 1 || data->recNo > data->recCount) return 0;
  if (data->record.copyLost()) {
    // Not what the file held: the file was cut short under the map while it was read.
    data->record.abandonMap();
    resetMemos(data);
    return report(data->code, e4read, data->fileName);
  }
  // The record goes out at once, not with a later buffer: a failure is answered by the
  // move that wrote it, and the buffer then shows what the file still holds.
  // A table that cannot be written is refused before its memos, which could be rewritten
  // in place, are touched.
  int rc = data->file.isReadOnly() ? report(data->code, e4write, data->fileName) : writeMemos(data);
  if (rc == 0) rc = writeRecordImage(data, data->recNo, data->record.data());
  if (rc == 0 && !data->file.flush())
    rc = reportFile(data->code, e4write, data->fileName, data->file.lastError());
  if (rc < 0) {
    data->record.restore();
    resetMemos(data);
    invalidateCache(data);
    return rc;
  }
  indexRecordChanged(data, data->recNo, data->record.fileImage(), data->record.data());
  data->record.written();
  return 0;
}

}  // namespace engine4

int d4top(DATA4* data) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  if (data->selected != nullptr) return tagTop(data);
  if (data->recCount == 0) {
    positionEof(data);
    return r4eof;
  }
  return loadRecord(data, 1);
}

int d4bottom(DATA4* data) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  if (data->selected != nullptr) return tagBottom(data);
  if (data->recCount == 0) {
    positionEof(data);
    return r4eof;
  }
  return loadRecord(data, data->recCount);
}

// A move by record number, for a jump and a skip alike: past the last record (or in an empty
// table) is the end of file, before the first is the first record flagged as the beginning.
static inline int moveTo(DATA4* data, long target) {
  if (target > data->recCount || data->recCount == 0) {
    positionEof(data);
    return r4eof;
  }
  if (target < 1) {
    const int rc = loadRecord(data, 1);
    if (rc < 0) return rc;
    data->atBof = true;
    return r4bof;
  }
  return loadRecord(data, target);
}

int d4skip(DATA4* data, long count) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  if (data->selected != nullptr) return tagSkip(data, count);
  if (data->recCount != 0 && data->atEof && count >= 0) return r4eof;
  return moveTo(data, data->recNo + count);
}

int d4go(DATA4* data, long recordNumber) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = data->changed ? writeRecord(data) : 0;
  if (rc < 0) return rc;
  return moveTo(data, recordNumber);
}

int d4eof(DATA4* data) {
  if (data == nullptr) return -1;
  return data->atEof ? 1 : 0;
}

int d4bof(DATA4* data) {
  if (data == nullptr) return -1;
  return data->atBof ? 1 : 0;
}

long d4recCount(DATA4* data) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  return data->recCount;
}

long d4recNo(DATA4* data) {
  if (data == nullptr) return -1;
  return data->recNo;
}

void d4changed(DATA4* data, int flag) {
  if (data != nullptr) data->changed = flag != 0;
}
