// The current portfolio, pattern and nozzle libraries: one of each kind open for the whole run,
// opened at start-up and replaced only by a library of the same kind that opened.
#pragma once

#include <cstdint>

#include "materials/libraries/library_container.h"

extern library_container* portfolio_library;
extern library_container* pattern_library;
extern library_container* nozzle_library;

// String list 3: the default pattern and nozzle libraries in the program's folder.
constexpr int16_t default_pattern_library_item = 40, default_nozzle_library_item = 42;

// Opens the file as the current library of its kind, closing the one before; false, with the
// current library kept, when it cannot be opened.
bool open_portfolio_library(ConstStr255Param name, short volume);
bool open_pattern_library(ConstStr255Param name, short volume);
bool open_nozzle_library(ConstStr255Param name, short volume);

// Whether the library has a top-level item of that name.
bool library_has_record(library_container* library, ConstStr255Param name);

// Fills the floaters' portfolio entries from these libraries.
void install_item_libraries();
