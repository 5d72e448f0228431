#include "effects/resampling/resample_rows.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "effects/resampling/cubic_weights.h"
#include "effects/run_memory.h"
#include "shell/progress.h"
#include "toolbox/fixmath.h"

namespace {

constexpr int channel_shifts[4] = {24, 16, 8, 0};  // mask, red, green, blue
constexpr int16_t keep_going = 1;                   // not a result: the next row follows

inline int32_t channel(uint32_t pixel, int shift) { return int32_t((pixel >> shift) & 0xFF); }

// Hands a finished row over; a result when the run ends there, else keep_going.
int16_t deliver(const resample_job& job, const uint32_t* row) {
  if (job.sink(job.sink_context, row) == 1) return resample_stopped;
  if (job.check_cancel && user_cancelled()) return resample_cancelled;
  return keep_going;
}

int16_t pass_rows_through(const resample_job& job) {
  run_memory memory;
  uint32_t* row = memory.take<uint32_t>(job.source_width);
  if (row == nullptr) return resample_no_memory;
  for (int32_t j = 0; j < job.destination_height; ++j) {
    job.source(job.source_context, row);
    if (const int16_t result = deliver(job, row); result != keep_going) return result;
  }
  return resample_done;
}

// --- Reduction by area.

// One channel of a source row (padded with one more pixel) averaged across into out: each
// destination pixel gets the covered source pixels by the share of each that it covers.
void reduce_across(const uint32_t* row, int shift, int16_t source_width, int16_t destination_width, uint32_t step,
                   uint32_t scale, int32_t* out) {
  if (source_width == destination_width) {
    for (int16_t i = 0; i < destination_width; ++i) out[i] = channel(row[i], shift);
    return;
  }
  uint32_t s = 0;
  for (int16_t j = 0; j < destination_width; ++j) {
    const uint32_t e = s + step;
    const uint32_t i0 = s >> 16, i1 = e >> 16;
    if (i1 == i0) {
      out[j] = channel(row[i0], shift);
    } else {
      int64_t sum = int64_t(65535 - (s & 0xFFFF)) * channel(row[i0], shift);
      for (uint32_t k = i0 + 1; k < i1; ++k) sum += int64_t(65536) * channel(row[k], shift);
      sum += int64_t(e & 0xFFFF) * channel(row[i1], shift);
      const int64_t v = (sum + 32768) >> 16;
      out[j] = int32_t((v * scale + 32768) >> 16);
    }
    s = e;
  }
}

}  // namespace

int16_t reduce_rows_by_area(const resample_job& job) {
  const int16_t sw = job.source_width, dw = job.destination_width;
  run_memory memory;
  int32_t* sums[4];   // P: the destination row being summed, per channel
  int32_t* parts[4];  // T: the source row just reduced across
  for (int c = 0; c < 4; ++c) {
    sums[c] = memory.take<int32_t>(dw);
    parts[c] = memory.take<int32_t>(dw);
  }
  uint32_t* source = memory.take<uint32_t>(sw + 1);
  uint32_t* destination = memory.take<uint32_t>(dw);
  if (memory.short_of_memory()) return resample_no_memory;

  const uint32_t step_across = uint32_t((int64_t(sw) << 16) / dw);
  const uint32_t step_down = uint32_t((int64_t(job.source_height) << 16) / job.destination_height);
  const uint32_t scale_across = uint32_t((int64_t(dw) << 16) / sw) & 0xFFFF;
  const uint32_t scale_down = uint32_t((int64_t(job.destination_height) << 16) / job.source_height) & 0xFFFF;
  auto take_row = [&](int32_t** into) {
    source[sw] = source[sw - 1];
    for (int c = 0; c < 4; ++c) reduce_across(source, channel_shifts[c], sw, dw, step_across, scale_across, into[c]);
  };

  job.source(job.source_context, source);
  take_row(sums);
  int32_t last_read = 0;
  uint32_t end = 0;
  for (int32_t j = 0; j < job.destination_height; ++j) {
    end += step_down;
    const int32_t last = int32_t(end >> 16);
    while (last_read < last) {
      // Past the last source row the buffer keeps the last row.
      if (++last_read < job.source_height) job.source(job.source_context, source);
      take_row(parts);
      if (last_read == last) break;
      for (int c = 0; c < 4; ++c)
        for (int16_t i = 0; i < dw; ++i) sums[c][i] += parts[c][i];
    }
    // The share of the last row covered belongs to this row, the rest starts the next one.
    const int64_t fraction = end & 0xFFFF;
    for (int c = 0; c < 4; ++c)
      for (int16_t i = 0; i < dw; ++i) {
        const int32_t share = int32_t((parts[c][i] * fraction) >> 16);
        sums[c][i] += share;
        parts[c][i] -= share;
      }
    for (int16_t i = 0; i < dw; ++i) {
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        const int64_t value = (int64_t(sums[c][i]) * scale_down + 32768) >> 16;
        pixel |= uint32_t(std::min<int64_t>(value, 255)) << channel_shifts[c];
      }
      destination[i] = pixel;
    }
    if (const int16_t result = deliver(job, destination); result != keep_going) return result;
    std::swap(sums, parts);
  }
  return resample_done;
}

namespace {

// --- Enlargement.

// The 16.16 step that makes the first and last pixels of both sizes coincide; a size of 1
// repeats its one row or column.
Fixed step_between(int16_t source, int16_t destination) {
  return destination <= 1 || source <= 1 ? 0 : FixRatio(int16_t(source - 1), int16_t(destination - 1));
}

// Where each destination column samples the source: its source pixel and the fraction after it.
struct column_samples {
  int32_t* pixel;
  Fixed* position;
};
bool take_columns(run_memory& memory, int16_t width, Fixed step, column_samples* columns) {
  columns->pixel = memory.take<int32_t>(width);
  columns->position = memory.take<Fixed>(width);
  if (columns->pixel == nullptr || columns->position == nullptr) return false;
  for (int32_t i = 0; i < width; ++i) {
    const int64_t x = int64_t(i) * step;
    columns->pixel[i] = int32_t(x >> 16);
    columns->position[i] = Fixed(x & 0xFFFF);
  }
  return true;
}

// One channel of a padded source row (pixel k at k + 1, the edge pixels repeated beyond both
// ends) interpolated across with cubic weights; the values keep 5 fractional bits.
void cubic_across(const uint32_t* padded, int shift, const column_samples& columns, const cubic_weight_row* table,
                  int16_t width, int16_t* out) {
  for (int16_t i = 0; i < width; ++i) {
    const int16_t* w = cubic_row_of(table, columns.position[i]).w;
    const uint32_t* p = padded + columns.pixel[i];  // pixel k - 1
    out[i] = int16_t((channel(p[0], shift) * w[0] + channel(p[1], shift) * w[1] + channel(p[2], shift) * w[2] +
                      channel(p[3], shift) * w[3]) >> 8);
  }
}

}  // namespace

int16_t enlarge_rows_cubic(const resample_job& job) {
  const int16_t sw = job.source_width, dw = job.destination_width;
  run_memory memory;
  int16_t* rows[4][4];  // per channel, source rows n - 1 to n + 2 across, oldest first
  for (auto& channel_rows : rows)
    for (int16_t*& row : channel_rows) row = memory.take<int16_t>(dw + 1);
  uint32_t* padded = memory.take<uint32_t>(sw + 3);
  uint32_t* destination = memory.take<uint32_t>(dw);
  column_samples columns{};
  if (memory.short_of_memory() || !take_columns(memory, dw, step_between(sw, dw), &columns))
    return resample_no_memory;

  const cubic_weight_row* table = cubic_weights();
  const Fixed step_down = step_between(job.source_height, job.destination_height);
  int32_t next = 0;  // the next source row to take
  for (int32_t j = 0; j < job.destination_height; ++j) {
    const int64_t y = int64_t(j) * step_down;
    const int32_t n = int32_t(y >> 16);
    for (; next <= n + 2; ++next) {
      const bool exists = next < job.source_height;
      if (exists) {
        job.source(job.source_context, padded + 1);
        padded[0] = padded[1];
        padded[sw + 1] = padded[sw + 2] = padded[sw];
      }
      for (int c = 0; c < 4; ++c) {
        std::rotate(rows[c], rows[c] + 1, rows[c] + 4);
        if (exists)
          cubic_across(padded, channel_shifts[c], columns, table, dw, rows[c][3]);
        else  // rows past the last repeat it
          std::memcpy(rows[c][3], rows[c][2], size_t(dw) * sizeof(int16_t));
        if (next == 0) std::memcpy(rows[c][2], rows[c][3], size_t(dw) * sizeof(int16_t));
      }
    }
    const int16_t* w = cubic_row_of(table, Fixed(y)).w;
    for (int16_t i = 0; i < dw; ++i) {
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        const int32_t value =
            (rows[c][0][i] * w[0] + rows[c][1][i] * w[1] + rows[c][2][i] * w[2] + rows[c][3][i] * w[3] + 0x20000) >> 18;
        pixel |= uint32_t(std::clamp(value, 0, 255)) << channel_shifts[c];
      }
      destination[i] = pixel;
    }
    if (const int16_t result = deliver(job, destination); result != keep_going) return result;
  }
  return resample_done;
}

int16_t enlarge_rows_bilinear(const resample_job& job) {
  const int16_t sw = job.source_width, dw = job.destination_width;
  run_memory memory;
  uint32_t* older = memory.take<uint32_t>(sw);
  uint32_t* newer = memory.take<uint32_t>(sw);
  uint32_t* destination = memory.take<uint32_t>(dw);
  column_samples columns{};
  if (memory.short_of_memory() || !take_columns(memory, dw, step_between(sw, dw), &columns))
    return resample_no_memory;

  auto lerp = [](int32_t p, int32_t q, int32_t f) { return (((q - p) * f) >> 16) + p; };
  const Fixed step_down = step_between(job.source_height, job.destination_height);
  int32_t rows_read = 0;
  for (int32_t j = 0; j < job.destination_height; ++j) {
    const int64_t y = int64_t(j) * step_down;
    const int32_t n = int32_t(y >> 16);
    for (; rows_read < std::min<int32_t>(n + 2, job.source_height); ++rows_read) {
      job.source(job.source_context, older);
      std::swap(older, newer);
    }
    // Rows n and n + 1, the last row again past the end.
    const uint32_t* top = n + 1 < job.source_height ? older : newer;
    const uint32_t* bottom = newer;
    const int32_t fy = int32_t(y & 0xFFFF);
    for (int16_t i = 0; i < dw; ++i) {
      const int32_t k = columns.pixel[i], k1 = std::min<int32_t>(k + 1, sw - 1), fx = columns.position[i];
      uint32_t pixel = 0;
      for (int shift : channel_shifts) {
        const int32_t a = lerp(channel(top[k], shift), channel(top[k1], shift), fx);
        const int32_t b = lerp(channel(bottom[k], shift), channel(bottom[k1], shift), fx);
        pixel |= uint32_t(lerp(a, b, fy) & 0xFF) << shift;
      }
      destination[i] = pixel;
    }
    if (const int16_t result = deliver(job, destination); result != keep_going) return result;
  }
  return resample_done;
}

int16_t resample_rows(uint8_t mode, int16_t source_height, int16_t source_width, int16_t destination_height,
                      int16_t destination_width, resample_row_source source, void* source_context,
                      resample_row_sink sink, void* sink_context, bool check_cancel) {
  if (destination_height < 1 || destination_width < 1) return resample_done;
  if (source_height < 1 || source_width < 1) return resample_no_memory;
  const resample_job job{source_height, source_width, destination_height, destination_width,
                         source,        source_context, sink,             sink_context,      check_cancel};
  if (source_height == destination_height && source_width == destination_width) return pass_rows_through(job);
  if (destination_height >= source_height || destination_width > source_width)
    return mode == resample_cubic ? enlarge_rows_cubic(job) : enlarge_rows_bilinear(job);
  return reduce_rows_by_area(job);
}
