/*
 * Fills the layer tree's neighbour table with the menu adjuster, the wrapped pixel reader, and two
 * lambdas that pass the tree's Rect references on as the pointers the view functions take.
 */
#include "shell/startup/layer_services.h"

#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "shell/menus/adjust_menus.h"

void install_layer_services() {
  layer_neighbours.adjust_menus = adjust_menus;
  layer_neighbours.get_pixel_wrapped = get_pixel_wrapped;
  layer_neighbours.invalidate_doc_rect = [](image_record* document, const Rect& rect) {
    invalidate_image_rect(document, &rect);
  };
  layer_neighbours.image_rect_to_window = [](image_record* document, const Rect& rect, Rect* window_rect) {
    image_rect_to_window(document, &rect, window_rect);
  };
}
