// Switching an image's wet paint layer on and off, as an undo step when asked.
#include <utility>

#include "brush/wet_drying.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/windows/document_windows.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"
#include "shell/window_commands/window_commands.h"

void set_second_layer(image_record* image, bool on, bool with_undo) {
  // The record's first flag says which way undo goes: 1, the layer was made; 0, it was removed,
  // mask_only then telling whether it held paint.
  undo_record* record =
      with_undo && begin_undo(image, undo_wet_layer, wet_layer_undo_name) ? newest_undo_record(image) : nullptr;
  if (on) {
    if (record) {
      record->flags[0] = 1;
      record->mask_only = 0;
    }
    free_tile_grid(&image->wet_grid);
    image->wet_on = 1;
    if (!make_tile_grid(&image->wet_grid, image, image->width, image->height, tiles_cleared)) {
      report_error(no_image_memory_message);
      image->wet_on = 0;
    }
  } else {
    if (record) {
      record->flags[0] = 0;
      record->mask_only = 0;
    }
    if (image->wet_shown) {
      dry_wet_layer(image, record ? wet_dry_caller_undo : wet_dry_plain);
    } else if (record) {
      std::swap(image->wet_grid, record->second_shadow);
      set_tile_grid_owner(&image->wet_grid, image);
      set_tile_grid_owner(&record->second_shadow, record->document);
    }
    // An undo step exchanges this grid with the one it keeps; without one the memory goes.
    if (!record) free_tile_grid(&image->wet_grid);
    image->wet_on = 0;
  }
  image->wet_shown = 0;
  if (image == current_document)
    adjust_program_menus();
}
