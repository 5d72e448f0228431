#include "masks/color_range/install_color_range.h"

#include "effects/effect_neighbours.h"
#include "masks/color_range/color_range.h"

namespace {

void build_hue_range_and_tables() {
  find_hue_range();
  build_color_range_tables();
}

}  // namespace

void install_color_range() {
  // Without its tables the range is never used: the bucket's Control-drag stays a plain click.
  if (!alloc_color_range_tables()) return;
  effect_hooks.color_in_range = color_in_range;
  effect_hooks.set_color_range = start_color_range;
  effect_hooks.widen_color_range = widen_color_range;
  effect_hooks.build_color_range = build_hue_range_and_tables;
}
