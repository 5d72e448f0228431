// The formula dialog's own dialogs: the word help (dialog 186), naming a formula to store
// (dialog 187, alert 188 before one of the same name is replaced) and the stored formulas to
// recall or remove (dialog 189, alert 190 before one is removed).
#pragma once

#include "effects/formula/formula_words.h"

// Shows the help of the word's item; Previous and Next step through the items.
void formula_word_help(const formula_word& word);
void store_formula_dialog();
void recall_formula_dialog();
