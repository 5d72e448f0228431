/*
 * Chooses the row function that later row calls run, from an image item's fields or a shape's
 * flags and opacities, and stores it and its opacity in the two globals that the row functions
 * read, so each choice replaces the last one.
 */
#include "imagestore/composite/composite_method.h"

row_function composite_row_function = empty_row_function;
uint16_t layer_opacity = 0;

// The variants stand in composite_variant as source part (coverage, mask, whole) times three
// plus destination part (none, dest_mask, dest_inverse).
composite_variant variant_of(uint8_t mask_on, uint8_t mask_inverted, uint8_t frisket_shown,
                             uint8_t frisket_inverted) {
  // With the source part times three plus the destination part, mask on and not inverted with an
  // inverted frisket shown gives 0 * 3 + 2 = 2, coverage_dest_inverse.
  const int source_part = !mask_on ? 2 : mask_inverted ? 1 : 0;
  const int dest_part = !frisket_shown ? 0 : frisket_inverted ? 2 : 1;
  return composite_variant(source_part * 3 + dest_part);
}

void select_composite_row_function(const composite_fields& item) {
  layer_opacity = item.opacity;
  if (item.opacity == 0)
    composite_row_function = empty_row_function;
  else if (item.mask_editing)
    composite_row_function = item.opacity == 65535 ? show_mask_row : show_mask_row_opacity;
  else
    composite_row_function = method_row_function(
        item.composite_method,
        variant_of(item.mask_on, item.mask_inverted, item.frisket_shown, item.frisket_inverted),
        item.opacity == 65535);
}

void select_item_composite_row_function(uint32_t flags, uint16_t fill_opacity,
                                        uint16_t stroke_opacity, uint8_t stroke) {
  // Six bits give 0..63, so method_row_function sends 25..63 to the normal rows; flags 0x0C000000
  // give stroke method 3 and fill method 0.
  const int16_t method = int16_t(stroke ? (flags >> 26) & 63 : (flags >> 20) & 63);
  layer_opacity = stroke ? stroke_opacity : fill_opacity;
  composite_row_function =
      layer_opacity == 0
          ? empty_row_function
          : method_row_function(method, composite_variant::coverage, layer_opacity == 65535);
}
