/*
 * Builds a seamless random pattern. A square frequency grid is filled with random phases and a
 * power-law amplitude, optionally weighted by a band of radii, then transformed by fft_2d. Its
 * magnitudes are stretched and written out as grey, slope-direction or slope pixels.
 * spectrum_memory owns the four scratch blocks for the whole run and frees them on every exit.
 * Unless quiet, each stage runs its own progress display, and a cancel ends the run after the row
 * in progress.
 */
#include "materials/libraries/spectrum_pattern.h"

#include <algorithm>
#include <cmath>

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/gradations/fixed_angles.h"
#include "materials/libraries/spectrum_transform.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/random_numbers.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t { no_memory_message = 11 };
enum : int16_t { spectrum_progress_message = 401, finishing_progress_message = 402 };
constexpr int16_t message_list = 1;
constexpr int32_t phase_steps = 4096;
constexpr double two_pi = 2.0 * M_PI;
constexpr float dc_component = 0.70710677f;

// Blocks granted by ensure_memory first, all given back together.
struct spectrum_memory {
  complex_f32* grid = nullptr;
  uint32_t* row = nullptr;
  float* phases = nullptr;  // (sin, cos) pairs
  float* powers = nullptr;

  template <typename T>
  static T* take(Size bytes, bool clear) {
    if (!ensure_memory(bytes)) return nullptr;
    return reinterpret_cast<T*>(clear ? NewPtrClear(bytes) : NewPtr(bytes));
  }
  static void give(void* p) {
    if (p != nullptr) DisposePtr(static_cast<Ptr>(p));
  }
  // Each block is requested only when the one before it was granted, so a failure leaves the later
  // pointers null. The grid holds n x n complex values and the power table holds 3n entries.
  bool allocate(int32_t n) {
    grid = take<complex_f32>(Size(n) * n * Size(sizeof(complex_f32)), true);
    row = grid ? take<uint32_t>(Size(n) * 4, false) : nullptr;
    phases = row ? take<float>(Size(phase_steps) * 2 * Size(sizeof(float)), false) : nullptr;
    powers = phases ? take<float>(Size(3 * n) * Size(sizeof(float)), false) : nullptr;
    return powers != nullptr;
  }
  ~spectrum_memory() {
    give(grid);
    give(row);
    give(phases);
    give(powers);
  }
};

// Holds 4096 (sin, cos) pairs over one turn; the fill picks one pair at random for each frequency.
void make_phase_table(float* table) {
  for (int32_t i = 0; i < phase_steps; ++i) {
    const float angle = float(double(i) / phase_steps * two_pi);
    table[2 * i] = std::sin(angle);
    table[2 * i + 1] = std::cos(angle);
  }
}

// t[k] = (k / 4)^e: the amplitude at radii rounded to a quarter.
void make_power_table(float* table, int32_t count, double e) {
  table[0] = 0;
  for (int32_t k = 1; k < count; ++k) table[k] = float(std::pow(double(float(k * 0.25)), e));
}

// The ring of frequencies that the scale and spread keep, with smooth edges an eighth wide.
struct spectrum_band {
  bool on;
  double lo1, hi1, lo2, hi2;
};

// Example: n 256, scale 0.1 and spread 0.5 give p = 10 and q = 69, so the band rises over 8.75 ..
// 11.25 and falls over 60.375 .. 77.625.
spectrum_band band_of(double scale, double spread, int32_t n) {
  spectrum_band band{};
  band.on = (scale != 1.0 && scale != 0.0) || spread != 0.0;
  if (!band.on) return band;
  const double p = 1.0 / scale, q = (n * 0.5 - p) * (1.0 - spread) + p;
  band.lo1 = p - p / 8;
  band.hi1 = p + p / 8;
  band.lo2 = q - q / 8;
  band.hi2 = q + q / 8;
  return band;
}

// The band's weight at radius r: 0 outside, rising and falling smoothly at its edges.
double band_weight(const spectrum_band& band, double r) {
  // u runs from 0 to 1 across an edge. (3 - 2u)u² rises smoothly from 0 to 1, and the outer edge
  // mirrors it.
  if (r < band.lo1 || r > band.hi2) return 0;
  if (r < band.hi1) {
    const double u = (r - band.lo1) / (band.hi1 - band.lo1);
    return (3 - 2 * u) * u * u;
  }
  if (r > band.lo2) {
    const double u = (r - band.lo2) / (band.hi2 - band.lo2);
    return (2 * u - 3) * u * u + 1;
  }
  return 1;
}

void begin_stage(bool quiet, int16_t message) {
  if (quiet) return;
  Str255 text;
  GetIndString(text, message_list, message);
  begin_progress(text);
}

// After each row: true when the user cancelled.
bool row_done(bool quiet, int64_t part, int64_t whole) {
  return !quiet && update_progress(uint16_t(part * progress_complete / whole));
}

// A stage ended by a cancel leaves no document; the flag is handled here.
bool end_stage(bool quiet) {
  if (quiet) return true;
  end_progress();
  if (!progress.cancelled) return true;
  progress.cancelled = 0;
  return false;
}

bool fill_spectrum(const spectrum_memory& memory, int32_t n, double e, const spectrum_band& band, bool quiet) {
  bool cancelled = false;
  for (int32_t y = 0; y < n && !cancelled; ++y) {
    complex_f32* row = memory.grid + int64_t(y) * n;
    for (int32_t x = 0; x < n; ++x) {
      const Fixed r16 = spectrum_radius(y, x, n);
      const float r = float(r16 / 65536.0);
      // Radii below 10 use pow directly; larger ones read the table at the nearest quarter. (r16 +
      // 8192) >> 14 rounds a 16.16 radius to quarters, so 12.3 gives index 49, the value at 12.25.
      // The largest radius, about 0.71n, needs about 2.83n entries, which is within the 3n made.
      double amplitude = r == 0 ? 0.0 : r < 10 ? std::pow(double(r), e) : memory.powers[(r16 + 8192) >> 14];
      if (band.on) {
        const double weight = band_weight(band, r);
        if (weight == 0) {
          row[x] = {0, 0};
          continue;
        }
        amplitude *= weight;
      }
      // The top bits of the random number pick one of 4096 phases: the real part takes the cosine,
      // the imaginary part the sine.
      const int32_t i = (random_next() >> 16) & (phase_steps - 1);
      row[x] = {float(amplitude * memory.phases[2 * i + 1]), float(amplitude * memory.phases[2 * i])};
    }
    cancelled = row_done(quiet, y, n);
  }
  return end_stage(quiet) && !cancelled;
}

// Each element's real part becomes its magnitude, stretched to 0 .. 1 (all 0 when every
// magnitude is the same).
bool normalise_magnitudes(complex_f32* grid, int32_t n, bool quiet) {
  const int64_t count = int64_t(n) * n;
  begin_stage(quiet, finishing_progress_message);
  // Magnitudes replace the complex values in place. The first pass records the extremes, and the
  // second maps the values onto 0 .. 1.
  float smallest = std::hypot(grid[0].re, grid[0].im), largest = smallest;
  for (int64_t i = 0; i < count; ++i) {
    const float m = std::sqrt(grid[i].re * grid[i].re + grid[i].im * grid[i].im);
    grid[i] = {m, 0};
    smallest = std::min(smallest, m);
    largest = std::max(largest, m);
  }
  end_stage(quiet);
  begin_stage(quiet, finishing_progress_message);
  const float range = largest - smallest;
  bool cancelled = false;
  for (int32_t y = 0; y < n && !cancelled; ++y) {
    complex_f32* row = grid + int64_t(y) * n;
    for (int32_t x = 0; x < n; ++x) row[x].re = range > 0 ? (row[x].re - smallest) / range : 0.0f;
    // This pass reports as the first half of 2n rows, and write_output reports from n up to 2n.
    cancelled = row_done(quiet, y, 2 * int64_t(n));
  }
  return end_stage(quiet) && !cancelled;
}

// The differences towards the previous column and row, wrapping at the edges.
struct slope {
  float dh, dv;
};
slope slope_at(const complex_f32* grid, int32_t n, int32_t y, int32_t x) {
  const float m = grid[int64_t(y) * n + x].re;
  const float left = grid[int64_t(y) * n + (x == 0 ? n - 1 : x - 1)].re;
  const float up = grid[int64_t(y == 0 ? n - 1 : y - 1) * n + x].re;
  return {left - m, up - m};
}

struct slope_scale {
  float least_dh = 0, least_dv = 0, dh = 0, dv = 0;
};
// The extremes start at 0, so each range always includes zero. A flat grid gives scale 0, which
// makes every green and blue byte 0.
slope_scale measure_slopes(const complex_f32* grid, int32_t n) {
  float most_dh = 0, most_dv = 0;
  slope_scale scale;
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      const slope s = slope_at(grid, n, y, x);
      scale.least_dh = std::min(scale.least_dh, s.dh);
      scale.least_dv = std::min(scale.least_dv, s.dv);
      most_dh = std::max(most_dh, s.dh);
      most_dv = std::max(most_dv, s.dv);
    }
  }
  scale.dh = most_dh > scale.least_dh ? 255.0f / (most_dh - scale.least_dh) : 0.0f;
  scale.dv = most_dv > scale.least_dv ? 255.0f / (most_dv - scale.least_dv) : 0.0f;
  return scale;
}

uint32_t byte_of(double v) { return uint32_t(std::clamp(int32_t(v), 0, 255)); }

// The stretched magnitude always fills the top byte, and grey repeats it in every byte. Direction
// puts the slope angle, 0 .. 2π mapped to 0 .. 255, in the second byte. Slopes also add the scaled
// horizontal and vertical differences in the lower two bytes.
uint32_t output_pixel(const complex_f32* grid, int32_t n, int32_t y, int32_t x, int16_t kind, const slope_scale& scale) {
  const uint32_t g = byte_of(grid[int64_t(y) * n + x].re * 255.0 + 0.5);
  if (kind == spectrum_grey) return g << 24 | g << 16 | g << 8 | g;
  const slope s = slope_at(grid, n, y, x);
  double angle = std::atan2(double(s.dv), double(s.dh));
  if (angle < 0) angle += two_pi;
  const uint32_t direction = byte_of(angle * 255.0 / two_pi);
  if (kind == spectrum_direction) return g << 24 | direction << 16 | g << 8 | g;
  const uint32_t green = byte_of((s.dh - scale.least_dh) * scale.dh);
  const uint32_t blue = byte_of((s.dv - scale.least_dv) * scale.dv);
  return g << 24 | direction << 16 | green << 8 | blue;
}

bool write_output(const spectrum_memory& memory, int32_t n, image_record* document, bool quiet, uint32_t* buffer,
                  int16_t kind) {
  const slope_scale scale = kind == spectrum_slopes ? measure_slopes(memory.grid, n) : slope_scale{};
  begin_stage(quiet, finishing_progress_message);
  bool cancelled = false;
  for (int32_t y = 0; y < n && !cancelled; ++y) {
    // Quiet output goes straight into row y of the caller's buffer and skips the document and
    // progress. Otherwise the shared row block is filled and written to document row y.
    uint32_t* row = quiet ? buffer + int64_t(y) * n : memory.row;
    for (int32_t x = 0; x < n; ++x) row[x] = output_pixel(memory.grid, n, y, x, kind, scale);
    if (quiet) continue;
    write_pixel_row(&document->image_grid, int16_t(y), 0, int16_t(n), row);
    cancelled = row_done(quiet, int64_t(y) + n, 2 * int64_t(n));
  }
  return end_stage(quiet) && !cancelled;
}

}  // namespace

// Example: n 8, x 6, y 1 counts x as 2 from 8 and y as 1 from 0, giving √5 in 16.16.
Fixed spectrum_radius(int32_t y, int32_t x, int32_t n) {
  return fixed_hypot(std::min(x, n - x), std::min(y, n - y));
}

bool make_spectrum_pattern(double exponent, double scale, double spread, int16_t n, image_record* document, bool quiet,
                           uint32_t* buffer, int16_t kind) {
  spectrum_memory memory;
  if (!memory.allocate(n)) {
    report_error(no_memory_message);
    return false;
  }
  const double e = exponent - 0.5;
  make_phase_table(memory.phases);
  make_power_table(memory.powers, 3 * n, e);
  begin_stage(quiet, spectrum_progress_message);
  // Each failure returns at once; memory's destructor gives back every block, and fft_2d reports
  // its own memory errors.
  if (!fill_spectrum(memory, n, e, band_of(scale, spread, n), quiet)) return false;
  // The zero frequency, left at amplitude 0 by the fill, is set to a fixed value in both parts
  // before the transform.
  memory.grid[0] = {dc_component, dc_component};
  if (!fft_2d(memory.grid, n, 0, quiet)) return false;
  if (!normalise_magnitudes(memory.grid, n, quiet)) return false;
  return write_output(memory, n, document, quiet, buffer, kind);
}
