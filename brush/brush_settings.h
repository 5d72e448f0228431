// The current brush: the dab-shape record (pen_record), the stroke record (pen_method_record),
// the copy of the dab-shape record taken when its dab table was built (saved_pen), and the
// values derived from them that the brush controls show.
//
// The stored forms of the two records are a file format (brush/stored_brush_records.h); in
// memory they are plain records with the same fields.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct dab_set_record;

// Bit values of pen_record.dab_flags. One-pixel, captured and point-pattern exclude one another;
// none of them means a dab computed from its profile.
enum : uint16_t {
  dab_one_pixel = 1,
  dab_packed_brush = 2,  // the dab table lives inside an installed packed brush
  dab_captured = 4,
  dab_point_pattern = 8,
  dab_image_hose = 16,
};

// The selectors that scale one parameter per dab. The three hose selectors may also be
// hose_in_order, which steps through the items of that dimension.
enum expression_source : int16_t {
  source_none = 1,
  source_speed = 2,
  source_direction = 3,
  source_pressure = 4,
  source_tilt = 5,
  source_bearing = 6,
  source_luminance = 7,
  source_random = 8,
  hose_in_order = 9,
};

// Angles are Fixed radians; a full turn is 411776.
struct pen_record {
  uint16_t dab_flags;
  Fixed min_size;   // smallest dab radius, image pixels
  Fixed max_size;   // largest dab radius
  Fixed size_step;  // requested ratio between consecutive sizes of the table, above 1.0
  Fixed angle;
  Fixed squeeze;  // second axis over the first; 1.0 is a round dab
  Fixed inverse_transform[4];  // cos a, -sin a, sin a / squeeze, cos a / squeeze
  Fixed forward_transform[4];  // cos a, sin a x squeeze, -sin a, cos a x squeeze
  int16_t profile;             // dab profile kind, 1..6
  int16_t dab_set_count;       // entries of dab_table: size_steps x angle_steps
  dab_set_record** dab_table;  // angle-major: size_steps x angle index + size index
  int16_t size_steps;
  int16_t angle_steps;
  int16_t spare_words[4];
  Fixed angle_range;  // spread of the table's angles; 0 is one angle
  Fixed angle_step;   // angle between table angles
  Fixed pattern_params[4];  // point pattern: mark size, size jitter, spacing, spacing exponent
  Fixed spare_fixed[4];
};

// Stroke flags, bit values of pen_method_record.stroke_flags.
enum : uint16_t {
  stroke_old_second_group = 1,
  stroke_multi_point = 2,
  stroke_random_grain = 4,
  stroke_random_clone_place = 16,
  stroke_bristle_cosine = 32,
};

struct pen_method_record {
  int16_t version;  // 0 old method codes, 1 remapped in memory, 3 as saved
  int16_t method;   // brush method 1..34
  uint16_t stroke_flags;
  Fixed grain;
  Fixed spacing;      // fraction of the dab's radius along the motion
  Fixed min_spacing;  // pixels
  Fixed jitter;       // multiple of the dab's radius
  int16_t has_color_variation;
  Fixed hue_variation;
  Fixed lightness_variation;
  Fixed saturation_variation;
  int16_t size_source;
  int16_t jitter_source;
  int16_t clone_scatter;        // pixels of random clone-source offset
  int16_t clone_scatter_ticks;  // ticks before the offset is drawn anew
  int16_t clone_color;
  int16_t grain_source;
  Fixed direction_cos;  // cosine and sine of the pen's angle
  Fixed direction_sin;
  int16_t deferred_stroke;
  int16_t bristle_count;
  int16_t color_source;
  uint16_t color_carry;  // weight of the previous dab's colour, 0..65535
  uint16_t bleed;        // weight of the canvas colour, 0..65535
  int16_t opacity_source;
  Fixed opacity;
  uint8_t wet_method;  // 1 while method is 22, 23 or 24
  uint8_t bristle_pressure_spread;
  int16_t angle_source;
  Fixed wet_exponent;
  int16_t wet_passes;
  uint16_t fade_on;
  int16_t hose_source_1;
  int16_t hose_source_2;
  Fixed bristle_spread;
  int16_t bleed_source;
  int16_t color_carry_source;
  Fixed bristle_width;
  Fixed bristle_turn;
  Fixed fade_distance;
  int16_t hose_source_3;
  int16_t spare_word;
};

extern pen_record current_pen;
extern pen_method_record current_pen_method;
extern pen_record saved_pen;

// The start values of a size_step and a squeeze: 1.01 and 0.01.
constexpr Fixed start_size_step = 66191;
constexpr Fixed start_squeeze = 655;

// Both records zero-filled, then the start values: size step 1.01, squeeze 0.01, sizes 1.0
// and 4.0. saved_pen is zero-filled too, so the brush counts as changed until its first build.
void init_brush_settings();

// Whether the dab-shape part of current_pen differs from saved_pen, that is whether the dab
// table no longer matches the settings.
bool brush_changed();
// Whether a change may rebuild the table at once: always for a one-pixel dab, otherwise only
// for a table of one size and one angle (and never for a captured dab while there is none).
bool can_build_automatically();
// After every change of a dab-shape control and after a build on command: rebuilds the table
// at once when that is allowed, or leaves it stale and enables the palette's build button.
void brush_settings_changed();

// The values that the brush controls move in place of record fields, recomputed from the
// records by refresh_brush_globals.
struct brush_display_values {
  Fixed size_center;      // (ln min_size + ln max_size) / 2
  Fixed size_half_range;  // ln max_size - size_center
  Fixed color_carry;      // 65535 - color_carry
  Fixed bleed;
  Fixed fade;  // ln fade_distance while fading, else no_fade_display
  Fixed clone_scatter;
  Fixed clone_scatter_ticks;
  Fixed bristle_count;
};
extern brush_display_values brush_display;
constexpr Fixed no_fade_display = 10 << 16;

// Recomputes everything derived from the two records after a load: the display values, the
// pen's direction, the image store's wet-paint exponent for a wet brush, and the method's
// procedures.
void refresh_brush_globals();

// cos and sin of an angle as Fixed.
Fixed fixed_cos(Fixed angle);
Fixed fixed_sin(Fixed angle);
// A wider intermediate brought back to Fixed, saturating as every Fixed result does.
inline Fixed saturate_fixed(int64_t v) {
  return Fixed(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// The dab transforms of an angle with the pen's squeeze: inverse (cos a, -sin a, sin a / squeeze,
// cos a / squeeze) and forward (cos a, sin a x squeeze, -sin a, cos a x squeeze).
void dab_inverse_transform(const pen_record& pen, Fixed angle, Fixed terms[4]);
void dab_forward_transform(const pen_record& pen, Fixed angle, Fixed terms[4]);
