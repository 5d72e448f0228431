// The floaters' seams, and the installation of their services in the image store's.
#include "floaters/floater_neighbours.h"

#include "floaters/clipboard.h"
#include "floaters/float_command.h"
#include "floaters/floater_commands.h"
#include "floaters/floater_records.h"
#include "floaters/frisket_gathering.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/object_list.h"
#include "floaters/object_list_commands.h"
#include "floaters/reference/install_reference_floaters.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_tools_install.h"
#include "floaters/shape_floaters.h"
#include "floaters/transforms/install_transforms.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_neighbours.h"
#include "shell/progress.h"
#include "shell/progress_messages.h"

// Empty braces keep each member's default initializer, so every hook has its fallback until its
// owner installs one.
floater_neighbours floater_hooks = {};

// The image store's seams are set first, then the sub-parts install themselves, and then this
// table's own object-list and progress hooks are filled. The other hooks are left for their
// owners.
void install_floaters() {
  image_neighbours.clear_selection = clear_selection;
  layer_neighbours.current_item_bounds = current_item_bounds;
  layer_neighbours.release_image_item = release_image_record;
  // The layer seam takes no argument, so the controls are always refreshed at once.
  layer_neighbours.update_floater_controls = [] { update_floater_controls(1); };
  install_shape_floaters();
  install_float_command();
  install_selection_tools();
  install_reference_floaters();
  install_clipboard();
  install_floater_commands();
  install_transforms();
  floater_hooks.object_list_changed = object_list_changed;
  floater_hooks.scroll_object_list_to_current = [] { scroll_object_list_to_current(); };
  floater_hooks.begin_progress = begin_progress_message;
  floater_hooks.update_progress = update_progress_fraction;
  floater_hooks.end_progress = end_progress;
  floater_hooks.block_cancel = block_progress_cancel;
}

// A null item or a non-shape is never text. While shape_type is unset it answers 0, which lies
// outside 104 to 105, so no shape is text.
bool is_text_shape(cruiser* item) {
  if (item == nullptr || item->kind != cruiser_shape) return false;
  const uint16_t type = floater_hooks.shape_type(item);
  return type >= text_shape_first && type <= text_shape_last;
}

void deactivate_record_friskets(image_record* record) { deactivate_frisket_ring(&record->frisket_ring); }

void adjust_menus_now() { floater_hooks.adjust_menus(); }
void begin_progress_now(int16_t message) { floater_hooks.begin_progress(message); }
// The cancel answer is discarded.
void update_progress_now(int32_t fraction) { update_progress_cancelled(fraction); }
bool update_progress_cancelled(int32_t fraction) { return floater_hooks.update_progress(fraction); }
void end_progress_now() { floater_hooks.end_progress(); }
void block_cancel_now(bool blocked) { floater_hooks.block_cancel(blocked); }
// While the hook is unset, this answers 16.0 in 16.16 fixed point.
Fixed feather_margin_now() { return floater_hooks.feather_margin(); }
void update_frisket_list_now() { floater_hooks.update_frisket_list(); }
