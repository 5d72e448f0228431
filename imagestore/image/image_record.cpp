// Making, resizing, filling and freeing image records.
#include "imagestore/image/image_record.h"

#include "imagestore/image/guide_nodes.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"

// resize_document does nothing while this is none.
image_record* current_document = nullptr;
// Empty braces leave every entry at the default declared in image_neighbours.h until
// install_image_store replaces some of them.
image_record_neighbours image_neighbours = {};

void clear_selected_byte(image_record* record) { record->header.selected = 0; }

namespace {

constexpr int16_t message_resize_failed = 73;
constexpr int16_t message_filling_image = 47;
constexpr float default_resolution = 72.0f;
constexpr int16_t default_ruler_unit = 2;

// Empties a ring from its first node; each node is unlinked before dispose sees it, and a null
// dispose only unlinks.
void dispose_ring(ring_node* head, void (*dispose)(ring_node*)) {
  while (!ring_is_empty(head)) {
    ring_node* node = head->next;
    ring_remove(node);
    if (dispose) dispose(node);
  }
}

void dispose_undo_history(image_record* record) {
  dispose_ring(&record->undo_ring, image_neighbours.dispose_undo_record);
  dispose_ring(&record->redo_ring, image_neighbours.dispose_undo_record);
}

// Each layer is unlinked before dispose_cruiser, so the child ring never points at a freed item.
void dispose_layers(image_record* record) {
  while (!ring_is_empty(&record->header.children)) {
    auto* item = reinterpret_cast<cruiser*>(record->header.children.next);
    ring_remove(&item->links);
    dispose_cruiser(item);
  }
}

// The frisket owner frees the nodes but leaves the head as it was, so the head is reset to an
// empty ring afterwards; an empty ring skips the call entirely.
void free_friskets(image_record* record) {
  if (ring_is_empty(&record->frisket_ring)) return;
  image_neighbours.free_frisket_ring(&record->frisket_ring);
  ring_init(&record->frisket_ring);
}

// Each head points at itself, so the later dispose steps see empty rings on a fresh record.
void init_record_rings(image_record* record) {
  ring_init(&record->header.links);
  ring_init(&record->header.children);
  ring_init(&record->undo_ring);
  ring_init(&record->redo_ring);
  ring_init(&record->frisket_ring);
}

// A missing ruler or guide record is skipped; the record itself is always freed last, after the
// blocks it points to.
void free_record_blocks(image_record* record) {
  if (record->ruler) DisposePtr(reinterpret_cast<Ptr>(record->ruler));
  if (record->guides) {
    remove_guide_nodes(record->guides);
    DisposePtr(reinterpret_cast<Ptr>(record->guides));
  }
  DisposePtr(reinterpret_cast<Ptr>(record));
}

// The ruler and guide records of a document; false when either cannot be had.
bool make_ruler_and_guides(image_record* record) {
  record->ruler = reinterpret_cast<ruler_record*>(NewPtrClear(sizeof(ruler_record)));
  record->guides = reinterpret_cast<guide_record*>(NewPtrClear(sizeof(guide_record)));
  if (record->ruler == nullptr || record->guides == nullptr) return false;
  record->ruler->unit = default_ruler_unit;
  ring_init(&record->guides->rings[0]);
  ring_init(&record->guides->rings[1]);
  return true;
}

void set_document_defaults(image_record* record, const image_name_info* name) {
  // Centre in 16.16: a width of 101 gives 101 * 65536 / 2 = 3309568, which is 50.5 pixels; even
  // 32767 * 65536 still fits in 32 bits.
  record->image_center[0] = Fixed(int32_t(record->width) * 65536 / 2);
  record->image_center[1] = Fixed(int32_t(record->height) * 65536 / 2);
  // Zoom 0 rather than floater_zoom_mark, so the record counts as a document.
  record->zoom_index = 0;
  if (name != nullptr) {
    record->file_volume = name->volume;
    record->file_directory = name->directory;
    copy_pstring(record->file_name, name->name);
    copy_pstring32(record->header.name, name->name);
  }
  record->file_settings[0] = 1;
  record->file_settings[1] = 256;
  record->file_settings[2] = 7;
  record->resolution = default_resolution;
  // The unit is asked for once, and both axes take it.
  const int16_t unit = image_neighbours.preferred_unit();
  record->width_unit = unit;
  record->height_unit = unit;
  record->resolution_display_unit = 1;
}

}  // namespace

// Builds in order: record, rings, grid, defaults, then ruler and guides. A failure frees what came
// before, but a grid passed in is left to whoever gave it.
image_record* new_image_record(int16_t height, int16_t width, const image_name_info* name,
                               const tile_grid* grid) {
  auto* record = reinterpret_cast<image_record*>(NewPtrClear(sizeof(image_record)));
  if (record == nullptr) return nullptr;
  record->height = height;
  record->width = width;
  init_record_rings(record);
  if (grid != nullptr) {
    record->image_grid = *grid;
  } else if (!make_tile_grid(&record->image_grid, record, width, height, tiles_undefined)) {
    free_record_blocks(record);
    return nullptr;
  }
  set_document_defaults(record, name);
  if (!make_ruler_and_guides(record)) {
    if (grid == nullptr) free_tile_grid(&record->image_grid);
    free_record_blocks(record);
    return nullptr;
  }
  return record;
}

image_record* new_image(int16_t height, int16_t width, const image_name_info* name) {
  return new_image_record(height, width, name, nullptr);
}

image_record* resize_document(int16_t height, int16_t width, const image_name_info*, bool force) {
  image_record* document = current_document;
  if (document == nullptr) return nullptr;
  // When the size is unchanged, no grid is made, and resized's empty grid is never used.
  const bool size_changed = width != document->width || height != document->height;
  // The new grid comes first, so that a failure leaves the document as it was. It is made for a
  // record of its own: the old and the new grid both count while the new one is made.
  image_record resized = {};
  init_record_rings(&resized);
  resized.height = height;
  resized.width = width;
  if (size_changed && !make_tile_grid(&resized.image_grid, &resized, width, height, tiles_undefined)) {
    report_error(message_resize_failed);
    return nullptr;
  }
  // The wet layer is cleared but kept, whatever the size.
  if (document->wet_on) {
    document->wet_shown = 0;
    clear_tile_grid(&document->wet_grid);
  }
  // The undo history goes on every call, even when the size is unchanged and force is off.
  dispose_undo_history(document);
  if (size_changed || force) {
    document->mask_state[0] = 0;
    free_friskets(document);
    image_neighbours.frisket_modes_off();
    dispose_layers(document);
    document->current_item = nullptr;
    image_neighbours.clear_selection(document);
  }
  // Same size: the grid stays, and the layers and friskets have gone only under force.
  if (!size_changed) return document;
  free_tile_grid(&document->image_grid);
  document->image_grid = resized.image_grid;
  // The grid was made for resized, a local record that ends on return, so it is pointed at the
  // document.
  set_tile_grid_owner(&document->image_grid, document);
  document->height = height;
  document->width = width;
  // The zoom is applied again after the new size, so the view is fitted to it.
  image_neighbours.set_zoom(document, document->zoom_index);
  return document;
}

void dispose_image_record(image_record* record) {
  if (record == nullptr) return;
  // The first holder is not counted: each further one added 1 and lets go by taking it off.
  if (record->reference_count > 0) {
    --record->reference_count;
    return;
  }
  // Only the last holder gets here: the three grids, the undo rings, the friskets, the layers and
  // the note text go before the blocks and the record.
  free_tile_grid(&record->image_grid);
  free_tile_grid(&record->wet_grid);
  free_tile_grid(&record->third_grid);
  dispose_undo_history(record);
  free_friskets(record);
  dispose_layers(record);
  free_note_text(&record->header);
  free_record_blocks(record);
}

void fill_image_rect(image_record* record, const Rect& rect, uint32_t colour, bool whole, bool progress) {
  const int16_t count = int16_t(rect.right - rect.left);
  // An empty or reversed rectangle returns before anything is allocated.
  if (count < 1 || rect.bottom <= rect.top) return;
  // One row buffer of 4 bytes a pixel, reused for each row.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(count) * 4));
  if (row == nullptr) return;
  if (progress) image_neighbours.begin_progress(message_filling_image);
  const int32_t height = rect.bottom - rect.top;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    if (whole) {
      fill_longs(row, uint16_t(count), colour);
    } else {
      read_pixel_row(&record->image_grid, y, rect.left, count, row);
      for (int16_t i = 0; i < count; ++i)
        row[i] = (row[i] & pixel_mask_bits) | (colour & pixel_colour_bits);
    }
    write_pixel_row(&record->image_grid, y, rect.left, count, row);
    // The fraction counts the rows done before this one: with a height of 4, the rows report 0,
    // 16384, 32768 and 49152.
    if (progress) image_neighbours.update_progress(int32_t(y - rect.top) * 65536 / height);
  }
  if (progress) image_neighbours.end_progress();
  DisposePtr(reinterpret_cast<Ptr>(row));
}

bool user_event_pending() {
  StillDown();
  // The queue is read in place, so the events found are left for the main loop; only a space is
  // taken.
  for (QElemPtr element = GetEvQHdr()->qHead; element != nullptr;) {
    const auto* event = reinterpret_cast<const EvQEl*>(element);
    if (event->evtQWhat == mouseDown) return true;
    if (event->evtQWhat != keyDown) {
      element = element->qLink;
      continue;
    }
    if ((event->evtQMessage & charCodeMask) != ' ') return true;
    if (image_neighbours.space_is_text()) return true;
    // A waiting space (the view's grabber key) is not a reason to stop drawing: it is taken out.
    EventRecord taken;
    // GetNextEvent takes the first waiting key-down, which is this space, since any earlier
    // key-down would already have returned true.
    GetNextEvent(keyDownMask, &taken);
    // Taking the event changes the queue, so the walk starts again from its head.
    element = GetEvQHdr()->qHead;
  }
  return false;
}
