// Compositing marks and the cached images of shapes.
#include "imagestore/layers/layer_marks.h"

#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/layers/layer_walk.h"
#include "shell/messages.h"

namespace {

constexpr int16_t message_cannot_rasterize = 11;

void free_cached_images(cruiser* shape) {
  for (uint8_t stroke = 0; stroke < 2; ++stroke) {
    // Layer 0 is the fill and layer 1 the stroke. Each slot is cleared after disposing, so a later
    // pass cannot dispose of the same image again.
    image_record** slot = layer_neighbours.paint_of(shape, stroke).cached_image;
    dispose_image_record(*slot);
    *slot = nullptr;
  }
}

// Whether an item above the shape (after it in layer order) covers part of it: an image, or a
// shape already marked. The walk goes on from where the backward walk stands.
bool covered_from_above(const layer_walk& backward, const Rect& bounds) {
  // A backward walk keeps, at each level, the link before the item it is at. So ->next is that
  // item, or the group entered there, and ->next->next is the one after it. The copy walks forward
  // from there through every later item, leaving each enclosing group upward. Groups are not
  // returned, so only their members are tested.
  layer_walk above = backward;
  above.return_groups = 0;
  for (int16_t level = 0; level <= above.depth; ++level)
    above.positions[level] = backward.positions[level]->next->next;
  for (cruiser* item = layer_walk_next(&above); item != nullptr; item = layer_walk_next(&above)) {
    if (!rects_intersect(item->bounds, bounds)) continue;
    if (item->kind == cruiser_image || (item->kind == cruiser_shape && (item->flags & item_marked)))
      return true;
  }
  return false;
}

// An opaque plain floater cut out by an outline is drawn straight onto the canvas.
bool image_drawn_directly(image_record* image) {
  // Example: an opacity of 65534, any other method or any feather keeps the image composited on
  // its own. Drawing it directly also needs an active frisket with control points.
  if (image->opacity != 65535 || image->composite_method != composite_default || image->feather != 0)
    return false;
  for (ring_node* node = image->frisket_ring.next; node != &image->frisket_ring; node = node->next)
    if ((layer_neighbours.frisket_flags(node) & layer_frisket_active) && layer_neighbours.frisket_has_control_points(node))
      return true;
  return false;
}

}  // namespace

int16_t mark_layers_for_composite_with(image_record* record, bool free_caches) {
  layer_walk walk;
  // First pass: every mark is cleared. Groups are not returned, so they keep theirs.
  begin_layer_walk(&walk, &record->header.children, false, true);
  for (cruiser* item = layer_walk_prev(&walk); item != nullptr; item = layer_walk_prev(&walk))
    item->flags &= ~item_marked;

  int16_t unmarked = 0;
  begin_layer_walk(&walk, &record->header.children, false, true);
  // This pass goes top first, so each shape above already has its final mark when
  // covered_from_above looks for marked shapes.
  for (cruiser* item = layer_walk_prev(&walk); item != nullptr; item = layer_walk_prev(&walk)) {
    bool marked = false;
    if (item->kind == cruiser_image) {
      marked = !image_drawn_directly(image_of(item));
    } else if (item->kind == cruiser_shape && !(item->flags & item_hidden)) {
      if (free_caches) free_cached_images(item);
      marked = covered_from_above(walk, item->bounds) || layer_needs_blending(item);
    }
    if (marked)
      item->flags |= item_marked;
    else
      ++unmarked;
  }
  return unmarked;
}

int16_t mark_layers_for_composite(image_record* record) { return mark_layers_for_composite_with(record, true); }

int16_t cache_shape_images(image_record* record, bool only_marked) {
  int32_t* setting = layer_neighbours.shape_renderer_setting;
  // The renderer setting is zeroed for the pass and put back before the single return.
  const int32_t saved_setting = *setting;
  *setting = 0;
  int16_t made = 0;
  bool reported = false;
  layer_walk walk;
  begin_layer_walk(&walk, &record->header.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    if (item->kind != cruiser_shape) continue;
    if ((only_marked && !(item->flags & item_marked)) || (item->flags & item_hidden)) continue;
    const bool filled = item->flags & shape_filled;
    const bool stroked = item->flags & shape_stroked;
    // A shape with no fill and either no stroke or a stroke under 1.0 (65536 in 16.16) has nothing
    // to render. For example, a lone stroke of width 0x8000 is skipped.
    if (!filled && (!stroked || layer_neighbours.paint_of(item, 1).width < 65536)) continue;
    free_cached_images(item);
    image_record* fill = nullptr;
    image_record* stroke = nullptr;
    const int16_t count = layer_neighbours.rasterize_shape(item, &fill, &stroke);
    *layer_neighbours.paint_of(item, 0).cached_image = fill;
    *layer_neighbours.paint_of(item, 1).cached_image = stroke;
    made = int16_t(made + count);
    // Only the first shape in a pass that yields no image is reported.
    if (count == 0 && !reported) {
      report_error(message_cannot_rasterize);
      reported = true;
    }
    // The shape is marked even when rasterizing made nothing.
    if (!only_marked) item->flags |= item_marked;
  }
  *setting = saved_setting;
  return made;
}

int16_t cache_all_shape_images(image_record* record) { return cache_shape_images(record, false); }
int16_t cache_marked_shape_images(image_record* record) { return cache_shape_images(record, true); }
