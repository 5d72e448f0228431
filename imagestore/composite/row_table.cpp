// The 183 row functions, generated from the method blends, and the table they are chosen from.
#include "imagestore/composite/normal_family.h"
#include "imagestore/composite/screen_family.h"

using namespace composite_rows;

namespace {

// The array is taken by value, so only the copy's `whole` entry changes, and the function can run
// at compile time.
constexpr variant_rows with_whole_row(variant_rows rows, row_function whole) {
  rows[int(composite_variant::whole)] = whole;
  return rows;
}

constexpr variant_rows normal_rows = rows_of<normal_blend>();
// All nine normal rows without opacity, except `whole`, which stores the item's colour as it is
// (mask byte kept) with no weighting and no noise.
constexpr variant_rows normal_full_opacity_rows = with_whole_row(
    rows_of<normal_blend, false>(), &composite_row<source_copy, composite_variant::whole, false>);

// Indexed by composite method. 8 is 0 and 11 is 4 under other names; 7, 10, 16 and 20 name
// no blend and composite as normal.
constexpr std::array<variant_rows, composite_method_count> rows_by_method = {
    normal_rows,                         // 0
    rows_of<buildup_mix>(),              // 1
    rows_of<hls_colour_blend>(),         // 2
    rows_of<invert_blend>(),             // 3
    rows_of<multiply_blend>(),           // 4
    rows_of<where_lighter_blend>(),      // 5
    rows_of<hls_transfer_blend>(),       // 6
    normal_rows,                         // 7
    normal_rows,                         // 8
    rows_of<dissolve_blend>(),           // 9
    normal_rows,                         // 10
    rows_of<multiply_blend>(),           // 11
    rows_of<screen_blend>(),             // 12
    rows_of<overlay_blend>(),            // 13
    rows_of<soft_light_blend>(),         // 14
    rows_of<hard_light_blend>(),         // 15
    normal_rows,                         // 16
    rows_of<darken_blend>(),             // 17
    rows_of<lighten_blend>(),            // 18
    rows_of<difference_blend>(),         // 19
    normal_rows,                         // 20
    rows_of<hue_blend>(),                // 21
    rows_of<saturation_blend>(),         // 22
    rows_of<colour_blend>(),             // 23
    rows_of<luminosity_blend>(),         // 24
};

}  // namespace

row_function method_row_function(int16_t method, composite_variant variant, bool full_opacity) {
  // A method outside the table (a damaged or newer file) composites as normal too.
  const variant_rows& rows =
      method >= 0 && method < composite_method_count ? rows_by_method[method] : normal_rows;
  // Comparing all nine pointers makes this true for methods 0, 7, 8, 10, 16 and 20 and for the
  // fallback. Method 8 at full opacity in `whole` gets source_copy, but method 4 at full opacity
  // still gets its opacity rows.
  const bool normal = rows == normal_rows;
  return (normal && full_opacity ? normal_full_opacity_rows : rows)[int(variant)];
}

// Leaves the destination as it is; it is the row for opacity 0 and the value held before any
// choice.
void empty_row_function(uint32_t*, const uint32_t*, int16_t) {}

void show_mask_row(uint32_t* destination, const uint32_t* source, int16_t count) {
  // Each destination pixel becomes the grey of the item's mask byte, and the destination mask byte
  // stays.
  composite_row<show_mask_copy, composite_variant::whole, false>(destination, source, count);
}

void show_mask_row_opacity(uint32_t* destination, const uint32_t* source, int16_t count) {
  // Blends toward that grey through the target path, weighted by layer_opacity alone and rounded
  // with noise.
  composite_row<show_mask_blend, composite_variant::whole, true>(destination, source, count);
}

// These are the pointers the selectors return for normal methods in the coverage variants. The
// three opacity forms below read layer_opacity on every call, so it must hold the item's opacity
// first.
const row_function blend_row_by_coverage =
    normal_full_opacity_rows[int(composite_variant::coverage)];
const row_function blend_row_by_coverage_dest_mask =
    normal_full_opacity_rows[int(composite_variant::coverage_dest_mask)];
const row_function blend_row_by_coverage_dest_inverse =
    normal_full_opacity_rows[int(composite_variant::coverage_dest_inverse)];
const row_function blend_row_by_coverage_opacity = normal_rows[int(composite_variant::coverage)];
const row_function blend_row_by_coverage_dest_mask_opacity =
    normal_rows[int(composite_variant::coverage_dest_mask)];
const row_function blend_row_by_coverage_dest_inverse_opacity =
    normal_rows[int(composite_variant::coverage_dest_inverse)];
