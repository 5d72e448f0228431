/*
 * Fills the shared 8192-entry ramp from the current gradation, choosing the stop sampler or
 * grad_color_at by form. Each build records whether it was of a following gradation and with which
 * colours and order.
 */
#include "materials/gradations/grad_ramp.h"

#include "materials/current_colours.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/grad_stops.h"
#include "toolbox/memory.h"

gradation_ramp_state grad_ramp;

bool fill_grad_ramp(uint32_t (*color_at)(Fixed t)) {
  if (grad_ramp.entries == nullptr) {
    // Allocated once and reused; if allocation fails, entries stays null and the next call tries
    // again.
    grad_ramp.entries = reinterpret_cast<uint32_t*>(NewPtr(grad_ramp_size * sizeof(uint32_t)));
    if (grad_ramp.entries == nullptr) return false;
  }
  const uint32_t end = color_at(0x10000);
  // Entry i samples t = 16 i, so entry 4096 is t = 0x10000; every entry above holds that end
  // colour.
  for (int32_t i = 0; i < grad_ramp_size; ++i) grad_ramp.entries[i] = i <= grad_ramp_end ? color_at(16 * i) : end;
  grad_ramp.changed = true;
  return true;
}

bool build_grad_ramp() {
  Handle record = current_gradation.record;
  if (record == nullptr) return false;
  const gradation_record& g = *gradation_of(record);
  const bool following = g.color_count == grad_follows_current_colors;
  if (following)
    grad_ramp.stale = !(grad_ramp.last_was_following && grad_ramp.last_primary == current_colors.primary &&
                        grad_ramp.last_secondary == current_colors.secondary && grad_ramp.last_order == g.order);
  // A ramp that is not stale is reused, but only once a table exists.
  if (!grad_ramp.stale) return grad_ramp.entries != nullptr;
  if (!fill_grad_ramp(g.form == grad_stops ? stops_color_at : grad_color_at)) return false;
  grad_ramp.stale = false;
  // A non-following build clears this, so the next following gradation always rebuilds once.
  grad_ramp.last_was_following = following;
  if (following) {
    grad_ramp.last_primary = current_colors.primary;
    grad_ramp.last_secondary = current_colors.secondary;
    grad_ramp.last_order = g.order;
  }
  return true;
}
