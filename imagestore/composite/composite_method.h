// Composite methods, and the choice of the row function that blends a layer item's rows onto
// what lies under it.
#pragma once

#include <cstdint>

// Composites source[i] onto destination[i] for i = 0 .. count - 1, left to right. The source is
// only read; no destination mask byte (bits 24-31) ever changes. A count of 0 or less does nothing.
using row_function = void (*)(uint32_t* destination, const uint32_t* source, int16_t count);

// The values of a layer item's i16 composite_method field. 7, 10, 16 and 20 name no blend.
enum : int16_t {
  composite_default = 0,
  composite_buildup = 1,
  composite_hls_colour = 2,
  composite_invert = 3,
  composite_multiply = 4,
  composite_where_lighter = 5,
  composite_hls_transfer = 6,
  composite_normal = 8,
  composite_dissolve = 9,
  composite_multiply_alt = 11,
  composite_screen = 12,
  composite_overlay = 13,
  composite_soft_light = 14,
  composite_hard_light = 15,
  composite_darken = 17,
  composite_lighten = 18,
  composite_difference = 19,
  composite_hue = 21,
  composite_saturation = 22,
  composite_colour = 23,
  composite_luminosity = 24,
};
constexpr int16_t composite_method_count = 25;

// How the mask bytes weight a pixel's blend. With sm the item's mask byte and dm the
// destination's, the 16-bit weight W16 is a source factor (255 - sm, sm, or 257 for the
// `whole` rows) times a destination factor (257 for none, dm, or 255 - dm); `whole` alone has
// no W16 and weighs by the opacity. Row functions that apply opacity use (W16 x opacity) >> 16.
enum class composite_variant : uint8_t {
  coverage,
  coverage_dest_mask,
  coverage_dest_inverse,
  mask,
  mask_dest_mask,
  mask_dest_inverse,
  whole,
  whole_dest_mask,
  whole_dest_inverse,
};
constexpr int composite_variant_count = 9;

// The variant fixed by an item's mask bytes and frisket visibility bytes.
composite_variant variant_of(uint8_t mask_on, uint8_t mask_inverted, uint8_t frisket_shown,
                             uint8_t frisket_inverted);

// The fields of a layer item's image record that choose its row function.
struct composite_fields {
  int16_t composite_method;
  uint16_t opacity;  // 0 invisible .. 65535 opaque
  uint8_t mask_on;
  uint8_t mask_inverted;
  uint8_t frisket_shown;
  uint8_t frisket_inverted;
  uint8_t mask_editing;  // a 3D texture whose mask is edited: shown as the grey of its mask
};

// The row function chosen last (empty_row_function before any choice) and its opacity.
extern row_function composite_row_function;
extern uint16_t layer_opacity;

// Chooses the row function for an image item and sets both globals. A method without a blend of
// its own (7, 10, 16, 20, or a value outside 0..24, as damaged files give) composites as 0.
void select_composite_row_function(const composite_fields& item);

// Chooses for a shape item's fill (stroke 0: method in bits 20-25 of flags, fill_opacity) or
// stroke (method in bits 26-31, stroke_opacity), always in variant coverage.
void select_item_composite_row_function(uint32_t flags, uint16_t fill_opacity,
                                        uint16_t stroke_opacity, uint8_t stroke);

// The row function of a method and variant, in the full-opacity form where the method has one
// (only the normal methods do), as the selectors choose it.
row_function method_row_function(int16_t method, composite_variant variant, bool full_opacity);

// Row functions outside the methods.
void empty_row_function(uint32_t* destination, const uint32_t* source, int16_t count);
void show_mask_row(uint32_t* destination, const uint32_t* source, int16_t count);
void show_mask_row_opacity(uint32_t* destination, const uint32_t* source, int16_t count);

// The normal method's rows that the image hose calls by name: the full-opacity and opacity
// forms of the coverage variants.
extern const row_function blend_row_by_coverage;
extern const row_function blend_row_by_coverage_dest_mask;
extern const row_function blend_row_by_coverage_dest_inverse;
extern const row_function blend_row_by_coverage_opacity;
extern const row_function blend_row_by_coverage_dest_mask_opacity;
extern const row_function blend_row_by_coverage_dest_inverse_opacity;
