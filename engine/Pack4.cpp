// Deletion marks and the operations that remove records: pack (marked records), zap (a run
// of records) and the memo file's compression; the survivors move down in place.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <unistd.h>

#include <new>

#include "engine/Engine4.h"

using namespace engine4;

namespace {

// Moves the records that keep() accepts to the front of the file, in their order, and cuts
// the file after them. The records go out before the header's smaller count.
int compact(DATA4* data, const std::function<bool(long, const char*)>& keep) {
  int rc = writeRecord(data);
  if (rc < 0) return rc;
  const size_t width = data->recordWidth;
  long kept = 0;
  // A record is only ever written over one that was read before it, so the chunks still to
  // be read hold records that no write has reached.
  rc = scanRecordImages(data, [&](long recordNumber, const char* image) {
    if (!keep(recordNumber, image)) return 0;
    ++kept;
    if (kept == recordNumber ||
        data->file.write(data->headerLength + static_cast<uint64_t>(kept - 1) * width, image,
                         width))
      return 0;
    const int reason = data->file.lastError();
    invalidateCache(data);
    return reportFile(data->code, e4write, data->fileName, reason);
  });
  if (rc != 0) return rc;
  invalidateCache(data);
  if (!data->file.flush())
    return reportFile(data->code, e4write, data->fileName, data->file.lastError());
  bool shrunk = kept != data->recCount;
  data->recCount = kept;
  if (shrunk) {
    data->headerDirty = true;
    const unsigned char eof = 0x1A;
    if (writeHeader(data) < 0 || !data->file.flush() ||
        !data->file.write(data->headerLength + static_cast<uint64_t>(kept) * width, &eof, 1) ||
        !data->file.truncate(data->headerLength + static_cast<uint64_t>(kept) * width + 1))
      return reportFile(data->code, e4write, data->fileName, data->file.lastError());
  }
  if (!data->tags.empty()) {
    rc = rebuildIndex(data);
    if (rc < 0) return rc;
  }
  positionEof(data);
  if (data->recCount > 0) return loadRecord(data, 1);
  return 0;
}

}  // namespace

void d4delete(DATA4* data) {
  if (data == nullptr || data->record[0] == '*') return;
  data->record[0] = '*';
  data->changed = true;
}

void d4recall(DATA4* data) {
  if (data == nullptr || data->record[0] == ' ') return;
  data->record[0] = ' ';
  data->changed = true;
}

int d4deleted(DATA4* data) {
  if (data == nullptr) return 0;
  const bool deleted = data->record.view()[0] == '*';
  if (!recordReadable(data)) return d4deleted(data);
  return deleted ? 1 : 0;
}

// Copies the live memos into a fresh memo file, which then takes the old one's name. A
// directory that takes no new file leaves the memo file as it was when that is allowed.
static int compressMemos(DATA4* data, bool mayStay);

// The memos of removed records go with them, and so do blocks that rewrites left behind.
static int removeRecords(DATA4* data, const std::function<bool(long, const char*)>& keep) {
  int rc = compact(data, keep);
  if (rc < 0 || !data->memo) return rc;
  return compressMemos(data, true);
}

static int packTable(DATA4* data) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  return removeRecords(data, [](long, const char* image) { return image[0] != '*'; });
}

static int zapRecords(DATA4* data, long first, long count) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  if (first < 1) first = 1;
  long last = count > 0 && first <= data->recCount
                  ? first + std::min(count, data->recCount - first + 1) - 1
                  : first - 1;
  return removeRecords(
      data, [first, last](long number, const char*) { return number < first || number > last; });
}

static int compressMemos(DATA4* data, bool mayStay) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = flushTable(data);
  if (rc < 0 || !data->memo) return rc;
  std::string path = data->memo->path;
  // A memo file whose header cannot be trusted is kept whole for whoever can mend it.
  if (data->memo->damaged)
    return mayStay ? 0 : report(data->code, e4info, path, "Memo File Damaged");
  std::string temporary = path + ".tmp";
  auto fresh = std::make_unique<Memo4>();
  if (!fresh->create(temporary, true)) {
    const int why = fresh->file.lastError();
    if (mayStay && (why == EACCES || why == EROFS || why == EPERM)) return 0;
    return reportFile(data->code, e4create, temporary, why);
  }
  const size_t width = data->recordWidth;
  std::vector<char> image(width);
  std::string text;
  for (long number = 1; number <= data->recCount; ++number) {
    uint64_t offset = data->headerLength + static_cast<uint64_t>(number - 1) * width;
    if (!data->file.read(offset, image.data(), width)) {
      fresh->close();
      ::unlink(temporary.c_str());
      return report(data->code, e4read, data->fileName);
    }
    for (int index : data->memoFields) {
      FIELD4& field = data->fields[static_cast<size_t>(index)];
      uint32_t block = memoBlockOf(&field, image.data());
      uint32_t newBlock = 0;
      // A reference the old file cannot answer read as an empty memo; so it is carried.
      if (block != 0 && !data->memo->read(block, text)) text.clear();
      if (block != 0 && !fresh->write(0, text, newBlock)) {
        const int reason = fresh->file.lastError();
        fresh->close();
        ::unlink(temporary.c_str());
        return reportFile(data->code, e4write, temporary, reason);
      }
      char* at = image.data() + field.offset;
      if (field.len == 4) {
        putLe32(reinterpret_cast<unsigned char*>(at), newBlock);
      } else {
        std::memset(at, ' ', field.len);
        if (newBlock != 0) {
          char digits[16];
          int n = std::snprintf(digits, sizeof digits, "%u", newBlock);
          std::memcpy(at + field.len - static_cast<unsigned>(n), digits, static_cast<size_t>(n));
        }
      }
    }
    if ((rc = writeRecordImage(data, number, image.data())) < 0) {
      fresh->close();
      return rc;
    }
  }
  if (!fresh->close()) return reportFile(data->code, e4write, temporary, fresh->file.lastError());
  if (!data->file.flush())
    return reportFile(data->code, e4write, temporary, data->file.lastError());
  data->memo->close();
  if (std::rename(temporary.c_str(), path.c_str()) != 0 || !data->memo->open(path))
    return report(data->code, e4write, path);
  invalidateCache(data);
  long current = data->recNo;
  if (current >= 1 && current <= data->recCount) return loadRecord(data, current);
  positionEof(data);
  return 0;
}

int d4pack(DATA4* data) {
  try {
    return packTable(data);
  } catch (const std::bad_alloc&) {
    return report(data->code, e4memory, data->fileName);
  }
}

int d4zap(DATA4* data, long first, long count) {
  try {
    return zapRecords(data, first, count);
  } catch (const std::bad_alloc&) {
    return report(data->code, e4memory, data->fileName);
  }
}

int d4memoCompress(DATA4* data) {
  try {
    return compressMemos(data, false);
  } catch (const std::bad_alloc&) {
    return report(data->code, e4memory, data->fileName);
  }
}
