// The formula command (the key k): the formula dialog, then the formula compiled and applied to
// the current floater or the selected area with Undo. It never goes through the mask.
#pragma once

#include <cstdint>

#include "effects/formula/formula_compiler.h"

enum class formula_apply_result : uint8_t {
  applied,    // rows were changed: the document is marked changed and redrawn
  untouched,  // nothing to apply to, or the run stopped before its first row was written
  cancelled,  // Command-period: during the undo save nothing changed; during the run the rows
              // written stay (Undo restores them) and are redrawn
};

// Saves the target for undo (step name 131) and runs the program over it.
formula_apply_result apply_formula(const formula_instruction* program, int16_t count);

void formula_command();

// Puts the command on the key k.
void install_formula();
