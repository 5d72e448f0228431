// The formula dialog (dialog 185): the five word lists, the formula line the words are dragged
// into, the history on Tab, the word help, storing and recalling formulas by name, and Try It,
// which applies the formula with the dialog still open.
#pragma once

#include "effects/formula/formula_words.h"
#include "toolbox/dialogs.h"

// Runs the dialog on edited_formula (emptied first); true when the user chose Apply, with an end
// word after the formula's last word.
bool formula_dialog();

// Replaces the formula being edited by the stored formula of the name (the one edited goes to
// the history); nothing when there is none of that name.
void load_stored_formula(ConstStr255Param name);

// The live check of the formula line: the first argument separator or opening parenthesis with
// no value after it gets its message drawn under the line.
void check_formula_line();
