// Growing (or cropping) the canvas, a floater or the floaters of a group by margins.
#include "floaters/canvas_resize.h"

#include <algorithm>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/floater_replacement.h"
#include "floaters/frisket_gathering.h"
#include "floaters/item_window_rects.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"

namespace {

constexpr int16_t message_no_undo = 249, menu_name_canvas = 135;
constexpr uint32_t empty_mask = 0xFF000000;
constexpr Fixed largest_max_feather = 1000 << 16;

// Allocates 4 bytes per pixel for at least one pixel, so a zero or negative width still asks
// NewPtr for a real buffer. The result is null when memory is short.
uint32_t* new_row(int32_t width) { return reinterpret_cast<uint32_t*>(NewPtr(Size(std::max(width, 1)) * 4)); }

// Fills the buffer once with the colour and writes that same row to each of the height rows. The
// buffer still holds the colour afterwards, and the callers then reuse it as scratch space for
// copy_rows_at.
void fill_rows(tile_grid* grid, uint32_t* row, int16_t height, int16_t width, uint32_t colour) {
  fill_longs_long(row, width, colour);
  for (int16_t y = 0; y < height; ++y) write_pixel_row(grid, y, 0, width, row);
}

// Old rows into the new grid at (top, left), cut to the new size.
void copy_rows_at(image_record* from, tile_grid* to, int16_t new_height, int16_t new_width, const canvas_margins& m,
                  uint32_t* row) {
  // Only the right edge limits the count. Old width 80 with left 0 and right -10 gives a new width
  // of 70, so 70 pixels of each row are copied. A left margin at or past the new width copies
  // nothing.
  const int16_t count = int16_t(std::min<int32_t>(from->width, new_width - m.left));
  if (count <= 0) return;
  for (int16_t r = 0; r < from->height; ++r) {
    // Old row r lands at r + top, and rows outside the new height are dropped. Height 50 with
    // bottom -10 gives a new height of 40, so old rows 40 to 49 are skipped.
    const int32_t y = r + m.top;
    if (y < 0 || y >= new_height) continue;
    read_pixel_row(&from->image_grid, r, 0, count, row);
    write_pixel_row(to, int16_t(y), m.left, count, row);
  }
}

// What a floater takes over from the floater it replaces.
void copy_floater_settings(image_record* from, image_record* to) {
  cruiser* header = &to->header;
  BlockMoveData(from->header.name, header->name, sizeof(Str32));
  copy_note_text(&from->header, header);
  header->selected = from->header.selected;
  header->depth = from->header.depth;
  header->open = from->header.open;
  header->flags = from->header.flags;
  BlockMoveData(from->floating_flags, to->floating_flags, sizeof(to->floating_flags));
  to->composite_method = from->composite_method;
  to->opacity = from->opacity;
  to->feather_on = from->feather_on;
  to->feather = from->feather;
  BlockMoveData(from->mask_state, to->mask_state, sizeof(to->mask_state));
  // The new floater starts with its traced value at 0 instead of taking the old one's.
  mask_traced_of(to) = 0;
  to->mask_touched = from->mask_touched;
  to->slow_outlines = from->slow_outlines;
  BlockMoveData(from->frisket_bytes, to->frisket_bytes, sizeof(to->frisket_bytes));
  to->reference_kind = from->reference_kind;
  to->wet_on = from->wet_on;
  to->resolution = from->resolution;
  to->resolution_unit = from->resolution_unit;
  to->width_unit = from->width_unit;
  to->height_unit = from->height_unit;
  to->resolution_display_unit = from->resolution_display_unit;
  to->paper_colour = from->paper_colour;
  to->wrap_on = from->wrap_on;
  to->layer_list_scroll = from->layer_list_scroll;
  to->mask_editing = from->mask_editing;
  to->frisket_value = from->frisket_value;
}

// The largest feather that fits between the active friskets and the floater's edges.
void fit_max_feather(image_record* floater) {
  long_rect area;
  // With no active friskets, the maximum is just the feather already in use.
  if (!active_friskets_area(&floater->frisket_ring, &area)) {
    floater->maximum_feather = floater->feather;
    return;
  }
  // These are the distances, in 16.16 fixed point, from the frisket area to the left, top, right
  // and bottom edges. A floater 100 wide whose friskets end at x 90 gives (100 << 16) - (90 <<
  // 16), which is 10 pixels on the right.
  const int64_t distances[4] = {area.min.first, area.min.second, (int64_t(floater->width) << 16) - area.max.first,
                                (int64_t(floater->height) << 16) - area.max.second};
  int64_t limit = largest_max_feather;
  for (int64_t d : distances) limit = std::min(limit, d);
  // Takes the smallest distance, capped at largest_max_feather, but never below the feather
  // already set, so the maximum never falls under the value in use.
  floater->maximum_feather = Fixed(std::max<int64_t>(limit, floater->feather));
}

}  // namespace

void resize_canvas(image_record* document, const canvas_margins& m) {
  // New sides are the old ones plus both margins: width 200 with left 10 and right 30 gives 240.
  // The sum is cut to 16 bits.
  const int16_t new_width = int16_t(document->width + m.left + m.right);
  const int16_t new_height = int16_t(document->height + m.top + m.bottom);
  // The buffer must hold a full new row for fill_rows and a full old row for read_pixel_row, so it
  // takes the larger of the two widths.
  uint32_t* row = new_row(std::max(new_width, document->width));
  if (row == nullptr) {
    // Without the buffer nothing changes; only the menus are adjusted.
    adjust_menus_now();
    return;
  }
  if (!begin_canvas_size_undo(document, new_height, new_width, menu_name_canvas)) {
    DisposePtr(reinterpret_cast<Ptr>(row));
    report_error(message_no_undo);
    return;
  }
  undo_record* record = newest_undo_record(document);
  // The new canvas is built in the undo record's first shadow grid. It is first filled with the
  // paper colour ORed with empty_mask, and then the old pixels are copied in at (top, left).
  fill_rows(&record->first_shadow, row, new_height, new_width, document->paper_colour | empty_mask);
  copy_rows_at(document, &record->first_shadow, new_height, new_width, m, row);
  DisposePtr(reinterpret_cast<Ptr>(row));
  // The record now holds the canvas as it is to be: exchanging it with the document is the
  // change, and the undo exchanges back. Its offsets are those of the undo, which the exchange
  // turns round before moving the items, friskets, selection and view by them.
  record->saved_values[0] = int16_t(-m.top);
  record->saved_values[1] = int16_t(-m.left);
  reverse_undo_record(record);
  // Any third grid the document holds is freed after the exchange, and its flag is cleared.
  if (document->third_on) {
    free_tile_grid(&document->third_grid);
    document->third_on = 0;
  }
  document->changed = 1;
  // The view transform is recomputed for the new size. When there is a window, its scroll bars
  // follow, text entry ends and the whole image is invalidated.
  refresh_view_transform(document);
  if (document->window != nullptr) {
    update_scroll_bars(static_cast<WindowPtr>(document->window));
    floater_hooks.end_text_entry(document);
    invalidate_image_rect(document, nullptr);
  }
}

void resize_floater(image_record* document, image_record* floater, const canvas_margins& m, undo_record* record) {
  const int32_t new_height = floater->height + m.top + m.bottom, new_width = floater->width + m.left + m.right;
  // Sides outside 1 to 32,767 leave the floater as it is, with no new record made.
  if (new_height < 1 || new_width < 1 || new_height > INT16_MAX || new_width > INT16_MAX) return;
  // The record's building flag is raised only while the new floater record is made.
  if (record != nullptr) record->building = 1;
  image_record* resized = new_floater_record(int16_t(new_height), int16_t(new_width));
  if (record != nullptr) record->building = 0;
  // When the new record cannot be made, the old floater stays and nothing is changed.
  if (resized == nullptr) return;
  uint32_t* row = new_row(std::max<int32_t>(new_width, floater->width));
  if (row == nullptr) {
    // The new record is released again, so nothing of it is left over when the row buffer cannot
    // be had.
    release_image_record(&resized->header);
    adjust_menus_now();
    return;
  }
  // Empty space takes the document's paper colour ORed with empty_mask, just as in resize_canvas.
  fill_rows(&resized->image_grid, row, int16_t(new_height), int16_t(new_width), document->paper_colour | empty_mask);
  copy_rows_at(floater, &resized->image_grid, int16_t(new_height), int16_t(new_width), m, row);
  DisposePtr(reinterpret_cast<Ptr>(row));
  copy_floater_settings(floater, resized);
  // Mask bounds and friskets are shifted by (left, top), because the old pixel (0, 0) now sits at
  // (left, top) in the new floater.
  mask_bounds_of(resized) = mask_bounds_of(floater);
  offset_rect_by(&mask_bounds_of(resized), m.left, m.top);
  take_over_friskets(floater, resized, m.left, m.top);
  const Rect& old = floater->header.bounds;
  // The document bounds move outward by each margin. Bounds {10, 20, 60, 100} with top 5 and
  // bottom -10 become {5, 20, 50, 100}: 45 rows, which matches new_height of 50 + 5 - 10.
  resized->header.bounds = {int16_t(old.top - m.top), int16_t(old.left - m.left), int16_t(old.bottom + m.bottom),
                            int16_t(old.right + m.right)};
  // These two calls put the new record where the old one was. Per the header, the record keeps the
  // old floater, or the old floater is freed when record is null.
  follow_replacement(document, &floater->header, &resized->header);
  replace_layer_item(record, &floater->header, &resized->header);
  document->changed = 1;
  invalidate_doc_rect(document, &resized->header);
  // This runs last because it reads the friskets that take_over_friskets has already moved into
  // the new floater.
  fit_max_feather(resized);
}

void resize_group_items(image_record* document, cruiser* group, const canvas_margins& m, undo_record* record) {
  for (ring_node* node = group->children.next; node != &group->children;) {
    // The next node is taken first, because resizing a member may replace its node in the ring.
    ring_node* next = node->next;
    cruiser* member = cruiser_of(node);
    // Nested groups are walked recursively. Members that are neither groups nor image floaters
    // stay unchanged.
    if (is_group(member))
      resize_group_items(document, member, m, record);
    else if (member->kind == cruiser_image)
      resize_floater(document, image_of(member), m, record);
    node = next;
  }
  // The group's bounds are recomputed from its resized members. When the group is the current
  // item, the selection bounds and their window rectangle follow.
  group_bounds(group);
  if (document->current_item == group) {
    document->header.bounds = group->bounds;
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  }
}
