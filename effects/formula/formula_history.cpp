/*
 * Keeps the last eight applied formulas in a ring buffer of word rings beside the edited formula.
 * Pushing copies the edited formula into slot next and advances next, so once all eight are full
 * the oldest slot is overwritten. Reset derives oldest and newest from next and count and puts the
 * position on the newest. Stepping swaps the edited formula with the slot at the position by
 * moving nodes rather than copying them, then moves the position one older.
 */
#include "effects/formula/formula_history.h"

formula_history_state formula_history = [] {
  formula_history_state h = {};
  for (ring_node& slot : h.slots) ring_init(&slot);
  return h;
}();
ring_node edited_formula = {&edited_formula, &edited_formula};

namespace {

// Adding the slot count before the second modulo keeps negative inputs in range: -1 gives (-1 % 8
// + 8) % 8 = 7.
int16_t wrap(int16_t slot) { return int16_t((slot % formula_history_slots + formula_history_slots) % formula_history_slots); }

// Moves every word of one ring onto the end of another.
void move_words(ring_node* from, ring_node* to) {
  for (ring_node* node = from->next; node != from;) {
    // The successor is saved first because moving the node into the other ring changes its links.
    ring_node* next = node->next;
    ring_remove(node);
    ring_insert_after(to->prev, node);
    node = next;
  }
}

}  // namespace

void push_formula_history() {
  if (ring_is_empty(&edited_formula)) return;
  ring_node* slot = &formula_history.slots[formula_history.next];
  // The slot is taken before next advances; with count at 8, next already points at the oldest
  // formula, which is the one replaced.
  formula_history.next = wrap(int16_t(formula_history.next + 1));
  if (formula_history.count < formula_history_slots) ++formula_history.count;
  dispose_formula_words(slot);
  deselect_formula_words(&edited_formula);
  // A failed append stops the copy and leaves a shorter formula in the slot.
  for (ring_node* node = edited_formula.next; node != &edited_formula; node = node->next)
    if (append_formula_word(slot, *word_of(node)) == nullptr) break;
}

void reset_formula_history_position() {
  // With next = 3 and count = 8, oldest is 3 and newest is 2.
  formula_history.oldest = wrap(int16_t(formula_history.next - formula_history.count));
  formula_history.newest = wrap(int16_t(formula_history.next - 1));
  formula_history.position = formula_history.newest;
}

void step_formula_history() {
  if (formula_history.count == 0) return;
  ring_node* slot = &formula_history.slots[formula_history.position];
  formula_history.position = formula_history.position == formula_history.oldest
                                 ? formula_history.newest
                                 : wrap(int16_t(formula_history.position - 1));
  // The three moves exchange the two rings through an empty local ring, so no words are allocated
  // or freed.
  ring_node held;
  ring_init(&held);
  move_words(&edited_formula, &held);
  move_words(slot, &edited_formula);
  move_words(&held, slot);
  if (!ring_is_empty(&edited_formula) && word_of(edited_formula.prev)->code == code_end) {
    remove_formula_word(edited_formula.prev);
  }
  deselect_formula_words(&edited_formula);
}

void clear_formula_history() {
  for (ring_node& slot : formula_history.slots) dispose_formula_words(&slot);
  dispose_formula_words(&edited_formula);
  formula_history.next = formula_history.count = 0;
  reset_formula_history_position();
}
