/*
 * Registers two frisket-menu commands: Convert to Shapes, enabled while the current document has a
 * selected frisket, and the outline stroke, with its own enabling test. It also wires the frisket
 * functions into the stroke and effect hooks.
 */
#include "masks/outline_commands/outline_commands_install.h"

#include "brush/stroke_state.h"
#include "effects/effect_neighbours.h"
#include "floaters/selection_state.h"
#include "masks/frisket_mask.h"
#include "masks/outline_commands/friskets_to_shapes.h"
#include "masks/outline_commands/stroke_outline_command.h"
#include "masks/tracing/mask_tracing.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

enum : int16_t { convert_to_shapes_item = 3, stroke_outline_item = 5 };

bool frisket_selected_in_document() { return current_document && any_frisket_selected(current_document); }

// Each entry names its item twice, alongside its enabling test and a handler that ignores the item
// number and the modifiers.
constexpr menu_command_entry outline_commands[] = {
    {frisket_menu, convert_to_shapes_item, convert_to_shapes_item, frisket_selected_in_document,
     [](int16_t, EventModifiers) { friskets_to_shapes(); }},
    {frisket_menu, stroke_outline_item, stroke_outline_item, can_stroke_frisket_outline,
     [](int16_t, EventModifiers) { stroke_frisket_outline(); }},
};

}  // namespace

void install_frisket_outline_commands() {
  register_menu_commands(outline_commands);
  stroke_neighbours.any_frisket_active = any_frisket_active;
  stroke_neighbours.deactivate_friskets = deactivate_friskets;
  stroke_neighbours.trace_mask = [](image_record* image, const Rect& r) { trace_mask(image, r); };
  effect_hooks.mask_changed = mask_changed;
}
