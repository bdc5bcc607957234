// The current record: moves in record-number order (or a tag's), reading ahead for scans and
// a copy from the table's memory map for a jump, and the changed record written before the
// table moves on.
#include <algorithm>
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

void invalidateCache(DATA4* data) {
  data->cacheFirst = 0;
  data->cacheCount = 0;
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
  std::fill(data->record.begin(), data->record.end(), ' ');
  data->original = data->record;
  data->changed = false;
  data->appending = false;
  data->positionTag = nullptr;
  resetMemos(data);
}

// A jump copies its record from the table's memory map: a system call per jump was most
// of its cost. Answers 1 when the record was copied, 0 when it is to be read, -1 on error.
int loadJump(DATA4* data, long recordNumber) {
  const bool inCache =
      recordNumber >= data->cacheFirst && recordNumber < data->cacheFirst + data->cacheCount;
  const bool scanning =
      recordNumber == data->lastLoaded + 1 || recordNumber == data->lastLoaded - 1;
  if (inCache || scanning) return 0;
  return data->file.readMapped(recordOffset(data, recordNumber), data->record.data(),
                               data->recordWidth);
}

void takeRecord(DATA4* data, long recordNumber) {
  data->original = data->record;
  data->recNo = recordNumber;
  data->atEof = false;
  data->atBof = false;
  data->changed = false;
  data->appending = false;
  data->lastLoaded = recordNumber;
  data->positionTag = nullptr;
  resetMemos(data);
}

int loadRecord(DATA4* data, long recordNumber) {
  const size_t width = data->recordWidth;
  const int jumped = loadJump(data, recordNumber);
  if (jumped < 0) {
    positionEof(data);
    return report(data->code, e4read, data->fileName);
  }
  if (jumped > 0) {
    takeRecord(data, recordNumber);
    return 0;
  }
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
  }
  const char* image =
      data->cache.data() + static_cast<size_t>(recordNumber - data->cacheFirst) * width;
  std::memcpy(data->record.data(), image, width);
  takeRecord(data, recordNumber);
  return 0;
}

int writeRecordImage(DATA4* data, long recordNumber, const char* image) {
  if (!data->file.write(recordOffset(data, recordNumber), image, data->recordWidth))
    return report(data->code, e4write, data->fileName);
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
  // The record goes out at once, not with a later buffer: a failure is answered by the
  // move that wrote it, and the buffer then shows what the file still holds.
  // A table that cannot be written is refused before its memos, which could be rewritten
  // in place, are touched.
  int rc = data->file.isReadOnly() ? report(data->code, e4write, data->fileName) : writeMemos(data);
  if (rc == 0) rc = writeRecordImage(data, data->recNo, data->record.data());
  if (rc == 0 && !data->file.flush()) rc = report(data->code, e4write, data->fileName);
  if (rc < 0) {
    data->record = data->original;
    resetMemos(data);
    invalidateCache(data);
    return rc;
  }
  indexRecordChanged(data, data->recNo, data->original.data(), data->record.data());
  data->original = data->record;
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

int d4skip(DATA4* data, long count) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  if (data->selected != nullptr) return tagSkip(data, count);
  if (data->recCount == 0) {
    positionEof(data);
    return r4eof;
  }
  if (data->atEof && count >= 0) return r4eof;
  long target = data->recNo + count;
  if (target > data->recCount) {
    positionEof(data);
    return r4eof;
  }
  if (target < 1) {
    rc = loadRecord(data, 1);
    if (rc < 0) return rc;
    data->atBof = true;
    return r4bof;
  }
  return loadRecord(data, target);
}

int d4go(DATA4* data, long recordNumber) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  if (recordNumber > data->recCount || data->recCount == 0) {
    positionEof(data);
    return r4eof;
  }
  if (recordNumber < 1) {
    rc = loadRecord(data, 1);
    if (rc < 0) return rc;
    data->atBof = true;
    return r4bof;
  }
  return loadRecord(data, recordNumber);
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
