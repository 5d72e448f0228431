// Painting one hose item at a dab: the item's rows composited into the target with the dab's
// opacity and grain (grain mixes the item toward the secondary colour), or, while the target's
// mask is edited, the item's luminance painted into the target's mask byte.
#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "brush/dab_values.h"
#include "brush/image_hose.h"
#include "imagestore/composite/composite_method.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "shell/messages.h"

namespace {

// Shown when the selected item's cell reaches past the hose image.
constexpr int16_t item_outside_hose_message = 388;

// The dab's amounts for one item, with flags telling whether each step applies at all.
struct hose_amounts {
  bool opacity_on;
  uint32_t opacity;  // 0..65535
  bool mixing_on;
  uint32_t grain;  // 0..65535
};

uint32_t luminance(uint32_t pixel) {
  // Weights red, green and blue by 30, 59 and 11 per cent, rounded; white gives (25500+50)/100 =
  // 255.
  return (30 * ((pixel >> 16) & 0xFF) + 59 * ((pixel >> 8) & 0xFF) + 11 * (pixel & 0xFF) + 50) / 100;
}

// The top byte moved toward value by weight / 32768, rounded.
uint32_t moved_toward(uint32_t top, uint32_t value, uint32_t weight) {
  const int32_t step = (int32_t(value) - int32_t(top)) * int32_t(weight);
  // Rounds halves away from zero in both directions: top 100, value 200 and weight 16384 give 100
  // + 50 = 150.
  return uint32_t(int32_t(top) + (step >= 0 ? (step + 16384) >> 15 : -((-step + 16384) >> 15)));
}

void paint_mask_row(uint32_t* target, uint32_t* item, int16_t count, const hose_amounts& a) {
  const int32_t l2 = int32_t(luminance(current_colors.secondary));
  for (int16_t i = 0; i < count; ++i) {
    int32_t low = int32_t(luminance(item[i]));
    if (a.mixing_on) {
      // Halving grain gives a 0..32767 weight, so the item's luminance is pulled toward the
      // secondary colour's unless grain is full.
      const int32_t delta = (low - l2) * int32_t(a.grain / 2);
      low = l2 + (delta >= 0 ? (delta + 16384) >> 15 : -((-delta + 16384) >> 15));
    }
    const uint32_t item_mask = item[i] >> 24, top = target[i] >> 24;
    uint32_t new_top;
    if (a.opacity_on) {
      // The item's transparency (255 minus its mask byte) is scaled by opacity and then by 257/2,
      // mapping 0..255 to 0..32767.
      new_top = moved_toward(top, uint32_t(low), (((255 - item_mask) * a.opacity) >> 16) * 257 / 2);
    } else {
      // Where the item's mask byte is 0 the luminance replaces the target's top byte.
      new_top = item_mask == 0 ? uint32_t(low) : moved_toward(top, uint32_t(low), (255 - item_mask) * 257 / 2);
    }
    // Only the top byte changes, clamped to 255; the colour bits stay as they were.
    target[i] = (target[i] & pixel_colour_bits) | (std::min<uint32_t>(new_top, 255) << 24);
  }
}

row_function hose_kernel(const image_record* target, bool opacity_on) {
  // Chooses the plain kernel, the destination-mask kernel or the inverse-mask kernel from the
  // target's first two frisket bytes.
  const int mode = !target->frisket_bytes[0] ? 0 : !target->frisket_bytes[1] ? 1 : 2;
  static const row_function plain[3] = {blend_row_by_coverage, blend_row_by_coverage_dest_mask,
                                        blend_row_by_coverage_dest_inverse};
  static const row_function with_opacity[3] = {blend_row_by_coverage_opacity,
                                               blend_row_by_coverage_dest_mask_opacity,
                                               blend_row_by_coverage_dest_inverse_opacity};
  return opacity_on ? with_opacity[mode] : plain[mode];
}

void paint_colour_row(uint32_t* target, uint32_t* item, int16_t count, const hose_amounts& a, row_function kernel) {
  // Grain changes the colour bits in the item row buffer only, keeping the item's mask byte for
  // the kernel.
  if (a.mixing_on)
    for (int16_t i = 0; i < count; ++i)
      item[i] = (blend_pixels(current_colors.secondary, item[i], a.grain) & pixel_colour_bits) |
                (item[i] & pixel_mask_bits);
  kernel(target, item, count);
  // Merging lowers the target's mask byte to the item's wherever the item's is lower.
  if (image_hose.merge_mask)
    for (int16_t i = 0; i < count; ++i)
      if ((target[i] >> 24) > (item[i] >> 24)) target[i] = (target[i] & pixel_colour_bits) | (item[i] & pixel_mask_bits);
}

void save_tiles_under(image_record* target, const Rect& r) {
  // Every tile the rectangle touches is saved; the right and bottom edges are exclusive, hence the
  // minus one.
  for (int16_t row = int16_t(r.top / tile_side); row <= (r.bottom - 1) / tile_side; ++row)
    for (int16_t column = int16_t(r.left / tile_side); column <= (r.right - 1) / tile_side; ++column)
      save_tile_for_undo(target, column, row, dab_values.undo_on);
}

}  // namespace

bool paint_hose_item(image_record* target, const Fixed position[2], Fixed s1, Fixed s2, Fixed s3, Rect* out,
                     bool advance) {
  image_hose_state& hose = image_hose;
  // No hose, or no row buffers, paints nothing.
  if (hose.image == nullptr || hose.item_row == nullptr || hose.target_row == nullptr) return false;
  const pen_method_record& m = current_pen_method;
  hose_amounts a;
  a.opacity = uint32_t(dab_values.opacity.w);
  // Opacity applies when a source drives it or the amount is below full; the same test decides
  // grain mixing.
  a.opacity_on = m.opacity_source != source_none || a.opacity < 65535;
  if (a.opacity_on) layer_opacity = uint16_t(a.opacity);
  a.grain = uint32_t(dab_values.grain.w);
  a.mixing_on = m.grain_source != source_none || a.grain < 65535;

  const Fixed values[3] = {s1, s2, s3};
  int16_t indices[3];
  // Each of the three selectors is turned into an index, so sequential counters step even for
  // dimensions that choose index 0.
  for (int k = 0; k < 3; ++k) indices[k] = hose_item_index(k, values[k], advance);
  Rect cell = hose_item_cell(hose_item_number(indices));
  if (cell.top < 0 || cell.left < 0 || cell.bottom > hose.image->height || cell.right > hose.image->width) {
    report_error(item_outside_hose_message);
    return false;
  }
  Rect dest = hose_item_destination(position);
  // False when the item lies entirely outside the target.
  if (dest.bottom < 1 || dest.right < 1 || dest.top >= target->height || dest.left >= target->width) return false;
  // Clipping at the top or left moves the source cell's corner by the same amount, so the item's
  // visible part stays aligned.
  if (dest.top < 0) {
    cell.top = int16_t(cell.top - dest.top);
    dest.top = 0;
  }
  if (dest.left < 0) {
    cell.left = int16_t(cell.left - dest.left);
    dest.left = 0;
  }
  // Only the destination is cut at the bottom and right; rows and count are then taken from it.
  dest.bottom = std::min(dest.bottom, target->height);
  dest.right = std::min(dest.right, target->width);
  // Tiles are saved before any row is written, so undo sees the target as it was.
  save_tiles_under(target, dest);

  const int16_t count = int16_t(dest.right - dest.left);
  const row_function kernel = hose_kernel(target, a.opacity_on);
  for (int16_t row = 0; row < dest.bottom - dest.top; ++row) {
    read_pixel_row(&hose.image->image_grid, int16_t(cell.top + row), cell.left, count, hose.item_row);
    read_pixel_row(&target->image_grid, int16_t(dest.top + row), dest.left, count, hose.target_row);
    if (target->mask_editing)
      paint_mask_row(hose.target_row, hose.item_row, count, a);
    else
      paint_colour_row(hose.target_row, hose.item_row, count, a, kernel);
    write_pixel_row(&target->image_grid, int16_t(dest.top + row), dest.left, count, hose.target_row);
  }
  *out = dest;
  // Marks the current document as changed, whichever image was painted.
  if (current_document != nullptr) current_document->changed = 1;
  return true;
}
