/*
 * Runs Apply Lighting as a chain of steps, any failing step ending the command: shapes made into
 * floaters, target chosen, dialog run, undo saved, rows shaded, effect finished.
 */
#include "effects/lighting/apply_lighting.h"

#include "effects/effect_frame.h"
#include "effects/lighting/lighting_dialog.h"
#include "effects/lighting/lighting_shading.h"
#include "effects/lighting/spot_lights.h"

namespace {

void light_target() {
  image_record* document = current_document;
  if (document == nullptr || !current_shape_made_floaters(document)) return;
  effect_target target;
  if (!choose_effect_target(&target) || !lighting_dialog(target)) return;
  if (!save_effect_for_undo(target, apply_lighting_undo_name, effect_changes::colours)) return;
  if (shade_target_rows(target.image, target.rect, target.through_mask)) finish_effect(target);
}

}  // namespace

void apply_lighting() {
  // The lights are disposed of at whatever step light_target stopped.
  light_target();
  dispose_lights();
}
