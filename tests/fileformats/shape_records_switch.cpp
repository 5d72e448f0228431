#include "tests/fileformats/shape_records_switch.h"

#include "imagestore/layers/layer_neighbours.h"
#include "masks/shape_items.h"

void install_shape_records_for_test(bool installed) {
  layer_neighbours.dispose_shape_item =
      installed ? dispose_shape_item : default_table<layer_item_neighbours>.dispose_shape_item;
  // The shape geometry is not there: a shape's stored bounds stand.
  layer_neighbours.shape_bounds = default_table<layer_item_neighbours>.shape_bounds;
  if (installed) layer_neighbours.shape_bounds = [](cruiser*) {};
}
