// Changing the size of an image of packed 32-bit pixels (0xMMRRGGBB) without holding it whole:
// source rows are pulled in order from a row source and finished rows pushed in order to a row
// sink, a few rows at a time. Reductions average the covered area exactly; enlargements
// interpolate with cubic weights or bilinearly.
#pragma once

#include <cstdint>

// Fills row with the next source row; the first call gives row 0.
using resample_row_source = void (*)(void* context, uint32_t* row);
// Takes the next finished row; 1 stops the resampling, anything else goes on.
using resample_row_sink = int16_t (*)(void* context, const uint32_t* row);

enum : int16_t {
  resample_done = 0,
  resample_no_memory = 1,
  resample_stopped = 2,
  resample_cancelled = -32768,
};
enum : uint8_t { resample_bilinear = 0, resample_cubic = 1 };

struct resample_job {
  int16_t source_height, source_width;
  int16_t destination_height, destination_width;
  resample_row_source source;
  void* source_context;
  resample_row_sink sink;
  void* sink_context;
  bool check_cancel;  // user_cancelled is asked after every destination row
};

// mode: resample_cubic or resample_bilinear for enlargements (reductions ignore it). A result
// of the enum above; every way out frees what was allocated, and rows already handed to the
// sink stay handed over. A destination without rows or columns is done at once; a source
// without them cannot give any and answers resample_no_memory.
int16_t resample_rows(uint8_t mode, int16_t source_height, int16_t source_width, int16_t destination_height,
                      int16_t destination_width, resample_row_source source, void* source_context,
                      resample_row_sink sink, void* sink_context, bool check_cancel);

// The three methods, which resample_rows chooses between.
int16_t reduce_rows_by_area(const resample_job& job);
int16_t enlarge_rows_cubic(const resample_job& job);
int16_t enlarge_rows_bilinear(const resample_job& job);
