#include "effects/install_effects.h"

#include "effects/image_size/image_size_dialog.h"
#include "effects/effect_neighbours.h"
#include "effects/image_size/resample_document.h"
#include "effects/resampling/cubic_weights.h"
#include "effects/resampling/texture_map_scaling.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_items.h"
#include "masks/shape_undo.h"
#include "materials/paper.h"

void install_effects() {
  build_cubic_weights();
  set_texture_scaler(scale_texture_map);
  undo_neighbours.refresh_view = refresh_resized_document;
  set_command_shift_action('R', image_size_command);
  effect_hooks.scale_shape_for_image_size = [](cruiser* item, Fixed factor) {
    save_shape_geometry_for_undo(item);
    scale_shape_points(shape_of(item), factor);
    return true;
  };
}
