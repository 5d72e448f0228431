// The undo store's procedures installed in the seams of the parts built before it.
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/undo/undo_store.h"

namespace {

// The newest record's first shadow grid, or none when the document has no record, the record's
// kind keeps no first shadow or that grid's slots are gone; covers_wet_layer is written only when
// a grid is returned.
tile_grid* newest_undo_shadow(image_record* record, bool* covers_wet_layer) {
  undo_record* newest = newest_undo_record(record);
  if (newest == nullptr || !kind_has_first_shadow(newest->kind) || newest->first_shadow.slots == nullptr)
    return nullptr;
  *covers_wet_layer = newest->wet_record != 0;
  return &newest->first_shadow;
}

}  // namespace

// Fills the tile, image, pixel and layer procedure tables with the undo store's procedures; the
// image table hands over a bare ring node, so a lambda turns it into its record first.
void install_undo_store() {
  tile_neighbours.purge_oldest_undo = purge_oldest_undo;
  tile_neighbours.count_more_tiles = count_undo_tiles;
  image_neighbours.dispose_undo_record = [](ring_node* record) { dispose_undo_record(undo_record_of(record)); };
  pixel_neighbours.newest_undo_shadow = newest_undo_shadow;
  pixel_neighbours.save_mask_tile_for_undo = save_mask_tile_for_undo;
  layer_neighbours.begin_undo = begin_undo;
  layer_neighbours.note_grouped_item = note_grouped_item;
  layer_neighbours.keep_grouping = keep_grouping;
}
