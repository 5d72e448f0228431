/*
 * Sets up the start brush and makes it current. It copies the current pen and gives it a fixed
 * round size of 3 with the smooth profile. It pairs this with a one-bristle soft_cover method that
 * has no input sources, loads both as a variant, then builds the dab table and picks the span
 * procedures.
 */
#include "brush/start_brush.h"

#include <initializer_list>

#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "brush/dab_profiles.h"
#include "brush/dab_tables.h"
#include "brush/loaded_brush_records.h"

namespace {

constexpr Fixed one = 0x10000;
constexpr int16_t soft_cover = 2;

}  // namespace

bool load_start_brush() {
  init_brush_settings();
  build_profile_tables();
  pen_record pen = current_pen;
  // In 16.16 fixed point 3 * one is 3.0; with min and max equal the dab size never varies with
  // input.
  pen.min_size = pen.max_size = 3 * one;
  pen.squeeze = one;
  pen.profile = profile_smooth;
  pen_method_record method{};
  method.version = 3;
  method.method = soft_cover;
  method.grain = one;
  method.opacity = one;
  method.spacing = one / 4;
  method.min_spacing = one / 2;
  method.bristle_count = 1;
  for (int16_t* source : {&method.size_source, &method.jitter_source, &method.grain_source, &method.opacity_source})
    *source = source_none;
  load_variant_records(pen, method, {0, 0, 0});
  build_dab_table(current_pen);
  select_span_procs();
  // Success is judged only by whether build_dab_table left a table on current_pen.
  return current_pen.dab_table != nullptr;
}
