// The last two effect commands chosen from the menus, which the first two items of the effects
// menu repeat and name.
#pragma once

#include <cstdint>

struct effect_choice {
  int16_t menu;
  int16_t item;
};
extern effect_choice last_effect;
extern effect_choice previous_effect;

// The choice becomes the last effect and the last one the previous, unless it is the last
// effect already; then the repeat items are renamed.
void remember_last_effect(int16_t menu, int16_t item);
// Items 1 and 2 of the effects menu get the texts of the two remembered commands; then
// adjust_menus.
void update_last_effect_items();
