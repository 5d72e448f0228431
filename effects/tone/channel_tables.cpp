/*
 * Owns the 1024-byte block of channel tables and its identity flag. Builders write the mask table
 * and copy it into the other three. The row mappers read the tables a pixel at a time.
 * apply_channel_tables_to runs them over the target through the effect rows, with undo saved
 * first.
 */
#include "effects/tone/channel_tables.h"

#include <cstring>

#include "floaters/selection_state.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "floaters/floater_fields.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

// Allocated once and never freed here.
uint8_t* channel_tables = nullptr;
uint8_t channel_tables_identity = 1;

namespace {

constexpr int16_t applying_message = 10;  // item of string list 1

// Row kernels for apply_effect_rows. They ignore the position and extra arguments and map the row
// in place.
void map_colours(uint32_t* row, int16_t, int16_t, int16_t count, const void*) { map_row_channels(row, row, count); }
void map_mask(uint32_t* row, int16_t, int16_t, int16_t count, const void*) { map_row_mask(row, row, count); }

}  // namespace

// Repeated calls keep the existing block.
bool alloc_channel_tables() {
  if (channel_tables == nullptr) channel_tables = reinterpret_cast<uint8_t*>(NewPtr(1024));
  return channel_tables != nullptr;
}

// The flag is set even when there is no block yet.
void reset_channel_tables() {
  channel_tables_identity = 1;
  if (channel_tables == nullptr) return;
  for (int i = 0; i < 256; ++i) mask_table()[i] = uint8_t(i);
  copy_to_all_channel_tables(mask_table());
}

// The source table is skipped, so memcpy never copies a table onto itself.
void copy_to_all_channel_tables(const uint8_t* table) {
  for (uint8_t* each : {red_table(), green_table(), blue_table(), mask_table()})
    if (each != table) std::memcpy(each, table, 256);
}

const uint8_t* display_channel_tables() { return channel_tables_identity ? nullptr : channel_tables; }

// The destination keeps its top byte; the source's top byte is ignored. In place works because
// each pixel is read before it is written.
void map_row_channels(const uint32_t* source, uint32_t* destination, int16_t count) {
  const uint8_t* red = red_table();
  const uint8_t* green = green_table();
  const uint8_t* blue = blue_table();
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t p = source[i];
    destination[i] = (destination[i] & 0xFF000000u) | uint32_t(red[(p >> 16) & 255]) << 16 |
                     uint32_t(green[(p >> 8) & 255]) << 8 | blue[p & 255];
  }
}

void map_row_mask(const uint32_t* source, uint32_t* destination, int16_t count) {
  const uint8_t* mask = mask_table();
  for (int16_t i = 0; i < count; ++i)
    destination[i] = (destination[i] & 0x00FFFFFFu) | uint32_t(mask[source[i] >> 24]) << 24;
}

// With neither a marquee nor a floater, the header bounds are reset to the mask's bounds and
// converted to window coordinates before invalidating.
void redraw_channel_preview() {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return;
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  if (!marquee && !floating) {
    document->header.bounds = mask_bounds_of(document);
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  }
  GrafPtr saved;
  GetPort(&saved);
  SetPort(static_cast<WindowPtr>(document->window));
  invalidate_image_rect(document, &document->header.bounds);
  SetPort(saved);
}

bool apply_channel_tables_to(const effect_target& target, int16_t undo_name, int16_t message) {
  if (!save_effect_for_undo(target, undo_name)) return false;
  // A target that edits its mask gets only its top byte mapped; otherwise only the colour bytes
  // are mapped.
  const effect_kernel kernel{target.image->mask_editing ? map_mask : map_colours, nullptr};
  if (!apply_effect_rows(target.image, target.rect, target.through_mask, message, kernel)) return false;
  finish_effect(target);
  return true;
}

bool apply_channel_tables(int16_t undo_name) {
  effect_target target;
  if (!choose_effect_target(&target)) return false;
  return apply_channel_tables_to(target, undo_name, applying_message);
}
