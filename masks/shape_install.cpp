/*
 * Points the layer tree's and undo store's function entries at the shape routines, so code
 * handling any layer item reaches shapes through them; each entry takes a generic item and reads
 * it as a shape with shape_of. shape_items_installed checks two of these entries to tell whether
 * this has run.
 */
#include "masks/shape_install.h"

#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "masks/shape_geometry/cubic_flattening.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_geometry/stroke_outline.h"
#include "masks/shape_points.h"
#include "masks/shape_render/shape_renderer.h"
#include "masks/shape_undo.h"

void install_shapes() {
  // Made once for the whole run; a render without them draws nothing.
  alloc_path_buffers();
  init_shape_renderer();
  layer_neighbours.dispose_shape_item = dispose_shape_item;
  layer_neighbours.shape_bounds = [](cruiser* item) { shape_bounds(shape_of(item)); };
  layer_neighbours.paint_of = [](cruiser* item, uint8_t stroke) -> shape_paint {
    shape_item* s = shape_of(item);
    // Stroke paint carries the stroke width, fill paint width 0; each carries the address of its
    // cached image.
    if (stroke) return {s->stroke_colour, s->stroke_opacity, s->stroke_width, &s->cached_stroke};
    return {s->fill_colour, s->fill_opacity, 0, &s->cached_fill};
  };
  layer_neighbours.render_shape = [](cruiser* item, const Rect& part, int16_t step, uint32_t* destination,
                                     int16_t row_length, int16_t, const Rect& destination_rect, uint8_t stroke) {
    // The unnamed int16_t argument is dropped and false is passed as the last argument.
    render_shape(item, part, step, destination, row_length, destination_rect, stroke, false);
  };
  layer_neighbours.point_in_shape = [](long_point p, cruiser* item) {
    return point_in_shape({p.first, p.second}, shape_of(item));
  };
  layer_neighbours.point_in_shape_stroke = [](long_point p, cruiser* item) {
    return point_in_shape_stroke({p.first, p.second}, shape_of(item));
  };
  layer_neighbours.deselect_all_shape_points = deselect_all_shape_points;
  layer_neighbours.shape_renderer_setting = &shape_renderer_setting;
  undo_neighbours.exchange_shape_geometry = exchange_shape_geometry_entry;
  undo_neighbours.exchange_shape_attributes = exchange_shape_attributes_entry;
}
