// Appending records: the buffer keeps what it holds, memo entries are carried or dropped as
// the caller asks, and the new record goes out through the table's large write buffer.
#include <algorithm>

#include <new>

#include "engine/Engine4.h"

using namespace engine4;

namespace {

// A copied record must not share its memo blocks with the record it came from: the memo
// text is kept (and written anew) or dropped, and the block reference starts blank.
void prepareMemos(DATA4* data, bool keepMemos) {
  for (int index : data->memoFields) {
    FIELD4& field = data->fields[static_cast<size_t>(index)];
    if (keepMemos) {
      loadMemo(&field);
      field.memoChanged = !field.memoText.empty();
    } else {
      field.memoText.clear();
      field.memoLoaded = true;
      field.memoChanged = false;
    }
    std::fill_n(data->record.begin() + field.offset, field.len, ' ');
  }
}

}  // namespace

int d4appendStart(DATA4* data, int useMemoEntries) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  int rc = data->changed ? writeRecord(data) : 0;
  if (rc < 0) return rc;
  if (!data->memoFields.empty()) prepareMemos(data, useMemoEntries != 0);
  data->record[0] = ' ';
  data->appending = true;
  return 0;
}

static int appendRecord(DATA4* data) {
  if (data == nullptr) return -1;
  if (blocked(data->code)) return data->code->errorCode;
  if (data->file.isReadOnly()) {
    // The record stays the one the table stands on, as the file holds it.
    data->record.restore();
    data->appending = false;
    data->changed = false;
    resetMemos(data);
    return report(data->code, e4write, data->fileName);
  }
  // The memo and tag steps are skipped where there is nothing for them: an import appends a
  // million records to tables that have neither, and the calls were a tenth of its time.
  const bool withMemos = !data->memoFields.empty();
  if (withMemos && !data->appending) prepareMemos(data, true);
  int rc = withMemos ? writeMemos(data) : 0;
  if (rc < 0) return rc;
  long number = data->recCount + 1;
  data->recCount = number;
  rc = writeRecordImage(data, number, data->record.data());
  if (rc < 0) {
    // Nothing of the failed write may be counted; the header keeps to what is on disk.
    rollBackCount(data);
    return rc;
  }
  if (!data->tags.empty()) indexRecordAdded(data, number, data->record.data());
  data->recNo = number;
  data->atEof = false;
  data->atBof = false;
  data->record.written();
  data->changed = false;
  data->appending = false;
  data->lastLoaded = number;
  return 0;
}

int d4appendBlank(DATA4* data) {
  int rc = d4appendStart(data, 0);
  if (rc != 0) return rc;
  d4blank(data);
  return d4append(data);
}

void d4blank(DATA4* data) {
  if (data == nullptr) return;
  std::fill(data->record.begin(), data->record.end(), ' ');
  for (int index : data->memoFields) {
    FIELD4& field = data->fields[static_cast<size_t>(index)];
    field.memoChanged = field.memoChanged || !field.memoLoaded || !field.memoText.empty();
    field.memoText.clear();
    field.memoLoaded = true;
  }
  data->changed = true;
}

int d4append(DATA4* data) {
  try {
    return appendRecord(data);
  } catch (const std::bad_alloc&) {
    return report(data->code, e4memory, data->fileName);
  }
}
