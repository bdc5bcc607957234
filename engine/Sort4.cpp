// The sort work area: items (record number, key, information image) put in, taken out in key
// order; equal keys come out in record-number order. Held in memory: the tables sorted here
// are small.
#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "engine/Engine4.h"

// Collects fixed-width items in one byte vector, with their record numbers in a parallel vector,
// and sorts only a vector of item indexes, so the stored bytes never move. The calls run
// sort4init, optionally sort4assignCmp, sort4put for each item, sort4getInit, then sort4get until
// it answers 1. sort4getInit ends the putting phase; a new sort4init is needed before more items
// can be put.
struct SORT4::Impl {
  CODE4* code = nullptr;
  size_t keyLength = 0;
  size_t infoLength = 0;
  Sort4Compare compare = nullptr;
  std::vector<char> items;  // key then information, item after item
  std::vector<long> records;
  std::vector<size_t> order;
  size_t next = 0;
  bool taking = false;
};

namespace {
int defaultCompare(const void* a, const void* b, size_t length) {
  return std::memcmp(a, b, length);
}
}  // namespace

SORT4::SORT4() = default;
SORT4::~SORT4() { delete impl; }

int sort4init(SORT4* sort, CODE4* settings, int keyLength, int infoLength) {
  if (sort == nullptr || engine4::blocked(settings) || keyLength < 0 || infoLength < 0) return -1;
  // A work area may be initialised again: its earlier items, comparison and phase are all dropped
  // here.
  delete sort->impl;
  sort->impl = new SORT4::Impl;
  sort->impl->code = settings;
  sort->impl->keyLength = static_cast<size_t>(keyLength);
  sort->impl->infoLength = static_cast<size_t>(infoLength);
  sort->impl->compare = defaultCompare;
  return 0;
}

void sort4assignCmp(SORT4* sort, Sort4Compare compare) {
  if (sort != nullptr && sort->impl != nullptr)
    sort->impl->compare = compare != nullptr ? compare : defaultCompare;
}

int sort4put(SORT4* sort, long recordNumber, const void* key, const void* info) {
  if (sort == nullptr || sort->impl == nullptr || sort->impl->taking) return -1;
  SORT4::Impl& s = *sort->impl;
  size_t at = s.items.size();
  try {
    // The zero fill is what a null key or null info leaves in the item.
    s.items.resize(at + s.keyLength + s.infoLength, 0);
    s.records.push_back(recordNumber);
  } catch (const std::bad_alloc&) {
    // If push_back failed, the item's bytes were already added; cutting them off keeps items and
    // records in step.
    s.items.resize(at);
    return engine4::report(s.code, e4memory);
  }
  if (s.keyLength > 0 && key != nullptr) std::memcpy(&s.items[at], key, s.keyLength);
  if (s.infoLength > 0 && info != nullptr)
    std::memcpy(&s.items[at + s.keyLength], info, s.infoLength);
  return 0;
}

int sort4getInit(SORT4* sort) {
  if (sort == nullptr || sort->impl == nullptr) return -1;
  SORT4::Impl& s = *sort->impl;
  try {
    s.order.resize(s.records.size());
  } catch (const std::bad_alloc&) {
    return engine4::report(s.code, e4memory);
  }
  std::iota(s.order.begin(), s.order.end(), size_t{0});
  const size_t itemLength = s.keyLength + s.infoLength;
  // The comparison sees the key bytes only; items equal in both key and record number keep the
  // order they were put in.
  std::stable_sort(s.order.begin(), s.order.end(), [&s, itemLength](size_t a, size_t b) {
    int c = s.compare(&s.items[a * itemLength], &s.items[b * itemLength], s.keyLength);
    if (c != 0) return c < 0;
    return s.records[a] < s.records[b];
  });
  s.next = 0;
  // From here sort4put answers -1, since growing items could move the bytes that sort4get's
  // pointers refer to.
  s.taking = true;
  return 0;
}

int sort4get(SORT4* sort, long* recordNumber, void** key, void** info) {
  if (sort == nullptr || sort->impl == nullptr || !sort->impl->taking) return -1;
  SORT4::Impl& s = *sort->impl;
  if (s.next >= s.order.size()) return 1;
  size_t item = s.order[s.next++];
  // With a 4-byte key and 2 bytes of information, item 3 starts at byte 18 and its information at
  // 22. The pointers stay owned by the work area and end with sort4init or sort4free.
  char* at = s.items.data() + item * (s.keyLength + s.infoLength);
  if (recordNumber != nullptr) *recordNumber = s.records[item];
  if (key != nullptr) *key = at;
  if (info != nullptr) *info = at + s.keyLength;
  return 0;
}

int sort4free(SORT4* sort) {
  if (sort == nullptr) return -1;
  delete sort->impl;
  sort->impl = nullptr;
  return 0;
}
