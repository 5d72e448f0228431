/*
 * Builds a constant table of span procedures, indexed by visibility mode and paint method, each a
 * template instance that repaints one run of pixels. A run first snapshots the dab values, density
 * tables, paper colour and colour ramp into a span_context. It then rewrites each 32-bit pixel
 * (three colour bytes under a mask byte) from coverage, grain and, depending on the method, a
 * clone source or the image pixel under wet paint. Methods cover toward a target, build density,
 * test grain hard or by threshold, move the mask byte, or lay wet paint; span_procedure_for
 * answers null outside the table.
 */
#include "brush/span_procs/span_procedures.h"

#include <algorithm>
#include <array>
#include <utility>

#include "brush/dab_values.h"
#include "imagestore/density_tables.h"
#include "imagestore/image/image_record.h"

namespace {

// What a run reads besides its own pixels, split out of the dab values once per run.
struct span_context {
  // The fields are copied out once per run, not per pixel, so a whole run uses the same values.
  uint32_t colour;
  int32_t colour_channels[3];  // blue, green, red
  int32_t colour_density[3];
  amount_forms grain;
  amount_forms opacity;
  uint32_t paper;
  const uint32_t* ramp;
  const int16_t* density;
  const uint8_t* inverse;
  int32_t last_density;
  int32_t wet_mark;
};

span_context span_context_now() {
  span_context c{};
  c.colour = dab_values.colour;
  c.density = density_tables.density;
  c.inverse = density_tables.inverse;
  c.last_density = density_tables.inverse_count - 1;
  for (int k = 0; k < 3; ++k) {
    // Channel 0 is the low byte, so index 0 is blue.
    c.colour_channels[k] = int32_t((c.colour >> (8 * k)) & 255);
    c.colour_density[k] = c.density[c.colour_channels[k]];
  }
  c.grain = dab_values.grain;
  c.opacity = dab_values.opacity;
  // White is the paper when no document is current.
  c.paper = current_document ? current_document->paper_colour : 0x00FFFFFF;
  c.ramp = color_ramp;
  c.wet_mark = dab_values.wet_mark;
  return c;
}

int32_t channel(uint32_t pixel, int k) { return int32_t((pixel >> (8 * k)) & 255); }

// The channel value of a density; the tables come from a resource, so the density is held to
// the inverse table's bounds.
uint32_t value_of(const span_context& c, int32_t density) {
  // A density past the table's end reads the last entry instead of memory beyond it.
  return c.inverse[std::clamp(density, int32_t(0), c.last_density)];
}

// Each colour channel of the pixel made new by f(channel index, value); the mask byte stays.
template <typename F>
uint32_t each_channel(uint32_t pixel, F f) {
  // Bits 24..31 are carried over unchanged, and each new channel value is shifted back into its
  // own byte.
  uint32_t result = pixel & 0xFF000000u;
  for (int k = 0; k < 3; ++k) result |= uint32_t(f(k, channel(pixel, k))) << (8 * k);
  return result;
}

// COVER(w, T): every channel moves toward T's by a 15-bit weight.
uint32_t cover(uint32_t pixel, int32_t w, uint32_t target) {
  // The 32768 weight means the full target, and 16384 rounds: x 100 toward 200 at w 16384 gives
  // 100 + (1654784 >> 15) = 150.
  return each_channel(pixel, [&](int k, int32_t x) { return x + (((channel(target, k) - x) * w + 16384) >> 15); });
}

// BUILD(w): the dab colour's density added by a 16-bit weight.
uint32_t build(const span_context& c, uint32_t pixel, uint32_t w) {
  return each_channel(pixel, [&](int k, int32_t x) {
    // Each channel goes to density, gains the colour's density scaled by w / 65536, and comes back
    // through the clamped inverse table.
    return value_of(c, c.density[x] + int32_t((w * uint32_t(c.colour_density[k])) >> 16));
  });
}

uint32_t set_colour(const span_context& c, uint32_t pixel) { return (pixel & 0xFF000000u) | (c.colour & 0x00FFFFFFu); }

uint32_t with_mask(uint32_t pixel, int32_t m) { return (pixel & 0x00FFFFFFu) | (uint32_t(m) << 24); }

// MASK(w): the mask byte moves toward the dab colour's blue.
uint32_t move_mask(const span_context& c, uint32_t pixel, int32_t w) {
  const int32_t m = int32_t(pixel >> 24);
  // The mask byte's target is the dab colour's blue channel, blended with the same rounding that
  // cover uses.
  return with_mask(pixel, m + (((c.colour_channels[0] - m) * w + 16384) >> 15));
}

// The mask factor of a pixel in a visibility mode.
template <int mode>
int32_t mask_factor(uint32_t pixel) {
  const int32_t m = int32_t(pixel >> 24);
  // Mode 1 uses the mask byte as it is and mode 2 its complement. Mode 0 callers use 255 instead.
  return mode == 1 ? m : 255 - m;
}

int32_t soft2(const span_context& c, int32_t a, int32_t b) { return (a * b * c.opacity.x516 + 512) >> 10; }

// The threshold weight t, or 0 when the pixel stays.
template <int mode, bool with_grain>
int32_t threshold(const span_context& c, int32_t cov, int32_t g, int32_t M) {
  const int32_t t0 = mode == 0 ? (cov * c.grain.w) >> 16 : (cov * M * c.grain.x257) >> 16;
  const int32_t t1 = with_grain ? t0 - (g >> 3) : t0;
  // Grain lowers the threshold by g / 8; the rest is scaled by 8 and capped, so t1 20 gives 160
  // and t1 40 gives 255.
  return t1 <= 0 ? 0 : std::min(255, 8 * t1);
}

// The hard test: the pixel is painted only where the grain lies at or below the coverage.
template <int mode>
bool hard_test(const span_context& c, int32_t cov, int32_t g, int32_t M) {
  // In masked modes, a pixel with mask factor 0 is never painted.
  if (mode != 0 && M == 0) return false;
  const int32_t h = mode == 0 ? (cov * c.grain.w) >> 13 : (cov * M * c.grain.x257) >> 13;
  return g <= h;
}

// The target colour of a cover method: the dab colour, the clone source, the paper or a ramp
// entry.
template <int method>
uint32_t cover_target(const span_context& c, uint32_t pixel, int32_t g, uint32_t source) {
  // Methods 11 to 14 take the clone source, 15 the paper, 16 the ramp entry of the mask byte, and
  // 34 the ramp entry of the grain.
  if constexpr (method >= 11 && method <= 14) return source;
  else if constexpr (method == 15) return c.paper;
  else if constexpr (method == 16) return c.ramp[pixel >> 24];
  else if constexpr (method == 34) return c.ramp[g];
  else return c.colour;
}

// One pixel of a colour or mask method in a mode.
template <int method, int mode>
uint32_t paint_pixel(const span_context& c, uint32_t pixel, int32_t cov, int32_t g, uint32_t source) {
  const amount_forms& B = c.opacity;
  const int32_t M = mode == 0 ? 255 : mask_factor<mode>(pixel);
  const auto target = [&] { return cover_target<method>(c, pixel, g, source); };
  if constexpr (method == 1 || method == 13 || method == 29) {
    // These weights ignore coverage, and method 29 moves the mask byte instead of the colour.
    const int32_t w = mode == 0 || method == 29 ? B.w >> 1
                      : method == 1             ? (M * B.x257) >> 1
                                                : (M * B.x16447 + 64) >> 7;
    return method == 29 ? move_mask(c, pixel, w) : cover(pixel, w, target());
  } else if constexpr (method == 2 || method == 11 || method == 15 || method == 16 || method == 34 ||
                       method == 28) {
    // Here the weight follows coverage; in masked modes it also follows the mask factor through
    // soft2.
    const int32_t w = mode == 0 || method == 28 ? (cov * B.x16447 + 64) >> 7 : soft2(c, cov, M);
    return method == 28 ? move_mask(c, pixel, w) : cover(pixel, w, target());
  } else if constexpr (method == 3) {
    return build(c, pixel, mode == 0 ? (uint32_t(cov * 257) * uint32_t(B.w)) >> 16 : uint32_t(M * cov * B.x258) >> 8);
  } else if constexpr (method == 4) {
    // Grain takes the place of coverage as the weight.
    return cover(pixel, mode == 0 ? (g * B.x16447 + 64) >> 7 : soft2(c, g, M), c.colour);
  } else if constexpr (method == 5 || method == 12 || method == 32) {
    int32_t w;
    if (mode == 0 || method == 32)
      w = soft2(c, g, cov);
    else
      w = int32_t((uint32_t(M * g * cov) * uint32_t(B.x257)) >> 17) & (method == 12 ? 0x7FFF : 0xFFFF);
    return method == 32 ? move_mask(c, pixel, w) : cover(pixel, w, target());
  } else if constexpr (method == 6) {
    return build(c, pixel, mode == 0 ? uint32_t(cov * g * B.x258) >> 8
                                     : ((uint32_t(M * B.x257) * uint32_t(cov * g)) >> 16) & 0xFFFF);
  } else if constexpr (method == 7 || method == 21 || method == 31) {
    // Method 31 always tests as in mode 0, whatever the mode.
    constexpr int test_mode = method == 31 ? 0 : mode;
    if (!hard_test<test_mode>(c, cov, g, M)) return pixel;
    if constexpr (method == 7) return set_colour(c, pixel);
    else if constexpr (method == 31) return with_mask(pixel, c.colour_channels[0]);
    else return build(c, pixel, uint32_t(B.w));
  } else if constexpr (method == 8 || method == 9 || method == 10 || method == 14 || method == 30) {
    constexpr int t_mode = method == 30 ? 0 : mode;
    // Method 10 thresholds without grain.
    const int32_t t = threshold<t_mode, method != 10>(c, cov, g, M);
    if (t == 0) return pixel;
    if constexpr (method == 9 || method == 10) return build(c, pixel, uint32_t(t * B.x257));
    else if constexpr (method == 30) return move_mask(c, pixel, (t * B.x257) >> 1);
    else return cover(pixel, (t * B.x257) >> 1, target());
  } else if constexpr (method == 19) {
    if (mode != 0 && M == 0) return pixel;
    const uint32_t w = mode == 0 ? (uint32_t(cov * 257) * uint32_t(B.w)) >> 16 : (uint32_t(M * cov) * uint32_t(B.w)) >> 16;
    // Every channel's density is scaled by (65535 - w) / 65536, moving it toward 0.
    const int32_t s = 65535 - int32_t(w);
    return each_channel(pixel, [&](int, int32_t x) { return value_of(c, (c.density[x] * s) >> 16); });
  } else if constexpr (method == 20) {
    const uint32_t product = mode == 0 ? uint32_t(cov * 257) * uint32_t(B.w) : uint32_t(M * cov) * uint32_t(B.w);
    // s spans 32768..65535, so after >> 15 each density is multiplied by a factor between 1 and
    // almost 2.
    const int32_t s = int32_t((product >> 17) & 0x7FFF) + 32768;
    return each_channel(pixel, [&](int, int32_t x) { return value_of(c, (c.density[x] * s) >> 15); });
  } else {
    static_assert(method == 33);
    const int32_t raised = int32_t((int64_t(cov) * c.opacity.fix) >> 16);
    // The mask byte is only raised, never lowered.
    return with_mask(pixel, std::max(int32_t(pixel >> 24), raised));
  }
}

template <int method, int mode>
void paint_span(const span_run& run) {
  const span_context c = span_context_now();
  // Ramp methods leave the run as it is when no ramp is loaded.
  if constexpr (method == 16 || method == 34)
    if (c.ramp == nullptr) return;
  for (int16_t i = 0; i < run.count; ++i) {
    constexpr bool reads_grain = method == 4 || method == 5 || method == 6 || method == 7 || method == 8 ||
                                 method == 9 || method == 12 || method == 14 || method == 21 || method == 30 ||
                                 method == 31 || method == 32 || method == 34;
    constexpr bool reads_source = method >= 11 && method <= 14;
    // Grain and source are read only by the methods that use them; the others pass 0.
    run.pixels[i] = paint_pixel<method, mode>(c, run.pixels[i], run.coverage[i], reads_grain ? run.grain[i] : 0,
                                              reads_source ? run.source[i] : 0);
  }
}

// The strength rule of wet paint and wet build-up: interior coverage (odd) replaces rim
// coverage, the smaller interior and the larger rim value win among their own kind.
int32_t wet_strength(int32_t t, int32_t cov) {
  // For example, rim 10 then interior 7 gives 7, interior 9 then 5 gives 5, interior 9 then rim 12
  // stays 9, and rim 10 then 14 gives 14.
  if ((t & 1) == 0) {
    if ((cov & 1) || cov > t) t = cov;
  } else if ((cov & 1) && cov < t) {
    t = cov;
  }
  return t;
}

// One pixel of a wet method: the wet pixel, the image pixel under it, coverage and grain.
template <int method, int mode>
uint32_t wet_pixel(const span_context& c, uint32_t wet, uint32_t image, int32_t cov, int32_t g) {
  const amount_forms& A = c.grain;
  const amount_forms& B = c.opacity;
  const int32_t M = mode == 0 ? 255 : mask_factor<mode>(image);
  // In masked modes, a pixel with mask factor 0 keeps its wet value, except under method 23.
  if (method != 23 && mode != 0 && M == 0) return wet;
  int32_t t;
  if constexpr (method == 23) {
    // Method 23 changes only existing wet paint. The other methods treat an empty wet pixel as
    // white, with coverage as its strength.
    if (wet == 0) return wet;
    t = int32_t(wet >> 24);
  } else if (wet == 0) {
    wet = 0x00FFFFFF;
    t = cov;
  } else {
    t = wet_strength(int32_t(wet >> 24), cov);
  }
  // Bit 1 of the strength is replaced by the dab's wet_mark.
  t = (t & 0xFD) | c.wet_mark;
  const uint32_t strength = uint32_t(t) << 24;
  if constexpr (method == 22) {
    const int32_t h = mode == 0 ? B.w >> 1 : (M * B.w) / 510;
    const int32_t gw = mode == 0 ? (B.w * A.x257) >> 16 : ((B.w >> 8) * A.x258 * M) >> 16;
    // Grain 128 gives f 256, which leaves the blended density unchanged; other grain values darken
    // or lighten it.
    const int32_t f = ((g - 128) * gw + 65536) >> 8;
    return strength | (each_channel(wet, [&](int k, int32_t x) {
             int32_t d = c.density[x];
             d += ((c.colour_density[k] - d) * h + 16384) >> 15;
             return value_of(c, (f * d) >> 8);
           }) & 0x00FFFFFFu);
  } else if constexpr (method == 23) {
    const uint32_t w = mode == 0 ? (uint32_t(cov * 257) * uint32_t(B.w)) >> 16 : (uint32_t(M * cov) * uint32_t(B.w)) >> 16;
    // Wet densities are scaled down by (65535 - w) / 65536 with rounding.
    const uint32_t s = 65535 - w;
    return strength | (each_channel(wet, [&](int, int32_t x) {
             return value_of(c, int32_t((s * uint32_t(c.density[x]) + 32768) >> 16));
           }) & 0x00FFFFFFu);
  } else {
    static_assert(method == 24);
    const int32_t f = ((g - 128) * A.x257 + 65536) >> 8;
    // The colour's density is added with a weight derived from grain, where grain 128 gives f 256
    // before opacity.
    const int32_t gw = mode == 0 ? (f * B.w) >> 16 : (M * B.x257 * f) >> 16;
    return strength | (each_channel(wet, [&](int k, int32_t x) {
             return value_of(c, c.density[x] + ((gw * c.colour_density[k]) >> 8));
           }) & 0x00FFFFFFu);
  }
}

template <int method, int mode>
void wet_span(const span_run& run) {
  const span_context c = span_context_now();
  for (int16_t i = 0; i < run.count; ++i)
    run.pixels[i] = wet_pixel<method, mode>(c, run.pixels[i], run.image[i], run.coverage[i], run.grain[i]);
}

constexpr int method_count = 34;

// Methods 17, 18 and 25 to 27 have no span procedure, so their table entries are null.
constexpr bool has_span(int method) { return !(method == 17 || method == 18 || (method >= 25 && method <= 27)); }
// Methods 28 to 33 use the mode 0 instance in every row.
constexpr bool mode_free(int method) { return method >= 28 && method <= 33; }

template <int method, int mode>
constexpr span_procedure procedure() {
  if constexpr (!has_span(method)) return nullptr;
  else if constexpr (method >= 22 && method <= 24) return wet_span<method, mode>;
  else return paint_span<method, mode_free(method) ? 0 : mode>;
}

template <int mode, size_t... k>
constexpr std::array<span_procedure, method_count> mode_row(std::index_sequence<k...>) {
  // Element k of a row is method k + 1.
  return {procedure<int(k) + 1, mode>()...};
}

// table[mode][method - 1].
constexpr std::array<std::array<span_procedure, method_count>, visibility_modes> span_table = {
    mode_row<0>(std::make_index_sequence<method_count>()), mode_row<1>(std::make_index_sequence<method_count>()),
    mode_row<2>(std::make_index_sequence<method_count>())};

}  // namespace

span_procedure span_procedure_for(int16_t method, int mode) {
  // Out-of-range methods and modes answer null, as do methods without a span.
  if (method < 1 || method > method_count || mode < 0 || mode >= visibility_modes) return nullptr;
  return span_table[size_t(mode)][size_t(method - 1)];
}
