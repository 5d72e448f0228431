/*
 * Moves a loaded brush's pen and method records into current_pen and current_pen_method, then
 * applies the rules the engine relies on. These are the pattern defaults, a size step above 1.0, a
 * bristle count in range, the colour variations kept beside the records, and the replacement of
 * selectors. A variant keeps the current in-memory dab-table fields and converts older versions. A
 * packed brush takes both records whole. The two kinds also differ in which selector values become
 * source_none: a variant replaces only zero, while a packed brush replaces any value out of range.
 */
#include "brush/loaded_brush_records.h"

#include <algorithm>

namespace {

// The selectors that a zero (a variant) or a value out of range (a packed brush) turns into 1.
int16_t pen_method_record::* const general_selectors[] = {
    &pen_method_record::color_source, &pen_method_record::angle_source,
    &pen_method_record::bleed_source, &pen_method_record::color_carry_source};
int16_t pen_method_record::* const hose_selectors[] = {
    &pen_method_record::hose_source_1, &pen_method_record::hose_source_2,
    &pen_method_record::hose_source_3};

void take_common_rules(const color_variations& variations) {
  apply_pattern_defaults(current_pen);
  keep_size_step_above_one(current_pen);
  keep_bristle_count_in_table(current_pen_method);
  current_pen_method.hue_variation = variations.hue;
  current_pen_method.lightness_variation = variations.lightness;
  current_pen_method.saturation_variation = variations.saturation;
}

// With only_zero, only 0 is replaced and larger values are kept. Without it, anything below
// source_none or above highest is replaced. For example, a selector above highest survives a
// variant load but becomes source_none in a packed load.
void replace_selectors(int16_t pen_method_record::* const* first, int count, int16_t highest,
                       bool only_zero) {
  for (int i = 0; i < count; ++i) {
    int16_t& s = current_pen_method.*first[i];
    if (only_zero ? s == 0 : (s < source_none || s > highest)) s = source_none;
  }
}

}  // namespace

void apply_pattern_defaults(pen_record& pen) {
  // Only a zero first parameter triggers the defaults; any other value keeps all four parameters
  // as loaded.
  if (pen.pattern_params[0] != 0) return;
  // These are Fixed 16.16 values, where 65536 is 1.0: 16384 is 0.25, 32768 is 0.5 and 327680 is
  // 5.0.
  pen.pattern_params[0] = 16384;
  pen.pattern_params[1] = 32768;
  pen.pattern_params[2] = 327680;
  pen.pattern_params[3] = 0;
}

void keep_size_step_above_one(pen_record& pen) {
  // 0x10000 is 1.0 in Fixed, so a step of exactly 1.0 is replaced as well.
  if (pen.size_step <= 0x10000) pen.size_step = start_size_step;
}

void load_variant_records(const pen_record& pen, const pen_method_record& method,
                          const color_variations& variations) {
  // The current dab-table fields are copied aside because the loaded record's fields do not
  // describe the table in memory.
  pen_record kept = current_pen;
  current_pen = pen;
  current_pen.dab_table = kept.dab_table;
  current_pen.dab_set_count = kept.dab_set_count;
  current_pen.size_steps = kept.size_steps;
  current_pen.angle_steps = kept.angle_steps;
  current_pen_method = method;
  // Before version 3, the grain fields held what later versions keep as opacity.
  if (current_pen_method.version < 3) {
    current_pen_method.opacity_source = current_pen_method.grain_source;
    current_pen_method.opacity = current_pen_method.grain;
  }
  // The variations are applied after the method record is copied, so they override the ones inside
  // it.
  take_common_rules(variations);
  replace_selectors(general_selectors, 4, source_random, true);
  replace_selectors(hose_selectors, 3, hose_in_order, true);
}

void install_packed_records(const pen_record& pen, const pen_method_record& method,
                            const color_variations& variations) {
  current_pen = pen;
  current_pen_method = method;
  take_common_rules(variations);
  replace_selectors(general_selectors, 4, source_random, false);
  replace_selectors(hose_selectors, 3, hose_in_order, false);
}

void keep_bristle_count_in_table(pen_method_record& method) {
  method.bristle_count = std::clamp<int16_t>(method.bristle_count, 1, max_bristles);
}
