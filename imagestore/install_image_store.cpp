/*
 * Fills the neighbour tables of the image, undo, tile and layer code with procedures from the
 * view, progress and preferences code. The display buffers and the undo store are set up before
 * any table entry is written. The lambdas adapt calls whose form differs, such as passing a
 * rectangle by pointer rather than by reference, or reading a preference bit or flag.
 */
#include "imagestore/install_image_store.h"

#include <algorithm>
#include <cstring>

#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "shell/progress.h"
#include "shell/progress_messages.h"

namespace {

// A reversed step may have changed any part of the document: its whole window is redrawn.
void invalidate_whole_document(image_record* document) {
  // Rect order is top, left, bottom, right, so this covers rows 0 to height and columns 0 to
  // width.
  const Rect whole = {0, 0, document->height, document->width};
  invalidate_image_rect(document, &whole);
}

int16_t preferred_unit() { return int16_t(pref_u16_le(pref_default_units)); }

void scratch_volume_name(StringPtr name) {
  // The stored length is capped at 31. A stored length of 40 copies the length byte and the first
  // 31 characters, and then sets the length to 31.
  const uint8_t length = std::min<uint8_t>(preferences[pref_scratch_volume], 31);
  std::memcpy(name, preferences + pref_scratch_volume, size_t(length) + 1);
  name[0] = length;
}

}  // namespace

void install_image_store() {
  init_tile_display_buffers();
  install_undo_store();
  undo_neighbours.begin_progress = begin_progress_message;
  undo_neighbours.update_progress = update_progress_steps;
  undo_neighbours.end_progress = end_progress;
  undo_neighbours.invalidate_document = invalidate_whole_document;
  image_neighbours.begin_progress = begin_progress_message;
  image_neighbours.update_progress = [](int32_t fraction) { update_progress_fraction(fraction); };
  image_neighbours.end_progress = end_progress;
  image_neighbours.preferred_unit = preferred_unit;
  tile_neighbours.scratch_volume_name = scratch_volume_name;
  // A set bit 0 of the memory flags preference selects the halved pool target.
  tile_neighbours.half_pool_target = [] { return (pref_u16_le(pref_memory_flags) & 1) != 0; };
  tile_neighbours.big_memory = [] { return big_memory != 0; };
  layer_neighbours.get_pixel_wrapped = get_pixel_wrapped;
  layer_neighbours.invalidate_doc_rect = [](image_record* document, const Rect& rect) {
    invalidate_image_rect(document, &rect);
  };
  layer_neighbours.image_rect_to_window = [](image_record* document, const Rect& rect, Rect* window_rect) {
    image_rect_to_window(document, &rect, window_rect);
  };
}
