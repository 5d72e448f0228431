// The library commands of the portfolio, pattern and image hose palettes: opening another
// library of each kind, and storing the current document as a pattern or the hose image as a
// nozzle under a name asked for.
#pragma once

#include <cstdint>

// String list 1: the prompts of the three open buttons.
enum : int16_t { open_portfolio_prompt = 236, open_pattern_prompt = 487, open_nozzle_prompt = 488 };

// Each asks for a library of its kind (in the library folder, which a confirmed choice keeps)
// and makes it current. True when one was opened.
bool open_portfolio_button();
bool open_pattern_button();
bool open_nozzle_button();

// Whether the commands below can run: a current wrap-around document and a pattern library that
// can be written; a hose image from a file and a nozzle library that can be written.
bool can_add_to_pattern_library();
bool can_add_to_nozzle_library();
// Dialog 126 (pattern) or 129 (nozzle) asks for the name; an item of that name is replaced only
// after alert 134 or 131. The stored item becomes the current pattern or hose.
void add_to_pattern_library();
void add_to_nozzle_library();
