// The formula being edited and the last eight formulas applied, which Tab steps through in the
// formula dialog. The history lives for the program's run and is not saved.
#pragma once

#include <cstdint>

#include "effects/formula/formula_words.h"

constexpr int16_t formula_history_slots = 8;

struct formula_history_state {
  ring_node slots[formula_history_slots];
  int16_t next;   // the slot the next formula goes into
  int16_t count;  // formulas held, 0 to 8
  int16_t oldest, newest, position;
};
extern formula_history_state formula_history;
// The formula the dialog edits and the command applies.
extern ring_node edited_formula;

// Copies the edited formula (deselected) into the next slot, when it has words.
void push_formula_history();
// The position goes to the newest formula.
void reset_formula_history_position();
// Exchanges the edited formula with the one at the position and moves the position one older
// (from the oldest round to the newest); a trailing end word is dropped. Nothing when empty.
void step_formula_history();
// Frees every slot and the edited formula.
void clear_formula_history();
