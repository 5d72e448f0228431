/*
 * Checks quick_sort and quick_sort_long on elements of 2, 12, 16 and 28 bytes: sorted, reversed,
 * constant and random keys, every prefix of a short list, and 40,000 shorts. Each record check
 * compares the keys with std::sort's order, then uses the record's place and fill bytes to show
 * that whole records moved together.
 */
#include "shell/quick_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Records of a given size whose key is the first 32-bit word and whose second word records the
// original place, so that the sort can be checked to move whole records.
template <int Size>
struct record {
  int32_t key;
  int32_t place;
  // Size must exceed 8 so this array is not empty; its bytes repeat the low byte of the record's
  // place.
  uint8_t rest[Size - 8];
};

template <int Size>
bool key_after(const void* a, const void* b) {
  return static_cast<const record<Size>*>(a)->key > static_cast<const record<Size>*>(b)->key;
}

template <int Size>
void check_sorts(const std::vector<int32_t>& keys) {
  std::vector<record<Size>> records(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    records[i].key = keys[i];
    records[i].place = int32_t(i);
    // A record torn apart by a partial swap would show a last fill byte that does not match its
    // place.
    std::memset(records[i].rest, int(i & 0xFF), sizeof records[i].rest);
  }
  quick_sort_long(records.data(), int32_t(records.size()), Size, key_after<Size>);
  std::vector<int32_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(records[i].key, sorted[i]) << "size " << Size << " at " << i;
    const auto& r = records[i];
    // place leads back to the key this record started with, so keys did not travel without their
    // records.
    ASSERT_EQ(r.key, keys[size_t(r.place)]);
    ASSERT_EQ(r.rest[sizeof r.rest - 1], uint8_t(r.place & 0xFF));
  }
}

std::vector<int32_t> random_keys(size_t count, int32_t range) {
  // The fixed seed gives the same keys on every run; a range of 50 over 1000 keys forces many
  // duplicates.
  std::minstd_rand generator(12345);
  std::vector<int32_t> keys(count);
  for (auto& k : keys) k = int32_t(generator() % uint32_t(range));
  return keys;
}

TEST(QuickSort, SortedReversedEqualAndRandomInputsOf1000) {
  std::vector<int32_t> ascending(1000);
  std::iota(ascending.begin(), ascending.end(), 0);
  std::vector<int32_t> descending(ascending.rbegin(), ascending.rend());
  const std::vector<int32_t> inputs[] = {ascending, descending, std::vector<int32_t>(1000, 7), random_keys(1000, 50),
                                         random_keys(1000, 65536)};
  for (const auto& keys : inputs) {
    check_sorts<12>(keys);
    check_sorts<16>(keys);
    check_sorts<28>(keys);
  }
}

TEST(QuickSort, SmallCountsUseTheInsertionPassAndKeepEqualOrder) {
  std::vector<int32_t> keys = {5, 3, 5, 1, 3, 9, 0, 5, 2, 3};
  // Prefixes of 0 to 10 keys cover the empty input, a single record and every small count.
  for (size_t n = 0; n <= keys.size(); ++n) check_sorts<12>(std::vector<int32_t>(keys.begin(), keys.begin() + long(n)));

  std::vector<record<12>> records(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) records[i] = {keys[i], int32_t(i), {}};
  // Equal keys must keep their first order: the three 5s at places 0, 2 and 7 must come out with
  // rising places.
  quick_sort(records.data(), int16_t(records.size()), 12, key_after<12>);
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].key == records[i - 1].key) {
      EXPECT_LT(records[i - 1].place, records[i].place);
    }
  }

  record<12> one{4, 0, {}};
  quick_sort(&one, 1, 12, key_after<12>);
  // Counts of 1 and 0 must leave the record as it was.
  quick_sort(&one, 0, 12, key_after<12>);
  EXPECT_EQ(one.key, 4);
}

TEST(QuickSort, TwoByteElementsAndLongCounts) {
  // 40,000 elements are more than an int16_t count holds, so only the long version can take them.
  std::vector<int16_t> shorts(40000);
  std::minstd_rand generator(99);
  for (auto& s : shorts) s = int16_t(generator());
  quick_sort_long(shorts.data(), int32_t(shorts.size()), 2, [](const void* a, const void* b) {
    return *static_cast<const int16_t*>(a) > *static_cast<const int16_t*>(b);
  });
  EXPECT_TRUE(std::is_sorted(shorts.begin(), shorts.end()));
}

}  // namespace
