// The sort work area: key order, record-number order among equal keys, a caller's compare,
// and the information image handed back with each item.
#include <cstring>

#include "tests/engine/EngineFixture.h"

namespace {

struct Item {
  long record;
  std::string key;
  std::string info;
};

// Puts the items in the order given and reads them all back. sort4put gets bare pointers, so each
// key must hold at least keyLength bytes and each info at least the 4 bytes fixed at sort4init. A
// null compare leaves the sort on its own key order.
std::vector<Item> sortAll(const std::vector<Item>& items, Sort4Compare compare, size_t keyLength) {
  CODE4 code;
  SORT4 sort;
  EXPECT_EQ(sort4init(&sort, &code, static_cast<int>(keyLength), 4), 0);
  if (compare != nullptr) sort4assignCmp(&sort, compare);
  for (const Item& item : items)
    EXPECT_EQ(sort4put(&sort, item.record, item.key.data(), item.info.data()), 0);
  EXPECT_EQ(sort4getInit(&sort), 0);
  std::vector<Item> out;
  long record = 0;
  void* key = nullptr;
  void* info = nullptr;
  // Key and info come back as pointers with no length, so both are copied out by their fixed sizes
  // before the next get.
  while (sort4get(&sort, &record, &key, &info) == 0)
    out.push_back(Item{record, std::string(static_cast<char*>(key), keyLength),
                       std::string(static_cast<char*>(info), 4)});
  // The loop stops on any non-zero answer. This further get must answer exactly 1, which tells the
  // end of the items from a failure.
  EXPECT_EQ(sort4get(&sort, &record, &key, &info), 1);
  EXPECT_EQ(sort4free(&sort), 0);
  return out;
}

std::vector<long> records(const std::vector<Item>& items) {
  std::vector<long> numbers;
  for (const Item& item : items) numbers.push_back(item.record);
  return numbers;
}

TEST(Sort4, KeysInByteOrderEqualKeysInRecordOrder) {
  // Put out of record order, so that only the record numbers can give the order of the ties.
  std::vector<Item> items = {{5, "BB", "i5.."},   {2, "AA", "i2.."}, {9, "BB", "i9.."},
                             {1, "CC", "i1.."},   {3, "BB", "i3.."}, {7, "AA", "i7.."},
                             {4, "\xE9X", "i4.."}};
  std::vector<Item> out = sortAll(items, nullptr, 2);
  EXPECT_EQ(records(out), (std::vector<long>{2, 7, 3, 5, 9, 1, 4}));
  EXPECT_EQ(out[0].info, "i2..");
  EXPECT_EQ(out[6].key, "\xE9X");  // bytes above 127 sort after ASCII
}

// Turns the sign of the byte order round but leaves 0 as 0, so equal keys are still ties.
int reverseCompare(const void* a, const void* b, size_t length) {
  return -std::memcmp(a, b, length);
}

int caseBlindCompare(const void* a, const void* b, size_t length) {
  return strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), length);
}

TEST(Sort4, CallersCompareDecidesTheOrderAndTiesStayStable) {
  std::vector<Item> items = {
      {1, "ab", "...."}, {2, "CD", "...."}, {3, "AB", "...."}, {4, "cd", "...."}};
  // Bytes order these as AB, CD, ab, cd, so reversed they are cd, ab, CD, AB: records 4, 1, 2, 3.
  // Case-blind, ab ties with AB and CD with cd, and record order settles both ties.
  EXPECT_EQ(records(sortAll(items, reverseCompare, 2)), (std::vector<long>{4, 1, 2, 3}));
  EXPECT_EQ(records(sortAll(items, caseBlindCompare, 2)), (std::vector<long>{1, 3, 2, 4}));
}

TEST(Sort4, EmptySortAndManyItems) {
  EXPECT_TRUE(sortAll({}, nullptr, 3).empty());
  std::vector<Item> many;
  // r % 3 deals the keys out in turn: record 1 gets B, 2 gets C, 3 gets A. Each key thus has over
  // 6,600 ties spread through the whole input.
  for (long r = 1; r <= 20000; ++r)
    many.push_back(Item{r, std::string(1, static_cast<char>('A' + r % 3)), "...."});
  std::vector<Item> out = sortAll(many, nullptr, 1);
  ASSERT_EQ(out.size(), 20000u);
  for (size_t i = 1; i < out.size(); ++i) {
    ASSERT_LE(out[i - 1].key, out[i].key);
    if (out[i - 1].key == out[i].key) {
      ASSERT_LT(out[i - 1].record, out[i].record);
    }
  }
}

TEST(Sort4, StoppedWhileTheEngineHoldsAnError) {
  CODE4 code;
  // The error stands before the sort is set up, so sort4init itself must answer with a negative
  // code.
  code.errorCode = -70;
  SORT4 sort;
  EXPECT_LT(sort4init(&sort, &code, 2, 2), 0);
}

}  // namespace
