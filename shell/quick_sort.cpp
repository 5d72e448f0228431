#include "shell/quick_sort.h"

#include <algorithm>

namespace {

// Partitions of this many elements or fewer are left to the insertion pass.
constexpr int32_t kSmallPartition = 10;

// Element access by index over the caller's bytes.
struct sort_array {
  uint8_t* base;
  int32_t size;
  sort_after_proc after_proc;

  uint8_t* at(int32_t i) const { return base + int64_t(i) * size; }
  bool after(int32_t a, int32_t b) const { return after_proc(at(a), at(b)); }
  void swap(int32_t a, int32_t b) const { std::swap_ranges(at(a), at(a) + size, at(b)); }
};

// Puts the elements at lo, lo + 1 and hi in order among themselves.
void order_three(const sort_array& a, int32_t lo, int32_t hi) {
  const int32_t l = lo, m = lo + 1, h = hi;
  if (!a.after(l, m)) {
    if (a.after(m, h)) {
      if (!a.after(l, h)) {
        a.swap(m, h);
      } else {
        a.swap(l, h);
        a.swap(h, m);
      }
    }
  } else if (!a.after(h, m)) {
    a.swap(h, l);
  } else if (!a.after(l, h)) {
    a.swap(l, m);
  } else {
    a.swap(h, l);
    a.swap(l, m);
  }
}

struct partition {
  int32_t lo;
  int32_t hi;
};

// Partitions every range of more than kSmallPartition elements, the smaller side first; the
// larger side waits on a stack that never holds more than log2(count) ranges.
void partition_all(const sort_array& a, int32_t count) {
  partition stack[32];
  int depth = 0;
  int32_t lo = 0, hi = count - 1;
  for (;;) {
    a.swap(lo + 1, lo + (hi - lo) / 2);
    order_three(a, lo, hi);
    // The pivot rests at lo + 1; the elements at lo and hi stop both scans.
    const int32_t pivot = lo + 1;
    int32_t i = lo + 2, j = hi;
    for (;;) {
      while (a.after(pivot, i)) ++i;
      ++i;  // one past the first element that does not belong before the pivot
      do --j;
      while (a.after(j, pivot));
      if (j < i) break;
      a.swap(i - 1, j);
    }
    a.swap(pivot, j);
    const partition left{lo, j - 1}, right{i - 1, hi};
    const int32_t l = j - lo, r = hi - i + 2;
    const bool right_waits = r >= l;
    const partition larger = right_waits ? right : left, smaller = right_waits ? left : right;
    const int32_t larger_count = right_waits ? r : l, smaller_count = right_waits ? l : r;
    if (larger_count <= kSmallPartition) {
      if (depth == 0) return;
      --depth;
      lo = stack[depth].lo;
      hi = stack[depth].hi;
    } else if (smaller_count > kSmallPartition) {
      stack[depth++] = larger;
      lo = smaller.lo;
      hi = smaller.hi;
    } else {
      lo = larger.lo;
      hi = larger.hi;
    }
  }
}

// From the second-to-last element down to the first, each element moves up past the elements
// it belongs after, the ones between moving down by one place in one block move.
void insertion_pass(const sort_array& a, int32_t count) {
  for (int32_t j = count - 2; j >= 0; --j) {
    int32_t i = j + 1;
    while (i < count && a.after(j, i)) ++i;
    if (i != j + 1) std::rotate(a.at(j), a.at(j + 1), a.at(i));
  }
}

}  // namespace

void quick_sort_long(void* base, int32_t count, int16_t element_size, sort_after_proc after) {
  if (count < 2 || element_size < 1) return;
  const sort_array a{static_cast<uint8_t*>(base), element_size, after};
  if (count > kSmallPartition) partition_all(a, count);
  insertion_pass(a, count);
}

void quick_sort(void* base, int16_t count, int16_t element_size, sort_after_proc after) {
  quick_sort_long(base, count, element_size, after);
}
