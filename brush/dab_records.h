// The records of a dab table: dab_set_record, one per (angle, size) step, holding the masks of
// every sub-pixel phase; and dab_record, one run-length coded coverage mask.
//
// A dab_record's bytes are also stored inside packed brushes, so its layout is fixed: a 26-byte
// header, a row table of (height + 1) six-byte entries, then the runs. Fields are in the
// machine's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolbox/types.h"

#pragma pack(push, 2)
struct dab_record {
  int16_t height;
  int16_t width;
  int16_t origin_row;  // the dab's centre, counted from the mask's top left
  int16_t origin_column;
  uint32_t coverage_bytes;  // in all runs
  Fixed size;               // the radius the mask was made for
  Fixed x_phase;            // sub-pixel offset of the centre
  Fixed y_phase;
  int16_t profile;
};

// One row: the offset from the record's start of its first run and its number of runs. A row
// with no runs holds the offset where the next row's runs begin; the entry after the last row
// holds the record's total size and 0 runs.
struct dab_row_entry {
  uint32_t run_offset;
  int16_t run_count;
};

// One run of non-zero coverage: its size in bytes (6 + length, rounded up to even), first
// column and length, then the coverage bytes (1..255) and a pad byte when the length is odd.
struct dab_run {
  int16_t size;
  int16_t start_column;
  int16_t length;
};
#pragma pack(pop)

static_assert(sizeof(dab_record) == 26 && offsetof(dab_record, coverage_bytes) == 8 &&
              offsetof(dab_record, profile) == 24);
static_assert(sizeof(dab_row_entry) == 6 && sizeof(dab_run) == 6);

inline dab_row_entry* dab_rows(dab_record* dab) {
  return reinterpret_cast<dab_row_entry*>(reinterpret_cast<uint8_t*>(dab) + sizeof(dab_record));
}
inline const dab_row_entry* dab_rows(const dab_record* dab) {
  return reinterpret_cast<const dab_row_entry*>(reinterpret_cast<const uint8_t*>(dab) +
                                                sizeof(dab_record));
}
inline const dab_run* dab_run_at(const dab_record* dab, uint32_t offset) {
  return reinterpret_cast<const dab_run*>(reinterpret_cast<const uint8_t*>(dab) + offset);
}
inline const uint8_t* dab_run_coverage(const dab_run* run) {
  return reinterpret_cast<const uint8_t*>(run) + sizeof(dab_run);
}

constexpr int max_dab_phases = 8;

struct dab_set_record {
  Fixed size;
  Fixed transform[4];  // forward transform of the set's angle, only with several angle steps
  uint16_t profile;
  uint16_t phase_count;  // n: 1, 2, 4 or 8 phases per axis
  Handle masks[max_dab_phases * max_dab_phases];  // n x n dab_records, y phase x n + x phase
};
