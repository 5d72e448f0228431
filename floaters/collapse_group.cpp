// Collapsing a group into one image floater.
#include "floaters/collapse_group.h"

#include <algorithm>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/floater_replacement.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "floaters/shape_floaters.h"
#include "imagestore/dither_noise.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_state.h"
#include "masks/shape_items.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_no_memory = 11, message_collapsing = 479, menu_name_collapse = 136;
// Mask byte 255 marks an empty pixel; blend_row_over gives such a pixel the source unchanged.
constexpr uint32_t empty_pixel = 0xFF000000;

// The passes of the one collapse under way.
struct collapse_progress {
  int16_t done;
  int16_t total;
};
// Shared by one collapse: count_collapse_members sets total, collapse_group zeroes done, and each
// count_pass advances it.
collapse_progress progress_state = {0, 0};

bool fill_drawn(const cruiser* shape) { return shape->flags & shape_filled; }
bool stroke_drawn(const cruiser* shape) {
  // A stroke counts only when its width is positive.
  return (shape->flags & shape_stroked) && reinterpret_cast<const shape_item*>(shape)->stroke_width > 0;
}

void unite(Rect* accumulator, bool* seen, const Rect& r) {
  // The first rectangle is taken as it is, so the union never includes the empty starting
  // rectangle.
  if (!*seen)
    *accumulator = r;
  else
    UnionRect(accumulator, &r, accumulator);
  *seen = true;
}

void count_pass() {
  ++progress_state.done;
  // Progress is done/total as Fixed, so 3 of 4 gives 0xC000; with a total of 0 nothing is shown.
  if (progress_state.total > 0) update_progress_now(FixRatio(progress_state.done, progress_state.total));
}

void composite_image(image_record* source, image_record* destination) {
  const int16_t width = source->width;
  auto* source_row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
  if (source_row == nullptr) return;
  auto* destination_row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
  if (destination_row == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(source_row));
    return;
  }
  // The part of the source that lies inside the destination.
  const int32_t top = source->header.bounds.top - destination->header.bounds.top;
  const int32_t left = source->header.bounds.left - destination->header.bounds.left;
  // A source at left -5 over a destination 100 wide starts at source column 5 and ends at
  // min(width, 105).
  const int32_t first_column = std::max<int32_t>(0, -left);
  const int32_t end_column = std::min<int32_t>(width, destination->width - left);
  const int32_t first_row = std::max<int32_t>(0, -top);
  const int32_t end_row = std::min<int32_t>(source->height, destination->height - top);
  const int16_t count = int16_t(end_column - first_column);
  // When the source and destination do not overlap, count is not positive and no row is touched.
  for (int32_t r = first_row; r < end_row && count > 0; ++r) {
    read_pixel_row(&source->image_grid, int16_t(r), int16_t(first_column), count, source_row);
    read_pixel_row(&destination->image_grid, int16_t(top + r), int16_t(left + first_column), count, destination_row);
    blend_row_over(source_row, destination_row, count, mask_on_of(source), mask_inverted_of(source), source->opacity);
    write_pixel_row(&destination->image_grid, int16_t(top + r), int16_t(left + first_column), count, destination_row);
  }
  DisposePtr(reinterpret_cast<Ptr>(destination_row));
  DisposePtr(reinterpret_cast<Ptr>(source_row));
  // A pass is counted only after a completed composite; the early returns count none.
  count_pass();
}

void composite_shape(image_record* document, cruiser* shape, image_record* destination) {
  // A shape with neither fill nor stroke drawn has no pass, matching count_collapse_members.
  if (!fill_drawn(shape) && !stroke_drawn(shape)) return;
  invalidate_doc_rect(document, shape);
  image_record* parts[2] = {nullptr, nullptr};
  // Rasterising yields a fill part and a stroke part, either of which may be null; each is
  // composited and then released.
  if (!rasterize_shape(shape, &parts[0], &parts[1])) {
    report_error(message_no_memory);
    return;
  }
  for (image_record* part : parts) {
    if (part == nullptr) continue;
    composite_image(part, destination);
    release_image_record(&part->header);
  }
}

void settle_new_floater(image_record* floater, cruiser* group) {
  cruiser* header = &floater->header;
  header->selected = group->selected;
  // The whole Str32, length byte included, is copied from the group.
  BlockMoveData(group->name, header->name, sizeof(Str32));
  header->depth = group->depth;
  header->open = group->open;
  floater->opacity = 65535;
  floater->feather = 0;
  mask_inverted_of(floater) = 0;
  mask_on_of(floater) = 1;
  mask_edited_of(floater) = 1;
  // The mask covers the whole new floater.
  mask_bounds_of(floater) = {0, 0, floater->height, floater->width};
}

// A new floater of the group's size, every pixel empty; none (message 11) without memory.
image_record* empty_floater_over(const Rect& bounds) {
  const int16_t height = int16_t(bounds.bottom - bounds.top), width = int16_t(bounds.right - bounds.left);
  image_record* floater = new_floater_record(height, width);
  auto* row = floater != nullptr ? reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4)) : nullptr;
  if (row == nullptr) {
    if (floater != nullptr) release_image_record(&floater->header);
    report_error(message_no_memory);
    return nullptr;
  }
  // Every row starts empty, so the first member composited lands as it is.
  fill_longs_long(row, width, empty_pixel);
  for (int16_t y = 0; y < height; ++y) write_pixel_row(&floater->image_grid, y, 0, width, row);
  DisposePtr(reinterpret_cast<Ptr>(row));
  floater->header.bounds = bounds;
  mask_edited_of(floater) = 1;
  mask_on_of(floater) = 1;
  mask_inverted_of(floater) = 0;
  return floater;
}

}  // namespace

void blend_row_over(const uint32_t* source, uint32_t* destination, int16_t count, uint8_t mask_on,
                    uint8_t mask_inverted, uint16_t opacity) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t s = source[i], d = destination[i];
    // The top byte is the mask: 0 is fully covered, 255 empty.
    const uint32_t sm = s >> 24, dm = d >> 24;
    // Source coverage: 255 with the mask off, the mask byte itself when inverted, otherwise 255
    // minus it.
    const uint32_t m = !mask_on ? 255 : mask_inverted ? sm : 255 - sm;
    // Coverage scaled by opacity and rounded: opacity 65535 with m 255 gives 255, and opacity
    // 32768 gives 128.
    const uint32_t a = (uint32_t(opacity) * m + 32768) >> 16;
    if (a == 0) continue;
    if (a == 255 || dm == 255) {
      // A fully covering source or an empty destination takes the source colour with mask 255 - a.
      destination[i] = (s & 0x00FFFFFF) | ((255 - a) << 24);
      continue;
    }
    uint32_t cov, f;
    if (dm > 0) {
      // The combined coverage is a plus (255-a)(255-dm)/255, where *257>>16 stands for /255. f is
      // the source's share of it as a 16-bit fraction.
      cov = (((255 - a) * (255 - dm) * 257) >> 16) + a;
      f = (a << 16) / cov;
    } else {
      cov = 255;
      // Over an opaque destination, f = a/255 in 16 bits: a = 128 gives 32896, about one half.
      f = a * 257;
    }
    // Dither noise added before the shift makes the rounding vary from pixel to pixel.
    const int32_t k = next_dither_noise();
    uint32_t out = (255 - cov) << 24;
    // Shifts 0, 8 and 16 take the three colour bytes; the top byte is already set from cov.
    for (int shift = 0; shift <= 16; shift += 8) {
      const int32_t sc = int32_t((s >> shift) & 0xFF), dc = int32_t((d >> shift) & 0xFF);
      const int32_t c = dc + (((sc - dc) * int32_t(f) + k) >> 16);
      out |= uint32_t(std::clamp(c, 0, 255)) << shift;
    }
    destination[i] = out;
  }
}

int16_t count_collapse_members(cruiser* group) {
  int16_t count = 0;
  Rect united = {};
  bool seen = false;
  // The Fixed margin rounded to whole pixels: 2.5 (0x28000) becomes 3.
  const int16_t margin = int16_t((int32_t(feather_margin_now()) + 32768) >> 16);
  for (ring_node* node = group->children.next; node != &group->children; node = node->next) {
    cruiser* member = cruiser_of(node);
    Rect r = member->bounds;
    if (is_group(member)) {
      count = int16_t(count + count_collapse_members(member));
      // The nested group's bounds are re-read because the recursion just reset them.
      r = member->bounds;
    } else if (member->kind == cruiser_shape) {
      if (fill_drawn(member) || stroke_drawn(member)) {
        count = int16_t(count + (fill_drawn(member) ? 1 : 0) + (stroke_drawn(member) ? 1 : 0));
        InsetRect(&r, int16_t(-margin), int16_t(-margin));
      }
    } else {
      ++count;
    }
    // Undrawn shapes still widen the bounds, though with no margin and no pass.
    unite(&united, &seen, r);
  }
  // A group with no members keeps its bounds.
  if (seen) group->bounds = united;
  return count;
}

void composite_into_floater(image_record* document, cruiser* item, image_record* destination) {
  if (is_group(item)) {
    for (ring_node* node = item->children.next; node != &item->children;) {
      // The next node is taken before each member is composited.
      ring_node* next = node->next;
      composite_into_floater(document, cruiser_of(node), destination);
      node = next;
    }
    // After its members are composited the group's bounds are recomputed, and the document header
    // follows them when the group is current.
    group_bounds(item);
    if (document->current_item == item) {
      invalidate_doc_rect(document, item);
      document->header.bounds = item->bounds;
    }
  } else if (item->kind == cruiser_shape) {
    composite_shape(document, item, destination);
  } else {
    composite_image(image_of(item), destination);
  }
}

void collapse_group(image_record* document, cruiser* group) {
  if (!is_group(group)) return;
  // Counting also resets the group's bounds, which the new floater is then sized from.
  progress_state.total = count_collapse_members(group);
  image_record* floater = empty_floater_over(group->bounds);
  if (floater == nullptr) return;
  undo_record* record = nullptr;
  if (begin_undo(document, undo_replace_floater, menu_name_collapse)) {
    record = newest_undo_record(document);
    // The undo step holds both the new floater and the group it replaces.
    record->other_item = &floater->header;
    record->kept_item = group;
  }
  progress_state.done = 0;
  begin_progress_now(message_collapsing);
  block_cancel_now(true);
  composite_into_floater(document, group, floater);
  block_cancel_now(false);
  end_progress_now();
  // The floater takes the group's place in the ring: it is linked after the group's predecessor
  // before the group is unlinked.
  ring_insert_after(group->links.prev, &floater->header.links);
  ring_remove(&group->links);
  settle_new_floater(floater, group);
  follow_replacement(document, group, &floater->header);
  // Without an undo step nothing would ever bring the group back.
  if (record == nullptr) dispose_cruiser(group);
  // With layer outlines shown, the new floater's mask outline is traced.
  if (show_layer_outlines) frisket_hooks.trace_mask(floater, mask_bounds_of(floater));
  document->changed = 1;
  update_floater_controls(1);
  adjust_menus_now();
  invalidate_doc_rect(document, &floater->header);
}

void collapse_command() {
  image_record* document = current_document;
  uint8_t marquee = 0, floating = 0;
  // Nothing happens without a document, or when selection_state_of returns false.
  if (document == nullptr || !selection_state_of(document, &marquee, &floating)) return;
  if (document->current_item != nullptr) collapse_group(document, document->current_item);
}
