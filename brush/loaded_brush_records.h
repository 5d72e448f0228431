// Taking a loaded brush into the current records: a variant's records, or a packed brush's,
// made consistent with what the engine relies on. What follows each load (the captured dab,
// refresh_brush_globals, the controls' synchronisation and a new table) is its loader's.
#pragma once

#include "brush/brush_settings.h"

// The copies of the three colour variations that a variant and a packed brush keep beside the
// records (bytes 230, 234 and 238); they take precedence over those in the method record.
struct color_variations {
  Fixed hue;
  Fixed lightness;
  Fixed saturation;
};

// A variant: the records become the loaded ones except for the fields that describe the dab
// table in memory (dab_table, dab_set_count, size_steps and angle_steps stay). A version below
// 3 takes its opacity and opacity source from its grain; zero pattern parameters become the
// defaults; a selector of 0 becomes 1 (other values are kept).
void load_variant_records(const pen_record& pen, const pen_method_record& method,
                          const color_variations& variations);

// A packed brush: both records whole, its dab_table included; as a variant but with no
// version rule, and every selector outside its range (1..8, the hose selectors 1..9) becomes 1.
void install_packed_records(const pen_record& pen, const pen_method_record& method,
                            const color_variations& variations);

// Rules that every load applies, exposed for the controls and tests: pattern defaults when
// the first parameter is 0 (0.25, 0.5, 5.0, 0), and a size_step of 1.0 or less replaced by the
// start value, since the table's size count needs a ratio above 1.0.
void apply_pattern_defaults(pen_record& pen);
void keep_size_step_above_one(pen_record& pen);
// The bristle table has room for max_bristles: a count outside 1..max_bristles is brought into it.
constexpr int16_t max_bristles = 30;
void keep_bristle_count_in_table(pen_method_record& method);
