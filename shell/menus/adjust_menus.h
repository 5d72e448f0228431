// Menu enabling: every menu of the program brought in line with the state of the program,
// recomputed from scratch in a fixed order, then the menu bar drawn.
#pragma once

#include <cstdint>

// While set, adjust_menus changes nothing (a command that changes the state step by step and
// wants the menus left alone meanwhile sets it and restores it afterwards).
extern uint8_t menus_frozen;

void adjust_menus();

// String list 600's texts of Edit items 11 and 12.
enum : int16_t {
  deselect_text = 46,
  select_friskets_text = 47,
  drop_selection_text = 48,
  float_selection_text = 49,
};
