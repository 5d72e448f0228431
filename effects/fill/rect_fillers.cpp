/*
 * Fills a rectangle of an image row by row from the fill source. fill_rect_rows reads each row,
 * builds the source row, runs a per-row procedure with its settings record, then writes the row
 * back or copies it into the effect preview. Each of the three public fillers pairs a procedure
 * with its settings, and opacity enters as a 16-bit weight from fill_weight. save_fill_for_undo
 * chooses between saving the document's rectangle and saving the whole floater.
 */
#include "effects/fill/rect_fillers.h"

#include "effects/effect_neighbours.h"
#include "effects/fill/fill_sources.h"
#include "effects/run_memory.h"
#include "floaters/floater_fields.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"

namespace {

// The top of fill_weight's range, treated as full opacity.
constexpr uint32_t full_weight = 65535;

// One row of a filler: row holds the image's pixels as read and becomes the result.
using fill_row_proc = void (*)(uint32_t* row, const uint32_t* source, int16_t n, const void* settings);

// Reads, fills and writes (or previews) every row of the rectangle; mask_bytes chooses whether
// the whole pixels are written (else the colour bytes alone).
bool fill_rect_rows(image_record* image, const Rect& rect, bool preview, bool mask_bytes, int16_t menu_name_id,
                    fill_row_proc fill_row, const void* settings) {
  Rect area = rect;
  // In preview, the image and the area may be replaced by the preview's source.
  if (preview) preview_source_rect(&image, &area);
  const int16_t width = int16_t(area.right - area.left);
  // With nothing to fill, the answer is true and nothing is saved.
  if (image == nullptr || width <= 0 || area.bottom <= area.top) return true;
  run_memory memory;
  uint32_t* row = memory.take<uint32_t>(width);
  uint32_t* source = memory.take<uint32_t>(width);
  if (memory.short_of_memory() || !prepare_fill_source()) return false;
  if (!preview && !save_fill_for_undo(image, area, mask_bytes, menu_name_id)) return false;
  // Preview rows are copied here, and shown advances past each row's padding.
  uint32_t* shown = preview ? preview_source_row() : nullptr;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read_pixel_row(&image->image_grid, y, area.left, width, row);
    make_fill_source_row(source, area.left, y, width);
    fill_row(row, source, width, settings);
    if (preview) {
      copy_longs(shown, row, uint16_t(width));
      shown += pad_preview_row(shown, width);
    } else if (mask_bytes) {
      write_pixel_row(&image->image_grid, y, area.left, width, row);
    } else {
      write_pixel_row_rgb(&image->image_grid, y, area.left, width, row);
    }
  }
  // Called with the row count so the preview gets the finished rows.
  if (preview) fill_preview_source(shown, int16_t(area.bottom - area.top));
  return true;
}

struct weighted {
  uint32_t w;
};
struct through_mask_settings {
  uint32_t w;
  bool invert;
};
struct mask_fill_settings {
  uint32_t w;
  bool combine_first, combine_second, preview;
};

void source_row(uint32_t* row, const uint32_t* source, int16_t n, const void* settings) {
  const uint32_t w = static_cast<const weighted*>(settings)->w;
  for (int16_t i = 0; i < n; ++i) {
    // Below full weight, the colour is blend_pixels of the old pixel and the source at w; at full
    // weight it is the source alone.
    const uint32_t colour = w < full_weight ? blend_pixels(row[i], source[i], w) : source[i];
    // The mask byte is kept from the old pixel.
    row[i] = (row[i] & pixel_mask_bits) | (colour & pixel_colour_bits);
  }
}

void through_mask_row(uint32_t* row, const uint32_t* source, int16_t n, const void* settings) {
  const auto& s = *static_cast<const through_mask_settings*>(settings);
  for (int16_t i = 0; i < n; ++i) {
    uint32_t m = row[i] >> 24;
    // Invert makes a high mask take the fill: m 200 becomes 55.
    if (s.invert) m = 255 - m;
    row[i] = (row[i] & pixel_mask_bits) | (fill_pixel_through_mask(row[i], source[i], m, s.w) & pixel_colour_bits);
  }
}

void mask_row(uint32_t* row, const uint32_t* source, int16_t n, const void* settings) {
  const auto& s = *static_cast<const mask_fill_settings*>(settings);
  for (int16_t i = 0; i < n; ++i) {
    const uint32_t m = filled_mask_byte(fill_mask_luminance(source[i]), uint8_t(row[i] >> 24), s.combine_first,
                                        s.combine_second, s.w);
    // The preview shows the new byte as grey in all four bytes; otherwise only the mask byte is
    // replaced.
    row[i] = s.preview ? m << 24 | m << 16 | m << 8 | m : (row[i] & pixel_colour_bits) | m << 24;
  }
}

}  // namespace

bool save_fill_for_undo(image_record* image, const Rect& rect, bool mask_only, int16_t menu_name_id) {
  // The current document saves only the rectangle; any other image is taken as the document's
  // floater and saved whole.
  if (image == current_document)
    save_rect_for_undo_mode(current_document, rect, mask_only, menu_name_id);
  else
    save_floater_for_undo_mode(current_document, mask_only, menu_name_id);
  return !progress.cancelled;
}

uint32_t fill_pixel_through_mask(uint32_t pixel, uint32_t source, uint32_t m, uint32_t w) {
  // A full mask or zero weight leaves the pixel unchanged.
  if (m == 255 || w == 0) return pixel;
  // Mask byte 0 takes the full weighted result, since 257 * 255 would be 65535.
  if (m == 0) return w >= full_weight ? source : blend_pixels(pixel, source, w);
  const uint32_t toward = w >= full_weight ? source : blend_pixels(pixel, source, w);
  // The move toward the weighted source shrinks as m rises: m 128 gives a weight of 257 * 127 =
  // 32639, about halfway.
  return blend_pixels(pixel, toward, 257 * (255 - m));
}

uint8_t filled_mask_byte(uint8_t luminance, uint8_t old, bool combine_first, bool combine_second, uint32_t w) {
  uint32_t m = luminance;
  // Both flags multiply: luminance 128 over old 255 gives 128, and over old 0 gives 0.
  if (combine_first && combine_second) m = luminance * uint32_t(old) / 255;
  else if (combine_first) m = 255 - luminance * uint32_t(255 - old) / 255;
  if (w >= full_weight) return uint8_t(m);
  // Below full opacity the old byte moves toward the new one (0.5: halfway).
  return uint8_t(int32_t(old) + (((int32_t(m) - int32_t(old)) * int32_t(w) + 32768) >> 16));
}

bool fill_rect_from_source(image_record* image, const Rect& rect, double opacity, bool preview, int16_t menu_name_id) {
  const weighted settings{fill_weight(opacity)};
  return fill_rect_rows(image, rect, preview, false, menu_name_id, source_row, &settings);
}

bool fill_rect_through_mask(image_record* image, const Rect& rect, bool invert, double opacity, bool preview,
                            int16_t menu_name_id) {
  const through_mask_settings settings{fill_weight(opacity), invert};
  return fill_rect_rows(image, rect, preview, false, menu_name_id, through_mask_row, &settings);
}

bool fill_mask_from_source(image_record* image, const Rect& rect, double opacity, bool preview, int16_t menu_name_id) {
  // Only a floater combines with its own mask; the document's mask is replaced.
  const bool combines = image != current_document && is_floater(image);
  const mask_fill_settings settings{fill_weight(opacity), combines && mask_on_of(image) != 0,
                                    combines && mask_inverted_of(image) != 0, preview};
  // Raised for the whole fill and lowered afterwards, whatever the result.
  progress.no_cancel_check = 1;
  const bool done = fill_rect_rows(image, rect, preview, true, menu_name_id, mask_row, &settings);
  progress.no_cancel_check = 0;
  // A preview changes no mask, so none is reported.
  if (done && !preview) effect_hooks.mask_changed(image, rect);
  return done;
}
