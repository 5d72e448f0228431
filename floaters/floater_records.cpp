// Making, naming and releasing floater records.
#include "floaters/floater_records.h"

#include "floaters/floater_fields.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/layers/layer_items.h"
#include "shell/new_items.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Stored in the resolution field of every new floater made by new_floater_record.
constexpr int16_t floater_name_format = 239;  // of string list 1: one "%d"
constexpr float floater_resolution = 72.0f;
// Values of image_record::reference_kind read by release_reference_holdings: 1 means
// reference_source is held and 2 means reference_pyramid is held; with 0 or any other value,
// nothing is let go.
enum : uint8_t { reference_none = 0, reference_to_image = 1, reference_to_pyramid = 2 };

// Shows the watch only when GetCursor finds it; new_floater_record puts the arrow back afterwards,
// whether or not the record was made.
void show_watch() {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
}

// Members are let go one by one, first member first, so that image members give back what they
// hold as reference floaters.
void release_group(cruiser* group) {
  // Always takes the ring's first member, so the loop ends only when every member has been
  // unlinked and let go.
  while (!ring_is_empty(&group->children)) {
    cruiser* member = cruiser_of(group->children.next);
    // Unlinked before it is released, so the next pass reads children.next from the ring and never
    // from a member that may already be freed.
    ring_remove(&member->links);
    // Any kind other than a shape, such as an image or a nested group, goes through
    // release_image_record, which frees a nested group whole and counts an image down by one
    // holder.
    if (member->kind == cruiser_shape)
      dispose_cruiser(member);
    else
      release_image_record(member);
  }
  // The group's note text is freed before the group's own block.
  free_note_text(group);
  DisposePtr(reinterpret_cast<Ptr>(group));
}

// Pointers are cleared afterwards in every case, even for a kind that held nothing, so the record
// no longer names what it let go.
void release_reference_holdings(image_record* image) {
  if (image->reference_kind == reference_to_image && image->reference_source != nullptr) {
    image_record* source = image->reference_source;
    if (is_floater(source))
      release_image_record(&source->header);
    else
      dispose_image_record(source);
  } else if (image->reference_kind == reference_to_pyramid && image->reference_pyramid != nullptr) {
    release_pyramid_record(image->reference_pyramid);
  }
  image->reference_source = nullptr;
  image->reference_pyramid = nullptr;
}

}  // namespace

image_record* new_floater_record(int16_t height, int16_t width) {
  show_watch();
  // NewPtrClear zeroes the block, so every field not set below starts at 0.
  auto* floater = reinterpret_cast<image_record*>(NewPtrClear(sizeof(image_record)));
  if (floater != nullptr) {
    // Each ring is made empty before the grid is tried, so the record passed to
    // dispose_image_record on failure has self-linked rings rather than zeroed links.
    ring_init(&floater->header.links);
    ring_init(&floater->header.children);
    ring_init(&floater->undo_ring);
    ring_init(&floater->redo_ring);
    ring_init(&floater->frisket_ring);
    floater->header.kind = cruiser_image;
    floater->height = height;
    floater->width = width;
    floater->width_unit = 2;
    floater->height_unit = 2;
    floater->resolution_display_unit = 1;
    floater->zoom_index = floater_zoom_mark;
    floater->resolution = floater_resolution;
    // A zero height or width skips make_tile_grid and still returns the record; for example, 0 x
    // 100 gives a floater with no tile grid.
    if (height != 0 && width != 0 &&
        !make_tile_grid(&floater->image_grid, floater, width, height, tiles_undefined)) {
      dispose_image_record(floater);
      floater = nullptr;
    }
  }
  SetCursor(&arrow_cursor);
  return floater;
}

void release_image_record(cruiser* item) {
  // A null item is ignored; a group is freed whole whatever its holders; any kind that is neither
  // group nor image is left untouched here.
  if (item == nullptr) return;
  if (item->kind == cruiser_group) {
    release_group(item);
    return;
  }
  if (item->kind != cruiser_image) return;
  image_record* image = image_of(item);
  // The first holder is not counted: each further one added 1 and lets go by taking it off.
  if (image->reference_count > 0) {
    --image->reference_count;
    return;
  }
  // Holdings are let go while the record's pointers can still be read, before the record itself is
  // disposed.
  release_reference_holdings(image);
  dispose_image_record(image);
}

void name_new_floater(image_record* floater) {
  // Pre-increment: a document whose counter is 0 names its first floater 1 and keeps the raised
  // counter. Without a document the number is always 1 and no counter changes.
  const int16_t number = current_document != nullptr ? ++current_document->float_counter : int16_t(1);
  Str255 format;
  // The Pascal format string is filled from the resource, then the number is put into it and the
  // result written into the floater's header name.
  GetIndString(format, 1, floater_name_format);
  format_numbered_name(floater->header.name, format, number);
}
