// In-place sort of fixed-size elements by the caller's comparison: a non-recursive quicksort
// with a median-of-three pivot that leaves partitions of 10 or fewer elements to one final
// insertion pass. Equal elements within one small partition keep their order; the
// partitioning itself does not keep the order of equal elements.
#pragma once

#include <cstdint>

// True when element a belongs after element b (for an ascending sort: a > b); false for equal.
using sort_after_proc = bool (*)(const void* a, const void* b);

// Counts below 2 return at once.
void quick_sort(void* base, int16_t count, int16_t element_size, sort_after_proc after);
void quick_sort_long(void* base, int32_t count, int16_t element_size, sort_after_proc after);
