// What the library commands ask of the art materials' drawers, which the palettes own.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

// The drawers by library slot.
enum : int16_t {
  brush_drawer_slot = 2,
  pattern_drawer_slot = 3,
  nozzle_drawer_slot = 4,
  paper_drawer_slot = 6,
  gradation_drawer_slot = 7,
  portfolio_drawer_slot = 9,
};

struct library_drawer_neighbours_table {
  // Opens the drawer of the slot, its things rebuilt from the program's library of its kind.
  // Unset: no drawer is shown.
  void (*open_library_drawer)(int16_t slot) = does_nothing;
  // The pattern drawer's thing of that name is chosen, brought into the front row when hidden
  // (message 299 when the drawer has none). Unset: nothing is shown.
  void (*select_pattern_in_drawer)(ConstStr255Param name) = does_nothing;
};
extern library_drawer_neighbours_table library_drawer_neighbours;
