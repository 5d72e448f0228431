#include "floaters/transforms/install_transforms.h"

#include "floaters/floater_neighbours.h"
#include "floaters/selection_query.h"
#include "floaters/transforms/distort_command.h"
#include "floaters/transforms/rotate_command.h"
#include "floaters/transforms/scale_floater_dialog.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_queries.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

constexpr int16_t rotate_item = 1, scale_item = 2, distort_item = 3;

// A selection to float, or a floater, a shape or a group of shapes that floats. A group that
// holds images is not turned or distorted.
bool transformable_selection() {
  image_record* document = current_document;
  uint8_t marquee = 0, floating = 0;
  if (document == nullptr || !selection_state_of(document, &marquee, &floating)) return false;
  cruiser* item = document->current_item;
  if (!floating || item == nullptr) return true;
  return item->kind == cruiser_image || item->kind == cruiser_shape || group_is_all_shapes(item);
}

// Any selection scales (a group by one percentage), once the resampler is there.
bool scalable_selection() {
  if (still_default(floater_hooks, &floater_neighbours::resample_rows)) return false;
  uint8_t marquee = 0, floating = 0;
  return current_document != nullptr && selection_state_of(current_document, &marquee, &floating);
}

constexpr menu_command_entry transform_commands[] = {
    {transform_menu, rotate_item, rotate_item, transformable_selection,
     [](int16_t, EventModifiers) { rotate_command(); }},
    {transform_menu, scale_item, scale_item, scalable_selection,
     [](int16_t, EventModifiers) { scale_floater_command(); }},
    {transform_menu, distort_item, distort_item, transformable_selection,
     [](int16_t, EventModifiers) { perspective_distort(); }},
};

}  // namespace

void install_transforms() { register_menu_commands(transform_commands); }
