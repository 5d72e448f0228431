// Strokes through the stroke engine: a 1,000-pixel stroke with a sample every 8 pixels painted
// into a 2048 x 2048 image, for brushes of radius 5, 20 and 100 with a covering, a cloning and a
// smearing method, beside copying a disc of the same size with memcpy at every dab position (the
// reference) and beside libmypaint painting the same stroke with a round dab of the same radius
// and spacing into its fixed tiled surface (libmypaint). Every variant counts the stroke's
// pixels as items; the dabs counter is what one stroke placed, so the rates compare dab for dab.
#include <benchmark/benchmark.h>
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench_image.h"
#include "brush/brush_methods.h"
#include "brush/clone_source.h"
#include "brush/dab_profiles.h"
#include "brush/dab_tables.h"
#include "brush/pen_store.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_state.h"
#include "effects/clone_source_rows.h"

namespace {

constexpr int16_t side = 2048;
constexpr Fixed one = 0x10000;
constexpr int stroke_length = 1000;
constexpr int sample_step = 8;
constexpr Fixed spacing = one / 4;

// The row of the k-th stroke: the strokes go down the image, wrapping above its bottom margin.
int stroke_row(int64_t k, int radius) { return radius + 1 + int(k * 7 % (side - 2 * radius - 2)); }

// A round brush of the radius with the method, painting without undo.
struct stroke_setup : bench_image {
  stroke_setup(int radius, int16_t method) : bench_image(side) {
    init_brush_settings();
    build_profile_tables();
    current_pen.min_size = current_pen.max_size = radius * one;
    current_pen.squeeze = one;
    current_pen.profile = profile_smooth;
    build_dab_table(current_pen);
    current_pen_method.version = 1;
    current_pen_method.method = method;
    current_pen_method.grain = one / 2;
    current_pen_method.opacity = one;
    current_pen_method.spacing = spacing;
    current_pen_method.min_spacing = one / 2;
    for (int16_t* source : {&current_pen_method.size_source, &current_pen_method.angle_source,
                            &current_pen_method.color_source, &current_pen_method.opacity_source,
                            &current_pen_method.grain_source, &current_pen_method.jitter_source,
                            &current_pen_method.bleed_source, &current_pen_method.color_carry_source})
      *source = source_none;
    image->undo_off = 1;
    // Cloning reads the image itself, 300 pixels to the right.
    pen_store_neighbours.fetch_clone_row = fetch_clone_row;
    clone_source_image = image;
    clone_offset_zero = 0;
    stroke_state = {};
  }
  ~stroke_setup() {
    clone_source_image = nullptr;
    discard_dab_table(current_pen);
  }
};

stroke_sample sample_at(int x, int y, int32_t time) {
  return {Fixed(x) << 16, Fixed(y) << 16, time, one, 0, 0};
}

// What a dab spaced as ours (a quarter of the radius apart) lands on in one stroke.
double dabs_per_stroke(int radius) {
  return double(stroke_length) / (double(spacing) / one * radius);
}

template <int16_t method>
void strokes(benchmark::State& state, int radius) {
  stroke_setup setup(radius, method);
  int64_t k = 0;
  for (auto _ : state) {
    const int y = stroke_row(k++, radius);
    clone_source_point = {int16_t(y), int16_t(300)};
    clone_offset_pending = 1;
    int32_t time = 0;
    stroke_sample first = sample_at(0, y, time);
    start_stroke(&first, false, nullptr, 0);
    for (int x = sample_step; x <= stroke_length; x += sample_step) {
      stroke_sample next = sample_at(x, y, ++time);
      stroke_to_point(&next);
    }
    end_stroke();
  }
  state.SetItemsProcessed(state.iterations() * stroke_length);
  state.counters["dabs"] = dabs_per_stroke(radius);
}

// The yardstick: a disc's rows of the brush's size copied with memcpy at every dab position.
void copy_discs(benchmark::State& state, int radius) {
  const int width = 2 * radius + 1;
  const int step = std::max(1, int((int64_t(spacing) * radius) >> 16));  // spacing x dab size
  std::vector<uint32_t> pixels(size_t(side) * side, 0x00FFFFFF);
  std::vector<uint32_t> row(size_t(width), 0x00804020);
  int64_t k = 0;
  for (auto _ : state) {
    const int top = stroke_row(k++, radius) - radius;
    for (int x = 0; x + width <= stroke_length; x += step)
      for (int v = 0; v < width; ++v)
        std::memcpy(&pixels[size_t(top + v) * side + size_t(x)], row.data(), row.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * stroke_length);
}

// libmypaint's dabs, counted as its surface draws them.
int64_t mypaint_dabs = 0;
MyPaintSurfaceDrawDabFunction mypaint_draw_dab = nullptr;

int count_mypaint_dab(MyPaintSurface* surface, float x, float y, float radius, float r, float g, float b, float opaque,
                      float hardness, float eraser, float aspect, float angle, float lock_alpha, float colorize) {
  ++mypaint_dabs;
  return mypaint_draw_dab(surface, x, y, radius, r, g, b, opaque, hardness, eraser, aspect, angle, lock_alpha, colorize);
}

// The same strokes through libmypaint: a soft round dab of the radius, four dabs a radius, no
// tracking delay, full pressure.
void mypaint_strokes(benchmark::State& state, int radius) {
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(side, side);
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  mypaint_draw_dab = surface->draw_dab;
  surface->draw_dab = count_mypaint_dab;
  MyPaintBrush* brush = mypaint_brush_new();
  mypaint_brush_from_defaults(brush);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(float(radius)));
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 0.5f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 4.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.5f);
  // libmypaint prints to standard output when its float clock slips ("Time is running backwards!"),
  // where the results go: its text goes to /dev/null while it paints.
  std::fflush(stdout);
  const int results = dup(STDOUT_FILENO), null_device = open("/dev/null", O_WRONLY);
  dup2(null_device, STDOUT_FILENO);
  int64_t k = 0, dabs_before = mypaint_dabs;
  for (auto _ : state) {
    const float y = float(stroke_row(k++, radius));
    mypaint_brush_reset(brush);
    mypaint_brush_new_stroke(brush);
    mypaint_surface_begin_atomic(surface);
    mypaint_brush_stroke_to(brush, surface, 0.0f, y, 0.0f, 0.0f, 0.0f, 1.0);  // puts the pen down
    for (int x = 0; x <= stroke_length; x += sample_step)
      mypaint_brush_stroke_to(brush, surface, float(x), y, 1.0f, 0.0f, 0.0f, 1.0 / 60);
    MyPaintRectangle changed;
    mypaint_surface_end_atomic(surface, &changed);
  }
  state.SetItemsProcessed(state.iterations() * stroke_length);
  std::fflush(stdout);
  dup2(results, STDOUT_FILENO);
  close(results);
  close(null_device);
  state.counters["dabs"] = double(mypaint_dabs - dabs_before) / double(std::max<int64_t>(1, state.iterations()));
  mypaint_brush_unref(brush);
  mypaint_surface_unref(surface);
}

// One family a radius, each variant beside the family's reference.
const int registered = [] {
  for (int radius : {5, 20, 100}) {
    const std::string family = "stroke_r" + std::to_string(radius) + "/";
    const auto add = [&](const char* variant, void (*run)(benchmark::State&, int)) {
      benchmark::RegisterBenchmark((family + variant).c_str(), [run, radius](benchmark::State& state) {
        run(state, radius);
      });
    };
    add("reference", copy_discs);
    add("soft_cover", strokes<2>);
    add("soft_clone", strokes<11>);
    add("smear", strokes<17>);
    add("libmypaint", mypaint_strokes);
  }
  return 0;
}();

}  // namespace
